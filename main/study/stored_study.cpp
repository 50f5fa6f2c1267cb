#include "main/study/stored_study.h"

#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "common/record_file.h"
#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <filesystem>
#include <vector>

namespace kv {

namespace {

// Offsets the open corrects in place, so the rest of a record stays byte for byte.
constexpr int kSpaceNumberOffset = 184;
constexpr int kSpaceTempOffset = 190;
constexpr int kEnteringAirOffset = 4;

constexpr float kLowestChamberTemp = -40.0f;
constexpr float kHighestChamberTemp = 15.0f;
constexpr int16_t kLowestAirTemp = 5;
constexpr int16_t kHighestAirTemp = 40;

template <typename T> T getAt(const QByteArray &b, qsizetype offset)
{
    T v{};
    if (offset + static_cast<qsizetype>(sizeof(T)) <= b.size())
        std::memcpy(&v, b.constData() + offset, sizeof(T));
    return v;
}

template <typename T> void putAt(QByteArray &b, qsizetype offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof(T));
}

bool copyOver(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::copy_file(from.toStdString(), to.toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

bool renameOver(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(from.toStdString(), to.toStdString(), ec);
    return !ec;
}

// Every file of the folder of `path` whose name equals its name without regard to case.
QStringList caseVariants(const QString &path)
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

} // namespace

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
    const QStringList v = caseVariants(path);
    return v.isEmpty() ? QString() : v.first();
}

const QStringList &WorkFileNames()
{
    static const QStringList names = {
        QStringLiteral("DATARES.TMP"),    QStringLiteral("DATAONE.ARX"),
        QStringLiteral("RESULTS.@@@"),    QStringLiteral("PRNFILE.@@@"),
        QStringLiteral("PRNFILE.TMP"),    QStringLiteral("SAMES.TMP"),
        QStringLiteral("NEWSAMES.TMP"),   QStringLiteral("TEMP.TMP"),
        QStringLiteral("TW.TMP"),         QStringLiteral("RESPINAX.TMP"),
        QStringLiteral("DAT1FILE.TMP"),   QStringLiteral("RES1FILE.TMP"),
        QStringLiteral("RS.DKV"),         QStringLiteral("LD.KVX"),
        QStringLiteral("TRDATA.KVH"),     QStringLiteral("AIRDATA.KVA"),
        QStringLiteral("PRODATA.KVP"),    QStringLiteral("PROSYSK.TMP"),
        QStringLiteral("AIRTEMPS.TMP"),   QStringLiteral("ST_SSUM.TMP"),
        QStringLiteral("Studies.std"),    QStringLiteral("ST_FORT.LOD"),
        QStringLiteral("~UNDO.UDO"),      QStringLiteral("ST_DATARES.TMP"),
        QStringLiteral("ST_WALLS.TMP"),   QStringLiteral("ST_RESULTS.TMP"),
        QStringLiteral("ST_PROSYSK.TMP"), QStringLiteral("PROSYSK_ST.TMP"),
        QStringLiteral("KELSUM.TMP"),     QStringLiteral("YKELSUM.TMP"),
    };
    return names;
}

void DeleteWorkFiles()
{
    for (const QString &n : WorkFileNames())
        QFile::remove(ProgramFile(n));
}

QByteArray ConvertOldChamberRecord(const QByteArray &old560)
{
    QByteArray old = old560.left(kOldChamberRecordLength);
    if (old.size() < kOldChamberRecordLength)
        old.append(QByteArray(kOldChamberRecordLength - old.size(), '\0'));
    // Old fields up to People (bytes 0..305) stay where they are; the rest
    // moves 8 bytes on, behind the two per-person heats.
    constexpr int kHeadEnd = 306;
    QByteArray rec(kChamberRecordLength, '\0');
    std::memcpy(rec.data(), old.constData(), kHeadEnd);
    putAt<float>(rec, 306, 100.0f);
    putAt<float>(rec, 310, 100.0f);
    std::memcpy(rec.data() + 314, old.constData() + kHeadEnd, kOldChamberRecordLength - kHeadEnd);
    return rec;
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
        if (getAt<int16_t>(contents, kSpaceNumberOffset) != 1)
            return false;
        return count < 2 || getAt<int16_t>(contents, reclen + kSpaceNumberOffset) == 2;
    };
    if (numbersFit(kOldChamberRecordLength) && !numbersFit(kChamberRecordLength))
        return StudyLayout::Old;
    return StudyLayout::Current;
}

bool ConvertOldStudyFile(const QString &studyPath, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(studyPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(studyPath));
    const QByteArray contents = in.readAll();
    in.close();
    if (DetectStudyLayout(contents) == StudyLayout::Current)
        return true;

    const QDateTime modified = QFileInfo(studyPath).lastModified();
    const qsizetype count = contents.size() / kOldChamberRecordLength;
    QByteArray converted;
    converted.reserve(count * kChamberRecordLength);
    for (qsizetype i = 0; i < count; ++i)
        converted += ConvertOldChamberRecord(
            contents.mid(i * kOldChamberRecordLength, kOldChamberRecordLength));

    // Written beside the study and renamed over it: the study is never
    // without its data, not even for a moment.
    QSaveFile out(studyPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write beside %1").arg(studyPath));
    if (out.write(converted) != converted.size()) {
        out.cancelWriting();
        return fail(QStringLiteral("cannot write beside %1").arg(studyPath));
    }
    if (!out.commit())
        return fail(QStringLiteral("cannot replace %1").arg(studyPath));
    QFile done(studyPath);
    if (done.open(QIODevice::ReadWrite))
        done.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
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

OpenedStudy LoadStudyIntoWorkFiles(const QString &studyPath)
{
    OpenedStudy res;
    res.lastPath = studyPath;
    const QString chamberFile = ProgramFile(QStringLiteral("DATARES.TMP"));
    auto fail = [&](const QString &why) {
        QFile::remove(chamberFile);
        res.ok = false;
        res.error = why;
        return res;
    };

    if (!QFileInfo(studyPath).isFile())
        return fail(QStringLiteral("study file missing: %1").arg(studyPath));
    QString err;
    if (!ConvertOldStudyFile(studyPath, &err))
        return fail(err);

    QFile::remove(chamberFile);
    if (!copyOver(studyPath, chamberFile))
        return fail(QStringLiteral("cannot copy %1").arg(studyPath));
    {
        const RecordFile f(chamberFile, kChamberRecordLength);
        res.chamberCount = f.count();
        for (int n = 1; n <= res.chamberCount; ++n) {
            QByteArray rec = f.read(n);
            const float t = getAt<float>(rec, kSpaceTempOffset);
            const float c = t > kHighestChamberTemp  ? kHighestChamberTemp
                            : t < kLowestChamberTemp ? kLowestChamberTemp
                                                     : t;
            if (c != t) {
                putAt<float>(rec, kSpaceTempOffset, c);
                if (!f.write(n, rec))
                    return fail(QStringLiteral("cannot write the chamber working file"));
                res.chamberTempsClamped = true;
            }
        }
    }

    const QString base = StudyBase(studyPath);
    const QString links = FindFileNoCase(base + kSimilarityExtension);
    if (!links.isEmpty()) {
        res.lastPath = links;
        if (!copyOver(links, ProgramFile(QStringLiteral("SAMES.TMP"))))
            return fail(QStringLiteral("cannot copy %1").arg(links));
    }
    const QString packaging = FindFileNoCase(base + kPackagingExtension);
    if (!packaging.isEmpty()) {
        res.lastPath = packaging;
        if (!copyOver(packaging, ProgramFile(QStringLiteral("PROSYSK.TMP"))))
            return fail(QStringLiteral("cannot copy %1").arg(packaging));
        res.hasPackaging = true;
    }

    const QString airFile = ProgramFile(QStringLiteral("AIRTEMPS.TMP"));
    const RecordFile air(airFile, kAirTempsRecordLength);
    const QString airStored = FindFileNoCase(base + kAirTempsExtension);
    if (!airStored.isEmpty()) {
        res.lastPath = airStored;
        if (!copyOver(airStored, airFile))
            return fail(QStringLiteral("cannot copy %1").arg(airStored));
        const int m = air.count();
        for (int n = 1; n <= m; ++n) {
            QByteArray rec = air.read(n);
            const int16_t t = getAt<int16_t>(rec, kEnteringAirOffset);
            const int16_t c = t < kLowestAirTemp    ? kLowestAirTemp
                              : t > kHighestAirTemp ? kHighestAirTemp
                                                    : t;
            if (c != t) {
                putAt<int16_t>(rec, kEnteringAirOffset, c);
                if (!air.write(n, rec))
                    return fail(QStringLiteral("cannot write the air temperatures"));
                res.airTempsClamped = true;
            }
        }
    } else {
        QByteArray all;
        for (int n = 1; n <= res.chamberCount; ++n)
            all += DefaultAirTempsRecord(n);
        if (!ReplaceFileContents(airFile, all))
            return fail(QStringLiteral("cannot write the air temperatures"));
        res.airTempsDefaulted = true;
    }

    // Records beyond the chambers: those marked 0 are dropped, the rest renumbered.
    const int m = air.count();
    if (m > res.chamberCount) {
        QByteArray kept;
        int16_t next = 0;
        for (int n = 1; n <= m; ++n) {
            QByteArray rec = air.read(n);
            if (getAt<int16_t>(rec, 2) == 0)
                continue;
            ++next;
            putAt<int16_t>(rec, 0, next);
            putAt<int16_t>(rec, 2, next);
            kept += rec;
        }
        if (!ReplaceFileContents(airFile, kept))
            return fail(QStringLiteral("cannot write the air temperatures"));
    }
    res.ok = true;
    return res;
}

QString StudyFileForSave(const QString &studyPath)
{
    if (HasExtension(studyPath, kStudyExtension))
        return studyPath;
    return StudyBase(studyPath) + kStudyExtension;
}

bool SaveWorkFilesToStudy(const QString &studyPath, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString studyFile = StudyFileForSave(studyPath);
    const QString base = StudyBase(studyFile);
    struct Part
    {
        QString work;
        QString target;
        bool present;
    };
    std::vector<Part> parts = {
        {ProgramFile(QStringLiteral("DATARES.TMP")), studyFile, false},
        {ProgramFile(QStringLiteral("SAMES.TMP")), base + kSimilarityExtension, false},
        {ProgramFile(QStringLiteral("PROSYSK.TMP")), base + kPackagingExtension, false},
        {ProgramFile(QStringLiteral("AIRTEMPS.TMP")), base + kAirTempsExtension, false},
    };
    for (Part &p : parts)
        p.present = QFileInfo(p.work).isFile();
    if (!parts[0].present)
        return fail(QStringLiteral("there is no chamber data to save"));
    if (!QFileInfo(QFileInfo(studyFile).absolutePath()).isDir())
        return fail(QStringLiteral("the folder %1 does not exist")
                        .arg(QFileInfo(studyFile).absolutePath()));

    // First every new file beside its target; the old study stays as it is
    // until all of them are complete.
    const QString staging = QStringLiteral(".kvsave~");
    auto dropStaged = [&] {
        for (const Part &p : parts)
            QFile::remove(p.target + staging);
    };
    for (const Part &p : parts) {
        if (!p.present)
            continue;
        QFile::remove(p.target + staging);
        if (!copyOver(p.work, p.target + staging)) {
            dropStaged();
            return fail(QStringLiteral("cannot write %1").arg(p.target));
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part &p = parts[i];
        if (!p.present)
            continue;
        if (!renameOver(p.target + staging, p.target)) {
            dropStaged();
            return fail(QStringLiteral("cannot replace %1").arg(p.target));
        }
        // A companion spelt in other letters would be found by the next open.
        if (i > 0)
            for (const QString &v : caseVariants(p.target))
                if (QFileInfo(v).fileName() != QFileInfo(p.target).fileName())
                    QFile::remove(v);
    }
    // A stored companion without its working file is stale: the next open
    // would apply it to the wrong chambers.
    for (size_t i = 1; i < parts.size(); ++i)
        if (!parts[i].present)
            for (const QString &v : caseVariants(parts[i].target))
                QFile::remove(v);
    return true;
}

} // namespace kv
