#include "working_files.h"

#include "common/program_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace kv {

namespace {

std::atomic<int> g_pauseMs{100};

void Pause()
{
    const int ms = g_pauseMs.load();
    if (ms <= 0)
        return;
    // Lets pending events run while the file system settles.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

QString Beside(const QString &path, const QString &name)
{
    return QFileInfo(path).absoluteDir().filePath(name);
}

} // namespace

ChamberFile ChamberFileAt(const QString &path)
{
    return ChamberFile(path, kChamberRecordLength, &EncodeChamberRecord, &DecodeChamberRecord);
}

PackagingFile PackagingFileAt(const QString &path)
{
    return PackagingFile(path, kPackagingRecordLength, &EncodePackagingRecord,
                         &DecodePackagingRecord);
}

AirTempsFile AirTempsFileAt(const QString &path)
{
    return AirTempsFile(path, kAirTempsRecordLength, &EncodeAirTempsRecord, &DecodeAirTempsRecord);
}

SimilarityFile SimilarityFileAt(const QString &path)
{
    return SimilarityFile(path, kSimilarityRecordLength, &EncodeSimilarityRecord,
                          &DecodeSimilarityRecord);
}

ChamberFile ChamberWorkFile()
{
    return ChamberFileAt(ProgramFile(kChamberFileName));
}

PackagingFile PackagingWorkFile()
{
    return PackagingFileAt(ProgramFile(kPackagingFileName));
}

AirTempsFile AirTempsWorkFile()
{
    return AirTempsFileAt(ProgramFile(kAirTempsFileName));
}

SimilarityFile SimilarityWorkFile()
{
    return SimilarityFileAt(ProgramFile(kSimilarityFileName));
}

int CountChambers()
{
    return ChamberWorkFile().count();
}

ChamberRecord ReadChamber(int n)
{
    return ChamberWorkFile().read(n);
}

bool WriteChamber(int n, const ChamberRecord &rec)
{
    return ChamberWorkFile().write(n, rec);
}

bool WriteChamberSnapshot(const ChamberRecord &rec)
{
    // Always exactly one record, whatever a longer old file held.
    return ReplaceFileContents(ProgramFile(kChamberSnapshotFileName), EncodeChamberRecord(rec));
}

std::optional<ChamberRecord> ReadChamberSnapshot()
{
    return ChamberFileAt(ProgramFile(kChamberSnapshotFileName)).readExisting(1);
}

void SetRewritePauseMs(int ms)
{
    g_pauseMs.store(ms);
}

template <typename Rec>
bool ReplaceWithRewrittenCopy(const TypedRecordFile<Rec> &file, const QString &copyName,
                              QList<Rec> records,
                              const std::function<void(Rec &, int16_t)> &renumber,
                              bool removeWhenEmpty)
{
    const QString copyPath = Beside(file.path(), copyName);
    if (records.isEmpty() && removeWhenEmpty) {
        QFile::remove(copyPath);
        return file.remove();
    }
    QByteArray contents;
    contents.reserve(records.size() * file.recordLength());
    int16_t k = 0;
    for (Rec &r : records) {
        ++k;
        if (renumber)
            renumber(r, k);
        contents.append(file.encode(r));
    }
    QFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = copy.write(contents) == contents.size() && copy.flush();
    copy.close();
    if (!written) {
        QFile::remove(copyPath);
        return false;
    }
    Pause();
    // rename() replaces the target in one step, so the working file is never
    // missing, unlike delete-then-rename.
    if (std::rename(QFile::encodeName(copyPath).constData(),
                    QFile::encodeName(file.path()).constData()) != 0) {
        QFile::remove(copyPath);
        return false;
    }
    return true;
}

template <typename Rec>
int RewriteKeeping(const TypedRecordFile<Rec> &file, const QString &copyName,
                   const std::function<bool(const Rec &)> &keep,
                   const std::function<void(Rec &, int16_t)> &renumber, bool removeWhenEmpty)
{
    const QList<Rec> all = file.readAll();
    QList<Rec> kept;
    for (const Rec &r : all)
        if (keep(r))
            kept.append(r);
    if (!ReplaceWithRewrittenCopy(file, copyName, kept, renumber, removeWhenEmpty))
        return -1;
    return static_cast<int>(all.size() - kept.size());
}

#define KV_REWRITE_INSTANCES(Rec)                                                                  \
    template bool ReplaceWithRewrittenCopy<Rec>(                                                   \
        const TypedRecordFile<Rec> &, const QString &, QList<Rec>,                                 \
        const std::function<void(Rec &, int16_t)> &, bool);                                        \
    template int RewriteKeeping<Rec>(const TypedRecordFile<Rec> &, const QString &,                \
                                     const std::function<bool(const Rec &)> &,                     \
                                     const std::function<void(Rec &, int16_t)> &, bool);

KV_REWRITE_INSTANCES(ChamberRecord)
KV_REWRITE_INSTANCES(PackagingRecord)
KV_REWRITE_INSTANCES(AirTempsRecord)
KV_REWRITE_INSTANCES(SimilarityRecord)

#undef KV_REWRITE_INSTANCES

void RenumberChamber(ChamberRecord &rec, int16_t k)
{
    rec.RecordNumber = k;
    rec.SpaceNumber = k;
}

void RenumberPackaging(PackagingRecord &rec, int16_t k)
{
    rec.ChamberNo = k;
}

void RenumberAirTemps(AirTempsRecord &rec, int16_t k)
{
    rec.ChamberNo = k;
    rec.ChamberNo2 = k;
}

void RenumberSimilarity(SimilarityRecord &rec, int16_t k)
{
    rec.EntryNo = k;
}

bool RenumberPackagingFile()
{
    const PackagingFile f = PackagingWorkFile();
    const int n = f.count();
    for (int k = 1; k <= n; ++k) {
        PackagingRecord r = f.read(k);
        if (r.ChamberNo == k)
            continue;
        r.ChamberNo = static_cast<int16_t>(k);
        if (!f.write(k, r))
            return false;
    }
    return true;
}

} // namespace kv
