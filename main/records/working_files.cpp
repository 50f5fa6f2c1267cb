/*
 * Gives typed access to the working files in the program folder and rewrites them as a whole. The
 * factories tie a path to a record length and its encode and decode functions, and the short
 * functions below them add the file names. Records are numbered from 1 by their position, so
 * whatever drops records has to renumber the rest, which the Renumber functions do for each record
 * type. Whole-file changes are built in memory first and only then put in place of the old file.
 */
#include "working_files.h"

#include "common/program_folder.h"
#include "common/record_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace kv {

ChamberFile ChamberFileAt(const QString &path)
{
    return ChamberFile(path, kChamberRecordLength, &EncodeChamberRecord, &DecodeChamberRecord);
}

PackagingFile PackagingFileAt(const QString &path)
{
    return PackagingFile(path, kPackagingRecordLength, &EncodePackagingRecord,
                         &DecodePackagingRecord);
}

namespace {

// Filler for the records between the old end of the file and a new one. Zero bytes would not do:
// SurroundingsSet would take them for six surfaces given as 0 °C.
QByteArray UnsetAirTempsBytes(int n)
{
    return EncodeAirTempsRecord(UnsetAirTempsRecord(static_cast<int16_t>(n)));
}

} // namespace

AirTempsFile AirTempsFileAt(const QString &path)
{
    return AirTempsFile(path, kAirTempsRecordLength, &EncodeAirTempsRecord, &DecodeAirTempsRecord,
                        kMaxChambers, &UnsetAirTempsBytes);
}

SimilarityFile SimilarityFileAt(const QString &path)
{
    return SimilarityFile(path, kSimilarityRecordLength, &EncodeSimilarityRecord,
                          &DecodeSimilarityRecord);
}

ReadKind WorkFileKind(const QString &name)
{
    if (name == kPackagingFileName)
        return ReadKind::PackagingRecords;
    if (name == kAirTempsFileName)
        return ReadKind::AirTempsRecords;
    if (name == kSimilarityFileName)
        return ReadKind::SimilarityRecords;
    // The chamber file ends up here, and so does any name not tested above.
    return ReadKind::ChamberRecords;
}

QStringList UnreadableWorkFiles()
{
    QStringList why;
    for (const QString &name :
         {kChamberFileName, kPackagingFileName, kAirTempsFileName, kSimilarityFileName}) {
        // Opened only to learn whether it can be; the contents are not used. A missing file is no
        // complaint, since a working file need not exist yet.
        const Result<FileReader> opened = FileReader::Open(ProgramFile(name), WorkFileKind(name));
        if (!opened && opened.error() != IoError::Missing)
            why << opened.message();
    }
    return why;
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

AirTempsRecord AirTempsOrUnset(const AirTempsFile &file, int n)
{
    // The caller cannot tell an absent record from a stored unset one; both fail SurroundingsSet.
    // Unlike MeanTempTaken, this puts no ambient in place of an absent record: its mean is 0.
    if (const std::optional<AirTempsRecord> r = file.readExisting(n))
        return *r;
    return UnsetAirTempsRecord(static_cast<int16_t>(n));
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

IoStatus WriteChamber(int n, const ChamberRecord &rec)
{
    return ChamberWorkFile().write(n, rec);
}

IoStatus WriteChamberSnapshot(const ChamberRecord &rec)
{
    // Always exactly one record, whatever a longer old file held.
    return ReplaceKeptFile(ProgramFile(kChamberSnapshotFileName), EncodeChamberRecord(rec));
}

std::optional<ChamberRecord> ReadChamberSnapshot()
{
    // An absent record comes back as no value, so it cannot be confused with a record of zeros.
    return ChamberFileAt(ProgramFile(kChamberSnapshotFileName)).readExisting(1);
}

// Replaces the file with `records`, in the given order, by way of a copy renamed over it. The list
// is taken by value because renumbering changes its records. An empty list removes the file when
// `removeWhenEmpty` is set and otherwise leaves a file of 0 bytes.
template <typename Rec>
IoStatus ReplaceWithRewrittenCopy(const TypedRecordFile<Rec> &file, const QString &copyName,
                                  QList<Rec> records,
                                  const std::function<void(Rec &, int16_t)> &renumber,
                                  bool removeWhenEmpty)
{
    const QString copyPath = StagingPath(file.path(), copyName);
    if (records.isEmpty() && removeWhenEmpty) {
        if (!QFileInfo(copyPath).isDir())
            QFile::remove(copyPath); // a leftover
        return file.remove();
    }
    QByteArray contents;
    contents.reserve(records.size() * file.recordLength());
    int16_t k = 0;
    for (Rec &r : records) {
        ++k;
        // An empty function is allowed and leaves the stored numbers as they are. Otherwise the
        // records get 1, 2, 3 and so on, in list order.
        if (renumber)
            renumber(r, k);
        contents.append(file.encode(r));
    }
    // Tested before the copy is written, so that this failure leaves no copy behind and the
    // message names the real cause.
    if (QFileInfo(file.path()).isDir()) {
        const QString why = QStringLiteral("it is a folder, not a file");
        IoStatus s = IoStatus::Fail(
            IoError::WriteFailed, QStringLiteral("%1 cannot be written: %2").arg(file.path(), why),
            IoCause::NotPlainFile, file.path());
        s.reason = why;
        return s;
    }
    if (IoStatus s = WriteNewFile(copyPath, contents); !s)
        return s;
    // The rename replaces the target in one step, so the working file is
    // never missing, unlike delete-then-rename.
    if (IoStatus s = RenameOverKeptFile(copyPath, file.path()); !s) {
        QFile::remove(copyPath);
        return s;
    }
    return {};
}

// Drops the records `keep` refuses and returns how many went. Of five records with two refused,
// the three left are numbered 1 to 3 if `renumber` is given, and the result is 2.
template <typename Rec>
Result<int> RewriteKeeping(const TypedRecordFile<Rec> &file, const QString &copyName,
                           const std::function<bool(const Rec &)> &keep,
                           const std::function<void(Rec &, int16_t)> &renumber,
                           bool removeWhenEmpty)
{
    const Result<QList<Rec>> read = file.readRecords();
    // Only a missing file may pass as an empty list. Going on after another read error would
    // replace records that are still there with nothing.
    if (!read && read.error() != IoError::Missing)
        return Result<int>::Fail(read.status);
    const QList<Rec> all = read ? *read : QList<Rec>();
    QList<Rec> kept;
    for (const Rec &r : all)
        if (keep(r))
            kept.append(r);
    // Runs even when nothing was dropped, so numbers out of step with their positions are still
    // put right.
    if (IoStatus s = ReplaceWithRewrittenCopy(file, copyName, kept, renumber, removeWhenEmpty); !s)
        return Result<int>::Fail(std::move(s));
    return Result<int>::Of(static_cast<int>(all.size() - kept.size()));
}

// The template bodies stand in this source file, so other sources can link only to the instances
// made here. A further record type needs its own line below.
#define KV_REWRITE_INSTANCES(Rec)                                                                  \
    template IoStatus ReplaceWithRewrittenCopy<Rec>(                                               \
        const TypedRecordFile<Rec> &, const QString &, QList<Rec>,                                 \
        const std::function<void(Rec &, int16_t)> &, bool);                                        \
    template Result<int> RewriteKeeping<Rec>(const TypedRecordFile<Rec> &, const QString &,        \
                                             const std::function<bool(const Rec &)> &,             \
                                             const std::function<void(Rec &, int16_t)> &, bool);

KV_REWRITE_INSTANCES(ChamberRecord)
KV_REWRITE_INSTANCES(PackagingRecord)
KV_REWRITE_INSTANCES(AirTempsRecord)
KV_REWRITE_INSTANCES(SimilarityRecord)

#undef KV_REWRITE_INSTANCES

void RenumberChamber(ChamberRecord &rec, int16_t k)
{
    // Both numbers follow the position in the file and have to change together.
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
    // Only the entry's own number follows its position; MemberNo and TemplateNo keep their values.
    rec.EntryNo = k;
}

// Makes each ChamberNo equal to the record's position, counted from 1. A missing file counts as
// success, for there is nothing to number.
IoStatus RenumberPackagingFile()
{
    const PackagingFile f = PackagingWorkFile();
    Result<QByteArray> bytes = f.records().readAllBytes();
    if (!bytes)
        return bytes.error() == IoError::Missing ? IoStatus() : bytes.status;
    QByteArray all = std::move(*bytes.value);
    bool changed = false;
    // The division leaves out an incomplete last record; its bytes stay in `all` and are written
    // back unchanged.
    const int n = static_cast<int>(all.size() / kPackagingRecordLength);
    // The numbers are looked at in place: the file is read at every store
    // of a chamber, and only a record out of place is written.
    for (int k = 1; k <= n; ++k) {
        const qsizetype at =
            qsizetype(k - 1) * kPackagingRecordLength + packaging_offset::ChamberNo;
        int16_t stored;
        // Copied bytewise because the length of 51 is odd: record 2 starts at byte 51, where an
        // int16_t is not aligned.
        std::memcpy(&stored, all.constData() + at, sizeof stored);
        if (stored == k)
            continue;
        const auto number = static_cast<int16_t>(k);
        std::memcpy(all.data() + at, &number, sizeof number);
        changed = true;
    }
    return changed ? ReplaceKeptFile(f.path(), all) : IoStatus();
}

// Passes each whole record through `change` and writes the file once at the end, so a failed read
// changes nothing. Returns the number of records handled.
Result<int> ChangeEveryChamber(const std::function<void(ChamberRecord &)> &change)
{
    const ChamberFile file = ChamberWorkFile();
    const Result<QByteArray> read = file.records().readAllBytes();
    if (!read && read.error() != IoError::Missing)
        return Result<int>::Fail(read.status);
    const QByteArray old = read ? *read : QByteArray();
    const int n = static_cast<int>(old.size() / kChamberRecordLength);
    // An existing file without a whole record is left untouched. A missing one goes on and is
    // written empty, also with the result 0.
    if (n == 0 && read)
        return Result<int>::Of(0); // nothing to change
    QByteArray fresh;
    fresh.reserve(old.size());
    for (int i = 0; i < n; ++i) {
        ChamberRecord rec =
            DecodeChamberRecord(old.mid(qsizetype(i) * kChamberRecordLength, kChamberRecordLength));
        // The record is encoded anew whatever `change` did, so its texts are trimmed and padded
        // again.
        change(rec);
        fresh += EncodeChamberRecord(rec);
    }
    // In a file of 1200 bytes, two records take 1176 and the last 24 are carried over.
    fresh += old.mid(qsizetype(n) * kChamberRecordLength); // a broken tail stays as it was
    if (IoStatus s = ReplaceKeptFile(file.path(), fresh); !s)
        return Result<int>::Fail(s);
    return Result<int>::Of(n);
}

} // namespace kv
