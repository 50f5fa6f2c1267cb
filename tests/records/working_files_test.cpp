/*
 * Exercises the working files of the open study through real files in a temporary program folder.
 * Records are addressed by position from 1, and rewriting filters the records, renumbers them to
 * their new positions and puts a copy in place of the original. The tests check results through
 * the raw bytes as well as through the readers, and insist that a failed, unreadable or oversized
 * case leaves the file as it was. The last tests cover what is read or filled in where no
 * surroundings were written.
 */
#include "main/records/working_files.h"
#include "tests/support/record_files.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

class WorkingFiles : public ::testing::Test
{
protected:
    // Gives both numbers the same value, as they should be after renumbering; callers set the
    // remaining fields themselves.
    static ChamberRecord Chamber(int n, const char *name)
    {
        ChamberRecord r;
        r.RecordNumber = static_cast<int16_t>(n);
        r.SpaceNumber = static_cast<int16_t>(n);
        r.SpaceName = QString::fromLatin1(name);
        return r;
    }

    // Constructed anew for each test, so no working file carries over from one test to the next.
    test::TestProgramFolder folder;
};

TEST_F(WorkingFiles, MissingOrEmptyChamberFileHoldsNoChambers)
{
    EXPECT_EQ(CountChambers(), 0);
    // Reading past the end is not an error: it gives a default record.
    EXPECT_EQ(ReadChamber(1), ChamberRecord{});
    folder.writeFile("DATARES.TMP", QByteArray());
    EXPECT_EQ(CountChambers(), 0);
}

TEST_F(WorkingFiles, ChambersAreWrittenAtTheirPositionsAndAppended)
{
    ASSERT_TRUE(WriteChamber(1, Chamber(1, "ONE")));
    // One past the count is the append position.
    ASSERT_TRUE(WriteChamber(CountChambers() + 1, Chamber(2, "TWO")));
    EXPECT_EQ(CountChambers(), 2);
    const QByteArray bytes = folder.readFile("DATARES.TMP");
    ASSERT_EQ(bytes.size(), 2 * 588);
    // The second record starts at 588 and its name 131 bytes further on, so the text is looked for
    // at 719.
    EXPECT_EQ(bytes.mid(588 + 131, 3), QByteArray("TWO"));
    EXPECT_EQ(ReadChamber(2).SpaceName, QStringLiteral("TWO"));
    // Writing at an existing position overwrites in place, hence the count stays at 2.
    ASSERT_TRUE(WriteChamber(1, Chamber(1, "FIRST")));
    EXPECT_EQ(CountChambers(), 2);
    EXPECT_EQ(ReadChamber(1).SpaceName, QStringLiteral("FIRST"));
}

TEST_F(WorkingFiles, PartialTailCountsWholeRecordsOnly)
{
    ASSERT_TRUE(WriteChamber(1, Chamber(1, "ONE")));
    QByteArray bytes = folder.readFile("DATARES.TMP");
    // 588 + 400 = 988 bytes hold one whole record. The 400 stray bytes are not decoded as a second
    // one, even though that many bytes of it are there.
    bytes.append(QByteArray(400, 'x'));
    folder.writeFile("DATARES.TMP", bytes);
    EXPECT_EQ(CountChambers(), 1);
    EXPECT_EQ(ReadChamber(2), ChamberRecord{});
}

TEST_F(WorkingFiles, SnapshotHoldsExactlyOneRecord)
{
    EXPECT_FALSE(ReadChamberSnapshot().has_value());
    ASSERT_TRUE(WriteChamberSnapshot(Chamber(3, "THREE")));
    // The second write replaces the first; had it been appended, the size would be 1176.
    ASSERT_TRUE(WriteChamberSnapshot(Chamber(4, "FOUR")));
    EXPECT_EQ(QFileInfo(folder.file("DATAONE.ARX")).size(), 588);
    ASSERT_TRUE(ReadChamberSnapshot().has_value());
    EXPECT_EQ(ReadChamberSnapshot()->SpaceName, QStringLiteral("FOUR"));
}

TEST_F(WorkingFiles, RewriteDropsAndRenumbersChambers)
{
    const char *names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WriteChamber(i + 1, Chamber(i + 1, names[i])));
    // The result is the number of records dropped, not kept. B goes, and the renumbering function
    // then gives C and D the numbers 2 and 3 to match their new positions.
    const Result<int> dropped = RewriteKeeping<ChamberRecord>(
        ChamberWorkFile(), kChamberCopyName,
        [](const ChamberRecord &r) { return r.SpaceNumber != 2; }, &RenumberChamber);
    ASSERT_TRUE(dropped) << dropped.message().toStdString();
    EXPECT_EQ(*dropped, 1);
    // The copy exists only during the rewrite; a leftover would mean it was never moved into
    // place.
    EXPECT_FALSE(QFile::exists(folder.file("NEW.TMP")));
    const QList<ChamberRecord> all = test::RecordsOf(ChamberWorkFile());
    ASSERT_EQ(all.size(), 3);
    const char *left[] = {"A", "C", "D"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(all[k].SpaceName, QString::fromLatin1(left[k]));
        EXPECT_EQ(all[k].RecordNumber, k + 1);
        EXPECT_EQ(all[k].SpaceNumber, k + 1);
    }
}

TEST_F(WorkingFiles, RewriteOfAirTempsDropsUnfilledRecords)
{
    const AirTempsFile f = AirTempsWorkFile();
    AirTempsRecord r;
    for (int16_t n : {int16_t(1), int16_t(0), int16_t(3), int16_t(4)}) {
        r.ChamberNo = r.ChamberNo2 = n;
        // The roof temperature marks where a record came from, since its numbers will change: the
        // fourth gets 40 + 4 = 44.
        r.RoofTemp = static_cast<int16_t>(40 + n);
        ASSERT_TRUE(f.append(r));
    }
    const Result<int> dropped = RewriteKeeping<AirTempsRecord>(
        f, kAirTempsCopyName,
        [](const AirTempsRecord &a) { return a.ChamberNo2 != 0 && a.ChamberNo2 != 3; },
        &RenumberAirTemps);
    ASSERT_TRUE(dropped) << dropped.message().toStdString();
    EXPECT_EQ(*dropped, 2);
    const QList<AirTempsRecord> all = test::RecordsOf(f);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].RoofTemp, 44);
    EXPECT_EQ(all[1].ChamberNo, 2);
    EXPECT_EQ(all[1].ChamberNo2, 2);
}

TEST_F(WorkingFiles, RemovingTheOnlyLinkLeavesEmptyOrNoFile)
{
    struct Case
    {
        bool removeWhenEmpty;
        bool fileRemains;
    };
    // The flag decides between a file of zero bytes and no file at all. Both count as 0 records,
    // so only exists() tells them apart.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        const SimilarityFile f = SimilarityWorkFile();
        ASSERT_TRUE(f.write(1, SimilarityRecord{1, 2, 1}));
        const Result<int> dropped = RewriteKeeping<SimilarityRecord>(
            f, kSimilarityCopyName, [](const SimilarityRecord &s) { return s.MemberNo != 2; },
            &RenumberSimilarity, c.removeWhenEmpty);
        ASSERT_TRUE(dropped) << dropped.message().toStdString();
        EXPECT_EQ(*dropped, 1);
        EXPECT_EQ(f.exists(), c.fileRemains);
        EXPECT_EQ(f.count(), 0);
        EXPECT_FALSE(QFile::exists(folder.file("NEWSAMES.TMP")));
    }
}

TEST_F(WorkingFiles, RewriteRenumbersLinksInOrder)
{
    const SimilarityFile f = SimilarityWorkFile();
    // The first number is the link's own position and the only one renumbered. Dropping the second
    // link turns {3, 5, 4} into {2, 5, 4}: the chamber numbers in the other two fields stay.
    const SimilarityRecord links[] = {{1, 2, 1}, {2, 3, 1}, {3, 5, 4}};
    for (const SimilarityRecord &l : links)
        ASSERT_TRUE(f.append(l));
    ASSERT_TRUE(RewriteKeeping<SimilarityRecord>(
        f, kSimilarityCopyName, [](const SimilarityRecord &s) { return s.MemberNo != 3; },
        &RenumberSimilarity));
    const QList<SimilarityRecord> want = {{1, 2, 1}, {2, 5, 4}};
    EXPECT_EQ(test::RecordsOf(f), want);
}

TEST_F(WorkingFiles, FailedRewriteLeavesTheWorkingFile)
{
    const PackagingFile f = PackagingWorkFile();
    ASSERT_TRUE(f.write(1, BlankPackagingRecord(1)));
    const QByteArray before = folder.readFile("PROSYSK.TMP");
    // A folder in the copy's place makes the copy impossible to write.
    ASSERT_TRUE(QDir(folder.path()).mkdir("PROSYSK.NEW"));
    // The filter would drop the only record, so any rewrite that went ahead would change the bytes
    // compared below.
    EXPECT_FALSE(RewriteKeeping<PackagingRecord>(
        f, kPackagingCopyName, [](const PackagingRecord &) { return false; }, &RenumberPackaging));
    EXPECT_EQ(folder.readFile("PROSYSK.TMP"), before);
}

TEST_F(WorkingFiles, PackagingRenumberedToPositions)
{
    const PackagingFile f = PackagingWorkFile();
    PackagingRecord r;
    r.Material = "PVC";
    r.SpecificHeat = 0.4;
    r.Weight = 2;
    // Numbers out of step with the positions, one of them 0. Renumbering drops nothing: 5, 0 and 9
    // become 1, 2 and 3.
    for (int16_t n : {int16_t(5), int16_t(0), int16_t(9)}) {
        r.ChamberNo = n;
        ASSERT_TRUE(f.append(r));
    }
    ASSERT_TRUE(RenumberPackagingFile());
    const QList<PackagingRecord> all = test::RecordsOf(f);
    ASSERT_EQ(all.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(all[k].ChamberNo, k + 1);
        // Only the number may change; the other packaging data stays with its record.
        EXPECT_EQ(all[k].Material, QStringLiteral("PVC"));
    }
    EXPECT_TRUE(RenumberPackagingFile()); // a missing or renumbered file is fine
}

TEST_F(WorkingFiles, StudyWideChangeOfAMissingFileCreatesItEmpty)
{
    const Result<int> n = ChangeEveryChamber([](ChamberRecord &r) { r.OutAirRH = 55; });
    ASSERT_TRUE(n);
    // Success with a count of 0, so a caller can tell "no chambers" from a failed change.
    EXPECT_EQ(*n, 0);
    EXPECT_TRUE(QFile::exists(folder.file("DATARES.TMP")));
    EXPECT_EQ(folder.readFile("DATARES.TMP").size(), 0);
}

TEST_F(WorkingFiles, StudyWideChangeTouchesEveryChamberAndNothingElse)
{
    ChamberRecord a = Chamber(1, "Apples");
    a.OutAirRH = 40;
    // Copied from the first chamber but given its own name and temperature, so that mixing up the
    // two records or changing another field would show in the bytes.
    ChamberRecord b = a;
    b.RecordNumber = b.SpaceNumber = 2;
    b.SpaceName = "Pears";
    b.SpaceTemp = -2;
    const QByteArray tail("xyz"); // a broken last record stays as it was
    folder.writeFile("DATARES.TMP", EncodeChamberRecord(a) + EncodeChamberRecord(b) + tail);

    const Result<int> n = ChangeEveryChamber([](ChamberRecord &r) { r.OutAirRH = 65; });
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 2);
    const QByteArray bytes = folder.readFile("DATARES.TMP");
    // The size is two whole records plus the three tail bytes: the tail is neither cut off nor
    // padded out to a record.
    ASSERT_EQ(bytes.size(), 2 * kChamberRecordLength + 3);
    a.OutAirRH = 65;
    b.OutAirRH = 65;
    EXPECT_EQ(bytes.left(kChamberRecordLength), EncodeChamberRecord(a));
    EXPECT_EQ(bytes.mid(kChamberRecordLength, kChamberRecordLength), EncodeChamberRecord(b));
    EXPECT_EQ(bytes.right(3), tail);
    // No companion file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"DATARES.TMP"}));
}

// A working file that is there but cannot be read is never taken for an
// empty one and overwritten.
TEST_F(WorkingFiles, UnreadableWorkingFileIsLeftAsItIs)
{
    // A folder of that name exists but cannot be read as a file, which must be reported
    // differently from a missing file.
    ASSERT_TRUE(QDir(folder.path()).mkdir("DATARES.TMP"));
    const Result<int> n = ChangeEveryChamber([](ChamberRecord &r) { r.OutAirRH = 65; });
    EXPECT_EQ(n.error(), IoError::Unreadable);
    EXPECT_TRUE(n.message().contains("DATARES.TMP"));
    // Even a filter that keeps everything must fail here, since the records to keep could not be
    // read.
    EXPECT_FALSE(RewriteKeeping<ChamberRecord>(
        ChamberWorkFile(), kChamberCopyName, [](const ChamberRecord &) { return true; },
        &RenumberChamber));
    EXPECT_TRUE(QFileInfo(folder.file("DATARES.TMP")).isDir());

    if (::geteuid() == 0)
        return; // permissions do not stop root
    folder.writeFile("PROSYSK.TMP", EncodePackagingRecord(BlankPackagingRecord(7)));
    // Writing stays allowed and only reading is refused, so the calls below have to stop because
    // of the failed read.
    QFile::setPermissions(folder.file("PROSYSK.TMP"), QFileDevice::WriteOwner);
    EXPECT_FALSE(RenumberPackagingFile());
    EXPECT_FALSE(RewriteKeeping<PackagingRecord>(
        PackagingWorkFile(), kPackagingCopyName, [](const PackagingRecord &) { return false; },
        &RenumberPackaging));
    // Reading is allowed again so that the content can be checked.
    QFile::setPermissions(folder.file("PROSYSK.TMP"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Still 7 at position 1: neither the renumbering, which would have made it 1, nor the filter,
    // which would have dropped it, took effect.
    EXPECT_EQ(PackagingWorkFile().read(1).ChamberNo, 7);
}

// A working file larger than any study's (one byte past the records of the
// most chambers, the rest a hole) is damaged: every whole read refuses it
// before a byte is read, told with its name, and nothing rewrites it (taking
// up a study renumbered such a packaging file into gigabytes of real bytes);
// a read of one record of it, or a count, costs no more than a record.
TEST_F(WorkingFiles, AWorkingFileLargerThanAnyStudysIsDamagedAndLeftAsItIs)
{
    // One row per working file: its name, its record length and a call that has to read all of it.
    const struct
    {
        const char *name;
        int length;
        std::function<IoError()> readWhole;
    } cases[] = {
        {"DATARES.TMP", kChamberRecordLength,
         [] { return ChangeEveryChamber([](ChamberRecord &) {}).error(); }},
        {"PROSYSK.TMP", kPackagingRecordLength,
         [] { return RenumberPackagingFile() ? IoError::None : IoError::Damaged; }},
        {"AIRTEMPS.TMP", kAirTempsRecordLength,
         [] { return AirTempsWorkFile().readRecords().error(); }},
        {"SAMES.TMP", kSimilarityRecordLength,
         [] { return SimilarityWorkFile().readRecords().error(); }},
    };
    // The limit leaves room for a broken last record of at most one byte less than a whole one:
    // 587 bytes for chambers.
    EXPECT_EQ(ChamberWorkFile().maximumSize(),
              qint64(kMaxChambers) * kChamberRecordLength + kChamberRecordLength - 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromLatin1(c.name));
        const qint64 most = RecordFileMaximum(kMaxChambers, c.length);
        // The limit by record length and the limit looked up by file name have to agree, or one
        // path would accept a file that another refuses.
        EXPECT_EQ(most, ReadBound(WorkFileKind(QString::fromLatin1(c.name))));
        folder.writeFile(QString::fromLatin1(c.name), QByteArray());
        // Extending an empty file this way sets its size without storing data, so a very large
        // file costs almost no disk space.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), most + 1), 0);
        // The counter is a running total, so only its growth during the calls below means
        // anything.
        const qint64 before = FileWorkDone().bytesRead;
        EXPECT_EQ(c.readWhole(), IoError::Damaged);
        const RecordFile records(path, c.length);
        // The count does not go beyond the most chambers a study may have, whatever the size of
        // the file.
        EXPECT_EQ(records.count(), kMaxChambers);
        EXPECT_EQ(records.readAllBytes().error(), IoError::Damaged);
        EXPECT_TRUE(
            records.readAllBytes().message().startsWith(path + QStringLiteral(" is damaged")));
        // A single record is refused too, although record 1 lies well within the file.
        EXPECT_EQ(records.readRecord(1).error(), IoError::Damaged);
        // No growth proves that the refusals and the count rest on the file's size, not on its
        // content.
        EXPECT_EQ(FileWorkDone().bytesRead - before, 0);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_size, most + 1);
        // Blocks are counted in units of 512 bytes on Linux, so this allows less than 32 KiB;
        // filling the hole would take far more.
        EXPECT_LT(st.st_blocks, 64) << "still a hole: nothing was written into it";
        QFile::remove(path);
    }
}

// The rewritten copy is created new: a link planted under its name is
// replaced, not written through.
TEST_F(WorkingFiles, RewrittenCopyNeverWritesThroughALink)
{
    folder.writeFile("victim", "keep");
    ASSERT_EQ(::symlink(QFile::encodeName(folder.file("victim")).constData(),
                        QFile::encodeName(folder.file("NEW.TMP")).constData()),
              0);
    ASSERT_TRUE(WriteChamber(1, Chamber(1, "ONE")));
    // Here the new content is handed over as a list and replaces all records. The record numbered
    // 4 becomes the first and is renumbered to 1.
    ASSERT_TRUE(ReplaceWithRewrittenCopy<ChamberRecord>(ChamberWorkFile(), kChamberCopyName,
                                                        {Chamber(4, "FOUR")}, &RenumberChamber));
    EXPECT_EQ(folder.readFile("victim"), "keep");
    EXPECT_EQ(ReadChamber(1).SpaceName, QStringLiteral("FOUR"));
    EXPECT_EQ(ReadChamber(1).SpaceNumber, 1);
    EXPECT_FALSE(QFileInfo::exists(folder.file("NEW.TMP")));
}

TEST_F(WorkingFiles, CompanionFilesReadPastTheEndAsTheirGapRecords)
{
    // Surroundings nobody has written are not set; packaging is none.
    EXPECT_EQ(AirTempsWorkFile().read(3), UnsetAirTempsRecord(3));
    EXPECT_FALSE(SurroundingsSet(AirTempsWorkFile().read(3)));
    EXPECT_FALSE(AirTempsWorkFile().readExisting(1).has_value());
    EXPECT_EQ(PackagingWorkFile().read(1), PackagingRecord{});
}

// Whoever writes a record past the end of the surroundings file, the records
// before it are marked as not set, never zeros (which read as 0 °C around).
TEST_F(WorkingFiles, AWritePastTheEndOfTheSurroundingsLeavesThemNotSet)
{
    struct Case
    {
        const char *what;
        // 0 and -1 are separate cases because a file of zero bytes and a missing file may take
        // different paths when written.
        int before;     // whole records first in the file, -1 none
        int brokenTail; // bytes of a record begun after them
        int written;    // the record written
    };
    const Case cases[] = {
        {"no file", -1, 0, 4},        {"an empty file", 0, 0, 3},
        {"two records", 2, 0, 5},     {"two records and a broken tail", 2, 17, 5},
        {"the next record", 2, 0, 3},
    };
    // Filled in so that the stored records count as set, in contrast to the gap records, which
    // must not.
    AirTempsRecord set;
    set.MeanTemp = 30;
    set.Wall1Temp = set.Wall2Temp = set.Wall3Temp = set.Wall4Temp = set.RoofTemp = 30;
    set.FloorTemp = 12;
    set.EnteringAirTemp = 25;
    for (const Case &c : cases) {
        const AirTempsFile f = AirTempsWorkFile();
        // Clears away the file of the previous case. It must also succeed when there is none, as
        // in the first round.
        ASSERT_TRUE(f.remove());
        if (c.before >= 0) {
            QByteArray bytes;
            for (int n = 1; n <= c.before; ++n) {
                AirTempsRecord r = set;
                r.ChamberNo = r.ChamberNo2 = static_cast<int16_t>(n);
                bytes += EncodeAirTempsRecord(r);
            }
            // With two records before it the tail covers bytes 84 to 100, the start of record 3.
            // Its nonzero filling would show if the gap record were not written over it in full.
            bytes += QByteArray(c.brokenTail, '\x07');
            ASSERT_TRUE(ReplaceKeptFileContents(f.path(), bytes)) << c.what;
        }
        AirTempsRecord mine = set;
        mine.ChamberNo = mine.ChamberNo2 = static_cast<int16_t>(c.written);
        ASSERT_TRUE(f.write(c.written, mine)) << c.what;
        // Guards the loop below, which dereferences readExisting() without a check and so needs
        // each of these records to be there.
        ASSERT_EQ(f.count(), c.written) << c.what;
        for (int n = 1; n <= c.written; ++n) {
            const AirTempsRecord r = *f.readExisting(n);
            // Records from before and the one just written must be intact; those between are gap
            // records. For two records and a write at 5, these are 3 and 4; for a write at 3 there
            // are none.
            if (n <= c.before || n == c.written) {
                EXPECT_EQ(r.ChamberNo, n) << c.what << ", record " << n;
                EXPECT_TRUE(SurroundingsSet(r)) << c.what << ", record " << n;
            } else {
                EXPECT_EQ(r, UnsetAirTempsRecord(static_cast<int16_t>(n)))
                    << c.what << ", record " << n;
            }
        }
        // Past the new end nothing is stored, yet reading gives the same unset form with the
        // number asked for.
        EXPECT_EQ(f.read(c.written + 1), UnsetAirTempsRecord(static_cast<int16_t>(c.written + 1)))
            << c.what;
    }
}

} // namespace
} // namespace kv
