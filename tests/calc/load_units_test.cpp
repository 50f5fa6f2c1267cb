#include "main/calc/load_units.h"
#include "main/state/program_state.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(LoadUnits, TheThreeFactorSets)
{
    struct Case
    {
        LoadUnit unit;
        double exact, rounded, more24;
    };
    const double v = 86000.0;
    const Case cases[] = {
        {LoadUnit::KcalH, v, v, v},
        {LoadUnit::Watts, v / 0.859855496600078, v / 0.86, v / 859.8554965 * 1000},
        {LoadUnit::Kw, v / 859.855496600078, v / 860, v / 859.8554965},
        {LoadUnit::RT, v * 3.970929956 / 12000, v / 3000, v},
        {LoadUnit::BtuH, v * 3.970929956, v * 4, v * 3.968},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(ToUnitExact(v, c.unit), c.exact) << UnitWord(c.unit).toStdString();
        EXPECT_DOUBLE_EQ(ToUnitRounded(v, c.unit), c.rounded) << UnitWord(c.unit).toStdString();
        EXPECT_DOUBLE_EQ(ToUnitMoreThan24(v, c.unit), c.more24) << UnitWord(c.unit).toStdString();
    }
    EXPECT_NEAR(ToUnitExact(1000, LoadUnit::Watts), 1162.99, 0.01);
}

TEST(LoadUnits, BackToWattsByTheRoundedSet)
{
    struct Case
    {
        UnitFlags flags;
        double shown, watts;
    };
    const int16_t t = kTrue;
    const Case cases[] = {
        {{t, 0, 0, 0, 0}, 860, 1000},
        {{0, t, 0, 0, 0}, 1234.56, 1234.56},
        {{0, 0, t, 0, 0}, 1.5, 1500},
        {{0, 0, 0, t, 0}, 1, 3000 / 0.86},
        {{0, 0, 0, 0, t}, 3440, 1000},
        {{0, 0, 0, 0, 0}, 77, 77},
        // Flags tested in the order kcal/h, kW, RT, Btu/h.
        {{0, t, t, 0, 0}, 2, 2000},
        {{0, 0, 0, t, t}, 1, 3000 / 0.86},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(WattsFromShownValue(c.shown, c.flags), c.watts) << c.shown;
    // Shown in a unit and stored back, the rounded set gives the value again.
    for (LoadUnit u :
         {LoadUnit::KcalH, LoadUnit::Watts, LoadUnit::Kw, LoadUnit::RT, LoadUnit::BtuH})
        EXPECT_NEAR(WattsFromRounded(ToUnitRounded(860, u), u), 1000, 1e-9);
}

TEST(LoadUnits, DisplayUnitAndWords)
{
    const int16_t t = kTrue;
    EXPECT_EQ(DisplayUnit({0, 0, 0, 0, 0}), LoadUnit::KcalH);
    EXPECT_FALSE(AnyUnitFlag({0, 0, 0, 0, 0}));
    EXPECT_EQ(DisplayUnit({0, t, t, 0, 0}), LoadUnit::Watts);
    EXPECT_EQ(DisplayUnit({0, 0, 0, t, t}), LoadUnit::RT);
    EXPECT_EQ(DisplayUnit({t, 0, 0, 0, t}), LoadUnit::KcalH);
    const QStringList words{"Kcal/h", "Watts", "Kw", "RT", "Btu/h"};
    for (const QString &w : words) {
        LoadUnit u;
        ASSERT_TRUE(UnitFromWord(w, &u)) << w.toStdString();
        EXPECT_EQ(UnitWord(u), w);
    }
    LoadUnit u;
    EXPECT_FALSE(UnitFromWord(QStringLiteral("kw"), &u));

    ResetState();
    SetUnitFlags(LoadUnit::RT);
    const UnitFlags f = CurrentUnitFlags();
    EXPECT_EQ(f.RT, kTrue);
    EXPECT_EQ(f.Watts + f.KcalH + f.Kw + f.BtuH, 0);
    ResetState();
}

TEST(LoadUnits, Captions)
{
    struct Case
    {
        LoadUnit unit;
        const char *day, *hour, *changeDay, *changeHour;
    };
    const Case cases[] = {
        {LoadUnit::KcalH, "[Kcal/24h]", "[Kcal/h]", "[Kcal/24h]", "[Kcal/h]"},
        {LoadUnit::Watts, "[Watts.24h]", "[Watts]", "[Watts.24h]", "[Watts]"},
        {LoadUnit::Kw, "[Kw.24h]", "[Kw]", "[Kw.24h]", "[KW]"},
        {LoadUnit::RT, "[RT/24h]", "[RT]", "[RT.24h]", "[RT]"},
        {LoadUnit::BtuH, "[Btu/24h]", "[Btu/h]", "[Btu/24h]", "[Btu/h]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TotalsCaption24h(c.unit), QLatin1String(c.day));
        EXPECT_EQ(TotalsCaptionHourly(c.unit), QLatin1String(c.hour));
        EXPECT_EQ(UnitChangeCaption24h(c.unit), QLatin1String(c.changeDay));
        EXPECT_EQ(UnitChangeCaptionHourly(c.unit), QLatin1String(c.changeHour));
    }
}

} // namespace
} // namespace kv
