#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

// A stored study is up to four files of one base name: the chamber file and
// its similarity, packaging and air-temperature companions. Every extension
// has four characters, so the base is any of the four paths less its last four.
inline const QString kStudyFilePattern = QStringLiteral("*.KVT");
inline const QString kStudyExtension = QStringLiteral(".KVT");
inline const QString kSimilarityExtension = QStringLiteral(".mdt");
inline const QString kPackagingExtension = QStringLiteral(".psk");
inline const QString kAirTempsExtension = QStringLiteral(".ait");

inline constexpr int kOldChamberRecordLength = 560;

QString StudyBase(const QString &studyPath);
// True when `path` ends in `ext` without regard to case.
bool HasExtension(const QString &path, const QString &ext);

// The file itself when it exists, else a file of the same folder whose name
// differs only in letter case (studies written on Windows); "" when none.
QString FindFileNoCase(const QString &path);

// Every working file of the program folder, in the order they are deleted.
const QStringList &WorkFileNames();
// Deletes them; missing or undeletable files are passed over.
void DeleteWorkFiles();

// The older chamber record lacks the two per-person heats after `People`
// and the reserved tail. The conversion keeps every byte of the old fields,
// gives both heats 100.0 and zeroes the tail.
QByteArray ConvertOldChamberRecord(const QByteArray &old560);

enum class StudyLayout { Current, Old };
// Tells the layout of a chamber file from its length and, where the length
// fits both (or neither), from the chamber numbers of records 1 and 2.
StudyLayout DetectStudyLayout(const QByteArray &contents);

// Converts an older study file in place: the converted file is written beside
// it and renamed over it, keeping its modification time. A current file is
// left alone. False with `error` set when the file cannot be read or replaced
// (the study file is then unchanged).
bool ConvertOldStudyFile(const QString &studyPath, QString *error = nullptr);

// What opening a study into the working files did.
struct OpenedStudy
{
    bool ok = false;
    QString error;
    int chamberCount = 0;
    bool chamberTempsClamped = false; // a SpaceTemp outside -40..15 was corrected
    bool airTempsClamped = false;     // an EnteringAirTemp outside 5..40 was corrected
    bool airTempsDefaulted = false;   // no ".ait": default records were written
    bool hasPackaging = false;        // a ".psk" was copied
    QString lastPath;                 // last file of the set that was copied
};

// Copies the study set at `studyPath` into the working files (which the caller
// has deleted), correcting as it goes. Converts an older study file first.
// On failure "DATARES.TMP" is removed again.
OpenedStudy LoadStudyIntoWorkFiles(const QString &studyPath);

// The study file a save writes: `studyPath` itself when it ends in the study
// extension (any case), else its base with ".KVT".
QString StudyFileForSave(const QString &studyPath);

// Writes the working files to the study set of `studyPath`. Every file is
// first written beside its target and only then renamed over it; a stored
// companion whose working file is absent is removed. On failure nothing of
// the old study is lost and `error` tells what failed.
bool SaveWorkFilesToStudy(const QString &studyPath, QString *error = nullptr);

// Default air temperatures of chamber n (no ".ait" in the study).
QByteArray DefaultAirTempsRecord(int chamber);

} // namespace kv
