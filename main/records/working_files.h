#pragma once

#include "chamber_record.h"
#include "companion_records.h"

#include "common/file_io.h"
#include "common/file_set_kinds.h"
#include "common/record_file.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kv {

// Working files of the open study, in the program folder.
inline const QString kChamberFileName = QStringLiteral("DATARES.TMP");
inline const QString kChamberSnapshotFileName = QStringLiteral("DATAONE.ARX");
inline const QString kPackagingFileName = QStringLiteral("PROSYSK.TMP");
inline const QString kAirTempsFileName = QStringLiteral("AIRTEMPS.TMP");
inline const QString kSimilarityFileName = QStringLiteral("SAMES.TMP");
// The journal of the calculation's outputs, written as one set.
inline const QString kCalculationSetFileName = SetJournalName(SetKind::Calculation);
// The journal of the working files an open writes, as one set.
inline const QString kOpenSetFileName = SetJournalName(SetKind::Open);
// The journal of a power stored into the results file "RESULTS.@@@".
inline const QString kPowerStoreJournalName = SetJournalName(SetKind::PowerStore);
// Rewritten copies that replace them.
inline const QString kChamberCopyName = QStringLiteral("NEW.TMP");
inline const QString kPackagingCopyName = QStringLiteral("PROSYSK.NEW");
inline const QString kAirTempsCopyName = QStringLiteral("NEWAIR.TMP");
inline const QString kSimilarityCopyName = QStringLiteral("NEWSAMES.TMP");

// The most chambers a study holds: chambers are numbered with a 2-byte
// Integer. Each working file and companion holds at most a record a chamber
// (a link of similar chambers a member), and is read only within that bound.
inline constexpr int kMaxChambers = kMaxRecords;
// The kinds of the files of a study's records are bounded so.
static_assert(ReadBound(ReadKind::ChamberRecords) ==
              RecordFileMaximum(kMaxChambers, kChamberRecordLength));
static_assert(ReadBound(ReadKind::PackagingRecords) ==
              RecordFileMaximum(kMaxChambers, kPackagingRecordLength));
static_assert(ReadBound(ReadKind::AirTempsRecords) ==
              RecordFileMaximum(kMaxChambers, kAirTempsRecordLength));
static_assert(ReadBound(ReadKind::SimilarityRecords) ==
              RecordFileMaximum(kMaxChambers, kSimilarityRecordLength));

// A file of fixed records of one type. Every access opens and closes the
// file; nothing stays open between calls.
template <typename Rec> class TypedRecordFile
{
public:
    using Encoder = QByteArray (*)(const Rec &);
    using Decoder = Rec (*)(const QByteArray &);

    TypedRecordFile(QString path, int length, Encoder enc, Decoder dec,
                    int maximumRecords = kMaxChambers, RecordFile::GapRecord gap = nullptr)
        : m_file(std::move(path), length, maximumRecords, gap), m_enc(enc), m_dec(dec)
    {
    }

    const QString &path() const { return m_file.path(); }
    int recordLength() const { return m_file.recordLength(); }
    // The most bytes the file may hold (its bound).
    qint64 maximumSize() const { return m_file.maximumSize(); }
    [[nodiscard]] bool exists() const { return m_file.exists(); }
    // Whole records; 0 for a missing or empty file.
    [[nodiscard]] int count() const { return m_file.count(); }
    // Record n (1-based); past the end it reads as the file's gap record
    // (RecordFile), else as an all-zero record; readRecord tells why.
    [[nodiscard]] Rec read(int n) const { return m_dec(m_file.read(n)); }
    // Record n, or why it cannot be had (RecordFile::readRecord): Short past
    // the end, Missing, Unreadable (a pipe, a folder), Damaged (past its bound).
    Result<Rec> readRecord(int n) const
    {
        const Result<QByteArray> bytes = m_file.readRecord(n);
        if (!bytes)
            return Result<Rec>::Fail(bytes.status);
        return Result<Rec>::Of(m_dec(*bytes));
    }
    // nullopt past the end, for callers that must tell the two apart.
    [[nodiscard]] std::optional<Rec> readExisting(int n) const
    {
        if (n < 1 || n > count())
            return std::nullopt;
        return read(n);
    }
    // Every whole record, read at once, or why the file cannot be read
    // (Missing when there is none: a caller for which that is no records
    // says so itself).
    Result<QList<Rec>> readRecords() const
    {
        const Result<QByteArray> bytes = m_file.readAllBytes();
        if (!bytes)
            return Result<QList<Rec>>::Fail(bytes.status);
        const int len = recordLength();
        QList<Rec> all;
        all.reserve(bytes->size() / len);
        for (qsizetype at = 0; at + len <= bytes->size(); at += len)
            all.append(m_dec(bytes->mid(at, len)));
        return Result<QList<Rec>>::Of(std::move(all));
    }
    // Writing record count() + 1 appends; RecordFile::writeRecord's errors.
    IoStatus write(int n, const Rec &rec) const { return m_file.write(n, m_enc(rec)); }
    IoStatus append(const Rec &rec) const { return write(count() + 1, rec); }
    // RecordFile::remove.
    IoStatus remove() const { return m_file.remove(); }

    QByteArray encode(const Rec &rec) const { return m_enc(rec); }
    // The file of bytes beneath, with its gap record.
    const RecordFile &records() const { return m_file; }

private:
    RecordFile m_file;
    Encoder m_enc;
    Decoder m_dec;
};

using ChamberFile = TypedRecordFile<ChamberRecord>;
using PackagingFile = TypedRecordFile<PackagingRecord>;
using AirTempsFile = TypedRecordFile<AirTempsRecord>;
using SimilarityFile = TypedRecordFile<SimilarityRecord>;

// Files of each record type at any path (study files, print and statistics
// copies use the same formats).
ChamberFile ChamberFileAt(const QString &path);
PackagingFile PackagingFileAt(const QString &path);
AirTempsFile AirTempsFileAt(const QString &path);
SimilarityFile SimilarityFileAt(const QString &path);

// The kind of the working file `name` (kChamberFileName and its kin, or the
// snapshot), by its records; a file of chamber records for any other name.
ReadKind WorkFileKind(const QString &name);

// Why each working file of the open study that is there cannot be read (a
// pipe or a folder in its place, one larger than any study's): a message a
// file, naming it; empty when every one can (or is missing). Nothing is read
// but what the open of each finds.
QStringList UnreadableWorkFiles();

// The working files in the program folder.
ChamberFile ChamberWorkFile();       // "DATARES.TMP"
PackagingFile PackagingWorkFile();   // "PROSYSK.TMP"
AirTempsFile AirTempsWorkFile();     // "AIRTEMPS.TMP"
SimilarityFile SimilarityWorkFile(); // "SAMES.TMP"

// An air-temperatures file's gap record is UnsetAirTempsRecord: a record
// that no writer has written has surroundings not set, in the file and read.
// Record n of an air-temperatures file; past its end the record a writer
// starts from, whose surroundings are not set (UnsetAirTempsRecord).
AirTempsRecord AirTempsOrUnset(const AirTempsFile &file, int n);

// Chamber working file shortcuts: a missing file is a study without chambers.
int CountChambers();
ChamberRecord ReadChamber(int n);
IoStatus WriteChamber(int n, const ChamberRecord &rec);

// "DATAONE.ARX": exactly one record, the chamber as it was last shown.
IoStatus WriteChamberSnapshot(const ChamberRecord &rec);
// nullopt when no snapshot has been written.
std::optional<ChamberRecord> ReadChamberSnapshot();

// Replaces a working file by a rewritten copy: writes `records` renumbered
// from 1 into `copyName` (beside the working file, created new: a leftover or
// a link of that name is removed, never written through), then renames the
// copy over the working file, so the working file is never
// missing. When no record stays and `removeWhenEmpty` is set, both files are
// deleted instead; otherwise an empty working file remains. On an I/O
// failure (the working file is then unchanged and no copy is left) why, with
// its cause.
template <typename Rec>
IoStatus ReplaceWithRewrittenCopy(const TypedRecordFile<Rec> &file, const QString &copyName,
                                  QList<Rec> records,
                                  const std::function<void(Rec &, int16_t)> &renumber,
                                  bool removeWhenEmpty = false);

// Numbering rules of a rewritten copy.
void RenumberChamber(ChamberRecord &rec, int16_t k);       // RecordNumber = SpaceNumber = k
void RenumberPackaging(PackagingRecord &rec, int16_t k);   // ChamberNo = k
void RenumberAirTemps(AirTempsRecord &rec, int16_t k);     // ChamberNo = ChamberNo2 = k
void RenumberSimilarity(SimilarityRecord &rec, int16_t k); // EntryNo = k

// Copies the records of `file` for which `keep` holds into `copyName`,
// renumbered, and puts the copy in the working file's place. Returns the
// number of records left out, or why it failed (a file that cannot be read
// is left as it is; a missing one counts as no records).
template <typename Rec>
Result<int> RewriteKeeping(const TypedRecordFile<Rec> &file, const QString &copyName,
                           const std::function<bool(const Rec &)> &keep,
                           const std::function<void(Rec &, int16_t)> &renumber,
                           bool removeWhenEmpty = false);

// Every record k of "PROSYSK.TMP" gets ChamberNo = k, so a chamber's
// packaging is always found at its position; the file is replaced whole when
// a number changed. Ok when there was nothing to do (no file included).
IoStatus RenumberPackagingFile();

// Changes every chamber of "DATARES.TMP" (values that belong to the whole
// study) and replaces the file whole, so a crash in the middle loses nothing;
// a broken tail stays as it was. A missing file is created empty. The number
// of chambers, or why the file could not be read or replaced (it is then
// unchanged).
Result<int> ChangeEveryChamber(const std::function<void(ChamberRecord &)> &change);

} // namespace kv
