/*
 * Checks the statistics' file work end to end: the working chamber and packaging files are copied,
 * watt-based files are derived, and totals and report rows are calculated from the result. Most
 * tests write a small study into the test folder, run the copy and conversion steps in that order,
 * then compare raw bytes or calculated figures with hand-worked numbers. The unit and the
 * totals-in-unit flag are shared state behind Stats(), so a test sets the unit before it asks for
 * figures. Other tests cover missing, unreadable and oversized working files, deletion, and copies
 * kept in a separate folder.
 */
#include "main/stats/stats_files.h"
#include "main/stats/stats_report_data.h"
#include "tests/stats/stats_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <unistd.h>

using namespace kv;
using namespace kv::statstest;

namespace {

// Reads a double from raw file bytes in the machine's own byte order. The copy through memcpy
// matters because record fields need not be aligned: the packaging gain starts at byte 43. The
// caller must make sure that eight bytes follow the offset.
double F64At(const QByteArray &bytes, int offset)
{
    double v;
    std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

class StatsFiles : public StatsTest
{
protected:
    // Calculates the totals with the flag set to -1 (in the chosen unit) or 0 (in watts). The flag
    // goes back to 0 afterwards so that it cannot leak into a later calculation, but the unit
    // stays as set here.
    StatsTotals totalsOf(const QString &unit, bool inUnit)
    {
        Stats().g_StatsUnit = unit;
        Stats().g_StatsTotalsInUnit = inUnit ? -1 : 0;
        const StatsTotals t = CalcStatsTotals();
        Stats().g_StatsTotalsInUnit = 0;
        return t;
    }
    // Makes the copies first, then the derived files, and requires both steps to succeed. The
    // ASSERT macros need a function that returns void.
    void prepare()
    {
        ASSERT_TRUE(MakeStatsCopies());
        ASSERT_TRUE(ChangeToWatts());
    }
};

TEST_F(StatsFiles, CopiesAreTheWorkingFilesByteForByte)
{
    WriteStudy();
    prepare();
    // The comparison comes after ChangeToWatts has run as well, so it also shows that the
    // conversion leaves the two plain copies unconverted.
    EXPECT_EQ(folder.readFile(kStatsChamberCopyName), folder.readFile(kChamberFileName));
    EXPECT_EQ(folder.readFile(kStatsPackagingCopyName), folder.readFile(kPackagingFileName));
    // Nothing of the study itself is touched.
    EXPECT_EQ(ReadChamber(1), MakeChamber(1, kStudy[0]));
}

TEST_F(StatsFiles, DerivedFilesHoldWattHoursAndTheHourlyLoadInWatts)
{
    WriteStudy();
    prepare();
    const QByteArray pack = folder.readFile(kPackagingFileName);
    const QByteArray packW = folder.readFile(kStatsPackagingWattsName);
    // One packaging record: 43 bytes ahead of the gain and 8 bytes for the gain itself, 51 in all.
    ASSERT_EQ(packW.size(), 51);
    // Only the packaging gain (bytes 43 to 50) changes.
    EXPECT_EQ(packW.left(43), pack.left(43));
    EXPECT_NEAR(F64At(packW, 43), 1000, 1e-9);

    const QByteArray src = folder.readFile(kChamberFileName);
    const QByteArray res = folder.readFile(kStatsResultsName);
    ASSERT_EQ(res.size(), 3 * 588);
    // Expected load is safety factor x daily heat / running hours. Chamber 1 has 35 000 Wh of its
    // own plus 1 000 Wh of packaging, so 1.1 x 36 000 / 20 gives 1 980 W.
    const double hourly[] = {
        double(1.1f) * 36000 / 20, // the safety factor is a Single, slightly above 1.1
        double(1.1f) * 6000 / 18,  // no packaging record: 0
        double(1.1f) * 2000 / 16,
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        const QByteArray a = src.mid(k * 588, 588);
        const QByteArray b = res.mid(k * 588, 588);
        // Gains at 524..555 and the hourly load at 560..567; the rest as it was.
        EXPECT_EQ(b.left(524), a.left(524));
        // The four bytes between the last gain (ending at 555) and the hourly load (starting at
        // 560) must survive the conversion too.
        EXPECT_EQ(b.mid(556, 4), a.mid(556, 4));
        EXPECT_EQ(b.mid(568), a.mid(568));
        EXPECT_NEAR(F64At(b, 524), kStudy[k].wallWh, 1e-9);
        EXPECT_NEAR(F64At(b, 532), kStudy[k].pleWh, 1e-9);
        EXPECT_NEAR(F64At(b, 540), kStudy[k].productWh, 1e-9);
        EXPECT_NEAR(F64At(b, 548), kStudy[k].airWh, 1e-9);
        EXPECT_NEAR(F64At(b, 560), hourly[k], 1e-9);
    }
    // 1.1 as a Single is about 1.100000024, which puts the load near 1980.00004. A calculation
    // with a double 1.1 would not pass this strict comparison reliably.
    EXPECT_GT(F64At(res, 560), 1980.0);
}

TEST_F(StatsFiles, TheSingleChamberOfThePartGivesFiftyFiveHundredWatts)
{
    // 100 000 Wh with 10 percent added over 20 hours: 100 000 x 1.1 / 20 = 5 500 W. The floor area
    // is 37.5 and the volume 150.
    ChamberRecord r = MakeChamber(1, {"ONE", 100000, 0, 0, 0, 10, 20, 37.5f, 4, 150, 0});
    WriteChambers({r});
    prepare();
    const ChamberRecord w = ChamberFileAt(folder.file(kStatsResultsName)).read(1);
    EXPECT_NEAR(w.WallHeatGain, 100000, 1e-9);
    // The load stored in the file uses the Single factor and so lies slightly above 5 500, by
    // about 0.0001. The totals further down work from the percentage in double precision and are
    // held to a much tighter tolerance.
    EXPECT_GT(w.HourlyLoad, 5500.0);
    EXPECT_NEAR(w.HourlyLoad, 5500, 0.001);
    const StatsTotals t = totalsOf(kStatsWatts, false);
    EXPECT_NEAR(t.total24h, 100000, 1e-9);
    ASSERT_TRUE(t.hourlyTotal);
    EXPECT_NEAR(*t.hourlyTotal, 5500, 1e-9); // double precision here, no Single factor
    EXPECT_EQ(t.percentage, 10);
    ASSERT_TRUE(t.loadPerM2);
    EXPECT_FLOAT_EQ(*t.loadPerM2, 146.67f); // 5500 / 37.5 = 146.666...
}

TEST_F(StatsFiles, TotalsInEachUnitAgainstTheHandCalculation)
{
    WriteStudy();
    prepare();
    // Watts: 44 000 Wh, 3 025 W, 30.25 W/m², 7.5625 -> 7.56 W/m³.
    const struct
    {
        const char *unit;
        double total24h, hourly;
        float perM2, perM3;
    } cases[] = {
        {"Watts", 44000, 3025, 30.25f, 7.56f},
        // x 0.001 as a Single (0.0010000000475): 3.0250001 kW, 0.0302500 kW/m².
        // Below 1 the figures keep three significant figures.
        {"Kw", 44.0000020899, 3.0250001437, 0.0303f, 0.00756f},
        // x 0.8598555 as a Single (0.85985547304153): 2601.0628060 kcal/h.
        {"Kcal/h", 37833.6408138, 2601.0628060, 26.01f, 6.50f},
        // x 0.000284535 as a Single (0.00028453499544): 0.8607184 RT.
        {"RT", 12.5195397995, 0.8607183612, 0.00861f, 0.00215f},
        // x 3.4144258 as a Single (3.41442584991455): 10328.6381960 Btu/h.
        {"Btu/h", 150234.7373962, 10328.6381960, 103.29f, 25.82f},
    };
    // The watt figures behind each case: 44 000 Wh x 1.1 / 16 hours = 3 025 W, then divided by an
    // area of 100 and a volume of 400. The 16 hours are the last chamber's, although the chambers
    // run for 20, 18 and 16.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        const StatsTotals t = totalsOf(QString::fromUtf8(c.unit), true);
        // The tolerance is tight enough to notice a double factor for Kw: 44 000 x 0.001 would
        // give 44 exactly, about 0.0000021 away from the expected figure.
        EXPECT_NEAR(t.total24h, c.total24h, 1e-6);
        ASSERT_TRUE(t.hourlyTotal);
        EXPECT_NEAR(*t.hourlyTotal, c.hourly, 1e-6);
        EXPECT_DOUBLE_EQ(t.totalArea, 100);
        EXPECT_DOUBLE_EQ(t.totalVolume, 400);
        ASSERT_TRUE(t.loadPerM2 && t.loadPerM3);
        // The figures per area and volume are compared after rounding: two decimals from 1
        // upwards, three significant figures below. In Kw, 3.0250001 / 100 = 0.030250001 lies just
        // past the halfway point and becomes 0.0303.
        EXPECT_FLOAT_EQ(*t.loadPerM2, c.perM2);
        EXPECT_FLOAT_EQ(*t.loadPerM3, c.perM3);
        EXPECT_EQ(t.hours, 16); // the last chamber's
    }
    // Without the report's flag the totals stay in W whatever the unit.
    const StatsTotals w = totalsOf(kStatsBtuH, false);
    EXPECT_NEAR(w.total24h, 44000, 1e-9);
    EXPECT_NEAR(*w.hourlyTotal, 3025, 1e-9);
}

TEST_F(StatsFiles, UnitFactorsAreSingles)
{
    const struct
    {
        const char *unit;
        float factor;
    } cases[] = {{"Kw", 0.001f},
                 {"Watts", 1.0f},
                 {"Kcal/h", 0.8598555f},
                 {"RT", 0.000284535f},
                 {"Btu/h", 3.4144258f},
                 {"kw", 0.0f},
                 {"", 0.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        Stats().g_StatsUnit = QString::fromUtf8(c.unit);
        // Unit names match by exact case: "Kw" has a factor, while "kw" gets 0, which turns any
        // converted figure into 0.
        EXPECT_EQ(StatsUnitFactorOf(Stats().g_StatsUnit), c.factor);
        // Exact equality holds because the Single factor is widened to double before the
        // multiplication, and the product is not rounded back to a Single.
        EXPECT_EQ(StatsUnitFactor(1000.0), 1000.0 * double(c.factor));
    }
    Stats().g_StatsUnit = kStatsKcalH;
    EXPECT_NE(StatsUnitFactor(1000.0), 1000.0 * 0.8598555);
    Stats().g_StatsUnit = kStatsKw;
    // 0.001 as a Single is slightly more than 0.001, so 1 000 W comes out a little above 1.
    EXPECT_GT(StatsUnitFactor(1000.0), 1.0);
}

TEST_F(StatsFiles, PackagingEntersTheTotalsInWattHours)
{
    // The chamber has no gains of its own and no safety percentage, so the whole total must come
    // from packaging: 859.855... in the working file becomes 1 000 Wh, and over 24 hours about
    // 41.67 W.
    ChamberRecord r = MakeChamber(1, {"PACKED", 0, 0, 0, 0, 0, 24, 10, 3, 30, 0});
    WriteChambers({r});
    WritePackaging({859.855496600078});
    prepare();
    const StatsTotals t = totalsOf(kStatsWatts, false);
    EXPECT_NEAR(t.total24h, 1000, 1e-9);
    EXPECT_NEAR(*t.hourlyTotal, 1000.0 / 24, 1e-9);
}

TEST_F(StatsFiles, FiguresWithoutAValueAreEmpty)
{
    struct Case
    {
        const char *what;
        QList<Chamber> chambers;
        // Whether each figure is expected to have a value. The hourly total divides by the last
        // chamber's hours, so 0 there empties it even when an earlier chamber has 20, and both
        // figures per area and volume go with it.
        bool hourly, perM2, perM3;
    };
    const Case cases[] = {
        {"no chamber", {}, false, false, false},
        {"last chamber without hours",
         {{"A", 1000, 0, 0, 0, 10, 20, 10, 3, 30, 0}, {"B", 1000, 0, 0, 0, 10, 0, 10, 3, 30, 0}},
         false,
         false,
         false},
        {"no floor area", {{"A", 1000, 0, 0, 0, 10, 20, 0, 3, 30, 0}}, true, false, true},
        {"no volume", {{"A", 1000, 0, 0, 0, 10, 20, 10, 3, 0, 0}}, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<ChamberRecord> recs;
        for (int i = 0; i < c.chambers.size(); ++i)
            recs.append(MakeChamber(i + 1, c.chambers[i]));
        WriteChambers(recs);
        // With no chambers the working file itself is taken away, so this case covers a missing
        // file and not an empty one.
        if (recs.isEmpty()) {
            EXPECT_TRUE(ChamberWorkFile().remove());
        }
        prepare();
        for (const char *unit : {"Watts", "Btu/h"}) {
            const StatsTotals t = totalsOf(QString::fromUtf8(unit), true);
            EXPECT_EQ(t.hourlyTotal.has_value(), c.hourly);
            EXPECT_EQ(t.loadPerM2.has_value(), c.perM2);
            EXPECT_EQ(t.loadPerM3.has_value(), c.perM3);
            // The daily total is a plain number with no empty state, so it must stay finite even
            // where the other figures have no value.
            EXPECT_TRUE(std::isfinite(t.total24h));
        }
        if (recs.isEmpty()) {
            const StatsTotals t = totalsOf(kStatsWatts, false);
            EXPECT_EQ(t.chambers, 0);
            EXPECT_FALSE(t.percentage);
            EXPECT_FALSE(t.hours);
        }
    }
}

TEST_F(StatsFiles, AChamberWithoutHoursKeepsNoHourlyLoad)
{
    WriteChambers({MakeChamber(1, {"A", 1000, 0, 0, 0, 10, 0, 10, 3, 30, 0})});
    prepare();
    const ChamberRecord w = ChamberFileAt(folder.file(kStatsResultsName)).read(1);
    // The results file stores 0 for a load that cannot be calculated; the report rows below must
    // show it as having no value, not as a load of zero.
    EXPECT_EQ(w.HourlyLoad, 0.0);
    Stats().g_StatsUnit = kStatsKw;
    const StatsReportData d = CollectStatsReport();
    ASSERT_EQ(d.rows.size(), 1);
    EXPECT_FALSE(d.rows[0].hourly);
    EXPECT_FALSE(d.rows[0].perM2);
    EXPECT_FALSE(d.rows[0].perM3);
}

TEST_F(StatsFiles, AMissingWorkingFileLeavesNoOlderCopyBehind)
{
    WriteStudy();
    prepare();
    // The study is closed; a stale copy must not stand in for it.
    QFile::remove(folder.file(kChamberFileName));
    QFile::remove(folder.file(kPackagingFileName));
    // Missing working files are no error: both steps must still succeed, clear the earlier copies
    // and leave no result records.
    prepare();
    EXPECT_FALSE(exists(kStatsChamberCopyName));
    EXPECT_FALSE(exists(kStatsPackagingCopyName));
    EXPECT_EQ(folder.readFile(kStatsResultsName).size(), 0);
    EXPECT_EQ(totalsOf(kStatsWatts, false).chambers, 0);
}

TEST_F(StatsFiles, AnUnreadableWorkingFileIsReported)
{
    WriteStudy();
    QFile::remove(folder.file(kPackagingFileName));
    // A folder under the file's name exists but cannot be read as a file, which sets this case
    // apart from a missing file, where the copy step succeeds.
    ASSERT_TRUE(QDir(folder.path()).mkdir(kPackagingFileName)); // a folder of that name
    const IoStatus s = MakeStatsCopies();
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.message.isEmpty());
}

// A working file larger than any study's (one byte past the records of the
// most chambers, the rest a hole) is damaged: the statistics are refused,
// told with its name, before a byte of it is read (they took minutes and
// gigabytes), and no copy is made of it.
TEST_F(StatsFiles, AWorkingFileLargerThanAnyStudysIsRefusedUnread)
{
    for (const QString &name : {kChamberFileName, kPackagingFileName}) {
        SCOPED_TRACE(name.toStdString());
        WriteStudy();
        const QString path = folder.file(name);
        const qint64 most = ReadBound(WorkFileKind(name));
        // Truncating to a greater length extends the file without writing the data, so the test
        // stays quick. The file must already exist, which WriteStudy sees to.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), most + 1), 0);
        for (const bool derived : {false, true}) {
            // The byte counter runs on across calls, so the difference is what counts. The limit
            // of 64 KiB leaves room for small reads, such as the other working file.
            const qint64 before = FileWorkDone().bytesRead;
            StatsRecords records;
            const IoStatus s = derived ? MakeStatsFiles(records) : MakeStatsCopies();
            EXPECT_LT(FileWorkDone().bytesRead - before, 64 * 1024);
            EXPECT_EQ(s.error, IoError::Damaged);
            EXPECT_TRUE(s.message.startsWith(path + QStringLiteral(" is damaged")))
                << s.message.toStdString();
        }
        EXPECT_FALSE(
            exists(name == kChamberFileName ? kStatsChamberCopyName : kStatsPackagingCopyName));
        // The refused file must keep its size: it is neither cut down nor replaced.
        EXPECT_EQ(QFileInfo(path).size(), most + 1);
        // Removed so that the next round has one oversized file, not two.
        QFile::remove(path);
    }
}

TEST_F(StatsFiles, DeletingRemovesTheFourCopiesAndTheBrowserIndex)
{
    WriteStudy();
    prepare();
    folder.writeFile(kStudyBrowserIndexName, "x");
    EXPECT_TRUE(DeleteStatsFiles());
    for (const QString &n : {kStatsChamberCopyName, kStatsPackagingCopyName,
                             kStatsPackagingWattsName, kStatsResultsName, kStudyBrowserIndexName})
        EXPECT_FALSE(exists(n)) << n.toStdString();
    EXPECT_TRUE(exists(kChamberFileName));
    EXPECT_TRUE(exists(kPackagingFileName));
    EXPECT_TRUE(DeleteStatsFiles()); // nothing left: no error
}

// A folder of their own: the statistics read the working files of the
// program folder and keep every copy there, and the copies an open
// statistics form holds in the program folder stay as they are.
TEST_F(StatsFiles, CopiesInAFolderOfTheirOwnLeaveTheProgramFolderAlone)
{
    // The form's copies are of the study as it was: only its first chamber.
    WriteChambers({MakeChamber(1, kStudy[0])});
    prepare();
    folder.writeFile(kStudyBrowserIndexName, "the browser's index");
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
        before.insert(name, folder.readFile(name));
    WriteStudy();
    // WriteStudy changes the two working files on purpose, so their snapshots are renewed. The
    // snapshots of the form's copies stay as taken, from the study with one chamber.
    before.insert(kChamberFileName, folder.readFile(kChamberFileName));
    before.insert(kPackagingFileName, folder.readFile(kPackagingFileName));

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The path says where the copies go; the source is still the program folder, whose study now
    // has three chambers.
    ASSERT_TRUE(MakeStatsCopies(scratch.path()));
    ASSERT_TRUE(ChangeToWatts(scratch.path()));
    Stats().g_StatsUnit = kStatsWatts;
    const StatsReportData d = CollectStatsReport(scratch.path());
    ASSERT_EQ(d.rows.size(), 3);
    EXPECT_EQ(d.rows[1].name, QStringLiteral("FREEZER"));
    EXPECT_EQ(d.totals.chambers, 3);
    ASSERT_TRUE(d.totals.hourlyTotal);
    EXPECT_NEAR(*d.totals.hourlyTotal, 3025, 1e-6);
    EXPECT_EQ(CalcStatsTotals(scratch.path()).chambers, 3);
    EXPECT_FALSE(FindBadStatsLoad(scratch.path()));
    // The form's own copies still hold the one chamber.
    EXPECT_EQ(CalcStatsTotals().chambers, 1);

    EXPECT_TRUE(DeleteStatsFiles(scratch.path()));
    // An empty folder shows that deletion leaves no leftovers beside the named copies either.
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
    QMap<QString, QByteArray> after;
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
        after.insert(name, folder.readFile(name));
    // Names and contents are compared together, so a file added, removed or altered in the program
    // folder fails the test.
    EXPECT_EQ(after, before);
}

TEST_F(StatsFiles, ReportRowsInTheUnit)
{
    WriteStudy();
    prepare();
    Stats().g_StatsUnit = kStatsKw;
    const StatsReportData d = CollectStatsReport();
    EXPECT_EQ(d.project, QStringLiteral("Project : COLD STORES OF THE FRUIT COOPERATIVE"));
    // The report heading takes the first chamber's hours, while the totals divide by the last
    // chamber's 16.
    EXPECT_EQ(d.hours, 20); // chamber 1's
    EXPECT_EQ(d.headers.load24h, QStringLiteral("[Kw_24h]"));
    EXPECT_EQ(d.headers.perM3, QStringLiteral("[Kw/m³]"));
    ASSERT_EQ(d.rows.size(), 3);
    const double kw = double(0.001f);
    const StatsReportRow &r = d.rows[0];
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.name, QStringLiteral("FRUIT STORE"));
    EXPECT_NEAR(r.load24h, 35000 * kw, 1e-9); // packaging not in the row
    EXPECT_DOUBLE_EQ(r.safetyFactor, 1.1);
    // Packaging does count in the hourly load, unlike in the row's daily load: 1.1 x 36 000 / 20 =
    // 1 980 W, or about 1.98 Kw. Dividing by 50 and 200 then gives about 0.0396 and 0.0099,
    // unrounded, unlike the totals.
    EXPECT_NEAR(*r.hourly, double(1.1f) * 36000 / 20 * kw, 1e-12);
    EXPECT_NEAR(*r.perM2, *r.hourly / 50, 1e-12);
    EXPECT_NEAR(*r.perM3, *r.hourly / 200, 1e-12);
    // Collecting the report must leave the flag at 0, even though the totals it returns are in the
    // chosen unit.
    EXPECT_EQ(Stats().g_StatsTotalsInUnit, 0);
    EXPECT_NEAR(d.totals.total24h, 44000 * kw, 1e-9);

    EXPECT_FALSE(StatsReportUnitHeaders(QStringLiteral("kW")).known());
    EXPECT_EQ(StatsReportUnitHeaders(kStatsKcalH).perM3, QStringLiteral("[Kcal/h.m³]"));
}

TEST(StatsNames, ProgramFilesAreKnownWhateverTheirCase)
{
    for (const char *n : {"kelvara_stats.xlsx", "KVR_SUM.XLSX", "WALLS.cmb", "DATARES.TMP",
                          "Kelvara", "CLIENTS.VLT"})
        EXPECT_TRUE(IsProgramFileName(QString::fromUtf8(n))) << n;
    // The whole name has to match, extension included: "Kelvara" belongs to the program but
    // "Kelvara.xlsx" does not.
    for (const char *n : {"Plant_SUMS.xlsx", "stats.xlsx", "Kelvara.xlsx"})
        EXPECT_FALSE(IsProgramFileName(QString::fromUtf8(n))) << n;
}

} // namespace
