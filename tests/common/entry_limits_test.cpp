/*
 * Checks the range limits of the entry boxes: which values pass, the exact words that refuse the
 * others, and that the limits themselves fit the number types of the stored records. The first
 * test runs values through IsWithinLimits and OutsideLimitsText together, so the two have to
 * agree; the second looks only at the limits.
 */
#include "common/common_state.h"
#include "common/entry_limits.h"

#include <gtest/gtest.h>

#include <limits>

namespace kv {
namespace {

// Both ends belong to the range: 0 and 1000 pass for ChamberLength, while 1000.01 is refused. NaN
// compares false with both ends, so a plain test for too low or too high would let it pass; it
// must be refused with the upper message.
TEST(EntryLimits, ValuesOutsideAreToldInTheWordsOfTheBox)
{
    ResetCommon();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        ValueLimits limits;
        const char *message; // "" within the limits
    } cases[] = {
        {1000, limits::ChamberLength, ""},
        {0, limits::ChamberLength, ""},
        {1000.01, limits::ChamberLength, "!! < Mean Width, in [m] > CANNOT be MORE than 1000 !!"},
        {inf, limits::ChamberLength, "!! < Mean Width, in [m] > CANNOT be MORE than 1000 !!"},
        {-inf, limits::ChamberLength, "!! < Mean Width, in [m] > CANNOT be LESS than 0 !!"},
        {-0.5, limits::ChamberLength, "!! < Mean Width, in [m] > CANNOT be LESS than 0 !!"},
        {-61, limits::ProductTemp, "!! < Mean Width, in [m] > CANNOT be LESS than -60 !!"},
        {2e7, limits::Power, "!! < Mean Width, in [m] > CANNOT be MORE than 10,000,000 !!"},
        {std::numeric_limits<double>::quiet_NaN(), limits::ChamberLength,
         "!! < Mean Width, in [m] > CANNOT be MORE than 1000 !!"},
    };
    for (const auto &c : cases) {
        // An empty message in the table stands for a value within the limits, so one column serves
        // both checks.
        EXPECT_EQ(IsWithinLimits(c.value, c.limits), *c.message == '\0') << c.value;
        // The caption's blanks and the form's spacing do not reach the message.
        EXPECT_EQ(OutsideLimitsText(QStringLiteral("Mean Width,  in [m] "), c.value, c.limits),
                  QString::fromUtf8(c.message))
            << c.value;
    }
}

// No limit lets a record's field overflow: singles and 16-bit integers.
TEST(EntryLimits, EveryLimitFitsTheRecords)
{
    // Listed by hand: a new limit is checked only once it is added here.
    const ValueLimits all[] = {limits::AmbientTemp,
                               limits::ChamberTemp,
                               limits::RelativeHumidity,
                               limits::ChamberLength,
                               limits::ChamberHeight,
                               limits::WallThickness,
                               limits::InsulationThickness,
                               limits::Conductivity,
                               limits::People,
                               limits::Power,
                               limits::DailyHours,
                               limits::DailyLoading,
                               limits::ProductTemp,
                               limits::CoolingTime,
                               limits::LoadIncrease,
                               limits::ProductSpecificHeat,
                               limits::ProductLatentHeat,
                               limits::RespirationHeat,
                               limits::StorageLife};
    for (const ValueLimits &l : all) {
        EXPECT_LT(l.lowest, l.highest);
        EXPECT_LE(l.highest, 1e9);
    }
    // A 16-bit integer ends at 32767, far below the 1e9 allowed above, so these two need a check
    // of their own.
    EXPECT_LE(limits::People.highest, std::numeric_limits<int16_t>::max());
    EXPECT_LE(limits::LoadIncrease.highest, std::numeric_limits<int16_t>::max());
    // The largest floor and volume the limits allow stay far inside a single.
    const double volume = limits::ChamberLength.highest * limits::ChamberLength.highest *
                          limits::ChamberHeight.highest;
    // With a highest length of 1000 the floor is 1,000,000, so this holds while the highest height
    // stays below 1,000,000. A single reaches about 3.4e38.
    EXPECT_LT(volume, 1e12);
}

} // namespace
} // namespace kv
