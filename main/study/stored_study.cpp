#include "main/study/stored_study.h"

#include "common/file_io.h"
#include "common/file_patch.h"
#include "common/file_set.h"
#include "common/folder_sweep.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"
#include "main/records/working_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace kv {

namespace {

namespace co = chamber_offset;
namespace ao = air_temps_offset;

template <typename T> T GetAt(const QByteArray &b, qsizetype offset)
{
    T v{};
    if (offset + static_cast<qsizetype>(sizeof(T)) <= b.size())
        std::memcpy(&v, b.constData() + offset, sizeof(T));
    return v;
}

template <typename T> void PutAt(QByteArray &b, qsizetype offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof(T));
}

// Every file of the folder of `path` whose name equals its name without regard to case.
QStringList CaseVariants(const QString &path)
{
    const QFileInfo fi(path);
    QStringList out;
    const QDir dir = fi.dir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        if (n.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            out << dir.filePath(n);
    return out;
}

// Sets every field of `fields` in record `rec` that holds no finite number
// to what `mend` gives for it (0 unless the field has a range), and lists it.
void MendRecord(QByteArray &rec, int chamber, const QList<FloatingField> &fields,
                QList<BadStoredValue> &bad,
                const std::function<double(const FloatingField &, double)> &mend = {})
{
    for (const FloatingField &f : fields) {
        const double v = f.size == 8 ? GetAt<double>(rec, f.offset)
                                     : static_cast<double>(GetAt<float>(rec, f.offset));
        if (std::isfinite(v))
            continue;
        const double taken = mend ? mend(f, v) : 0.0;
        if (f.size == 8)
            PutAt<double>(rec, f.offset, taken);
        else
            PutAt<float>(rec, f.offset, static_cast<float>(taken));
        bad.append({chamber, QString::fromLatin1(f.name), taken});
    }
}

// Each record of `bytes` in turn (whole records only; a tail is kept as it is).
void ForEachRecord(QByteArray &bytes, int length, const std::function<void(QByteArray &, int)> &f)
{
    const qsizetype n = bytes.size() / length;
    for (qsizetype i = 0; i < n; ++i) {
        QByteArray rec = bytes.mid(i * length, length);
        f(rec, static_cast<int>(i + 1));
        bytes.replace(i * length, length, rec);
    }
}

// The study file converted to the current layout, or nullopt when it is in it.
std::optional<QByteArray> ConvertedStudy(const QByteArray &contents)
{
    if (DetectStudyLayout(contents) == StudyLayout::Current)
        return std::nullopt;
    const qsizetype count = contents.size() / kOldChamberRecordLength;
    QByteArray converted;
    converted.reserve(count * kChamberRecordLength);
    for (qsizetype i = 0; i < count; ++i)
        converted += ConvertOldChamberRecord(
            contents.mid(i * kOldChamberRecordLength, kOldChamberRecordLength));
    return converted;
}

// Replaces the study file by its converted form, keeping its modification time.
IoStatus ReplaceConverted(const QString &studyPath, const QByteArray &converted)
{
    const QDateTime modified = QFileInfo(studyPath).lastModified();
    if (IoStatus s = ReplaceFile(studyPath, converted); !s)
        return s;
    QFile done(studyPath);
    if (done.open(QIODevice::ReadWrite))
        done.setFileTime(modified, QFileDevice::FileModificationTime);
    return {};
}

// Finishes or undoes an interrupted save of the study's set and removes what a
// killed replace of one of its files left behind.
IoStatus RecoverStudySet(const QString &studyPath)
{
    const QString base = StudyBase(StudyFileForSave(studyPath));
    QStringList targets = {studyPath, StudyFileForSave(studyPath)};
    for (const QString &ext : {kSimilarityExtension, kPackagingExtension, kAirTempsExtension})
        targets << base + ext;
    return RecoverFileSet(StudyJournalPath(studyPath), targets);
}

} // namespace

ReadKind StudyFileKind(const QString &ext)
{
    return ext.compare(kSimilarityExtension, Qt::CaseInsensitive) == 0 ? ReadKind::SimilarityRecords
           : ext.compare(kPackagingExtension, Qt::CaseInsensitive) == 0 ? ReadKind::PackagingRecords
           : ext.compare(kAirTempsExtension, Qt::CaseInsensitive) == 0
               ? ReadKind::AirTempsRecords
               : ReadKind::ChamberRecords; // the older layout's are shorter
}

QString StudyBase(const QString &studyPath)
{
    return studyPath.left(qMax<qsizetype>(0, studyPath.size() - 4));
}

bool HasExtension(const QString &path, const QString &ext)
{
    return path.right(ext.size()).compare(ext, Qt::CaseInsensitive) == 0;
}

QString FindFileNoCase(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).isFile())
        return path;
    const QStringList v = CaseVariants(path);
    return v.isEmpty() ? QString() : v.first();
}

bool IsOwnSpelling(const QString &folder, const QString &studyBase, const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    if (base == studyBase)
        return true;
    // Another study of that spelling ("WALK" beside "walk") owns it.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        if (n.size() == base.size() + kStudyExtension.size() && n.startsWith(base) &&
            n.endsWith(kStudyExtension, Qt::CaseInsensitive))
            return false;
    return true;
}

QString FindCompanion(const QString &path)
{
    if (path.isEmpty())
        return {};
    // Anything of that name but a folder is the companion, to be read (a
    // pipe or a link to nothing there is told when the read refuses it).
    const QFileInfo fi(path);
    if ((fi.exists() || fi.isSymLink()) && !fi.isDir())
        return path;
    const QString base = QFileInfo(StudyBase(path)).fileName();
    for (const QString &v : CaseVariants(path))
        if (IsOwnSpelling(fi.absolutePath(), base, QFileInfo(v).fileName()))
            return v;
    return {};
}

const QStringList &WorkFileNames()
{
    return WorkingFileNames();
}

QStringList WorkSetJournalNames()
{
    // The program folder's journals whose sets change working files only.
    QStringList names;
    for (int k = 0; k < kSetKindCount; ++k) {
        const auto kind = static_cast<SetKind>(k);
        const QStringList &members = SetMemberNames(kind);
        if (!SetJournalName(kind).isEmpty() &&
            std::all_of(members.begin(), members.end(),
                        [](const QString &m) { return WorkFileNames().contains(m); }))
            names << SetJournalName(kind);
    }
    return names;
}

IoStatus RemoveWorkSetJournals(const QStringList &journals)
{
    const QStringList names = journals.isEmpty() ? WorkSetJournalNames() : journals;
    IoStatus out;
    QStringList kept;
    for (const QString &name : names) {
        const QString journal = ProgramFile(name);
        const auto present = [&] {
            const QFileInfo fi(journal);
            return fi.exists() || fi.isSymLink();
        };
        if (!present())
            continue;
        // A journal that its recovery carries out (or drops) is gone after
        // it; one refused, or not carried out, stays where its message says
        // it stays.
        const IoStatus s = RecoverJournal(journal);
        MergeNotes(out.notes, s.notes);
        if (!s && present()) {
            kept << s.message;
            if (out.ok()) {
                out.error = s.error;
                out.cause = IoCause::JournalStays;
                out.path = journal;
            }
            // Noted as kept even where the recovery noted only its folder.
            const bool noted = std::any_of(s.notes.begin(), s.notes.end(), [&](const auto &n) {
                return n.path == journal && n.outcome == JournalNote::Outcome::Kept;
            });
            if (!noted)
                MergeNotes(out.notes, {JournalNote{journal, std::nullopt,
                                                   JournalNote::Outcome::Kept, s.message}});
        } else {
            QFile::remove(journal);
        }
    }
    out.message = kept.join(QLatin1Char('\n'));
    return out;
}

IoStatus DeleteWorkFiles()
{
    // The journals go first: a set they name must never be finished over the
    // working files of another study.
    IoStatus kept = RemoveWorkSetJournals();
    // None that a journal which stays names goes: that journal is told with
    // the others that stay; what else stays is told after them.
    IoStatus removed = RemoveWorkingFiles(ProgramFolder(), WorkFileNames());
    if (const IoStatus copies = DeleteWorkFileLeftovers(); !copies) {
        if (removed.ok())
            removed = copies;
        else
            removed.message += QLatin1Char('\n') + copies.message;
    }
    if (removed.ok() || (!kept.ok() && removed.cause == IoCause::JournalStays))
        return kept;
    if (kept.ok())
        return removed;
    kept.message += QLatin1Char('\n') + removed.message;
    return kept;
}

IoStatus DeleteWorkFileLeftovers()
{
    // The file layer removes them, and none that a journal which stays
    // needs: it stays whole for the recovery that carries it out later.
    RemoveLeftoversOf(ProgramFolder(), WorkFileNames());
    return RemoveWorkingFiles(ProgramFolder(),
                              {kChamberCopyName, kPackagingCopyName, kAirTempsCopyName});
}

QString StudyJournalPath(const QString &studyPath)
{
    return FilesJournalName(StudyBase(StudyFileForSave(studyPath)));
}

StudyLayout DetectStudyLayout(const QByteArray &contents)
{
    const qsizetype len = contents.size();
    const bool fitsCurrent = len % kChamberRecordLength == 0;
    const bool fitsOld = len % kOldChamberRecordLength == 0;
    if (fitsCurrent && !fitsOld)
        return StudyLayout::Current;
    if (fitsOld && !fitsCurrent)
        return StudyLayout::Old;
    // Chamber n is stored as record n: its number tells which layout it was written in.
    auto numbersFit = [&](int reclen) {
        const qsizetype count = len / reclen;
        if (count < 1)
            return false;
        if (GetAt<int16_t>(contents, co::SpaceNumber) != 1)
            return false;
        return count < 2 || GetAt<int16_t>(contents, reclen + co::SpaceNumber) == 2;
    };
    if (numbersFit(kOldChamberRecordLength) && !numbersFit(kChamberRecordLength))
        return StudyLayout::Old;
    return StudyLayout::Current;
}

IoStatus ConvertOldStudyFile(const QString &studyPath)
{
    const Result<QByteArray> contents =
        ReadFileBytesAtMost(studyPath, StudyFileKind(kStudyExtension));
    if (!contents)
        return contents.status;
    if (const std::optional<QByteArray> converted = ConvertedStudy(*contents))
        return ReplaceConverted(studyPath, *converted);
    return {};
}

QByteArray DefaultAirTempsRecord(int chamber)
{
    AirTempsRecord r;
    r.ChamberNo = static_cast<int16_t>(chamber);
    r.ChamberNo2 = static_cast<int16_t>(chamber);
    r.EnteringAirTemp = 20;
    r.MeanTemp = 20.0f;
    r.Wall1Temp = r.Wall2Temp = r.Wall3Temp = r.Wall4Temp = 20;
    r.RoofTemp = r.FloorTemp = 20;
    r.ForcedKappa = 0.0f;
    return EncodeAirTempsRecord(r);
}

namespace {

// Why an open stops: refused, when nothing has changed (the working files
// of the study open before stay as they were), or failed (they go).
struct OpenStop
{
    IoStatus why;
    bool refused = true;
    // Refused by the open's own journal (see OpenedStudy::openJournalStays).
    bool openJournal = false;
};

// The four working files of a study as they are written, as one set.
struct WorkSetBytes
{
    QByteArray chambers;
    std::optional<QByteArray> links;     // none when the study has none
    std::optional<QByteArray> packaging; // none when the study has none
    QByteArray air;
};

// The open failed: the working files are removed.
OpenedStudy FailedOpen(OpenedStudy res, const IoStatus &why)
{
    res.ok = false;
    res.error = why.message;
    // A journal that stays is named, once: those the failure has not told
    // already.
    const IoStatus deleted = DeleteWorkFiles();
    for (const JournalNote &n : UntoldNotes(deleted.notes, why.notes))
        if (n.outcome != JournalNote::Outcome::CarriedOut && !n.why.isEmpty())
            res.error += QLatin1Char('\r') + n.why;
    res.journals = {};
    res.badValues.clear();
    return res;
}

// The open refused: nothing changed.
OpenedStudy RefusedOpen(OpenedStudy res, const IoStatus &why, bool openJournal)
{
    res.ok = false;
    res.refused = true;
    res.error = why.message;
    const QFileInfo journal(ProgramFile(kOpenSetFileName));
    res.openJournalStays = openJournal && (journal.exists() || journal.isSymLink()) &&
                           (why.error == IoError::Damaged || why.error == IoError::Unreadable);
    return res;
}

OpenedStudy StoppedOpen(const OpenedStudy &res, const OpenStop &stop)
{
    return stop.refused ? RefusedOpen(res, stop.why, stop.openJournal) : FailedOpen(res, stop.why);
}

// What can refuse the open is asked before anything changes, so that a
// refusal leaves the working files of the study open before as they were:
// the studies folder held, or the study's journal that stays (a save that
// was interrupted is finished or undone before anything is read); the
// program folder held, or the open's own journal that stays.
std::optional<OpenStop> RecoverBeforeOpen(const QString &studyPath)
{
    if (IoStatus s = RecoverStudySet(studyPath); !s)
        return OpenStop{.why = s};
    if (IoStatus s = RecoverFileSet(ProgramFile(kOpenSetFileName)); !s)
        return OpenStop{.why = s, .openJournal = true};
    return std::nullopt;
}

// The chamber records of the study file, in the current layout: an older
// file is converted, and stored so, first. A study file, or a companion
// (ReadCompanion), that is there but cannot be read (one larger than any
// study, a pipe, a link to a device) refuses the open, as does a conversion
// that cannot be stored: it is known before anything goes. Only a study file
// that is not there fails it.
std::optional<OpenStop> ReadStudyChambers(const QString &studyPath, QByteArray &chambers)
{
    Result<QByteArray> study = ReadFileBytesAtMost(studyPath, StudyFileKind(kStudyExtension));
    if (!study)
        return OpenStop{.why = study.status, .refused = study.error() != IoError::Missing};
    chambers = std::move(*study.value);
    if (const std::optional<QByteArray> converted = ConvertedStudy(chambers)) {
        if (IoStatus s = ReplaceConverted(studyPath, *converted); !s)
            return OpenStop{.why = s};
        chambers = *converted;
    }
    return std::nullopt;
}

// A companion of the study (`base` + `ext`) into `bytes`: one that is missing
// is no failure (`bytes` stays empty); one that is there but cannot be read
// refuses the open. `lastPath` becomes the one found.
std::optional<OpenStop> ReadCompanion(const QString &base, const QString &ext, QString &lastPath,
                                      std::optional<QByteArray> &bytes)
{
    const QString found = FindCompanion(base + ext);
    if (found.isEmpty())
        return std::nullopt;
    lastPath = found;
    Result<QByteArray> stored = ReadFileBytesAtMost(found, StudyFileKind(ext));
    if (!stored)
        return OpenStop{.why = stored.status};
    bytes = std::move(*stored.value);
    return std::nullopt;
}

// Corrections are made on the record bytes, so the rest of a record stays
// byte for byte.
void MendChambers(QByteArray &chambers, OpenedStudy &res)
{
    res.chamberCount = static_cast<int>(chambers.size() / kChamberRecordLength);
    ForEachRecord(chambers, kChamberRecordLength, [&](QByteArray &rec, int n) {
        MendRecord(rec, n, ChamberFloatingFields(), res.badValues,
                   [](const FloatingField &f, double v) {
                       if (f.offset != co::SpaceTemp || std::isnan(v))
                           return 0.0;
                       return static_cast<double>(v > 0 ? kHighestChamberTemp : kLowestChamberTemp);
                   });
        const float t = GetAt<float>(rec, co::SpaceTemp);
        const float c = std::clamp(t, kLowestChamberTemp, kHighestChamberTemp);
        if (c != t) {
            PutAt<float>(rec, co::SpaceTemp, c);
            res.chamberTempsClamped = true;
        }
    });
}

void MendPackaging(QByteArray &packaging, OpenedStudy &res)
{
    ForEachRecord(packaging, kPackagingRecordLength, [&](QByteArray &rec, int n) {
        MendRecord(rec, n, PackagingFloatingFields(), res.badValues);
    });
    res.hasPackaging = true;
}

// The air temperatures of the chambers: those stored, corrected, or the
// default ones when the study has none.
QByteArray AirTempsOfChambers(std::optional<QByteArray> stored, OpenedStudy &res)
{
    QByteArray air;
    if (stored) {
        air = std::move(*stored);
        ForEachRecord(air, kAirTempsRecordLength, [&](QByteArray &rec, int n) {
            MendRecord(rec, n, AirTempsFloatingFields(), res.badValues);
            const int16_t t = GetAt<int16_t>(rec, ao::EnteringAirTemp);
            const int16_t c = std::clamp(t, kLowestEnteringAirTemp, kHighestEnteringAirTemp);
            if (c != t) {
                PutAt<int16_t>(rec, ao::EnteringAirTemp, c);
                res.airTempsClamped = true;
            }
        });
    } else {
        for (int n = 1; n <= res.chamberCount; ++n)
            air += DefaultAirTempsRecord(n);
        res.airTempsDefaulted = true;
    }
    // Records beyond the chambers: those marked 0 are dropped, the rest renumbered.
    const int m = static_cast<int>(air.size() / kAirTempsRecordLength);
    if (m > res.chamberCount) {
        QByteArray kept;
        int16_t next = 0;
        for (int n = 0; n < m; ++n) {
            QByteArray rec = air.mid(qsizetype(n) * kAirTempsRecordLength, kAirTempsRecordLength);
            if (GetAt<int16_t>(rec, ao::ChamberNo2) == 0)
                continue;
            ++next;
            PutAt<int16_t>(rec, ao::ChamberNo, next);
            PutAt<int16_t>(rec, ao::ChamberNo2, next);
            kept += rec;
        }
        air = kept;
    }
    return air;
}

// The working files take the study as one set, in the place of every
// working file of the study that was open: after a kill at any moment they
// are that study's or this one's, whole. The journals of the calculation
// and of the power store go first (into `journals`), so that no set of the
// study before is finished over them.
IoStatus WriteWorkSet(const QString &studyPath, const WorkSetBytes &bytes, IoStatus &journals)
{
    journals = RemoveWorkSetJournals({kCalculationSetFileName, kPowerStoreJournalName});
    FileSet set(ProgramFile(kOpenSetFileName));
    set.setStudy(studyPath);
    for (const QString &n : WorkFileNames())
        if (QFileInfo::exists(ProgramFile(n)))
            set.remove(ProgramFile(n));
    set.replace(ProgramFile(kChamberFileName), bytes.chambers);
    if (bytes.links)
        set.replace(ProgramFile(kSimilarityFileName), *bytes.links);
    if (bytes.packaging)
        set.replace(ProgramFile(kPackagingFileName), *bytes.packaging);
    set.replace(ProgramFile(kAirTempsFileName), bytes.air);
    if (IoStatus s = set.commit(); !s)
        return s;
    // What interrupted rewrites of the study before left beside its files;
    // a copy that cannot go is removed by the write that next makes it.
    static_cast<void>(DeleteWorkFileLeftovers());
    return {};
}

} // namespace

OpenedStudy LoadStudyIntoWorkFiles(const QString &studyPath)
{
    OpenedStudy res;
    res.lastPath = studyPath;
    if (const std::optional<OpenStop> stop = RecoverBeforeOpen(studyPath))
        return StoppedOpen(res, *stop);
    WorkSetBytes bytes;
    if (const std::optional<OpenStop> stop = ReadStudyChambers(studyPath, bytes.chambers))
        return StoppedOpen(res, *stop);
    MendChambers(bytes.chambers, res);

    const QString base = StudyBase(studyPath);
    if (const std::optional<OpenStop> stop =
            ReadCompanion(base, kSimilarityExtension, res.lastPath, bytes.links))
        return StoppedOpen(res, *stop);
    if (const std::optional<OpenStop> stop =
            ReadCompanion(base, kPackagingExtension, res.lastPath, bytes.packaging))
        return StoppedOpen(res, *stop);
    if (bytes.packaging)
        MendPackaging(*bytes.packaging, res);
    std::optional<QByteArray> air;
    if (const std::optional<OpenStop> stop =
            ReadCompanion(base, kAirTempsExtension, res.lastPath, air))
        return StoppedOpen(res, *stop);
    bytes.air = AirTempsOfChambers(std::move(air), res);

    if (IoStatus s = WriteWorkSet(studyPath, bytes, res.journals); !s)
        return FailedOpen(res, s);
    res.ok = true;
    return res;
}

QStringList MissingWorkSetMembers()
{
    // The air temperatures go with the chambers: the open writes them, and
    // storing a chamber writes its record.
    if (QFileInfo::exists(ProgramFile(kChamberFileName)) &&
        !QFileInfo::exists(ProgramFile(kAirTempsFileName)))
        return {kAirTempsFileName};
    return {};
}

QString BadStoredValuesText(const QList<BadStoredValue> &bad)
{
    QStringList lines;
    for (const BadStoredValue &b : bad)
        lines << QStringLiteral("Chamber %1 : %2 is not a number, taken as %3")
                     .arg(b.chamber)
                     .arg(b.field, GeneralNumberText(b.taken, 7));
    return lines.join(QLatin1Char('\r'));
}

QString StudyFileForSave(const QString &studyPath)
{
    if (HasExtension(studyPath, kStudyExtension))
        return studyPath;
    return StudyBase(studyPath) + kStudyExtension;
}

IoStatus SaveWorkFilesToStudy(const QString &studyPath)
{
    const QString studyFile = StudyFileForSave(studyPath);
    const QString base = StudyBase(studyFile);
    if (!QFileInfo(QFileInfo(studyFile).absolutePath()).isDir())
        return IoStatus::Fail(
            IoError::WriteFailed,
            QStringLiteral("the folder %1 does not exist").arg(QFileInfo(studyFile).absolutePath()),
            IoCause::Absent, QFileInfo(studyFile).absolutePath());
    if (IoStatus s = RecoverStudySet(studyFile); !s)
        return s;
    const Result<QByteArray> chambers =
        ReadFileBytesAtMost(ProgramFile(kChamberFileName), WorkFileKind(kChamberFileName));
    if (chambers.error() == IoError::Missing)
        return IoStatus::Fail(IoError::Missing, QStringLiteral("there is no chamber data to save"),
                              IoCause::Absent, ProgramFile(kChamberFileName));
    if (!chambers)
        return chambers.status;

    FileSet set(StudyJournalPath(studyFile));
    // The study file is always written in the current layout.
    set.replace(studyFile, *chambers);
    const struct
    {
        const QString &work;
        const QString &ext;
    } companions[] = {{kSimilarityFileName, kSimilarityExtension},
                      {kPackagingFileName, kPackagingExtension},
                      {kAirTempsFileName, kAirTempsExtension}};
    // A working set with a member missing (see MissingWorkSetMembers) tells
    // nothing of the companions it lacks: the stored ones stay.
    const bool whole = MissingWorkSetMembers().isEmpty();
    for (const auto &c : companions) {
        const QString target = base + c.ext;
        const Result<QByteArray> work =
            ReadFileBytesAtMost(ProgramFile(c.work), WorkFileKind(c.work));
        if (!work && work.error() != IoError::Missing)
            return work.status;
        if (!work && !whole)
            continue;
        // A companion without its working file in a whole set is stale (the
        // study has none, and the next open would apply it to the wrong
        // chambers); one of this study spelt in other letters would be found
        // by the next open. One of another study (on this system "walk" and
        // "WALK" are two) is that study's, and stays.
        const QString folder = QFileInfo(target).absolutePath();
        const QString own = QFileInfo(base).fileName();
        for (const QString &v : CaseVariants(target))
            if ((!work || QFileInfo(v).fileName() != QFileInfo(target).fileName()) &&
                IsOwnSpelling(folder, own, QFileInfo(v).fileName()))
                set.remove(v);
        if (work)
            set.replace(target, *work);
    }
    return set.commit();
}

} // namespace kv
