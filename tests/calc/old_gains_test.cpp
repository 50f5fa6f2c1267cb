#include "main/calc/old_gains.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kv {
namespace {

// The short way gives the Single the text gives, for every kind of gain and
// above all next to the points where rounding to a Single turns, where the
// 15 digits of the text can tip it.
TEST(OldGains, DirectValueAgreesWithTheText)
{
    std::vector<double> values{0.0,     -0.0,   1.0,     -1.0,    0.1,    86000.0, 123456.789,
                               -2496.0, 1e-300, 1e-40,   1e-45,   1e300,  DBL_MAX, FLT_MAX,
                               1e39,    -1e39,  DBL_MIN, FLT_MIN, 3.4e38, 5e-324};
    // Gains of every size from a fixed sequence.
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const double mantissa = static_cast<double>(x >> 11) / 9007199254740992.0; // [0, 1)
        values.push_back((i % 2 ? -1 : 1) * std::ldexp(0.5 + mantissa / 2, i % 80 - 20));
    }
    // The rounding points of Singles and their closest neighbours.
    for (float f : {1.0f, 3.14159f, 1234.5677f, 86000.1f, 1e-3f, 7e20f, FLT_MIN, 1.5e-44f}) {
        const double mid =
            (static_cast<double>(f) + std::nextafter(f, std::numeric_limits<float>::infinity())) /
            2.0;
        double d = mid;
        for (int k = 0; k < 60; ++k)
            d = std::nextafter(d, 0.0);
        for (int k = 0; k < 120; ++k) {
            values.push_back(d);
            values.push_back(d * (1 + 3e-15));
            values.push_back(d * (1 - 6e-15));
            d = std::nextafter(d, std::numeric_limits<double>::infinity());
        }
    }
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    values.push_back(std::numeric_limits<double>::infinity());
    int tipped = 0;
    for (double v : values) {
        const float text = OldGainThroughText(v);
        const float direct = OldGainAsStored(v);
        EXPECT_TRUE(direct == text || (std::isnan(direct) && std::isnan(text)))
            << std::hexfloat << v << ": " << direct << " vs " << text;
        tipped += std::isfinite(v) && text != static_cast<float>(v);
    }
    // Some of them the text does tip: the plain Single would be wrong there.
    EXPECT_GT(tipped, 0);
}

// What the text does to values next to a rounding point is what the check
// relies on: 15 digits, read back as a Single.
TEST(OldGains, TextKeepsFifteenDigits)
{
    EXPECT_EQ(OldGainThroughText(86000.0), 86000.0f);
    EXPECT_EQ(OldGainThroughText(1.0000000000000002), 1.0f);
    // Not a number and infinity are written as 0.
    EXPECT_EQ(OldGainThroughText(std::numeric_limits<double>::quiet_NaN()), 0.0f);
    EXPECT_EQ(OldGainThroughText(std::numeric_limits<double>::infinity()), 0.0f);
}

} // namespace
} // namespace kv
