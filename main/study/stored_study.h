#pragma once

#include "common/file_io.h"
#include "main/records/chamber_record.h"

#include <QByteArray>
#include <QList>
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

// The kind of a study's file with the extension `ext` (its chamber file or
// a companion): a record a chamber, as its working file.
ReadKind StudyFileKind(const QString &ext);

QString StudyBase(const QString &studyPath);
// True when `path` ends in `ext` without regard to case.
bool HasExtension(const QString &path, const QString &ext);

// The file itself when it exists, else a file of the same folder whose name
// differs only in letter case (studies written on Windows); "" when none.
QString FindFileNoCase(const QString &path);
// Whether the file `name` of `folder`, a companion of the study `studyBase`
// in any letter case, is that study's: its base spelt as the study's (the
// extension in any letters, as studies written on Windows have them), or
// spelt otherwise where no study of that spelling is there. On this system
// "walk" and "WALK" are two studies, each with its own companions.
bool IsOwnSpelling(const QString &folder, const QString &studyBase, const QString &name);

// The companion `path` of a study (its similarity links, packaging or air
// temperatures): the file itself, else one of the study's own spelt in other
// letters (IsOwnSpelling); "" when there is none (or a folder stands there).
QString FindCompanion(const QString &path);

// Every working file of the program folder, in the order they are deleted.
const QStringList &WorkFileNames();
// Deletes them, and the staging files and rewritten copies an interrupted
// write of them left behind; missing files are passed over. The journals of
// their sets go first (RemoveWorkSetJournals), but for one that no recovery
// carries out: its outcome, which notes each that stays. The files a journal
// that stays names (members, staging files and backups) stay with it (see
// RemoveWorkingFiles); a file that cannot be removed is told after the
// journals.
IoStatus DeleteWorkFiles();
// Removes the journals of the sets over the working files (the calculation's
// "CALCSET.TMP", the open's "OPENSET.TMP", the power store's "POWERSET.TMP"),
// so that none is finished over the working files of another study. A
// journal is recovered first (its files go or are replaced next anyway); one
// that cannot be (refused, or not carried out) stays where it is, as its
// message says, for the user. Every journal came upon is in the notes; when
// one stays the status is its recovery's error (cause JournalStays, `path`
// the first that stays) and the message the lines of those that stay, one
// each.
IoStatus RemoveWorkSetJournals(const QStringList &journals = {});
// The journals of the sets over the working files, from the table of kinds:
// those of the program folder whose every file is a working file.
QStringList WorkSetJournalNames();
// Only those staging files and rewritten copies (through the file layer,
// RemoveLeftoversOf and RemoveWorkingFiles: none that a journal which stays
// needs); a copy that cannot be removed is the status's error.
IoStatus DeleteWorkFileLeftovers();

// The working files that a working set holding chambers lacks: the air
// temperatures go with the chambers (an open writes them, storing a chamber
// writes its record), so a set without them was cut short. Empty when the
// set is whole or there is none.
QStringList MissingWorkSetMembers();

// The journal of a study's file set, beside the study (one per base name): a
// save writes the set through it, and an open or a save first finishes or
// undoes what an interrupted save left in it.
QString StudyJournalPath(const QString &studyPath);

enum class StudyLayout { Current, Old };
// Tells the layout of a chamber file from its length and, where the length
// fits both (or neither), from the chamber numbers of records 1 and 2.
StudyLayout DetectStudyLayout(const QByteArray &contents);

// Converts an older study file in place: the converted file is written beside
// it (created new) and renamed over it, keeping its modification time. A
// current file is left alone. Fails when the file is missing, cannot be read
// or cannot be replaced (the study file is then unchanged).
IoStatus ConvertOldStudyFile(const QString &studyPath);

// A stored value that is no finite number (NaN or infinite), and the value
// the open went on with.
struct BadStoredValue
{
    int chamber = 0;  // the record's position: chamber n
    QString field;    // the record field's name
    double taken = 0; // what the working file holds instead
};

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
    QList<BadStoredValue> badValues;  // in chamber, packaging, air-temperature order
    QString lastPath;                 // last file of the set that was copied
    IoStatus journals; // of RemoveWorkSetJournals: an error when a journal stays, told
    // Refused before anything changed (see LoadStudyIntoWorkFiles): the
    // working files are those of the study open before, as they were.
    bool refused = false;
    // Refused by the open's own journal, which stays (refused, or not
    // carried out): every open is refused until it is gone.
    bool openJournalStays = false;
};

// Copies the study set at `studyPath` into the working files, correcting as
// it goes: the four working files are written as one file set (journal
// kOpenSetFileName) that also removes every other working file, so that
// after a failure, or a kill at any moment followed by the next start, the
// working files are those of the study open before or this one's, whole.
// First finishes or undoes a save of the set that was interrupted, and
// converts an older study file. What can refuse the open is asked before
// anything changes: the studies folder or the program folder held, the
// study's journal or the open's that stays (`refused`: the error says why,
// and the working files are as they were); a study or companion file that
// is there but cannot be read (larger than any, no plain file), or a
// conversion of an older study file that cannot be stored, refuses it alike.
// A study file that is missing fails the open (a missing companion is no
// failure). A Single or Double that is no finite number is
// bad input: a SpaceTemp is clamped into -40..15 (NaN taken as 0), any other
// value taken as 0, and each is listed in `badValues`. On failure the working
// files are removed (DeleteWorkFiles), the journals that stay named in the
// error. The journals of the calculation and of the power store go before
// the set; one that stays is in `journals`, and the open goes on (the
// calculation refuses over it).
OpenedStudy LoadStudyIntoWorkFiles(const QString &studyPath);

// The lines that tell the user about `bad`, one a value: the chamber, the
// field and the value taken instead.
QString BadStoredValuesText(const QList<BadStoredValue> &bad);

// The study file a save writes: `studyPath` itself when it ends in the study
// extension (any case), else its base with ".KVT".
QString StudyFileForSave(const QString &studyPath);

// Writes the working files to the study set of `studyPath` as one file set
// (common/file_io.h, journal at StudyJournalPath): after a failure, or a kill
// at any moment followed by the next open or save, the stored study is the
// old one or the new one, whole. A stored companion whose working file is
// absent goes with the set when the working set is whole (the study has
// none), and stays when a member is missing (MissingWorkSetMembers); a
// companion spelt in other letters goes with the set. A working
// file that cannot be read, or a folder in the place of a file of the set,
// fails the save before anything changes; the message tells what failed
// (Missing when there is no chamber working file to save).
IoStatus SaveWorkFilesToStudy(const QString &studyPath);

// Default air temperatures of chamber n (no ".ait" in the study).
QByteArray DefaultAirTempsRecord(int chamber);

} // namespace kv
