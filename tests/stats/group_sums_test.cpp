/*
 * Takes the group sums through their stages: a unit is picked from the flags, the chamber loads
 * are written to a lines file in that unit, the lines are read back and those of the chosen
 * chambers added, and the total becomes an hourly power. CollectSumReport joins these results for
 * the printed report, but works from the study's files and not from the lines file. The tests meet
 * in files of the fixture's program folder, so a study has to be written before MakeSumFile, and
 * MakeSumFile has to run before ReadSumLines.
 */
#include "common/program_folder.h"
#include "main/stats/group_sums.h"
#include "tests/stats/stats_fixture.h"

#include <QDir>
#include <QFileInfo>

using namespace kv;
using namespace kv::statstest;

namespace {

class GroupSumsTest : public StatsTest
{
protected:
    // Three chambers in kcal per 24 h (walls, people, air, product):
    //   1: 200, 50, 80, 400 and packaging 10
    //   2: 1000, 0, 0, 0
    //   3: 5, 6, 7, 8
    // The packaging file holds chamber 1's record only.
    void writeThree()
    {
        QList<ChamberRecord> recs;
        // The columns follow the order of the four assignments below: wall, people, air, product.
        // Swapping two columns would still compile and would shift the expected sums.
        const double g[3][4] = {{200, 50, 80, 400}, {1000, 0, 0, 0}, {5, 6, 7, 8}};
        for (int i = 0; i < 3; ++i) {
            ChamberRecord r = MakeChamber(i + 1, kStudy[i]);
            r.WallHeatGain = g[i][0];
            r.PLEHeatGain = g[i][1];
            r.AirHeatGain = g[i][2];
            r.ProHeatGain = g[i][3];
            recs.append(r);
        }
        WriteChambers(recs);
        // One value gives one record, so chambers 2 and 3 depend on a missing record counting as
        // 0.
        WritePackaging({10});
    }
};

TEST_F(GroupSumsTest, TheUnitFollowsTheFirstFlagSet)
{
    // The factors are worked out in double and then narrowed to float, which lets the test compare
    // them exactly. The last row has no flag set and expects the same result as the kcal row.
    const struct
    {
        UnitFlags flags;
        int16_t code;
        float factor;
        const char *caption24h;
        const char *captionHourly;
    } cases[] = {
        {{-1, 0, 0, 0, 0}, 1, 1.0f, "Kcal/24h", "Kcal/h"},
        {{0, -1, 0, 0, 0}, 2, float(1 / 0.859855496600078), "Watts_24h", "Watts"},
        {{0, 0, -1, 0, 0}, 3, float(1 / 0.859855496600078 / 1000), "Kw_24h", "Kw"},
        {{0, 0, 0, -1, 0}, 4, float(3.970929956 / 12000), "RT_24h", "RT"},
        {{0, 0, 0, 0, -1}, 5, float(3.970929956), "Btu/24h", "Btu/h"},
        {{0, 0, 0, 0, 0}, 1, 1.0f, "Kcal/24h", "Kcal/h"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const SumUnit u = SumUnitFor(c.flags);
        EXPECT_EQ(u.code, c.code);
        EXPECT_EQ(u.factor, c.factor);
        EXPECT_EQ(u.caption24h, QString::fromUtf8(c.caption24h));
        EXPECT_EQ(u.captionHourly, QString::fromUtf8(c.captionHourly));
    }
}

TEST_F(GroupSumsTest, TheLinesFileHoldsAirBeforeProduct)
{
    writeThree();
    ASSERT_TRUE(MakeSumFile(1.0f));
    EXPECT_EQ(folder.readFile(kGroupSumFileName), QByteArray("1,200,50,80,400,10\r\n"
                                                             "2,1000,0,0,0,0\r\n"
                                                             "3,5,6,7,8,0\r\n"));
    // Watts: the kcal figure times the Single nearest to 1 / 0.859855496600078.
    ASSERT_TRUE(MakeSumFile(SumUnitOfCode(2).factor));
    const QList<GroupSumLine> lines = ReadSumLines();
    ASSERT_EQ(lines.size(), 3);
    // Written with 15 significant digits, as the numbers of the text files are.
    EXPECT_NEAR(lines[1].wall, 1000 * double(float(1 / 0.859855496600078)), 1e-9);
    // 200 times the unrounded 1.162986110985 would start 232.597222; the digits 232.597231 show
    // that the factor was narrowed to a Single before it was multiplied.
    EXPECT_TRUE(folder.readFile(kGroupSumFileName).startsWith("1,232.597231864929,"));
}

TEST_F(GroupSumsTest, AnEmptyStudyHasAnEmptyLinesFile)
{
    // No study has been written here. That counts as success with a file of zero bytes, unlike a
    // working file that exists but cannot be read.
    ASSERT_TRUE(MakeSumFile(1.0f));
    EXPECT_TRUE(exists(kGroupSumFileName));
    EXPECT_EQ(folder.readFile(kGroupSumFileName).size(), 0);
    const GroupSums s = FindLoads(ReadSumLines(), {});
    EXPECT_EQ(s.total(), 0);
}

TEST_F(GroupSumsTest, EachChosenNumberAddsItsOwnLine)
{
    const QList<GroupSumLine> lines = {
        {5, 1, 2, 3, 4, 5},
        {123, 10, 20, 30, 40, 50},
        {5, 100, 100, 100, 100, 100}, // a second line of 5 is never reached
    };
    // The wall sum is 1 + 10 = 11; had the second line of 5 counted too, it would be 111. The
    // selected count follows the numbers asked for, found or not.
    const GroupSums s = FindLoads(lines, {5, 123, 77});
    EXPECT_EQ(s.selected, 3); // 77 has no line: it adds nothing
    EXPECT_DOUBLE_EQ(s.wall, 11);
    EXPECT_DOUBLE_EQ(s.ple, 22);
    EXPECT_DOUBLE_EQ(s.air, 33);
    EXPECT_DOUBLE_EQ(s.product, 44);
    EXPECT_DOUBLE_EQ(s.packaging, 55);
    EXPECT_DOUBLE_EQ(s.total(), 165);
}

TEST_F(GroupSumsTest, PowerWithIncrementConcurrencyAndHours)
{
    // 200 + 50 + 80 + 400 + 10 = 740 kcal per 24 h.
    const struct
    {
        double percent, hours, concurrency;
        std::optional<double> power;
    } cases[] = {
        {10, 20, 100, double(1.1f) * 740 / 20}, // 40.7
        {10, 20, 50, double(1.1f) * double(0.5f) * 740 / 20},
        {0, 20, 100, 37.0},
        {-100, 20, 100, 0.0},
        {10, 24, 75, double(1.1f) * double(0.75f) * 740 / 24},
        {10, 0, 100, std::nullopt}, // no hours: no power
    };
    for (const auto &c : cases) {
        // Packs the three inputs into one label for a failure message: 10, 20 and 100 give 10300.
        SCOPED_TRACE(c.percent * 1000 + c.hours * 10 + c.concurrency);
        EXPECT_EQ(PowerNeeded(c.percent, c.hours, c.concurrency, 740), c.power);
    }
    EXPECT_NEAR(*PowerNeeded(10, 20, 100, 740), 40.7, 1e-5);
}

TEST_F(GroupSumsTest, ListEntriesAndTheirNumbers)
{
    // The name is trimmed, and the temperature keeps one place for its sign: a blank before 0 or
    // 2.5, the minus before 25.
    EXPECT_EQ(SumListEntry(5, QStringLiteral("  COLD STORE  "), 0),
              QStringLiteral("Chamber Νο < 5 > : COLD STORE / -> 0 [°C]"));
    EXPECT_EQ(SumListEntry(12, QStringLiteral("FREEZER"), -25),
              QStringLiteral("Chamber Νο < 12 > : FREEZER / ->-25 [°C]"));
    EXPECT_EQ(SumListEntry(3, QStringLiteral("PRE"), 2.5f),
              QStringLiteral("Chamber Νο < 3 > : PRE / -> 2.5 [°C]"));
    // An arrow inside the name must not mislead the parser, which has to return the number between
    // the first brackets.
    EXPECT_EQ(SumListEntryNumber(SumListEntry(123, QStringLiteral("A -> B"), -1)), 123);
    EXPECT_EQ(SumListEntryNumber(QStringLiteral("no number")), 0);
}

TEST_F(GroupSumsTest, ReportSumsComeFromTheWorkingFilesInTheReportsUnit)
{
    writeThree();
    UnitFlags watts;
    watts.Watts = -1;
    const SumReportData d =
        CollectSumReport(StudyLoads(), {1, 3}, watts, 10, 20, 100, QStringLiteral("  J. PAPAS "));
    EXPECT_EQ(d.manager, QStringLiteral("Project Manager : J. PAPAS"));
    EXPECT_EQ(d.project, QStringLiteral("COLD STORES OF THE FRUIT COOPERATIVE"));
    EXPECT_EQ(d.blocks, 1);
    ASSERT_EQ(d.lines.size(), 2);
    EXPECT_EQ(d.lines[0].row, 10);
    EXPECT_EQ(d.lines[1].row, 11);
    EXPECT_EQ(d.lines[1].text, QStringLiteral("Chamber Νο : 3 / NAME : PRE-CHAMBER"));
    // The report converts with this double, not with the Single of the lines file, about
    // 1.16298616, which would miss by more than EXPECT_DOUBLE_EQ allows.
    const double w = 1.162986110985;
    // Chambers 1 and 3 give 200 + 5 = 205; chamber 2 with its 1000 is left out.
    EXPECT_DOUBLE_EQ(d.sums.wall, 205 * w);
    EXPECT_DOUBLE_EQ(d.sums.ple, 56 * w);
    EXPECT_DOUBLE_EQ(d.sums.air, 87 * w);
    EXPECT_DOUBLE_EQ(d.sums.product, 408 * w);
    EXPECT_DOUBLE_EQ(d.sums.packaging, 10 * w); // chamber 3 has no packaging record: 0
    EXPECT_EQ(d.unit.label24h, QStringLiteral(" [Watts_24h]"));
    ASSERT_TRUE(d.power);
    EXPECT_DOUBLE_EQ(*d.power, double(1.1f) * d.sums.total() / 20);

    const SumReportData none =
        CollectSumReport(StudyLoads(), {2}, UnitFlags{}, 10, 20, 100, QString());
    EXPECT_FALSE(none.unitKnown);
    EXPECT_DOUBLE_EQ(none.sums.wall, 1000); // kcal, without a label
}

TEST_F(GroupSumsTest, ThirtyThreeChambersTakeASecondBlock)
{
    // A block holds 32 chambers and the count is rounded up, except that an empty choice still
    // takes one block.
    EXPECT_EQ(SumReportBlocks(0), 1);
    EXPECT_EQ(SumReportBlocks(32), 1);
    EXPECT_EQ(SumReportBlocks(33), 2);
    EXPECT_EQ(SumReportBlocks(64), 2);
    EXPECT_EQ(SumReportBlocks(65), 3);
    WriteManyChambers(40);
    QList<int> chosen;
    for (int k = 1; k <= 33; ++k)
        chosen.append(k);
    UnitFlags kcal;
    kcal.KcalH = -1;
    const SumReportData d = CollectSumReport(StudyLoads(), chosen, kcal, 10, 18, 100, QString());
    EXPECT_EQ(d.blocks, 2);
    EXPECT_EQ(d.lines[0].row, 10);
    EXPECT_EQ(d.lines[31].row, 41);
    EXPECT_EQ(d.lines[32].block, 2);
    // The second block starts 57 rows below the first, so its first line is on row 10 + 57 = 67.
    EXPECT_EQ(d.lines[32].row, 67);
    EXPECT_DOUBLE_EQ(d.sums.total(), 33 * 3800.0);
}

// A working file that is there but cannot be read (here a folder in its
// place) is never taken for a study without chambers or without packaging:
// the loads are refused, naming the file, and no sums file is made of them.
// A study without a packaging file has no packaging loads.
TEST_F(GroupSumsTest, AWorkingFileThatCannotBeReadGivesNoLoads)
{
    for (const QString &name : {kPackagingFileName, kChamberFileName}) {
        SCOPED_TRACE(name.toStdString());
        writeThree();
        const QString path = ProgramFile(name);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        const Result<QList<ChamberLoads>> loads = ReadStudyLoads();
        EXPECT_FALSE(loads);
        EXPECT_EQ(loads.cause(), IoCause::NotPlainFile);
        EXPECT_EQ(loads.status.path, path);
        // An earlier sums file has to go first, or the check below could not tell whether
        // MakeSumFile had made one.
        QFile::remove(ProgramFile(kGroupSumFileName));
        EXPECT_EQ(MakeSumFile(1.0f).path, path);
        EXPECT_FALSE(QFileInfo::exists(ProgramFile(kGroupSumFileName)));
        // The folder must make way, because the next writeThree writes a file under this same
        // name.
        ASSERT_TRUE(QDir().rmdir(path));
    }
    writeThree();
    ASSERT_TRUE(QFile::remove(ProgramFile(kPackagingFileName)));
    const QList<ChamberLoads> loads = StudyLoads();
    ASSERT_EQ(loads.size(), 3);
    EXPECT_EQ(loads[0].packaging, 0.0);
}

} // namespace
