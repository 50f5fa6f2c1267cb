#include "main/calc/load_units.h"
#include "main/calc/printable_load.h"
#include "main/state/program_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kv {
namespace {

// Gains that every unit prints, and the hourly load made of them.
void SetPrintableGains(ChamberRecord &rec)
{
    rec.WallHeatGain = 1000;
    rec.AirHeatGain = 2000;
    rec.PLEHeatGain = 500;
    rec.ProHeatGain = 3000;
    rec.HourlyLoad = 400;
}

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

// A load is printable when every unit holds it in a Single: a load within a
// Single in kcal is not yet one in Btu/h (x 4 by the rounded factors).
TEST(PrintableLoad, EveryUnitHoldsItInASingle)
{
    const float most = std::numeric_limits<float>::max();
    const struct
    {
        double kcal;
        bool printable;
    } cases[] = {
        {0, true},
        {-86000, true},
        {8e37, true},
        {double(most) / 4, true},
        {double(most) / 3.9, false}, // a Single in kcal, not in Btu/h
        {1e38, false},
        {-1e38, false},
        {double(most), false},
        {1e39, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsPrintableLoad(c.kcal), c.printable) << c.kcal;
}

// Each load that cannot be printed is told by its own name, with the input
// of the largest magnitude of those it is made of.
TEST(PrintableLoad, EachLoadNamesTheLargestOfItsOwnInputs)
{
    const struct
    {
        const char *what;
        double ChamberRecord::*gain; // none: the packaging gain given
        float ChamberRecord::*input; // none: the packaging's weight
        const QString &load;
        const char *field;
    } cases[] = {
        {"walls", &ChamberRecord::WallHeatGain, &ChamberRecord::SpaceHeight, kWallsLoadName,
         "SpaceHeight"},
        {"infiltration", &ChamberRecord::AirHeatGain, &ChamberRecord::SpaceArea,
         kInfiltrationLoadName, "SpaceArea"},
        {"people, lights and appliances", &ChamberRecord::PLEHeatGain, &ChamberRecord::Appliances,
         kPeopleLoadName, "Appliances"},
        {"product", &ChamberRecord::ProHeatGain, &ChamberRecord::DailyKG, kProductLoadName,
         "DailyKG"},
        {"packaging", nullptr, nullptr, kPackagingLoadName, "Weight"},
    };
    for (const auto &c : cases) {
        ChamberRecord rec;
        rec.SpaceLength = 10;
        rec.SpaceWidth = 8;
        rec.SpaceHeight = 4;
        rec.SpaceArea = 80;
        rec.Kappa = 0.3f;
        rec.Appliances = 500;
        rec.DailyKG = 50;
        rec.WallHeatGain = 1000;
        rec.AirHeatGain = 2000;
        rec.PLEHeatGain = 500;
        rec.ProHeatGain = 3000;
        PackagingRecord pack{1, QStringLiteral("Wood"), 0.6, 100, 0};
        double packagingGain = 1500;
        if (c.gain) {
            rec.*c.gain = 1e39;
            rec.*c.input = 1e20f;
        } else {
            packagingGain = 1e39;
            pack.Weight = double(1e20f);
        }
        const std::optional<UnprintableLoad> bad =
            FirstUnprintableLoad(rec, std::nullopt, pack, packagingGain, false);
        ASSERT_TRUE(bad.has_value()) << c.what;
        EXPECT_EQ(bad->load, c.load) << c.what;
        EXPECT_EQ(bad->field, QLatin1String(c.field)) << c.what;
        EXPECT_EQ(bad->value, double(1e20f)) << c.what;
    }
}

// A load within kLoadPrintableInEveryUnit is taken as printable without a
// conversion: every unit, by every set of factors, holds it in a Single, and
// a unit whose factor would not is caught here.
TEST(PrintableLoad, TheBoundTakenWithoutAConversionFitsEveryUnit)
{
    const double most = std::numeric_limits<float>::max();
    for (const double kcal : {kLoadPrintableInEveryUnit, -kLoadPrintableInEveryUnit})
        for (const LoadUnit u :
             {LoadUnit::KcalH, LoadUnit::Watts, LoadUnit::Kw, LoadUnit::RT, LoadUnit::BtuH}) {
            EXPECT_LE(std::fabs(ToUnitExact(kcal, u)), most) << int(u);
            EXPECT_LE(std::fabs(ToUnitRounded(kcal, u)), most) << int(u);
            EXPECT_LE(std::fabs(ToUnitMoreThan24(kcal, u)), most) << int(u);
        }
    EXPECT_TRUE(IsPrintableLoad(kLoadPrintableInEveryUnit));
    EXPECT_TRUE(IsPrintableLoad(-kLoadPrintableInEveryUnit));
}

// The quick look that lets a chamber's loads through without a look at each
// takes every load FirstUnprintableLoad checks: each in turn beyond the
// bound, or not a number, leaves the chamber to the full check.
TEST(PrintableLoad, TheQuickLookTakesEveryLoadChecked)
{
    const auto chamber = [] {
        ChamberRecord rec;
        rec.SpaceTemp = 2;
        rec.ProdInsertTemp = 12;
        rec.CoolingTime = 24;
        SetPrintableGains(rec);
        return rec;
    };
    const PackagingRecord plain{1, QStringLiteral("Wood"), 0.6, 100, 0};
    const double beyond = 2 * kLoadPrintableInEveryUnit;
    const struct
    {
        const char *what;
        std::function<void(ChamberRecord &, PackagingRecord &, double &)> change;
        bool hourly;
        bool far;
    } cases[] = {
        {"every load small", [](ChamberRecord &, PackagingRecord &, double &) {}, true, true},
        {"walls", [&](ChamberRecord &r, PackagingRecord &, double &) { r.WallHeatGain = beyond; },
         false, false},
        {"infiltration",
         [&](ChamberRecord &r, PackagingRecord &, double &) { r.AirHeatGain = -beyond; }, false,
         false},
        {"people, lights and appliances",
         [&](ChamberRecord &r, PackagingRecord &, double &) { r.PLEHeatGain = beyond; }, false,
         false},
        {"product", [&](ChamberRecord &r, PackagingRecord &, double &) { r.ProHeatGain = beyond; },
         false, false},
        {"packaging given", [&](ChamberRecord &, PackagingRecord &, double &g) { g = beyond; },
         false, false},
        {"packaging printed",
         [&](ChamberRecord &, PackagingRecord &p, double &) { p.Weight = beyond; }, false, false},
        {"product not a number",
         [](ChamberRecord &r, PackagingRecord &, double &) {
             r.ProHeatGain = std::numeric_limits<double>::quiet_NaN();
         },
         false, false},
        {"hourly, asked",
         [&](ChamberRecord &r, PackagingRecord &, double &) { r.HourlyLoad = beyond; }, true,
         false},
        {"hourly, not asked",
         [&](ChamberRecord &r, PackagingRecord &, double &) { r.HourlyLoad = beyond; }, false,
         true},
    };
    for (const auto &c : cases) {
        ChamberRecord rec = chamber();
        PackagingRecord pack = plain;
        double packagingGain = 1500;
        c.change(rec, pack, packagingGain);
        EXPECT_EQ(LoadsFarWithinEveryUnit(rec, &pack, packagingGain, c.hourly), c.far) << c.what;
    }
    EXPECT_TRUE(LoadsFarWithinEveryUnit(chamber(), nullptr, 0, true));
}

// The hourly load is checked as the others are, not only as a Double: with
// every gain printable, the largest gain's input is named.
TEST(PrintableLoad, TheFirstLoadNoUnitCanPrintNamesItsInput)
{
    ChamberRecord rec;
    rec.SpaceLength = 10;
    rec.SpaceWidth = 8;
    rec.SpaceHeight = 4;
    rec.Kappa = 0.3f;
    rec.DailyKG = 5000;
    SetPrintableGains(rec);
    AirTempsRecord air;
    air.MeanTemp = 30;
    PackagingRecord pack{1, QStringLiteral("Wood"), 0.6, 100, 0};
    EXPECT_FALSE(FirstUnprintableLoad(rec, air, pack, 1500, true).has_value());

    rec.HourlyLoad = 1e39; // finite as a Double
    EXPECT_FALSE(FirstUnprintableLoad(rec, air, pack, 1500, false).has_value());
    std::optional<UnprintableLoad> bad = FirstUnprintableLoad(rec, air, pack, 1500, true);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->load, kHourlyLoadName);
    EXPECT_EQ(bad->field, QStringLiteral("DailyKG")); // of the product load, the largest

    rec.HourlyLoad = 400;
    air.ForcedKappa = 1e33f;
    rec.WallHeatGain = 3.36e39;
    bad = FirstUnprintableLoad(rec, air, pack, 1500, true);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->load, kWallsLoadName);
    EXPECT_EQ(bad->field, QStringLiteral("ForcedKappa"));
    EXPECT_TRUE(UnprintableLoadText(*bad).contains(QStringLiteral("< Forced < k > > 1")));

    // The packaging load the results report works out again.
    air.ForcedKappa = 0;
    rec.WallHeatGain = 1000;
    rec.CoolingTime = 6;
    rec.ProdInsertTemp = 25;
    pack.SpecificHeat = 1e37;
    bad = FirstUnprintableLoad(rec, air, pack, 0, true);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->load, kPackagingLoadName);
    EXPECT_EQ(bad->field, QStringLiteral("SpecificHeat"));
}

} // namespace
} // namespace kv
