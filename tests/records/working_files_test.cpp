#include "main/records/working_files.h"
#include "tests/support/test_folder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kv {
namespace {

class WorkingFiles : public ::testing::Test
{
protected:
    void SetUp() override { SetRewritePauseMs(0); }
    void TearDown() override { SetRewritePauseMs(100); }

    static ChamberRecord Chamber(int n, const char *name)
    {
        ChamberRecord r;
        r.RecordNumber = static_cast<int16_t>(n);
        r.SpaceNumber = static_cast<int16_t>(n);
        r.SpaceName = QString::fromLatin1(name);
        return r;
    }

    test::TestProgramFolder folder;
};

TEST_F(WorkingFiles, MissingOrEmptyChamberFileHoldsNoChambers)
{
    EXPECT_EQ(CountChambers(), 0);
    EXPECT_EQ(ReadChamber(1), ChamberRecord{});
    folder.writeFile("DATARES.TMP", QByteArray());
    EXPECT_EQ(CountChambers(), 0);
}

TEST_F(WorkingFiles, ChambersAreWrittenAtTheirPositionsAndAppended)
{
    ASSERT_TRUE(WriteChamber(1, Chamber(1, "ONE")));
    ASSERT_TRUE(WriteChamber(CountChambers() + 1, Chamber(2, "TWO")));
    EXPECT_EQ(CountChambers(), 2);
    const QByteArray bytes = folder.readFile("DATARES.TMP");
    ASSERT_EQ(bytes.size(), 2 * 588);
    EXPECT_EQ(bytes.mid(588 + 131, 3), QByteArray("TWO"));
    EXPECT_EQ(ReadChamber(2).SpaceName, QStringLiteral("TWO"));
    ASSERT_TRUE(WriteChamber(1, Chamber(1, "FIRST")));
    EXPECT_EQ(CountChambers(), 2);
    EXPECT_EQ(ReadChamber(1).SpaceName, QStringLiteral("FIRST"));
}

TEST_F(WorkingFiles, PartialTailCountsWholeRecordsOnly)
{
    ASSERT_TRUE(WriteChamber(1, Chamber(1, "ONE")));
    QByteArray bytes = folder.readFile("DATARES.TMP");
    bytes.append(QByteArray(400, 'x'));
    folder.writeFile("DATARES.TMP", bytes);
    EXPECT_EQ(CountChambers(), 1);
    EXPECT_EQ(ReadChamber(2), ChamberRecord{});
}

TEST_F(WorkingFiles, SnapshotHoldsExactlyOneRecord)
{
    EXPECT_FALSE(ReadChamberSnapshot().has_value());
    ASSERT_TRUE(WriteChamberSnapshot(Chamber(3, "THREE")));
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
    const int dropped = RewriteKeeping<ChamberRecord>(
        ChamberWorkFile(), kChamberCopyName,
        [](const ChamberRecord &r) { return r.SpaceNumber != 2; }, &RenumberChamber);
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(QFile::exists(folder.file("NEW.TMP")));
    const QList<ChamberRecord> all = ChamberWorkFile().readAll();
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
        r.RoofTemp = static_cast<int16_t>(40 + n);
        ASSERT_TRUE(f.append(r));
    }
    const int dropped = RewriteKeeping<AirTempsRecord>(
        f, kAirTempsCopyName,
        [](const AirTempsRecord &a) { return a.ChamberNo2 != 0 && a.ChamberNo2 != 3; },
        &RenumberAirTemps);
    EXPECT_EQ(dropped, 2);
    const QList<AirTempsRecord> all = f.readAll();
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
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        const SimilarityFile f = SimilarityWorkFile();
        ASSERT_TRUE(f.write(1, SimilarityRecord{1, 2, 1}));
        const int dropped = RewriteKeeping<SimilarityRecord>(
            f, kSimilarityCopyName, [](const SimilarityRecord &s) { return s.MemberNo != 2; },
            &RenumberSimilarity, c.removeWhenEmpty);
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(f.exists(), c.fileRemains);
        EXPECT_EQ(f.count(), 0);
        EXPECT_FALSE(QFile::exists(folder.file("NEWSAMES.TMP")));
    }
}

TEST_F(WorkingFiles, RewriteRenumbersLinksInOrder)
{
    const SimilarityFile f = SimilarityWorkFile();
    const SimilarityRecord links[] = {{1, 2, 1}, {2, 3, 1}, {3, 5, 4}};
    for (const SimilarityRecord &l : links)
        ASSERT_TRUE(f.append(l));
    RewriteKeeping<SimilarityRecord>(
        f, kSimilarityCopyName, [](const SimilarityRecord &s) { return s.MemberNo != 3; },
        &RenumberSimilarity);
    const QList<SimilarityRecord> want = {{1, 2, 1}, {2, 5, 4}};
    EXPECT_EQ(f.readAll(), want);
}

TEST_F(WorkingFiles, FailedRewriteLeavesTheWorkingFile)
{
    const PackagingFile f = PackagingWorkFile();
    ASSERT_TRUE(f.write(1, BlankPackagingRecord(1)));
    const QByteArray before = folder.readFile("PROSYSK.TMP");
    // A folder in the copy's place makes the copy impossible to write.
    ASSERT_TRUE(QDir(folder.path()).mkdir("PROSYSK.NEW"));
    EXPECT_EQ((RewriteKeeping<PackagingRecord>(
                  f, kPackagingCopyName, [](const PackagingRecord &) { return false; },
                  &RenumberPackaging)),
              -1);
    EXPECT_EQ(folder.readFile("PROSYSK.TMP"), before);
}

TEST_F(WorkingFiles, PackagingRenumberedToPositions)
{
    const PackagingFile f = PackagingWorkFile();
    PackagingRecord r;
    r.Material = "PVC";
    r.SpecificHeat = 0.4;
    r.Weight = 2;
    for (int16_t n : {int16_t(5), int16_t(0), int16_t(9)}) {
        r.ChamberNo = n;
        ASSERT_TRUE(f.append(r));
    }
    ASSERT_TRUE(RenumberPackagingFile());
    const QList<PackagingRecord> all = f.readAll();
    ASSERT_EQ(all.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(all[k].ChamberNo, k + 1);
        EXPECT_EQ(all[k].Material, QStringLiteral("PVC"));
    }
    EXPECT_TRUE(RenumberPackagingFile()); // a missing or renumbered file is fine
}

TEST_F(WorkingFiles, CompanionFilesReadPastTheEndAsZeros)
{
    EXPECT_EQ(AirTempsWorkFile().read(3), AirTempsRecord{});
    EXPECT_FALSE(AirTempsWorkFile().readExisting(1).has_value());
    EXPECT_EQ(PackagingWorkFile().read(1), PackagingRecord{});
}

} // namespace
} // namespace kv
