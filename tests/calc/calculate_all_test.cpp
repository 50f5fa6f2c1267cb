/*
 * Checks the calculation of a whole study from its input files to its output files. A small study
 * is written to a program folder, CalculateAllChambersCore or the kv-calc program runs on it, and
 * the result, the stored records and the bytes on disk are compared with figures worked out here.
 * Most tests share the MixedStudy fixture, whose SetUp can run again inside a loop to give the
 * next case a fresh study. Tests of a stop spoil an input, copy the files, run, and expect the
 * copies to match. The program state is global, so it is reset around the tests.
 */
#include "common/common_state.h"
#include "common/file_lock.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/start_sweep.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/calculate_all.h"
#include "main/calc/chamber_totals.h"
#include "main/calc/printable_load.h"
#include "main/calc/results_file.h"
#include "main/calc/shown_settings.h"
#include "main/state/program_state.h"
#include "tests/calc/calc_fixture.h"
#include "tests/calc/generated_study.h"
#include "tests/support/kill_at_step.h"
#include "tests/support/leftovers.h"
#include "tests/support/lock_holder.h"
#include "tests/support/record_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kv {
namespace {

using Status = CalculationResult::Status;

// Factor from the grid's stored heat values to the unit of the gains. It is a float so that a
// product such as 46 * kKcal is rounded to single precision before it is widened, which the exact
// comparison in NoSurroundingsFileAtAll depends on.
constexpr float kKcal = 0.238846f;

// A fruit cold store with packaging, a freezer and a pre-chamber.
class MixedStudy : public ::testing::Test
{
protected:
    // State and number signs are reset before the files are written, so nothing from an earlier
    // test reaches this one. Tests with a table of cases call this again for each turn. It
    // rewrites its inputs and both lists but does not remove a results file, so a test that looks
    // for one must see to that itself.
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        calctest::WriteCatalogues(dir);

        ChamberRecord fruit = calctest::PlainChamber(1);
        fruit.SpaceName = QStringLiteral("FRUIT STORE");
        fruit.People = 2;
        fruit.PeopleTime = 8;
        fruit.Light = 1000;
        fruit.LightTime = 10;
        fruit.ProdName = QStringLiteral("APPLES");
        fruit.ProdSHAboveFP = 0.7f; // stale copy: the catalogue's 0.9 counts

        // The area is set by hand to match 6 × 8 = 48, since the 80 of the plain chamber would
        // stay otherwise. At -25 °C this chamber takes the other air-change table, and its beef
        // enters at 5 °C and passes its freezing point of -2 °C on the way down.
        ChamberRecord freezer = calctest::PlainChamber(2);
        freezer.SpaceName = QStringLiteral("FREEZER");
        freezer.SpaceTemp = -25;
        freezer.SpaceLength = 6;
        freezer.SpaceWidth = 8;
        freezer.SpaceArea = 48;
        freezer.WallKind = QStringLiteral("POLYURETHANE PANEL 10cm");
        freezer.Insulation = QStringLiteral("POLYURETHANE");
        freezer.InsulMM = 150;
        freezer.UsageCoef = 0.6f;
        freezer.Appliances = 500;
        freezer.AppliTime = 2;
        // Values per person that are already given are expected to stay, even though no people are
        // set for this chamber.
        freezer.SensiblePerPerson = 100;
        freezer.LatentPerPerson = 150;
        freezer.ProdRecNo = 2;
        freezer.ProdName = QStringLiteral("BEEF");
        freezer.ProdInsertTemp = 5;
        freezer.DailyKG = 500;
        freezer.CoolingTime = 24;

        ChamberRecord pre = calctest::PlainChamber(3);
        pre.SpaceName = QStringLiteral("PRE-CHAMBER");
        pre.SpaceTemp = 5;
        pre.SpaceLength = 4;
        pre.SpaceWidth = 5;
        pre.SpaceHeight = 3;
        pre.SpaceArea = 20;
        pre.WallKind = QStringLiteral("NOT IN THE CATALOGUE"); // k is forced
        pre.UsageCoef = 2.0f;
        // Product 3 has none of its constants given. That is why a cool-down time of 0 is accepted
        // here, while the same 0 stops the calculation for the freezer's beef.
        pre.ProdRecNo = 3;
        pre.ProdName = QStringLiteral("PRE-CHAMBER");
        pre.CoolingTime = 0;
        // A value in a field that plays no part in the expected gains, so that the comparison of
        // the untouched fields would notice if a rewrite of the record lost it.
        pre.Reserved3 = 7.5f;

        chambers = {fruit, freezer, pre};
        calctest::WriteChambers(chambers);
        // The chambers' own ambient temperature is 30 °C. The 25 and 20 given here for chambers 2
        // and 3 therefore show that the surroundings record is used in its place. The 0.3 forces
        // the k of chamber 3.
        calctest::WriteAirTemps({calctest::AirTemps(1, 30, 30), calctest::AirTemps(2, 25, 25),
                                 calctest::AirTemps(3, 20, 20, 0.3f)});
        // The fields are number, material, specific heat, weight and gain. Record n belongs to
        // chamber n, and the gains start at 0 for the calculation to fill in.
        PackagingRecord p1{1, QStringLiteral("Wood"), 0.3, 50, 0};
        PackagingRecord p2{2, QString(), 0, 0, 0};
        PackagingRecord p3{3, QStringLiteral("Steel"), 0.5, 10, 0};
        packs = {p1, p2, p3};
        calctest::WritePackaging(packs);
        QStringList defaults;
        // All twenty entries start empty and two are then filled: index 17 gives the increase of
        // 10 %, and index 18 the 4 hours that leave 20 of 24 for running.
        for (int i = 0; i < 20; ++i)
            defaults << QString();
        defaults[17] = QStringLiteral("10");
        defaults[18] = QStringLiteral("4");
        ASSERT_TRUE(WriteDefaults(dir.file(QStringLiteral("DEFAULT_NIMBO.DEF")), defaults));
    }
    void TearDown() override
    {
        // State and signs outlive the fixture object, and some tests change them, so they are put
        // back for whatever runs next.
        ResetState();
        ResetCommon();
    }

public:
    // Gives the bytes as they stand on disk, for comparisons that should not depend on the record
    // readers.
    QByteArray file(const QString &name) const { return dir.readFile(name); }

    // These members are public because the lambdas in the case tables reach them through a
    // MixedStudy reference. A TEST_F body belongs to a derived class, and C++ lets that class use
    // protected members through its own type but not through a reference to the base.
    test::TestProgramFolder dir;
    // Holds what was last written, not what is stored now: after a calculation the file has gains
    // that this list lacks. A test may change an entry and write the whole list again.
    QList<ChamberRecord> chambers;
    QList<PackagingRecord> packs;
};

// Surface of a closed box, floor and ceiling included, from its outer measures. For 10.4 × 8.4 ×
// 4.4 m that is 91.52 + 73.92 + 174.72 = 340.16 m².
double outerSurface(double lo, double wo, double ho)
{
    return 2 * lo * ho + 2 * wo * ho + 2 * lo * wo;
}

TEST_F(MixedStudy, CalculatedEndToEnd)
{
    const CalculationResult r = CalculateAllChambersCore();
    ASSERT_EQ(r.status, Status::Done) << r.message.toStdString();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.chamberCount, 3);
    EXPECT_EQ(State().ChamberCount, 3);
    EXPECT_EQ(State().LoadsCalculated, kTrue);
    EXPECT_EQ(State().DataChanged, kTrue); // every gain was 0 before
    EXPECT_TRUE(r.gainsChanged);
    EXPECT_FALSE(QFile::exists(dir.file(kOldGainsFileName)));

    const ChamberFile f = ChamberWorkFile();
    ASSERT_EQ(f.count(), 3);
    // The records are read back from the file, so the checks below cover what was stored and not
    // just what was calculated.
    const ChamberRecord fruit = f.read(1);
    const ChamberRecord freezer = f.read(2);
    const ChamberRecord pre = f.read(3);

    // Fruit store: k from brick 10 cm (0.5) and polystyrene 100 mm (0.05).
    const float k1 = static_cast<float>(1.0 / static_cast<float>(1.0 / 7 + 0.05 + 0.2 + 2.0));
    // The sum is 1/7 + 0.05 + 0.10 m / 0.5 + 0.10 m / 0.05 = 2.392857, and one divided by that is
    // 0.41791. The expected value is rounded to float after the sum and again after the division,
    // because this comparison is exact.
    EXPECT_EQ(fruit.Kappa, k1);
    EXPECT_NEAR(fruit.Kappa, 0.41791, 1e-5);
    EXPECT_EQ(fruit.SpaceVolume, 320.0f);
    // Length and width grow by wall and insulation on both sides, 10 + 2 × (0.10 + 0.10) = 10.4,
    // and the height goes from 4 to 4.4. With 30 °C around a chamber at 0 °C, over 24 hours,
    // 340.16 × 0.41791 × 30 × 24 is about 102,350.
    const double wall1 = outerSurface(10.4, 8.4, 4.4) * k1 * 30 * 24;
    EXPECT_NEAR(fruit.WallHeatGain, wall1, wall1 * 1e-6);
    // Two people for 8 h at 120 + 180 give 4800. Lights of 1000 W for 10 h at 0.946 per watt-hour
    // give 9460, and the freezer's 500 W for 2 h come to 946 by the same factor.
    EXPECT_DOUBLE_EQ(fruit.PLEHeatGain, 4800 + 9460);
    EXPECT_EQ(fruit.SensiblePerPerson, 120.0f);
    EXPECT_EQ(fruit.LatentPerPerson, 180.0f);
    // The table is linear between its points: 320 is 220 above 100 in a span of 900, so the 10
    // changes at 100 m³ fall to about 8.78.
    const float ac1 = 10.0f - 5.0f * 220.0f / 900.0f; // 320 m³ between 100 and 1000
    EXPECT_FLOAT_EQ(fruit.AirChanges, ac1);
    // That cell is row 4, column 6 of the numbered grid, hence 46. Scaled, it is multiplied by the
    // volume, the air changes and the usage coefficient.
    const double air1 = double(46 * kKcal) * 320 * ac1 * 1.3; // 0 °C row, 30 °C column
    EXPECT_NEAR(fruit.AirHeatGain, air1, air1 * 1e-6);
    // Cooling takes 1000 kg × 0.9 × 20 K = 18,000 and respiration adds 1000 × 0.5 = 500. Spread
    // over 12 h and taken for 24 h, that is 37,000. The stale 0.7 of the chamber record would give
    // 29,000 instead.
    EXPECT_NEAR(fruit.ProHeatGain, (1000 * 0.9 * 20 + 500) / 12.0 * 24, 1e-3);

    // Freezer: panel wall, so only the insulation layer counts.
    const float k2 = static_cast<float>(1.0 / static_cast<float>(1.0 / 7 + 0.05 + 7.5));
    // Insulation of 150 mm at 0.02 gives 7.5, so the sum is 7.692857 and k about 0.13. Counting
    // the panel's own 10 cm as well would have added 0.10 / 0.02 = 5.
    EXPECT_EQ(freezer.Kappa, k2);
    // The panel counts towards the outer size although it does not count towards k: 6 + 2 × (0.10
    // + 0.15) = 6.5. The height is again 0.4 more than inside, and 25 °C around a chamber at -25
    // °C gives the 50.
    const double wall2 = outerSurface(6.5, 8.5, 4.4) * k2 * 50 * 24;
    EXPECT_NEAR(freezer.WallHeatGain, wall2, wall2 * 1e-6);
    EXPECT_NEAR(freezer.PLEHeatGain, 946, 1e-9);
    EXPECT_EQ(freezer.SensiblePerPerson, 100.0f);
    // The volume is 6 × 8 × 4 = 192, which is 92 above the 100 m³ point. The table for chambers
    // below 0 °C falls there from 8 to 4, so the result is about 7.59.
    const float ac2 = 8.0f - 4.0f * 92.0f / 900.0f;
    EXPECT_FLOAT_EQ(freezer.AirChanges, ac2);
    // The row for -25 °C is 9 and the column for 25 °C is 5, hence 95.
    const double air2 = double(95 * kKcal) * 192 * ac2 * 0.6;
    EXPECT_NEAR(freezer.AirHeatGain, air2, air2 * 1e-6);
    // Cooling to the freezing point takes 500 × 0.8 × 7 = 2800, freezing 500 × 60 = 30,000, and
    // cooling on to -25 °C 500 × 0.4 × 23 = 4600. The cool-down time is 24 h, so the sum is
    // already the daily figure.
    EXPECT_NEAR(freezer.ProHeatGain, 2800 + 30000 + 4600, 1e-3);

    // Pre-chamber: forced k, no product and no packaging heat.
    EXPECT_EQ(pre.Kappa, 0.3f);
    // Wall and insulation still set the outer size, 4 + 0.4 by 5 + 0.4, though they have no say in
    // the forced k. The 15 is 20 °C around less the chamber's 5 °C.
    const double wall3 = outerSurface(4.4, 5.4, 3.4) * 0.3 * 15 * 24;
    EXPECT_NEAR(pre.WallHeatGain, wall3, wall3 * 1e-6);
    // The volume is 4 × 5 × 3 = 60, between the points at 10 and 100 m³, which gives about 14.44
    // changes.
    const float ac3 = 20.0f - 10.0f * 50.0f / 90.0f;
    EXPECT_FLOAT_EQ(pre.AirChanges, ac3);
    // The row for 5 °C is 3 and the column for 20 °C is 4, hence 34.
    const double air3 = double(34 * kKcal) * 60 * ac3 * 2.0;
    EXPECT_NEAR(pre.AirHeatGain, air3, air3 * 1e-6);
    EXPECT_EQ(pre.ProHeatGain, 0.0);

    // Nothing but the calculated fields changed.
    for (int i = 0; i < 3; ++i) {
        ChamberRecord after = f.read(i + 1);
        ChamberRecord before = chambers[i];
        for (ChamberRecord *c : {&after, &before}) {
            // With the calculated fields cleared on both sides, one comparison of whole records
            // covers the rest, such as the stale 0.7 of the fruit store and Reserved3 of the
            // pre-chamber.
            c->Kappa = 0;
            c->SpaceVolume = 0;
            c->WallHeatGain = c->PLEHeatGain = c->AirHeatGain = c->ProHeatGain = 0;
            c->AirChanges = 0;
            c->SensiblePerPerson = c->LatentPerPerson = 0;
        }
        EXPECT_EQ(after, before) << "chamber " << i + 1;
    }

    // Packaging records: the gain of the fruit store only.
    const PackagingFile pf = PackagingWorkFile();
    ASSERT_EQ(pf.count(), 3);
    // 50 kg × 0.3 × 20 K is 300 over the 12 h of cooling, so 600 for the day.
    EXPECT_DOUBLE_EQ(pf.read(1).PackagingHeatGain, 50 * 0.3 * 20 / 12.0 * 24);
    // Record 2 has no packaging at all. Record 3 has 10 kg of steel, but its chamber has no
    // product heat and no cool-down time, so its gain stays 0 as well.
    EXPECT_EQ(pf.read(2).PackagingHeatGain, 0.0);
    EXPECT_EQ(pf.read(3).PackagingHeatGain, 0.0);
    for (int i = 0; i < 3; ++i) {
        PackagingRecord p = pf.read(i + 1);
        p.PackagingHeatGain = 0;
        EXPECT_EQ(p, packs[i]);
    }

    // Results: 10 % and 20 hours from the defaults, packaging left out.
    const QByteArray res = file(kResultsFileName);
    ASSERT_EQ(res.size(), 3 * 159);
    const ChamberRecord calc[] = {fruit, freezer, pre};
    // Results records follow one another without a header, so the one for index i starts at byte i
    // × 159.
    for (int i = 0; i < 3; ++i) {
        const ResultsRecord rr = DecodeResultsRecord(res.mid(i * 159, 159));
        EXPECT_EQ(rr.ChamberIndex, i + 1);
        EXPECT_EQ(rr.SpaceNumber, i + 1);
        EXPECT_EQ(rr.SpaceName, chambers[i].SpaceName);
        EXPECT_EQ(rr.SpaceTemp, chambers[i].SpaceTemp);
        EXPECT_EQ(rr.SpaceRH, chambers[i].SpaceRH);
        EXPECT_EQ(rr.SpaceArea, chambers[i].SpaceArea);
        EXPECT_EQ(rr.SpaceVolume, calc[i].SpaceVolume);
        const double q =
            calc[i].WallHeatGain + calc[i].PLEHeatGain + calc[i].AirHeatGain + calc[i].ProHeatGain;
        // The day's gains are raised by 10 %, spread over 20 running hours and divided by 0.86 to
        // turn kcal per hour into watts. The fruit store's 600 of packaging would add about 38 W,
        // far more than the tolerance allows, so this also proves that it is left out.
        EXPECT_NEAR(rr.PowerWatts, q * 1.1 / 20 / 0.86, 1e-6 * q) << i + 1;
        // Bytes 2 to 79 are expected to be zero. Stray bytes there would make two runs of the same
        // study give different files.
        EXPECT_EQ(res.mid(i * 159 + 2, 78), QByteArray(78, '\0'));
    }
}

TEST_F(MixedStudy, RecalculatingAnUnchangedStudyChangesNothing)
{
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    // The first run set this flag, since its gains replaced zeros. It is cleared so that the
    // second run has to come to its own answer.
    State().DataChanged = kFalse;
    const QByteArray before = file(QStringLiteral("DATARES.TMP"));
    const CalculationResult r = CalculateAllChambersCore();
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.gainsChanged);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_EQ(file(QStringLiteral("DATARES.TMP")), before);
    EXPECT_FALSE(QFile::exists(dir.file(kOldGainsFileName)));

    // A catalogue value of chamber 1 changes: the study has changed.
    ASSERT_TRUE(
        WriteInsulationCatalogue(dir.file(QStringLiteral("INSUL.CMB")),
                                 {{QStringLiteral("POLYSTYRENE"), QStringLiteral("0.04")},
                                  {QStringLiteral("POLYURETHANE"), QStringLiteral("0.02")}}));
    // At 0.04 the insulation counts 2.5 instead of 2.0, so the k of chamber 1 falls from 0.4179 to
    // 0.3457 and its wall gain falls with it.
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    EXPECT_EQ(State().DataChanged, kTrue);
}

TEST_F(MixedStudy, UnsavedChangesKeepNoOldGains)
{
    // When the study already has unsaved changes there is nothing left to find out, so old and new
    // gains are not compared. gainsChanged then stays false although the stored gains go from 0 to
    // real figures.
    State().DataChanged = kTrue;
    // An old-gains file left by an earlier run is neither read nor left behind.
    dir.writeFile(kOldGainsFileName, "1,0,0,0,0\r\n2,0,0,0,0\r\n3,0,0,0,0\r\n");
    // The zeros planted above differ from the new gains, so a run that read them would report
    // changed gains.
    const CalculationResult r = CalculateAllChambersCore();
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.gainsChanged);
    EXPECT_EQ(State().DataChanged, kTrue);
    EXPECT_FALSE(QFile::exists(dir.file(kOldGainsFileName)));
}

TEST_F(MixedStudy, GainsEqualInSinglePrecisionCountAsUnchanged)
{
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    // Move every stored gain by less than a Single can tell.
    const ChamberFile f = ChamberWorkFile();
    for (int i = 1; i <= 3; ++i) {
        ChamberRecord c = f.read(i);
        // One gain moves up and the other down by the smallest step of a Double, so a comparison
        // that looked in one direction only would show.
        c.WallHeatGain = std::nextafter(c.WallHeatGain, 1e300);
        c.AirHeatGain = std::nextafter(c.AirHeatGain, -1e300);
        ASSERT_TRUE(f.write(i, c));
    }
    State().DataChanged = kFalse;
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    EXPECT_EQ(State().DataChanged, kFalse);
}

TEST_F(MixedStudy, CutsPackagingAndStaleResults)
{
    QList<PackagingRecord> more = packs;
    // The study has three chambers, so a fourth packaging record, and two of the five filler
    // records in the results file, have no chamber to belong to. Both files have to come out with
    // three records.
    more.append(PackagingRecord{4, QStringLiteral("PVC"), 0.4, 20, 99});
    calctest::WritePackaging(more);
    dir.writeFile(kResultsFileName, QByteArray(5 * 159, '\x11'));
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    EXPECT_EQ(PackagingWorkFile().count(), 3);
    EXPECT_EQ(file(kResultsFileName).size(), 3 * 159);
}

TEST_F(MixedStudy, SignsRestoredAndCommaCatalogueRead)
{
    // With these signs "0,05" has to be read as 0.05, and the calculation must hand the signs back
    // as it found them. PointSignsForced is checked too, as a flag left set would outlast the run.
    Common().DecimalSign = ',';
    Common().ThousandsSign = '.';
    ASSERT_TRUE(
        WriteInsulationCatalogue(dir.file(QStringLiteral("INSUL.CMB")),
                                 {{QStringLiteral("POLYSTYRENE"), QStringLiteral("0,05")},
                                  {QStringLiteral("POLYURETHANE"), QStringLiteral("0,02")}}));
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    EXPECT_EQ(Common().DecimalSign, ',');
    EXPECT_EQ(Common().ThousandsSign, '.');
    EXPECT_FALSE(Common().PointSignsForced);
    // The wall catalogue from SetUp still says "0.5" with a point. This k comes out right only if
    // that value and the "0,05" are both read as meant.
    EXPECT_NEAR(ReadChamber(1).Kappa, 0.41791, 1e-5);
}

TEST_F(MixedStudy, ChamberBeyondTheSurroundingsFile)
{
    // Two records for three chambers: chamber 3 loses its forced k together with its record, so
    // below it is given a wall that the catalogue knows.
    calctest::WriteAirTemps({calctest::AirTemps(1, 30, 30), calctest::AirTemps(2, 25, 25)});
    ChamberRecord pre = chambers[2];
    pre.WallKind = QStringLiteral("BRICK");
    // The 35 differs from the 20 °C of the record that chamber 3 had before, so the result shows
    // which temperature was used.
    pre.OutAirDBTemp = 35;
    chambers[2] = pre;
    calctest::WriteChambers(chambers);
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    const ChamberRecord c = ReadChamber(3);
    // No forced k; ambient temperature for the walls and the entering air.
    const float k = static_cast<float>(1.0 / static_cast<float>(1.0 / 7 + 0.05 + 0.2 + 2.0));
    EXPECT_EQ(c.Kappa, k);
    // The 30 is the ambient 35 °C less the chamber's 5 °C. The outer size is the one from the
    // end-to-end test, since brick and insulation have the same thickness.
    const double wall = outerSurface(4.4, 5.4, 3.4) * k * 30 * 24;
    EXPECT_NEAR(c.WallHeatGain, wall, wall * 1e-6);
    // Row 3 (5 °C), column 7 (35 °C) of the numbered grid.
    EXPECT_NEAR(c.AirHeatGain, double(37 * kKcal) * 60 * c.AirChanges * 2.0, 1e-3);
}

// A writer that stores a later chamber's record (the entering air, a stored
// chamber, a copy of similar surroundings) leaves the chambers before it with
// surroundings not set: they are asked for, never taken as 0 °C around.
TEST_F(MixedStudy, AChamberInTheGapBeforeALaterRecordIsNotCalculated)
{
    calctest::WriteAirTemps({calctest::AirTemps(1, 30, 30)});
    // Writing record 3 straight after record 1 makes the file grow past record 2, whose values
    // nobody has given.
    ASSERT_TRUE(AirTempsWorkFile().write(3, calctest::AirTemps(3, 20, 20, 0.3f)));
    const QByteArray chambersBefore = file(QStringLiteral("DATARES.TMP"));
    const CalculationResult r = CalculateAllChambersCore();
    EXPECT_EQ(r.status, Status::Stopped);
    // The case differs from the test before it: a chamber past the end of the file falls back to
    // its ambient temperature, while one inside the file without surroundings stops the
    // calculation.
    EXPECT_EQ(r.chamber, 2);
    EXPECT_EQ(r.cause, CalculationResult::Cause::Surroundings) << r.message.toStdString();
    EXPECT_EQ(file(QStringLiteral("DATARES.TMP")), chambersBefore);
}

TEST_F(MixedStudy, NoSurroundingsFileAtAll)
{
    QFile::remove(dir.file(QStringLiteral("AIRTEMPS.TMP")));
    // The forced k goes with the file, so "NOT IN THE CATALOGUE" would now stop the calculation at
    // chamber 3.
    chambers[2].WallKind = QStringLiteral("BRICK");
    calctest::WriteChambers(chambers);
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    const ChamberRecord c = ReadChamber(1);
    // Ambient 30 °C for both the walls and the entering air: as with the file.
    const float k1 = static_cast<float>(1.0 / static_cast<float>(1.0 / 7 + 0.05 + 0.2 + 2.0));
    EXPECT_EQ(c.Kappa, k1);
    // This comparison is exact to a few units in the last place, so the usage coefficient is
    // written as 1.3f and widened. The double 1.3 is a slightly different number and would miss.
    EXPECT_DOUBLE_EQ(c.AirHeatGain, double(46 * kKcal) * 320 * double(c.AirChanges) * double(1.3f));
    // Without its forced k the pre-chamber's walls come from the catalogue.
    EXPECT_EQ(ReadChamber(3).Kappa, k1);
}

TEST_F(MixedStudy, MissingDefaultsGiveNoIncreaseAnd24Hours)
{
    QFile::remove(dir.file(QStringLiteral("DEFAULT_NIMBO.DEF")));
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    const ChamberRecord c = ReadChamber(2);
    // The freezer's record is the second, so it starts at byte 159.
    const ResultsRecord rr = DecodeResultsRecord(file(kResultsFileName).mid(159, 159));
    const double q = c.WallHeatGain + c.PLEHeatGain + c.AirHeatGain + c.ProHeatGain;
    EXPECT_DOUBLE_EQ(rr.PowerWatts, q / 24 / 0.86);
}

// Every cause that stops the calculation leaves every file as it was.
TEST_F(MixedStudy, StopsBeforeWritingAnything)
{
    struct Case
    {
        const char *what;
        // The change is kept as a function and applied after SetUp has written the study for the
        // case. Applied any earlier, it would be overwritten.
        std::function<void(MixedStudy &)> spoil;
        // This is 0 for a cause that belongs to the study as a whole, such as a products catalogue
        // that is missing.
        int chamber;
        CalculationResult::Cause cause;
        std::vector<const char *> inMessage; // for a bad value: its field first, then the box
    };
    using C = CalculationResult::Cause;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Changes the entry in the fixture's list and writes the whole file from it. The change lasts
    // until SetUp fills the list again. Chambers count from 1 and the list from 0.
    auto setChamber = [](MixedStudy &t, int i, const std::function<void(ChamberRecord &)> &f) {
        f(t.chambers[i - 1]);
        calctest::WriteChambers(t.chambers);
    };
    // Changes one stored record in place and leaves its neighbours alone. A failed ASSERT_TRUE
    // returns from the lambda, not from the test.
    auto setAir = [](int i, const std::function<void(AirTempsRecord &)> &f) {
        AirTempsRecord a = AirTempsWorkFile().read(i);
        f(a);
        ASSERT_TRUE(AirTempsWorkFile().write(i, a));
    };
    auto setPack = [](int i, const std::function<void(PackagingRecord &)> &f) {
        PackagingRecord p = PackagingWorkFile().read(i);
        f(p);
        ASSERT_TRUE(PackagingWorkFile().write(i, p));
    };
    // Returns a function that keeps a copy of the pointer, not of the text. That works because the
    // names passed in are string literals, which live as long as the program.
    auto removeFile = [](const char *name) {
        return [name](MixedStudy &t) { QFile::remove(t.dir.file(QString::fromLatin1(name))); };
    };
    // A folder where a file of that name belongs.
    auto folderFor = [](const char *name) {
        return [name](MixedStudy &t) {
            const QString path = t.dir.file(QString::fromLatin1(name));
            // mkdir fails on a name that is taken, so the file has to go first. A folder exists
            // but cannot be read as a file, which sets these cases apart from the ones where the
            // file is missing.
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkdir(path));
        };
    };
    const Case cases[] = {
        {"wall not in the catalogue",
         [&](MixedStudy &t) {
             setChamber(t, 2, [](ChamberRecord &c) { c.WallKind = QStringLiteral("MARBLE"); });
         },
         2,
         C::Wall,
         {"MARBLE"}},
        {"insulation not in the catalogue",
         [&](MixedStudy &t) {
             setChamber(t, 1, [](ChamberRecord &c) { c.Insulation = QStringLiteral("CORK"); });
         },
         1,
         C::Insulation,
         {"CORK"}},
        {"insulation with λ 0",
         [](MixedStudy &t) {
             // The "x" stands for a conductivity that is no number. Chamber 1 uses polystyrene,
             // whose entry is intact, so the stop belongs to chamber 2, the first with
             // polyurethane.
             EXPECT_TRUE(
                 WriteInsulationCatalogue(t.dir.file(QStringLiteral("INSUL.CMB")),
                                          {{QStringLiteral("POLYSTYRENE"), QStringLiteral("0.05")},
                                           {QStringLiteral("POLYURETHANE"), QStringLiteral("x")}}));
         },
         2,
         C::Insulation,
         {"POLYURETHANE"}},
        {"insulation with a λ beyond a Single",
         [](MixedStudy &t) {
             // A Double holds 1e39, but the largest Single is about 3.4e38, so the value is finite
             // when parsed and infinite once narrowed.
             EXPECT_TRUE(WriteInsulationCatalogue(
                 t.dir.file(QStringLiteral("INSUL.CMB")),
                 {{QStringLiteral("POLYSTYRENE"), QStringLiteral("0.05")},
                  {QStringLiteral("POLYURETHANE"), QStringLiteral("1e39")}}));
         },
         2,
         C::Insulation,
         {"POLYURETHANE", "NO VALID CONDUCTIVITY"}},
        {"wall catalogue missing", removeFile("WALLS.CMB"), 1, C::Wall, {"WALLS.CMB", "MISSING"}},
        {"wall catalogue a folder", folderFor("WALLS.CMB"), 1, C::Wall, {"WALLS.CMB", "folder"}},
        {"insulation catalogue missing", removeFile("INSUL.CMB"), 1, C::Insulation, {"INSUL.CMB"}},
        {"air-change table missing",
         removeFile("ANACPTFH_AZ.vaf"),
         1,
         C::AirChangeTable,
         {"ANACPTFH_AZ.vaf"}},
        {"air-change table a folder",
         folderFor("ANACPTFH_AZ.vaf"),
         1,
         C::AirChangeTable,
         {"ANACPTFH_AZ.vaf", "folder"}},
        {"air-change table below 0 °C empty",
         [](MixedStudy &t) { t.dir.writeFile(kAirChangesBelowZeroFileName, ""); },
         2,
         C::AirChangeTable,
         {"ANACPTFH_BZ.vaf"}},
        {"heat table missing", removeFile("ANACPTFH.idf"), 1, C::AirHeatTable, {"ANACPTFH.idf"}},
        {"heat table a folder",
         folderFor("ANACPTFH.idf"),
         1,
         C::AirHeatTable,
         {"ANACPTFH.idf", "folder"}},
        {"heat table value not a number",
         [](MixedStudy &t) {
             QList<AirHeatTableRecord> g = calctest::NumberedGrid();
             // Index 40 is record 41: row 6, column 1. The chambers of this study look up 46, 95
             // and 34, so the stop shows that the table is checked as a whole and not just in the
             // cells in use.
             g[40].AirHeatValue = std::numeric_limits<float>::quiet_NaN();
             t.dir.writeFile(kAirHeatTableFileName, calctest::GridBytes(g));
         },
         1,
         C::AirHeatTable,
         {"ANACPTFH.idf", "record 41", "AirHeatValue"}},
        {"product number names no product, nor its name",
         [&](MixedStudy &t) {
             setChamber(t, 3, [](ChamberRecord &c) {
                 c.ProdRecNo = 9;
                 c.ProdName = QStringLiteral("QUINCES");
             });
         },
         3,
         C::Product,
         {"QUINCES", "PRODUCTS.PRD"}},
        {"product number 0 without a name",
         [&](MixedStudy &t) {
             setChamber(t, 2, [](ChamberRecord &c) {
                 c.ProdRecNo = 0;
                 c.ProdName.clear();
             });
         },
         2,
         C::Product,
         {"0"}},
        {"product name in no catalogue",
         [&](MixedStudy &t) {
             setChamber(t, 2, [](ChamberRecord &c) {
                 // The stored number 2 still names beef in the catalogue, and yet the calculation
                 // has to stop. The name decides which product is meant, not the number.
                 c.ProdName = QStringLiteral("BEEF "
                                             "(OLD)");
             });
         },
         2,
         C::Product,
         {"BEEF (OLD)", "PRODUCTS.PRD"}},
        {"no cool-down time",
         [&](MixedStudy &t) { setChamber(t, 2, [](ChamberRecord &c) { c.CoolingTime = 0; }); },
         2,
         C::CoolingTime,
         {"BEEF"}},
        {"a constant the product needs is not given",
         [](MixedStudy &t) {
             // Beef enters at 5 °C, freezes at -2 °C and is cooled to -25 °C, so its gain cannot
             // be worked out without the latent heat.
             EXPECT_TRUE(ProductsCatalogue(t.dir.file(QStringLiteral("PRODUCTS.PRD")))
                             .write(2, calctest::Product(2, QStringLiteral("BEEF"), -2, 0.8f, 0.4f,
                                                         kProductNotGiven, 0)));
         },
         2,
         C::Product,
         {"LatentHeat"}},
        {"a constant of the product not a number",
         [](MixedStudy &t) {
             EXPECT_TRUE(
                 ProductsCatalogue(t.dir.file(QStringLiteral("PRODUCTS.PRD")))
                     .write(2, calctest::Product(2, QStringLiteral("BEEF"), -2, 0.8f, 0.4f,
                                                 std::numeric_limits<float>::quiet_NaN(), 0)));
         },
         2,
         C::Product,
         {"LatentHeat", "BEEF", "PRODUCTS.PRD"}},
        {"products catalogue missing",
         removeFile("PRODUCTS.PRD"),
         0,
         C::ProductsCatalogue,
         {"PRODUCTS.PRD"}},
        {"products catalogue a folder",
         folderFor("PRODUCTS.PRD"),
         0,
         C::ProductsCatalogue,
         {"PRODUCTS.PRD", "folder"}},
        {"chamber temperature not a number",
         [&](MixedStudy &t) {
             setChamber(t, 2, [&](ChamberRecord &c) { c.SpaceTemp = static_cast<float>(nan); });
         },
         2,
         C::BadValue,
         {"SpaceTemp",
          "CHAMBER 2 : THE < Cold Store Temperature, in [°C] > IS NOT A VALID NUMBER"}},
        {"cool-down time infinite",
         [&](MixedStudy &t) {
             setChamber(t, 1, [&](ChamberRecord &c) { c.CoolingTime = static_cast<float>(inf); });
         },
         1,
         C::BadValue,
         {"CoolingTime", "< Time to Cool Down the Product, in [h] >"}},
        {"ambient temperature of a chamber not a number",
         [&](MixedStudy &t) {
             setChamber(t, 3, [&](ChamberRecord &c) { c.OutAirDBTemp = static_cast<float>(-nan); });
         },
         3,
         C::BadValue,
         {"OutAirDBTemp", "< Maximum Ambient Temperature, [°C] >"}},
        {"surrounding mean temperature not a number",
         [&](MixedStudy &) { setAir(3, [&](AirTempsRecord &a) { a.MeanTemp = float(nan); }); },
         3,
         C::BadValue,
         {"MeanTemp", "< Mean Temperature Around, [°C] >"}},
        // A mean of the temperatures the dialog holds within their limits.
        {"surrounding mean temperature of 1e30",
         [&](MixedStudy &) { setAir(3, [&](AirTempsRecord &a) { a.MeanTemp = 1e30f; }); },
         3,
         C::BadValue,
         {"MeanTemp", "< Mean Temperature Around, [°C] >", "IS NOT A VALID VALUE"}},
        {"surrounding mean temperature of 5000",
         [&](MixedStudy &) { setAir(1, [&](AirTempsRecord &a) { a.MeanTemp = 5000; }); },
         1,
         C::BadValue,
         {"MeanTemp", "< Mean Temperature Around, [°C] > OF 5000"}},
        {"surrounding mean temperature of -300",
         [&](MixedStudy &) { setAir(2, [&](AirTempsRecord &a) { a.MeanTemp = -300; }); },
         2,
         C::BadValue,
         {"MeanTemp", "< Mean Temperature Around, [°C] > OF -300"}},
        {"forced k infinite",
         [&](MixedStudy &) { setAir(1, [&](AirTempsRecord &a) { a.ForcedKappa = float(-inf); }); },
         1,
         C::BadValue,
         {"ForcedKappa", "< Forced < k > >"}},
        {"packaging weight not a number",
         [&](MixedStudy &) { setPack(1, [&](PackagingRecord &p) { p.Weight = nan; }); },
         1,
         C::BadValue,
         {"Weight", "< PACKAGING MATERIAL WEIGHT, [Kg] >"}},
        {"packaging specific heat infinite",
         [&](MixedStudy &) { setPack(3, [&](PackagingRecord &p) { p.SpecificHeat = inf; }); },
         3,
         C::BadValue,
         {"SpecificHeat", "< MATERIAL's SPECIFIC HEAT, [Kcal/Kg.°C] >"}},
        {"packaging specific heat finite, its gain beyond a Single",
         [&](MixedStudy &) { setPack(1, [&](PackagingRecord &p) { p.SpecificHeat = 1e40; }); },
         1,
         C::BadValue,
         {"SpecificHeat", "< MATERIAL's SPECIFIC HEAT, [Kcal/Kg.°C] >", "TOO LARGE"}},
        {"surroundings never set (a forced k made the record)",
         [&](MixedStudy &) {
             // Record 2 has no forced k after SetUp, so it gets 0.3 here. A forced k settles the
             // walls' k but says nothing about the temperature around the chamber, which is still
             // missing.
             setAir(2, [](AirTempsRecord &a) {
                 const float k = a.ForcedKappa;
                 a = UnsetAirTempsRecord(2);
                 a.ForcedKappa = k == 0 ? 0.3f : k;
             });
         },
         2,
         C::Surroundings,
         {"CHAMBER 2", "< Mean Temperature Around >", "SURROUNDING TEMPERATURES"}},
        {"finite values whose gain overflows",
         [&](MixedStudy &t) { setChamber(t, 1, [](ChamberRecord &c) { c.DailyKG = 3e38f; }); },
         1,
         C::BadValue,
         {"ProHeatGain"}},
        {"chamber file a folder",
         folderFor("DATARES.TMP"),
         0,
         C::WorkingFile,
         {"DATARES.TMP", "folder"}},
        {"surroundings file a folder",
         folderFor("AIRTEMPS.TMP"),
         0,
         C::WorkingFile,
         {"AIRTEMPS.TMP", "folder"}},
        {"packaging file a folder",
         folderFor("PROSYSK.TMP"),
         0,
         C::WorkingFile,
         {"PROSYSK.TMP", "folder"}},
        {"defaults file a folder",
         folderFor("DEFAULT_NIMBO.DEF"),
         0,
         C::Defaults,
         {"DEFAULT_NIMBO.DEF", "folder"}},
    };
    for (const Case &c : cases) {
        // The folders a case planted go before the study is written anew.
        for (const QFileInfo &f : QDir(dir.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(f.absoluteFilePath()).removeRecursively();
        // The planted folders have to be gone by now, because SetUp writes files under the same
        // names.
        SetUp();
        c.spoil(*this);
        // Starting from false lets the check at the end show whether a stopped run marked the
        // study as changed.
        State().DataChanged = kFalse;
        const QStringList names{"DATARES.TMP", "PROSYSK.TMP", "AIRTEMPS.TMP"};
        // The copies are taken after the spoiling, so the damaged input itself is among the things
        // that must stay as they are.
        QList<QByteArray> before;
        for (const QString &n : names)
            before.append(file(n));
        const CalculationResult r = CalculateAllChambersCore();
        EXPECT_EQ(r.status, Status::Stopped) << c.what;
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.chamber, c.chamber) << c.what;
        EXPECT_EQ(r.cause, c.cause) << c.what;
        if (c.chamber > 0) {
            EXPECT_TRUE(r.message.contains(QStringLiteral("CHAMBER %1").arg(c.chamber)))
                << c.what << ": " << r.message.toStdString();
        }
        // A bad value's field goes with the result; its message names the
        // box where the user gives the value, not the field.
        const bool badValue = c.cause == C::BadValue;
        for (size_t k = badValue ? 1 : 0; k < c.inMessage.size(); ++k)
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.inMessage[k])))
                << c.what << ": " << r.message.toStdString();
        if (badValue) {
            // The first entry of inMessage is the field for a bad value. "ProHeatGain" comes
            // alone, as a calculated gain has no box of its own, so there the message is not
            // searched for the name.
            EXPECT_EQ(r.field, QString::fromUtf8(c.inMessage.front())) << c.what;
            if (c.inMessage.size() > 1) {
                EXPECT_FALSE(r.message.contains(QString::fromUtf8(c.inMessage.front())))
                    << c.what << ": " << r.message.toStdString();
            }
        }
        // What is wrong is said, not a consequence of reading zeros.
        if (c.cause != C::Product) {
            EXPECT_FALSE(r.message.contains(QStringLiteral("PRODUCT No"))) << c.what;
        }
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(file(names[i]), before[i]) << c.what << ": " << names[i].toStdString();
        EXPECT_FALSE(QFile::exists(dir.file(kResultsFileName))) << c.what;
        EXPECT_FALSE(QFile::exists(dir.file(kOldGainsFileName))) << c.what;
        // Nor anything of the set the outputs were being written as.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        EXPECT_FALSE(left.contains(QStringLiteral("CALCSET.TMP"))) << c.what;
        EXPECT_TRUE(left.filter(QStringLiteral("~")).isEmpty())
            << c.what << ": " << left.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(State().DataChanged, kFalse) << c.what;
        EXPECT_EQ(State().LoadsCalculated, kFalse) << c.what;
        EXPECT_FALSE(Common().PointSignsForced) << c.what;
    }
}

// Every number of the records that the calculation reads, each in turn not a
// number or infinite, stops it before it writes anything, with its field.
TEST_F(MixedStudy, EveryNumberReadThatIsNoNumberStops)
{
    // Turns a pointer to a member into a function that sets that member in chamber 1 and writes
    // the file. One table can then hold fields of three record types.
    const auto chamberField = [](float ChamberRecord::*field) {
        return [field](MixedStudy &t, float v) {
            t.chambers[0].*field = v;
            calctest::WriteChambers(t.chambers);
        };
    };
    const auto airField = [](float AirTempsRecord::*field) {
        return [field](MixedStudy &, float v) {
            AirTempsRecord a = AirTempsWorkFile().read(1);
            a.*field = v;
            ASSERT_TRUE(AirTempsWorkFile().write(1, a));
        };
    };
    // Packaging fields are doubles. A float that is NaN or infinite stays so when widened, so the
    // same list of values serves here too.
    const auto packField = [](double PackagingRecord::*field) {
        return [field](MixedStudy &, float v) {
            PackagingRecord p = PackagingWorkFile().read(1);
            p.*field = v;
            ASSERT_TRUE(PackagingWorkFile().write(1, p));
        };
    };
    const struct
    {
        // The text has to match the member's name letter for letter, because the field in the
        // result is compared with it.
        const char *field;
        std::function<void(MixedStudy &, float)> set;
    } cases[] = {
        {"UsageCoef", chamberField(&ChamberRecord::UsageCoef)},
        {"SpaceTemp", chamberField(&ChamberRecord::SpaceTemp)},
        {"SpaceRH", chamberField(&ChamberRecord::SpaceRH)},
        {"SpaceLength", chamberField(&ChamberRecord::SpaceLength)},
        {"SpaceWidth", chamberField(&ChamberRecord::SpaceWidth)},
        {"SpaceHeight", chamberField(&ChamberRecord::SpaceHeight)},
        {"SpaceArea", chamberField(&ChamberRecord::SpaceArea)},
        {"WallCM", chamberField(&ChamberRecord::WallCM)},
        {"InsulMM", chamberField(&ChamberRecord::InsulMM)},
        {"SensiblePerPerson", chamberField(&ChamberRecord::SensiblePerPerson)},
        {"LatentPerPerson", chamberField(&ChamberRecord::LatentPerPerson)},
        {"Light", chamberField(&ChamberRecord::Light)},
        {"Appliances", chamberField(&ChamberRecord::Appliances)},
        {"PeopleTime", chamberField(&ChamberRecord::PeopleTime)},
        {"LightTime", chamberField(&ChamberRecord::LightTime)},
        {"AppliTime", chamberField(&ChamberRecord::AppliTime)},
        {"OutAirDBTemp", chamberField(&ChamberRecord::OutAirDBTemp)},
        {"Fluctuat", chamberField(&ChamberRecord::Fluctuat)},
        {"ProdInsertTemp", chamberField(&ChamberRecord::ProdInsertTemp)},
        {"DailyKG", chamberField(&ChamberRecord::DailyKG)},
        {"CoolingTime", chamberField(&ChamberRecord::CoolingTime)},
        {"MeanTemp", airField(&AirTempsRecord::MeanTemp)},
        {"ForcedKappa", airField(&AirTempsRecord::ForcedKappa)},
        {"SpecificHeat", packField(&PackagingRecord::SpecificHeat)},
        {"Weight", packField(&PackagingRecord::Weight)},
    };
    // NaN compares false with any limit, and an infinity passes a limit on its opposite side. A
    // check that lets one of the three through is therefore caught by that one.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const auto &c : cases)
        for (const float v : values) {
            // Writing the study anew removes the bad value of the last turn. Left in place, it
            // could be the one that is reported.
            SetUp();
            c.set(*this, v);
            const QByteArray chambersBefore = file(QStringLiteral("DATARES.TMP"));
            const CalculationResult r = CalculateAllChambersCore();
            EXPECT_EQ(r.status, Status::Stopped) << c.field << " " << v;
            EXPECT_EQ(r.chamber, 1) << c.field << " " << v;
            EXPECT_EQ(r.cause, CalculationResult::Cause::BadValue) << c.field << " " << v;
            EXPECT_EQ(r.field, QString::fromLatin1(c.field)) << c.field << " " << v;
            EXPECT_TRUE(r.message.contains(QStringLiteral("IS NOT A VALID NUMBER")))
                << c.field << " " << v << ": " << r.message.toStdString();
            EXPECT_EQ(file(QStringLiteral("DATARES.TMP")), chambersBefore) << c.field << " " << v;
            EXPECT_FALSE(QFile::exists(dir.file(kResultsFileName))) << c.field << " " << v;
        }
}

// An input of the calculation larger than any file of its kind (here one
// byte past its bound, the rest of it a hole) stops the calculation before a
// byte of it is read, naming it as damaged: it is never taken as missing (a
// defaults file so taken drops the study's increase and reports success),
// and never read whole (a sparse table of gigabytes ran the calculation out
// of memory).
TEST_F(MixedStudy, AnInputLargerThanAnyOfItsKindStopsTheCalculationUnread)
{
    using C = CalculationResult::Cause;
    const struct
    {
        const char *name;
        // The largest size accepted for this kind of file. It is asked from the program itself, so
        // the test follows when a bound changes.
        qint64 most;
        // The table for chambers below 0 °C is first needed by chamber 2. Files that belong to no
        // single chamber have 0.
        int chamber;
        C cause;
    } cases[] = {
        {"WALLS.CMB", ReadBound(ReadKind::QuotedText), 1, C::Wall},
        {"INSUL.CMB", ReadBound(ReadKind::QuotedText), 1, C::Insulation},
        {"ANACPTFH_AZ.vaf", ReadBound(ReadKind::AirChangeTable), 1, C::AirChangeTable},
        {"ANACPTFH_BZ.vaf", ReadBound(ReadKind::AirChangeTable), 2, C::AirChangeTable},
        {"ANACPTFH.idf", ReadBound(ReadKind::AirHeatTable), 1, C::AirHeatTable},
        {"PRODUCTS.PRD", ReadBound(ReadKind::ProductsCatalogue), 0, C::ProductsCatalogue},
        {"DEFAULT_NIMBO.DEF", ReadBound(ReadKind::Defaults), 0, C::Defaults},
        {"DATARES.TMP", ChamberWorkFile().maximumSize(), 0, C::WorkingFile},
        {"AIRTEMPS.TMP", AirTempsWorkFile().maximumSize(), 0, C::WorkingFile},
        {"PROSYSK.TMP", PackagingWorkFile().maximumSize(), 0, C::WorkingFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString path = dir.file(QString::fromLatin1(c.name));
        // Growing a file with truncate writes no data: the added part reads as zeros. One byte
        // past the bound is the smallest size that has to be refused, so a comparison that is off
        // by one would show.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.most + 1), 0);
        // The count runs on for the whole process, so the work of this calculation is the
        // difference between two readings.
        const qint64 before = FileWorkDone().bytesRead;
        const CalculationResult r = CalculateAllChambersCore();
        const qint64 read = FileWorkDone().bytesRead - before;
        EXPECT_EQ(r.status, Status::Stopped);
        EXPECT_EQ(r.cause, c.cause);
        EXPECT_EQ(r.chamber, c.chamber);
        EXPECT_TRUE(r.message.contains(
            path + QStringLiteral(" is damaged: it holds %1 bytes").arg(c.most + 1)))
            << r.message.toStdString();
        EXPECT_LT(read, 64 * 1024) << "only the other, small inputs are read";
        EXPECT_FALSE(QFile::exists(dir.file(kResultsFileName)));
        EXPECT_EQ(QFileInfo(path).size(), c.most + 1) << "kept as it is";
        // Takes the oversized file away before SetUp writes one of normal size in the next turn.
        QFile::remove(path);
    }
}

// An input of ours with a line that is not as it was written (here a
// closing quote lost, so that its text would swallow the lines after it) is
// damaged: the calculation stops naming it, and never reads it as a file
// with no defaults (the increase falls to 0) or a catalogue without the
// wall its damaged line hides.
TEST_F(MixedStudy, AnInputWithADamagedLineStopsTheCalculation)
{
    using C = CalculationResult::Cause;
    const struct
    {
        const char *name;
        int chamber;
        C cause;
    } cases[] = {
        {"DEFAULT_NIMBO.DEF", 0, C::Defaults},
        {"WALLS.CMB", 1, C::Wall},
        {"INSUL.CMB", 1, C::Insulation},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString name = QString::fromLatin1(c.name);
        QByteArray bytes = file(name);
        // Looks for the first quote and then for the next one after it, which closes the first
        // text. indexOf gives -1 when there is none, and the assertion below catches that.
        const qsizetype close = bytes.indexOf("\"", bytes.indexOf('"') + 1);
        ASSERT_GT(close, 0);
        bytes.remove(close, 1);
        dir.writeFile(name, bytes);
        const CalculationResult r = CalculateAllChambersCore();
        EXPECT_EQ(r.status, Status::Stopped);
        EXPECT_EQ(r.cause, c.cause);
        EXPECT_EQ(r.chamber, c.chamber);
        EXPECT_TRUE(r.message.contains(dir.file(name) + QStringLiteral(" is damaged")))
            << r.message.toStdString();
        EXPECT_FALSE(QFile::exists(dir.file(kResultsFileName)));
    }
}

// A load is checked once it is the Single it is carried on as: the
// calculation and the results form's pass refuse it, naming the chamber and
// its input, and store nothing.
TEST_F(MixedStudy, NoLoadThatIsNoNumberAsASingleIsStored)
{
    const struct
    {
        const char *what;
        bool calculateFirst; // then the results form's pass on the stored gain
    } cases[] = {{"calculation with the form's pass", false}, {"results form's pass", true}};
    for (const auto &c : cases) {
        SetUp();
        if (c.calculateFirst) {
            ASSERT_TRUE(CalculateAllChambersCore().ok) << c.what;
            PackagingRecord p = PackagingWorkFile().read(1);
            // This is written after a successful calculation because the form's pass starts from
            // the stored gains. As a Single, whose limit is about 3.4e38, the value becomes
            // infinite.
            p.PackagingHeatGain = 1e39; // finite as a Double
            ASSERT_TRUE(PackagingWorkFile().write(1, p));
        } else {
            PackagingRecord p = PackagingWorkFile().read(1);
            // The gain would be 50 kg × 1e40 × 20 K over 12 h, taken for 24 h, which is 2e43: a
            // Double holds it and a Single does not.
            p.SpecificHeat = 1e40;
            ASSERT_TRUE(PackagingWorkFile().write(1, p));
        }
        const QByteArray chambers = file(QStringLiteral("DATARES.TMP"));
        QString message;
        if (c.calculateFirst) {
            // Runs the form's pass by itself on what is stored. It works out no gains anew, so the
            // 1e39 planted above is what it meets.
            const IoStatus s = ApplyAfterCalculationPass(
                AfterCalculationPass::AsFormOpens(ReadChamber(1), std::nullopt));
            EXPECT_FALSE(s.ok()) << c.what;
            message = s.message;
        } else {
            const CalculationResult r =
                CalculateAllChambersCore(AfterCalculation::AsResultsFormOpens);
            EXPECT_EQ(r.status, Status::Stopped) << c.what;
            EXPECT_EQ(r.chamber, 1) << c.what;
            EXPECT_EQ(r.field, QStringLiteral("SpecificHeat")) << c.what;
            message = r.message;
        }
        EXPECT_TRUE(message.contains(QStringLiteral("CHAMBER 1")) &&
                    message.contains(QStringLiteral("PACKAGING")))
            << c.what << ": " << message.toStdString();
        EXPECT_EQ(file(QStringLiteral("DATARES.TMP")), chambers) << c.what;
        for (const ChamberRecord &rec : test::RecordsOf(ChamberWorkFile()))
            EXPECT_TRUE(std::isfinite(rec.HourlyLoad)) << c.what;
    }
}

// Every load stored is one every report prints in every unit: a load that
// some unit or form cannot take stops the calculation (and the results
// form's pass) with nothing written, naming the chamber, the load and the
// input that makes it so.
TEST_F(MixedStudy, NoLoadIsStoredThatSomeReportOrUnitCannotPrint)
{
    struct Case
    {
        const char *what;
        std::function<void()> spoil;
        int chamber;
        const char *field;
        // Words for the load that the message has to contain. They are looked for in both kinds of
        // case, while the field is compared only where the calculation itself is run.
        const char *load;
        bool resultsPass = false; // spoiled after a calculation, then the form's pass
    };
    // This helper and the next two change one stored record and leave the fixture's lists alone.
    // They can therefore be used after a calculation without putting its gains back to 0.
    const auto air = [](int n, const std::function<void(AirTempsRecord &)> &change) {
        AirTempsRecord a = AirTempsWorkFile().read(n);
        change(a);
        ASSERT_TRUE(AirTempsWorkFile().write(n, a));
    };
    const auto chamber = [](int n, const std::function<void(ChamberRecord &)> &change) {
        ChamberRecord c = ReadChamber(n);
        change(c);
        ASSERT_TRUE(WriteChamber(n, c));
    };
    const auto pack = [](int n, const std::function<void(PackagingRecord &)> &change) {
        PackagingRecord p = PackagingWorkFile().read(n);
        change(p);
        ASSERT_TRUE(PackagingWorkFile().write(n, p));
    };
    // The values are picked to come near the largest Single, 3.4e38. A k of 1e33 makes the walls
    // 340.16 × 1e33 × 30 × 24 = 2.4e38, which still fits in kcal but not in Btu, about four times
    // as many. A length of 3e34 m gives about 2.3e38 in the same way.
    const Case cases[] = {
        {"a forced k of 1e33", [&] { air(1, [](AirTempsRecord &a) { a.ForcedKappa = 1e33f; }); }, 1,
         "ForcedKappa", "WALLS LOAD"},
        {"a mean width of 3e34",
         [&] { chamber(1, [](ChamberRecord &c) { c.SpaceLength = 3e34f; }); }, 1, "SpaceLength",
         "WALLS LOAD"},
        // A mean temperature around of 1e38 stops before any load, as no
        // dialog can store it (MixedStudy.StopsBeforeWritingAnything).
        {"a packaging specific heat of 1e34, within a Single in kcal, not in Btu",
         [&] {
             pack(1, [](PackagingRecord &p) {
                 // 500 kg × 1e34 × 20 K over 12 h, taken for 24 h, is 2e38 kcal, which a Single
                 // holds. In Btu it is about 7.9e38, which it does not.
                 p.SpecificHeat = 1e34;
                 p.Weight = 500;
             });
         },
         1, "SpecificHeat", "PACKAGING LOAD"},
        {"a packaging specific heat of 1e35",
         [&] { pack(1, [](PackagingRecord &p) { p.SpecificHeat = 1e35; }); }, 1, "SpecificHeat",
         "PACKAGING LOAD"},
        {"a pre-chamber's packaging, which the results report works out again",
         [&] {
             chamber(3, [](ChamberRecord &c) {
                 // The calculation's own figure for this packaging is 0, as the pre-chamber has no
                 // product heat. With 6 h and 25 - 5 = 20 K the report would get 10 kg × 1e37 × 20
                 // × 4 = 8e39.
                 c.CoolingTime = 6;
                 c.ProdInsertTemp = 25;
             });
             pack(3, [](PackagingRecord &p) { p.SpecificHeat = 1e37; });
         },
         3, "SpecificHeat", "PACKAGING LOAD"},
        {"a walls load stored by an earlier release, to the results form's pass",
         [&] { chamber(2, [](ChamberRecord &c) { c.WallHeatGain = 2e38; }); }, 2, "Kappa",
         "WALLS LOAD", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.resultsPass) {
            ASSERT_TRUE(CalculateAllChambersCore().ok);
        }
        c.spoil();
        const QStringList names{"DATARES.TMP", "PROSYSK.TMP", "AIRTEMPS.TMP", "RESULTS.@@@"};
        // Copied after the spoiling and, in the last case, after the calculation before it, so
        // results already on disk have to survive as well. A results file that did not exist must
        // not have gained any content.
        QList<QByteArray> before;
        for (const QString &n : names)
            before.append(file(n));
        QString message;
        if (c.resultsPass) {
            // The pass is started for chamber 1, but the load it has to refuse is stored in
            // chamber 2. So it must look at the whole study and not just at the chamber on show.
            const IoStatus s = ApplyAfterCalculationPass(
                AfterCalculationPass::AsFormOpens(ReadChamber(1), std::nullopt));
            EXPECT_FALSE(s.ok());
            message = s.message;
        } else {
            // With the form's pass and without it (the pass left to the form).
            for (const AfterCalculation after :
                 {AfterCalculation::LeftToResultsForm, AfterCalculation::AsResultsFormOpens}) {
                // A run that stops writes nothing, so the second way of running starts from the
                // same files as the first, and one copy in `before` serves both.
                const CalculationResult r = CalculateAllChambersCore(after);
                EXPECT_EQ(r.status, Status::Stopped);
                EXPECT_EQ(r.chamber, c.chamber);
                EXPECT_EQ(r.cause, CalculationResult::Cause::BadValue);
                EXPECT_EQ(r.field, QString::fromLatin1(c.field));
                message = r.message;
            }
        }
        EXPECT_TRUE(message.contains(QStringLiteral("CHAMBER %1").arg(c.chamber)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.load))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("CHECK THE <"))) << message.toStdString();
        for (int k = 0; k < names.size(); ++k)
            EXPECT_EQ(file(names[k]), before[k]) << names[k].toStdString();
    }
}

// Every gain of a chamber printable, not the hourly load the results form's
// pass makes of them (chamber 1's increase of 1,000 % over its one running
// hour): the calculation with the form's pass stops at it, naming the
// largest gain's input, with nothing written; without the pass nothing asks
// for that load.
TEST_F(MixedStudy, AnHourlyLoadNoUnitCanPrintStopsTheFormsPass)
{
    ChamberRecord c = ReadChamber(1);
    c.Percentage = 1000;
    c.CompressorTime = 1;
    // The walls come to about 25.6 × 3e33 × 0.41791 × 30 × 24 = 2.3e37, which is printable by
    // itself. The increase of 1,000 % makes that 11 times as much, and a single running hour has
    // to carry the whole 2.5e38.
    c.SpaceLength = 3e33f;
    ASSERT_TRUE(WriteChamber(1, c));
    const QStringList names{"DATARES.TMP", "PROSYSK.TMP", "AIRTEMPS.TMP", "RESULTS.@@@"};
    QList<QByteArray> before;
    for (const QString &n : names)
        before.append(file(n));

    const CalculationResult r = CalculateAllChambersCore(AfterCalculation::AsResultsFormOpens);
    EXPECT_EQ(r.status, Status::Stopped);
    EXPECT_EQ(r.chamber, 1);
    EXPECT_EQ(r.cause, CalculationResult::Cause::BadValue);
    EXPECT_EQ(r.field, QStringLiteral("SpaceLength"));
    EXPECT_TRUE(r.message.contains(kHourlyLoadName)) << r.message.toStdString();
    for (int k = 0; k < names.size(); ++k)
        EXPECT_EQ(file(names[k]), before[k]) << names[k].toStdString();

    // The run before stopped without writing, so this one works on the same input. The sole
    // difference between the two is whether the form's pass is included.
    const CalculationResult left = CalculateAllChambersCore(AfterCalculation::LeftToResultsForm);
    EXPECT_TRUE(left.ok) << left.message.toStdString();
    const ChamberRecord calculated = ReadChamber(1);
    // Confirms that the gain itself was within bounds, so the stop above came from the hourly
    // load.
    EXPECT_TRUE(IsPrintableLoad(calculated.WallHeatGain)) << calculated.WallHeatGain;
}

// The three outputs go in as one set: a failure on the last leaves the
// first two as they were, and nothing of the set behind.
TEST_F(MixedStudy, OutputsReplacedAsOneSet)
{
    State().DataChanged = kFalse;
    const QByteArray chambersBefore = file(QStringLiteral("DATARES.TMP"));
    const QByteArray packsBefore = file(QStringLiteral("PROSYSK.TMP"));
    // A folder standing where the results file belongs cannot be replaced by a file. The
    // calculation itself succeeds, so the failure comes at the writing, which is why the status is
    // WriteFailed and not Stopped.
    ASSERT_TRUE(QDir().mkdir(dir.file(kResultsFileName)));
    const CalculationResult r = CalculateAllChambersCore();
    EXPECT_EQ(r.status, Status::WriteFailed);
    EXPECT_EQ(r.cause, CalculationResult::Cause::Write);
    EXPECT_TRUE(r.message.contains(QStringLiteral("\"RESULTS.@@@\""))) << r.message.toStdString();
    EXPECT_EQ(file(QStringLiteral("DATARES.TMP")), chambersBefore);
    EXPECT_EQ(file(QStringLiteral("PROSYSK.TMP")), packsBefore);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_EQ(State().LoadsCalculated, kFalse);
    // Hidden files are listed too, so a leftover whose name begins with a dot is also seen.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left)
        EXPECT_FALSE(name.endsWith(QLatin1Char('~')) || name == kCalculationSetFileName)
            << name.toStdString();

    // Once the folder is gone the same study calculates.
    ASSERT_TRUE(QDir().rmdir(dir.file(kResultsFileName)));
    // rmdir removes a folder only when it is empty, so its success also shows that nothing was
    // written inside.
    EXPECT_TRUE(CalculateAllChambersCore().ok);
    EXPECT_EQ(file(kResultsFileName).size(), 3 * kResultsRecordLength);
}

// A calculation killed at any step of its writes (each in turn) leaves, once
// the set is recovered (as the next calculation does first), the three
// outputs all as they were or all as an uninterrupted calculation writes
// them, and nothing of the set's own.
TEST(CalculateAll, KilledAnywhereLeavesOldOrNewWhole)
{
    const QStringList outputs{kChamberFileName, kPackagingFileName, kResultsFileName};
    test::TestProgramFolder study;
    // A thousand chambers against the ten of the study below: the two results files differ in
    // length, so old and new can be told apart in that output as well.
    calctest::WriteGeneratedStudy(study.path(), 1000);
    // The old results are a calculation of a smaller study, so every output
    // tells old from new.
    {
        // CalculateAllChambersCore takes no folder, so this one has to be the current program
        // folder while the calculation runs. Its results are copied to the large study before it
        // goes out of scope.
        test::TestProgramFolder small;
        calctest::WriteGeneratedStudy(small.path(), 10);
        ResetState();
        ASSERT_TRUE(CalculateAllChambersCore().ok);
        study.writeFile(kResultsFileName, small.readFile(kResultsFileName));
    }
    ResetState();
    QList<QByteArray> oldBytes;
    for (const QString &n : outputs)
        oldBytes.append(study.readFile(n));
    // As kv-calc calculates, in a process of its own, killed at its `n`th
    // file step (never, when 0); the outputs once the set is recovered.
    const auto calculateKilledAt = [&](int n, test::StepKill *k) {
        // Each run gets a fresh copy of the study, since a killed run leaves its folder changed.
        // The listing does not ask for hidden files, so those of the study are not carried over.
        test::TestProgramFolder run;
        for (const QString &name : QDir(study.path()).entryList(QDir::Files))
            run.writeFile(name, study.readFile(name));
        *k = test::KillAtStep(
            n, [] { return CalculateAllChambersCore(AfterCalculation::AsResultsFormOpens).ok; });
        // Recovery runs here, in the surviving process, on whatever the killed one left. The
        // outputs are read only after it, because before it they may be a mixture.
        EXPECT_TRUE(RecoverCalculationOutputs());
        for (const QString &name : QDir(run.path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.endsWith(QLatin1Char('~')) || name == kCalculationSetFileName)
                << name.toStdString();
        QList<QByteArray> now;
        for (const QString &name : outputs)
            now.append(run.readFile(name));
        return now;
    };
    test::StepKill k;
    // Step 0 means no kill, so this is the reference for a calculation that ran to its end.
    const QList<QByteArray> newBytes = calculateKilledAt(0, &k);
    ASSERT_FALSE(k.killed);
    // If old and new were the same, the check in the loop below would hold for any outcome.
    ASSERT_NE(newBytes, oldBytes);
    int killed = 0;
    // The kill comes one step later in each turn. The first run that finishes has fewer steps than
    // n, so there is no later point to try and the loop ends. The limit of 500 stops a loop that
    // would not get there.
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 500) << "the calculation never ends";
        const QList<QByteArray> now = calculateKilledAt(n, &k);
        SCOPED_TRACE(k.step);
        // The three outputs are compared as one list, so a mixture such as new chambers with old
        // results equals neither side.
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "killed at step " << n;
        if (!k.killed)
            break;
        ++killed;
    }
    // Guards against kills that do not happen: the first run would then finish, and the loop would
    // end with nothing tested.
    EXPECT_GT(killed, 10);
    ResetState();
}

TEST_F(MixedStudy, WhatAChamberDoesNotUseIsNotRequired)
{
    // The forced k of the pre-chamber needs no catalogue; a chamber without
    // insulation needs no insulation entry.
    ChamberRecord fruit = chambers[0];
    fruit.Insulation = QStringLiteral("NONE");
    // "NONE" is in no catalogue, so looking it up would stop the calculation. A thickness of 0 has
    // to be enough to skip it.
    fruit.InsulMM = 0;
    chambers[0] = fruit;
    calctest::WriteChambers(chambers);
    ASSERT_TRUE(CalculateAllChambersCore().ok);
    // Without the insulation its share of 2.0 drops out of the sum: 1 / 0.392857 is about 2.5455.
    const float k = static_cast<float>(1.0 / static_cast<float>(1.0 / 7 + 0.05 + 0.2));
    EXPECT_EQ(ReadChamber(1).Kappa, k);
}

// The products editor renumbers the catalogue when it deletes a product,
// while a stored chamber keeps the number of its product from before: each
// chamber keeps its product by name (the stored number stays as it is). A
// study of the Greek edition names its products as "PRODUCTS_GR.PRD" does,
// whose places hold only while "PRODUCTS.PRD" keeps them.
TEST_F(MixedStudy, ChambersKeepTheirProductsByName)
{
    using calctest::Product;
    const ProductRecord apples = Product(1, QStringLiteral("APPLES"), -1, 0.9f, 0.45f, 67, 0.5f);
    const ProductRecord beef = Product(2, QStringLiteral("BEEF"), -2, 0.8f, 0.4f, 60, 0);
    const ProductRecord pre =
        Product(3, QStringLiteral("PRE-CHAMBER"), kProductNotGiven, kProductNotGiven,
                kProductNotGiven, kProductNotGiven, kProductNotGiven);
    // In one case this stands second in the catalogue, where the freezer's stored number 2 would
    // pick it in place of beef.
    const ProductRecord apricots =
        Product(1, QStringLiteral("APRICOTS"), -1, 0.88f, 0.46f, 68, 0.6f);
    // Works on a copy and changes just name and category. The constants stay equal, and they are
    // what ties a Greek entry to the product at the same place in "PRODUCTS.PRD".
    const auto greek = [](ProductRecord p, const char *name) {
        p.ProdName = QString::fromUtf8(name);
        p.Category = QStringLiteral("Φρούτα");
        return p;
    };
    // A Greek name leads to its place in this list, and the product at the same place in
    // "PRODUCTS.PRD" is used if its constants agree. "ΜΗΛΑ" is first here, so it stands for
    // "APPLES" as long as that is first there.
    const QList<ProductRecord> greekSamePlaces{greek(apples, "ΜΗΛΑ"), greek(beef, "ΒΟΔΙΝΟ"),
                                               greek(pre, "PRE-CHAMBER")};
    const QStringList english{QStringLiteral("APPLES"), QStringLiteral("BEEF"),
                              QStringLiteral("PRE-CHAMBER")};
    const QStringList greekNames{QStringLiteral("ΜΗΛΑ"), QStringLiteral("ΒΟΔΙΝΟ"),
                                 QStringLiteral("PRE-CHAMBER")};

    ASSERT_TRUE(CalculateAllChambersCore().ok);
    // The figures of the undisturbed study. The cases that calculate have to reach the same ones
    // whatever the stored numbers and names are.
    QList<ChamberRecord> want;
    for (int i = 1; i <= 3; ++i)
        want.append(ReadChamber(i));
    const QByteArray wantPacks = file(kPackagingFileName);
    const QByteArray wantResults = file(kResultsFileName);

    const struct
    {
        const char *what;
        QList<ProductRecord> current;
        QList<ProductRecord> greek; // empty: no "PRODUCTS_GR.PRD"
        QList<int16_t> numbers;     // stored
        QStringList names;          // stored
        int stopsAt;                // 0: calculates
        QStringList told;
    } cases[] = {
        {"a product deleted before them", {apples, beef, pre}, {}, {2, 3, 4}, english, 0, {}},
        {"the catalogue in another order",
         {pre, apricots, beef, apples},
         {},
         {1, 2, 3},
         english,
         0,
         {}},
        {"Greek names at the same places",
         {apples, beef, pre},
         greekSamePlaces,
         {1, 2, 3},
         greekNames,
         0,
         {}},
        {"Greek names whose numbers moved",
         {apples, beef, pre},
         greekSamePlaces,
         {3, 1, 2},
         greekNames,
         0,
         {}},
        // The stop says what stands at the Greek product's place instead.
        {"a Greek name whose place moved in this catalogue",
         {beef, pre, apples},
         greekSamePlaces,
         {1, 2, 3},
         greekNames,
         1,
         {QStringLiteral("ΜΗΛΑ"), QStringLiteral("PRODUCTS_GR.PRD"), QStringLiteral("\"BEEF\""),
          QStringLiteral("FREEZING POINT DIFFERS")}},
        {"a Greek name whose product was changed at its place",
         {apples,
          [&] {
              // A latent heat of 61 against the 60 of the Greek catalogue is enough for place 2 to
              // be refused. The other constants still agree, so the message has to name this one.
              ProductRecord b = beef;
              b.LatentHeat = 61;
              return b;
          }(),
          pre},
         greekSamePlaces,
         {1, 2, 3},
         greekNames,
         2,
         {QStringLiteral("ΒΟΔΙΝΟ"), QStringLiteral("RECORD No 2"), QStringLiteral("\"BEEF\""),
          QStringLiteral("LATENT HEAT DIFFERS")}},
        {"a Greek name past the end of this catalogue",
         {apples},
         greekSamePlaces,
         {1, 2, 1},
         {QStringLiteral("ΜΗΛΑ"), QStringLiteral("ΒΟΔΙΝΟ"), QStringLiteral("APPLES")},
         2,
         {QStringLiteral("ΒΟΔΙΝΟ"), QStringLiteral("HOLDS ONLY 1 PRODUCTS")}},
        {"a name in neither catalogue",
         {apples, beef, pre},
         greekSamePlaces,
         {1, 2, 3},
         {QStringLiteral("APPLES"), QStringLiteral("AVOCADOS"), QStringLiteral("PRE-CHAMBER")},
         2,
         {QStringLiteral("CHAMBER 2"), QStringLiteral("AVOCADOS")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<ProductRecord> current = c.current;
        // Numbers follow the place in the list, as they do after the editor has renumbered. The
        // numbers the records were built with do not matter, so a case can put them in another
        // order.
        for (int k = 0; k < current.size(); ++k)
            current[k].RecordNumber = static_cast<int16_t>(k + 1);
        ASSERT_TRUE(ProductsCatalogue(dir.file(QStringLiteral("PRODUCTS.PRD"))).writeAll(current));
        // A case without Greek names must not find the Greek catalogue of the case before it.
        QFile::remove(dir.file(QStringLiteral("PRODUCTS_GR.PRD")));
        if (!c.greek.isEmpty()) {
            // The names are written in the Greek Windows code page, so the calculation also has to
            // read them back from it.
            ASSERT_TRUE(ProductsCatalogue(dir.file(QStringLiteral("PRODUCTS_GR.PRD")),
                                          QStringLiteral("WINDOWS-1253"))
                            .writeAll(c.greek));
        }
        // Starts from the records without gains, so that figures matching the reference come from
        // this turn's run and are not left over from an earlier one.
        QList<ChamberRecord> stored = chambers;
        for (int i = 0; i < 3; ++i) {
            stored[i].ProdRecNo = c.numbers[i];
            stored[i].ProdName = c.names[i];
        }
        calctest::WriteChambers(stored);
        calctest::WritePackaging(packs);
        // The first run and the earlier cases leave results behind. They have to go, since a stop
        // is checked below by the absence of this file.
        QFile::remove(dir.file(kResultsFileName));
        const QByteArray chambersBefore = file(kChamberFileName);

        const CalculationResult r = CalculateAllChambersCore();
        if (c.stopsAt != 0) {
            EXPECT_EQ(r.status, Status::Stopped);
            EXPECT_EQ(r.cause, CalculationResult::Cause::Product);
            EXPECT_EQ(r.chamber, c.stopsAt);
            for (const QString &word : c.told)
                EXPECT_TRUE(r.message.contains(word)) << r.message.toStdString();
            EXPECT_EQ(file(kChamberFileName), chambersBefore);
            EXPECT_FALSE(QFile::exists(dir.file(kResultsFileName)));
            continue;
        }
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        for (int i = 0; i < 3; ++i) {
            const ChamberRecord got = ReadChamber(i + 1);
            // The heat equals that of the reference run only when the name has led to the right
            // product.
            EXPECT_EQ(got.ProHeatGain, want[i].ProHeatGain) << "chamber " << i + 1;
            // Number and name stay as stored: finding the product under another number does not
            // correct the record.
            EXPECT_EQ(got.ProdRecNo, c.numbers[i]) << "chamber " << i + 1;
            EXPECT_EQ(got.ProdName, c.names[i]) << "chamber " << i + 1;
        }
        EXPECT_EQ(file(kPackagingFileName), wantPacks);
        // Equal to the byte, so a product found by its name leaves no trace in the results either.
        EXPECT_EQ(file(kResultsFileName), wantResults);
    }
}

// The command-line driver over the same program folder.
TEST_F(MixedStudy, DriverRunsTheCalculation)
{
    // The built program is looked for beside the shipped folder. Where it has not been built, the
    // test is skipped and does not fail.
    const QString exe = test::ShippedFolder() + QStringLiteral("/../tools-bin/kv-calc");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "kv-calc not built";
    QProcess p;
    // The driver runs in a process of its own, so State() here learns nothing of it. What it did
    // is read from its exit status, its error output and the files.
    p.start(exe, {dir.path()});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(file(kResultsFileName).size(), 3 * 159);
    EXPECT_NE(ReadChamber(1).WallHeatGain, 0.0);

    // An unknown wall for chamber 2 stops the calculation. The driver then has to exit with 1 and
    // pass the message, with the name of the wall, to its error output.
    chambers[1].WallKind = QStringLiteral("MARBLE");
    calctest::WriteChambers(chambers);
    p.start(exe, {dir.path()});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("MARBLE")));

    p.start(exe, {dir.file(QStringLiteral("NO-SUCH-FOLDER"))});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_NE(p.exitCode(), 0);
}

// kv-calc takes the main program's folder lock for its run: while a main
// program (of any user) holds the folder, it is refused, naming the holder,
// and writes nothing; once that one is gone it runs.
TEST_F(MixedStudy, DriverIsRefusedWhileAMainProgramHoldsTheFolder)
{
    const QString exe = test::ShippedFolder() + QStringLiteral("/../tools-bin/kv-calc");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "kv-calc not built";
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const QByteArray chambersBefore = file(QStringLiteral("DATARES.TMP"));
    QProcess p;
    {
        // The lock is held by a separate process under another user, which is why the folder was
        // opened to everyone above. The inner block limits how long the holder exists.
        test::LockHolder main(MainProgramLockName(), dir.path(), test::OtherUser());
        ASSERT_TRUE(main.held());
        p.start(exe, {dir.path()});
        ASSERT_TRUE(p.waitForFinished(-1));
        // Status 4 is for a main program that is running. It differs from the 1 of a calculation
        // that stopped and from the 5 of a lock that cannot be taken.
        EXPECT_EQ(p.exitCode(), 4);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("a main program is running on ") + dir.path()))
            << err.toStdString();
        // The holder's process number is expected only on systems that have this file, which lists
        // the locks of running processes.
        if (QFileInfo::exists(QStringLiteral("/proc/locks"))) {
            EXPECT_TRUE(err.contains(QStringLiteral("process %1").arg(main.pid())))
                << err.toStdString();
        }
        EXPECT_EQ(file(QStringLiteral("DATARES.TMP")), chambersBefore);
        EXPECT_FALSE(QFileInfo::exists(dir.file(kResultsFileName)));
        main.kill();
    }
    p.start(exe, {dir.path()});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// A folder lock that cannot be taken (a link in the lock file's place,
// which is never followed; a FIFO, which is no lock file, as the folder's
// own lock refuses it) is not a main program running: kv-calc tells it
// apart by its own exit status, names the lock file, and writes nothing.
TEST_F(MixedStudy, DriverTellsALockThatCannotBeTakenByItsOwnStatus)
{
    const QString exe = test::ShippedFolder() + QStringLiteral("/../tools-bin/kv-calc");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "kv-calc not built";
    const QString lockFile = LockFilePath(dir.path(), MainProgramLockName());
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        // Clears what stands at this name, which in the second turn is the link of the first.
        // Neither mkfifo nor link replaces a name that exists.
        QFile::remove(lockFile);
        // A separate folder for the link to point into. The file it names there does not exist, so
        // following the link could not find a lock.
        QTemporaryDir elsewhere;
        if (fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("lock")), lockFile));
        const QByteArray chambersBefore = file(QStringLiteral("DATARES.TMP"));
        QProcess p;
        p.start(exe, {dir.path()});
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 5);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("KELVARA_MAIN.lock cannot be opened")))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("nothing calculated"))) << err.toStdString();
        EXPECT_EQ(file(QStringLiteral("DATARES.TMP")), chambersBefore);
        EXPECT_FALSE(QFileInfo::exists(dir.file(kResultsFileName)));
    }
    // The loop clears the name only at the start of a turn, so the FIFO of the last turn is still
    // there.
    QFile::remove(lockFile);
}

// The folder's own lock file a link: kv-calc says what stands in its way,
// as a calculation that cannot begin, not as one left unfinished.
TEST_F(MixedStudy, DriverTellsAFolderLockThatIsALinkAsSuch)
{
    const QString exe = test::ShippedFolder() + QStringLiteral("/../tools-bin/kv-calc");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "kv-calc not built";
    // The link leads to a file that does not exist. The last check of this test makes sure that it
    // was not created through the link.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("lock")),
                            dir.file(QStringLiteral(".kvfolder.lock"))));
    const QByteArray chambersBefore = file(QStringLiteral("DATARES.TMP"));
    QProcess p;
    p.start(exe, {dir.path()});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_NE(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("THE CALCULATION CANNOT BEGIN"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("EARLIER CALCULATION"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("remove the link"))) << err.toStdString();
    // This is the system's own text for an open that refuses to follow a link. It would tell the
    // user nothing useful, so the message has to say what to remove.
    EXPECT_FALSE(err.contains(QStringLiteral("Too many levels"))) << err.toStdString();
    EXPECT_EQ(file(QStringLiteral("DATARES.TMP")), chambersBefore);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("lock"))));
}

// Every program's start finishes or undoes a calculation a kill interrupted.
TEST(CalculateAll, EveryStartKnowsTheCalculationsJournal)
{
    // Not passed on, but CalculationSetPath takes no folder, so a program folder has to be in
    // place when it is called.
    test::TestProgramFolder dir;
    EXPECT_TRUE(test::SweptByEveryStart(CalculationSetPath()));
}

// kv-calc's start clears what killed programs (any of them) left in the
// program, studies and reports folders and the scratch folders.
TEST_F(MixedStudy, DriverClearsWhatKilledProgramsLeftEverywhere)
{
    const QString exe = test::ShippedFolder() + QStringLiteral("/../tools-bin/kv-calc");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "kv-calc not built";
    // The remains are put in place before the driver starts and looked for after it has ended. The
    // driver must still finish its calculation with status 0.
    test::Leftovers left(dir.path());
    QProcess p;
    p.start(exe, {dir.path()});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    left.expectSwept();
}

// Chambers are calculated while their records are written, a few hundred at
// a time; a stop in a later piece leaves every file as it was, and the stop
// told is the first of the earliest step, whatever piece it is in.
TEST(CalculateAll, StopsInLaterPiecesAsInTheFirst)
{
    using C = CalculationResult::Cause;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Spoil
    {
        int chamber;
        std::function<void(ChamberRecord &)> change;
    };
    const auto unknownWall = [](ChamberRecord &c) {
        c.WallKind = QStringLiteral("MARBLE");
        c.WallCM = 20;
    };
    // The order of the steps counts before the order of the chambers: values are checked before
    // walls are looked up, and walls before products. So the bad height of chamber 500 is told
    // before the wall of chamber 10, and the wall of chamber 450 before the product number of
    // chamber 20.
    const struct
    {
        const char *what;
        std::vector<Spoil> spoils;
        int chamber;
        C cause;
    } cases[] = {
        {"a wall in the second piece", {{400, unknownWall}}, 400, C::Wall},
        {"a value that is no number after a wall",
         {{10, unknownWall}, {500, [=](ChamberRecord &c) { c.SpaceHeight = nan; }}},
         500,
         C::BadValue},
        {"a wall after a product",
         {{20, [](ChamberRecord &c) { c.ProdRecNo = 999; }}, {450, unknownWall}},
         450,
         C::Wall},
    };
    for (const auto &c : cases) {
        test::TestProgramFolder dir;
        ResetState();
        ResetCommon();
        // With 600 chambers handled a few hundred at a time, chambers 400, 450 and 500 come after
        // the first piece.
        calctest::WriteGeneratedStudy(dir.path(), 600);
        for (const Spoil &sp : c.spoils) {
            ChamberRecord rec = ChamberWorkFile().read(sp.chamber);
            sp.change(rec);
            ASSERT_TRUE(ChamberWorkFile().write(sp.chamber, rec));
        }
        // The list of names is kept along with the bytes, so that a file added by the stopped run
        // would show as well as a changed one.
        const QStringList names = QDir(dir.path()).entryList(QDir::Files);
        QList<QByteArray> before;
        for (const QString &n : names)
            before.append(dir.readFile(n));

        const CalculationResult r = CalculateAllChambersCore();
        EXPECT_EQ(r.status, Status::Stopped) << c.what;
        EXPECT_EQ(r.chamber, c.chamber) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(r.cause, c.cause) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), names) << c.what;
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(dir.readFile(names[i]), before[i])
                << c.what << ": " << names[i].toStdString();
        // These tests have no fixture to put the state back, so they do it themselves.
        ResetState();
    }
}

TEST(CalculateAll, NoStudyNothingDone)
{
    test::TestProgramFolder dir;
    ResetState();
    CalculationResult r = CalculateAllChambersCore();
    EXPECT_EQ(r.status, CalculationResult::Status::NoStudy);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.isEmpty());
    // A chamber file without a single byte counts as no study, just like a missing one. Neither is
    // an error, so no message is expected.
    dir.writeFile(QStringLiteral("DATARES.TMP"), QByteArray());
    r = CalculateAllChambersCore();
    EXPECT_EQ(r.status, CalculationResult::Status::NoStudy);
    EXPECT_FALSE(QFile::exists(dir.file(kResultsFileName)));
    EXPECT_EQ(State().LoadsCalculated, kFalse);
    ResetState();
}

} // namespace
} // namespace kv
