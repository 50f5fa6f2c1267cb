/*
 * Checks the heat that incoming product and its packaging bring into a chamber, in kcal per 24 h.
 * Each table row becomes a chamber record and a product record, and the gain is worked out from
 * the two. Where the entering and chamber temperatures lie against the freezing point decides
 * which terms count: heat above it, latent heat, heat below it. Respiration is added, and the
 * total over the cooling time is scaled to 24 hours.
 */
#include "main/calc/product_heat_gain.h"
#include "tests/calc/calc_fixture.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct ProductCase
{
    const char *what;
    float tf, ca, cb, latent, resp; // catalogue
    float m, tIn, tS, hours;        // chamber
    double gain;                    // kcal per 24 h
};

ChamberRecord chamberOf(const ProductCase &c)
{
    ChamberRecord rec = calctest::PlainChamber(1);
    rec.DailyKG = c.m;
    rec.ProdInsertTemp = c.tIn;
    rec.SpaceTemp = c.tS;
    rec.CoolingTime = c.hours;
    return rec;
}

ProductRecord productOf(const ProductCase &c)
{
    return calctest::Product(1, QStringLiteral("PRODUCT"), c.tf, c.ca, c.cb, c.latent, c.resp);
}

TEST(ProductHeatGain, TheCasesOfTheProduct)
{
    // The freezing row adds 100 * 0.8 * (8 + 2) = 800, 100 * 60 = 6000 latent and 100 * 0.4 * (-2
    // + 20) = 720, so 7520. The fruit row shows the scaling: 16200 + 500 of respiration in 12
    // hours gives 33400. Cooling down to exactly the freezing point counts the latent heat;
    // entering at that point and going colder does not.
    const ProductCase cases[] = {
        {"fruit, above freezing", -1, 0.9f, 0.45f, 67, 0.5f, 1000, 20, 2, 12, 33400},
        {"freezing", -2, 0.8f, 0.4f, 60, 0, 100, 8, -20, 24, 7520},
        {"chamber at the freezing point", -2, 0.8f, 0.4f, 60, 0, 100, 8, -2, 24, 800 + 6000},
        {"frozen product", -2, 0.8f, 0.4f, 60, 0, 100, -18, -25, 24, 280},
        {"entering at the freezing point, colder chamber", -2, 0.8f, 0.4f, 60, 0, 100, -2, -10, 24,
         320},
        {"no freezing point: always above", kProductNotGiven, 0.8f, kProductNotGiven,
         kProductNotGiven, 0, 100, 10, -20, 24, 2400},
        {"entering colder than the chamber", -1, 0.9f, 0.45f, 67, 0, 100, 2, 5, 24, -270},
        {"respiration not given counts as none", -1, 0.9f, 0.45f, 67, kProductNotGiven, 1000, 20, 2,
         12, 32400},
        // Thawing: warmed below, the latent heat taken in, warmed above.
        {"thawing", -2, 0.8f, 0.4f, 60, 0, 100, -18, 4, 24, -(640 + 6000 + 480)},
        {"warmed to the freezing point: no thaw", -2, 0.8f, 0.4f, 60, 0, 100, -18, -2, 24, -640},
        {"entering at the freezing point into a warmer room", -2, 0.8f, 0.4f, 60, 0, 100, -2, 3, 24,
         -(6000 + 400)},
    };
    for (const ProductCase &c : cases)
        EXPECT_NEAR(ProductHeatGain(chamberOf(c), productOf(c)), c.gain, 1e-3) << c.what;
}

TEST(ProductHeatGain, StepsRoundedToSingle)
{
    const ProductCase c{"", -1.7f, 0.93f, 0.47f, 71.3f, 0.37f, 1234.5f, 17.3f, -21.9f, 13, 0};
    const ChamberRecord rec = chamberOf(c);
    // The running sum is narrowed to a Single after each term, and the comparison is exact, so
    // another order of terms or a single rounding at the end could fail in the last digit.
    float q = static_cast<float>(double(c.m) * double(c.ca) * (double(c.tIn) - double(c.tf)));
    q = static_cast<float>(double(c.m) * double(c.latent) + double(q));
    q = static_cast<float>(double(c.m) * double(c.cb) * (double(c.tf) - double(c.tS)) + double(q));
    q = static_cast<float>(double(q) + double(c.resp) * double(c.m));
    EXPECT_EQ(ProductDayHeat(rec, productOf(c)), q);
    EXPECT_EQ(ProductHeatGain(rec, productOf(c)), double(q) / 13.0 * 24.0);
}

TEST(ProductHeatGain, SpecialKindsHaveNoLoad)
{
    PackagingRecord pack;
    pack.Weight = 50;
    pack.SpecificHeat = 0.3;
    ChamberRecord rec = calctest::PlainChamber(1);
    rec.CoolingTime = 0; // needs none
    // The third name holds the marker inside a longer text, so comparing whole names for equality
    // would miss it.
    for (const QString &name : {QStringLiteral("PRE-CHAMBER"), QStringLiteral("LOW TEMPERATURE AC"),
                                QStringLiteral("ROOM - LOW TEMPERATURE AC 2")}) {
        const ProductRecord p = calctest::Product(1, name, -1, 0.9f, 0.4f, 60, 1);
        EXPECT_TRUE(IsSpecialKind(name));
        // With a cooling time of 0, a division by it would give infinity or not a number, so the
        // kind has to settle the result first.
        EXPECT_EQ(ProductHeatGain(rec, p), 0.0) << name.toStdString();
        EXPECT_EQ(PackagingHeatGain(pack, rec, p), 0.0) << name.toStdString();
    }
    EXPECT_FALSE(IsSpecialKind(QStringLiteral("pre-chamber")));
}

TEST(ProductHeatGain, PackagingGain)
{
    PackagingRecord pack;
    pack.Weight = 50;
    pack.SpecificHeat = 0.3;
    ChamberRecord rec = calctest::PlainChamber(1);
    rec.ProdInsertTemp = 20;
    rec.SpaceTemp = 0;
    rec.CoolingTime = 10;
    const ProductRecord p = calctest::Product(1, QStringLiteral("APPLES"), -1, 0.9f, 0.4f, 60, 1);
    // 50 * 0.3 * (20 - 0) = 300 over 10 hours, which makes 720 over 24.
    EXPECT_DOUBLE_EQ(PackagingHeatGain(pack, rec, p), 720);
    pack.Weight = 0;
    EXPECT_EQ(PackagingHeatGain(pack, rec, p), 0.0);
}

TEST(ProductHeatGain, ConstantsTheCaseNeeds)
{
    struct Case
    {
        const char *what;
        float tf, ca, cb, latent;
        float tIn, tS;
        const char *missing;
    };
    const float no = kProductNotGiven;
    // Only constants on the way from tIn to tS are asked for: from -18 to -25, below the freezing
    // point of -2, ca and the latent heat may both be absent.
    const Case cases[] = {
        {"above: only the specific heat above", -1, 0.9f, no, no, 20, 2, ""},
        {"above without it", -1, no, 0.4f, 60, 20, 2, "SHaboveFP"},
        {"freezing without latent heat", -2, 0.8f, 0.4f, no, 8, -20, "LatentHeat"},
        {"freezing without the heat below", -2, 0.8f, no, 60, 8, -20, "SHbelowFP"},
        {"frozen: only the heat below", -2, no, 0.4f, no, -18, -25, ""},
        {"frozen without it", -2, 0.8f, no, 60, -18, -25, "SHbelowFP"},
    };
    for (const Case &c : cases) {
        ChamberRecord rec = calctest::PlainChamber(1);
        rec.ProdInsertTemp = c.tIn;
        rec.SpaceTemp = c.tS;
        const ProductRecord p =
            calctest::Product(1, QStringLiteral("X"), c.tf, c.ca, c.cb, c.latent, 0);
        EXPECT_EQ(MissingProductConstant(rec, p), QString::fromLatin1(c.missing)) << c.what;
    }
}

} // namespace
} // namespace kv
