/*
 * Checks the heat a chamber gains through its walls and from people, lights and appliances, and
 * the lookup of the lambda values by name. The layers of a wall give its kappa; kappa, the outer
 * surface, the temperature difference and the fluctuation factor give the wall gain, which is
 * written into the chamber record. Many expected values repeat the arithmetic with its narrowing
 * to Single, because the comparisons are exact. The catalogue tests write small files into a test
 * folder and share the decimal signs held in the common state, which is reset around each of them.
 */
#include "common/common_state.h"
#include "common/number_text.h"
#include "main/calc/wall_heat_gain.h"
#include "tests/calc/calc_fixture.h"
#include "tests/support/test_folder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(WallKappa, LayersOfTheWall)
{
    struct Case
    {
        const char *what;
        float wallCM, wallLambda;
        bool panel;
        float insulMM, insulLambda;
        double r;
    };
    // The wall is given in cm and the insulation in mm: 10 cm at 0.5 adds 0.1 / 0.5 = 0.2, and 100
    // mm at 0.05 adds 0.1 / 0.05 = 2.0. The terms 1/7 and 1/20 are present in each case. A layer
    // with thickness and lambda 0 adds nothing, so it must not reach the division.
    const Case cases[] = {
        {"wall and insulation", 10, 0.5f, false, 100, 0.05f, 1.0 / 7 + 1.0 / 20 + 0.2 + 2.0},
        {"no wall layer", 0, 0, false, 100, 0.05f, 1.0 / 7 + 1.0 / 20 + 2.0},
        {"a panel has no wall layer", 10, 0.5f, true, 100, 0.05f, 1.0 / 7 + 1.0 / 20 + 2.0},
        {"no insulation", 20, 1.2f, false, 0, 0, 1.0 / 7 + 1.0 / 20 + 0.2 / 1.2},
    };
    for (const Case &c : cases) {
        // The sum is narrowed to a Single before the reciprocal is taken, and the reciprocal is
        // narrowed again.
        const float expected = static_cast<float>(1.0 / static_cast<float>(c.r));
        EXPECT_EQ(ComputedKappa(c.wallCM, c.wallLambda, c.panel, c.insulMM, c.insulLambda),
                  expected)
            << c.what;
    }
    EXPECT_TRUE(WallIsPanel(QStringLiteral("POLYURETHANE PANEL 10cm")));
    EXPECT_FALSE(WallIsPanel(QStringLiteral("Polyurethane panel")));
}

TEST(WallKappa, FluctuationFactor)
{
    struct Case
    {
        float fluct, factor;
    };
    // From 8 to 14 the factor falls by 0.05 per unit, with straight lines between: 8.5 gives 1.20
    // - 0.025 = 1.175. Outside that range it stays at the end values, so 0 gives 1.20 and 20 gives
    // 0.90.
    const Case cases[] = {
        {8, 1.20f},  {9, 1.15f},     {10, 1.10f},     {11, 1.05f},    {12, 1.00f},
        {13, 0.95f}, {14, 0.90f},    {15, 0.90f},     {5, 1.20f},     {0, 1.20f},
        {20, 0.90f}, {8.5f, 1.175f}, {12.5f, 0.975f}, {14.5f, 0.90f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(FluctuationFactor(c.fluct), c.factor) << c.fluct;
    // Whole values must give the very Single of the literal, which the looser comparison in the
    // loop would not show.
    EXPECT_EQ(FluctuationFactor(8), 1.2f);
    EXPECT_EQ(FluctuationFactor(13), 0.95f);
}

TEST(WallHeatGain, ForcedKappaExample)
{
    ChamberRecord rec = calctest::PlainChamber(1);
    ApplyWallHeatGain(rec, {0.25f, 30.0f});
    EXPECT_EQ(rec.Kappa, 0.25f);
    // The volume comes from the inner sizes, 10 * 8 * 4, while the gain uses the outer ones.
    EXPECT_EQ(rec.SpaceVolume, 320.0f);
    // Outer sizes kept as Singles, computed in double.
    const float lo = static_cast<float>(10.0 + 2.0 * (10.0 / 100.0 + 100.0 / 1000.0));
    const float wo = static_cast<float>(8.0 + 2.0 * (10.0 / 100.0 + 100.0 / 1000.0));
    // The height grows by a fixed 2 * (0.15 + 0.05), whatever the wall and insulation thicknesses
    // are; only length and width follow those.
    const float ho = static_cast<float>(4.0 + 2.0 * (0.15 + 0.05));
    EXPECT_FLOAT_EQ(lo, 10.4f);
    EXPECT_FLOAT_EQ(wo, 8.4f);
    EXPECT_FLOAT_EQ(ho, 4.4f);
    // Side walls and the two horizontal faces are summed apart, as the exact comparison needs the
    // same grouping. The surfaces are 91.52 + 73.92 + 174.72 = 340.16, times 0.25 * 30 * 24 about
    // 61229. The closing 1.0 is the fluctuation factor.
    const double a = (2.0 * lo * ho + 2.0 * wo * ho) * 0.25 * 30.0;
    const double b = 2.0 * lo * wo * 0.25 * 30.0;
    EXPECT_EQ(rec.WallHeatGain, (a + b) * 24.0 * 1.0);
    EXPECT_NEAR(rec.WallHeatGain, (2 * 10.4 * 4.4 + 2 * 8.4 * 4.4 + 2 * 10.4 * 8.4) * 7.5 * 24,
                0.5);
}

TEST(WallHeatGain, PanelStillEnlargesTheOuterSize)
{
    ChamberRecord panel = calctest::PlainChamber(1);
    panel.WallKind = QStringLiteral("POLYURETHANE PANEL");
    panel.InsulMM = 0;
    ApplyWallHeatGain(panel, {0.3f, 30.0f});
    // The 10 cm of wall still count in the outer size, 10 + 2 * 0.1 = 10.2, although a panel's
    // wall layer is left out of its kappa. The height stays 4.4 even without insulation.
    const double lo = 10.2f, wo = 8.2f, ho = 4.4f;
    const double expected =
        ((2 * lo * ho + 2 * wo * ho) * 0.3f * 30 + 2 * lo * wo * 0.3f * 30) * 24;
    EXPECT_NEAR(panel.WallHeatGain, expected, 1e-6 * expected);
}

TEST(WallHeatGain, ColderOutsideGivesANegativeGainAndFactorApplies)
{
    ChamberRecord rec = calctest::PlainChamber(1);
    rec.SpaceTemp = 10;
    rec.Fluctuat = 8;
    ApplyWallHeatGain(rec, {0.25f, 5.0f});
    ChamberRecord ref = calctest::PlainChamber(1);
    ref.SpaceTemp = 10;
    ApplyWallHeatGain(ref, {0.25f, 5.0f});
    EXPECT_LT(rec.WallHeatGain, 0);
    // The difference is 5 - 10 = -5, and the factor multiplies the signed gain, so 1.2 makes it
    // more negative.
    EXPECT_DOUBLE_EQ(rec.WallHeatGain, ref.WallHeatGain * static_cast<double>(1.2f));
}

TEST(PLEHeatGain, PeopleLightsAppliances)
{
    struct Case
    {
        const char *what;
        int16_t people;
        float sensible, latent, peopleTime;
        float light, lightTime, appl, applTime;
        double expected;
    };
    // A per-person value of 0 stands for the default, 120 sensible and 180 latent: 2 people * 300
    // * 8 hours = 4800. Lights and appliances are multiplied by 0.86 and 1.1: 1000 * 0.86 * 1.1 *
    // 10 = 9460.
    const Case cases[] = {
        {"defaults per person", 2, 0, 0, 8, 0, 0, 0, 0, 4800},
        {"own per-person values", 3, 100, 100, 4, 0, 0, 0, 0, 2400},
        {"lights", 0, 0, 0, 0, 1000, 10, 0, 0, 9460},
        {"appliances", 0, 0, 0, 0, 0, 0, 500, 2, 946},
        {"all three", 1, 0, 0, 1, 1000, 10, 500, 2, 300 + 9460 + 946},
    };
    for (const Case &c : cases) {
        ChamberRecord rec = calctest::PlainChamber(1);
        rec.People = c.people;
        rec.SensiblePerPerson = c.sensible;
        rec.LatentPerPerson = c.latent;
        rec.PeopleTime = c.peopleTime;
        rec.Light = c.light;
        rec.LightTime = c.lightTime;
        rec.Appliances = c.appl;
        rec.AppliTime = c.applTime;
        ApplyPLEHeatGain(rec);
        EXPECT_DOUBLE_EQ(rec.PLEHeatGain, c.expected) << c.what;
        // The defaults are written back into the record, even in the rows with no people.
        EXPECT_EQ(rec.SensiblePerPerson, c.sensible == 0 ? 120.0f : c.sensible) << c.what;
        EXPECT_EQ(rec.LatentPerPerson, c.latent == 0 ? 180.0f : c.latent) << c.what;
    }
}

TEST(PLEHeatGain, EachTermIsASingle)
{
    ChamberRecord rec = calctest::PlainChamber(1);
    rec.Light = 333.3f;
    rec.LightTime = 7.7f;
    rec.Appliances = 123.4f;
    rec.AppliTime = 3.3f;
    ApplyPLEHeatGain(rec);
    // Each term is narrowed by itself and the sum is then made in double; narrowing the sum
    // instead could give another value.
    const float lights = static_cast<float>(double(333.3f) * 0.86 * 1.1 * double(7.7f));
    const float appl = static_cast<float>(double(123.4f) * 0.86 * 1.1 * double(3.3f));
    EXPECT_EQ(rec.PLEHeatGain, double(lights) + double(appl));
}

// GetWallValue and GetInsulationValue take only a name, so the files must be in place before a
// lookup. One name is padded and some lambdas use a comma, to exercise trimming and the locale's
// signs.
class CatalogueLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCommon();
        ASSERT_TRUE(WriteWallCatalogue(
            dir.file(QStringLiteral("WALLS.CMB")),
            {{QStringLiteral("BRICK"), QStringLiteral("10"), QStringLiteral("0.5")},
             {QStringLiteral("  STONE  "), QStringLiteral("20"), QStringLiteral("0,8")},
             {QStringLiteral("EMPTY"), QStringLiteral("20"), QString()},
             {QStringLiteral("LAST"), QStringLiteral("20"), QStringLiteral("1.7")}}));
        ASSERT_TRUE(
            WriteInsulationCatalogue(dir.file(QStringLiteral("INSUL.CMB")),
                                     {{QStringLiteral("CORK"), QStringLiteral("0,05")},
                                      {QStringLiteral("POLYSTYRENE"), QStringLiteral("0.03")}}));
    }
    void TearDown() override { ResetCommon(); }
    test::TestProgramFolder dir;
};

TEST_F(CatalogueLookup, NamesTrimmedAndExact)
{
    EXPECT_EQ(GetWallValue(QStringLiteral("BRICK")), 0.5f);
    EXPECT_EQ(GetWallValue(QStringLiteral("BRICK     ")), 0.5f);
    EXPECT_EQ(GetInsulationValue(QStringLiteral("POLYSTYRENE")), 0.03f);
    const LambdaCatalogue walls = LambdaCatalogue::Walls(dir.file(QStringLiteral("WALLS.CMB")));
    EXPECT_EQ(walls.lookup(QStringLiteral("brick")).Problem, LambdaProblem::NameMissing);
    // A missing name never takes the last entry's value.
    EXPECT_EQ(GetWallValue(QStringLiteral("MARBLE")), 0.0f);
    // An entry without a lambda is told apart from a name that is not there, though both leave no
    // usable value.
    EXPECT_EQ(walls.lookup(QStringLiteral("EMPTY")).Problem, LambdaProblem::Zero);
    const LambdaCatalogue none = LambdaCatalogue::Walls(dir.file(QStringLiteral("NONE.CMB")));
    EXPECT_EQ(none.lookup(QStringLiteral("BRICK")).Problem, LambdaProblem::FileMissing);
    EXPECT_TRUE(none.readError().isEmpty());
    // A folder of that name is no empty catalogue.
    ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("FOLDER.CMB"))));
    const LambdaCatalogue folder =
        LambdaCatalogue::Insulations(dir.file(QStringLiteral("FOLDER.CMB")));
    EXPECT_EQ(folder.lookup(QStringLiteral("CORK")).Problem, LambdaProblem::FileUnreadable);
    EXPECT_TRUE(folder.readError().contains(QStringLiteral("folder")));
}

TEST_F(CatalogueLookup, CommaLambdaReadWithTheLocaleSigns)
{
    Common().DecimalSign = ',';
    Common().ThousandsSign = '.';
    // The locale's signs have to be set before the point is forced, since the lookup still needs
    // them to read "0,05". The "." is the thousands sign here, yet "0.03" must stay 0.03: dropped
    // as a grouping sign, it would leave 3.
    SetPointDecimalSign();
    // Inside the calculation the forced "." does not hide the locale's ",".
    EXPECT_FLOAT_EQ(GetInsulationValue(QStringLiteral("CORK")), 0.05f);
    EXPECT_FLOAT_EQ(GetWallValue(QStringLiteral("STONE")), 0.8f);
    EXPECT_EQ(GetInsulationValue(QStringLiteral("POLYSTYRENE")), 0.03f);
    RestoreDecimalSign();
}

TEST_F(CatalogueLookup, PointLocaleReadsOnlyPointTexts)
{
    SetPointDecimalSign();
    EXPECT_EQ(GetInsulationValue(QStringLiteral("POLYSTYRENE")), 0.03f);
    EXPECT_EQ(GetWallValue(QStringLiteral("LAST")), 1.7f);
    RestoreDecimalSign();
}

} // namespace
} // namespace kv
