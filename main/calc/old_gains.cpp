#include "main/calc/old_gains.h"

#include "common/quoted_text.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace kv {

float OldGainThroughText(double gain)
{
    QuotedTextWriter w;
    w.number(gain);
    w.endRecord();
    QuotedTextReader in(w.bytes());
    return static_cast<float>(in.readNumber());
}

float OldGainAsStored(double gain)
{
    const float f = static_cast<float>(gain);
    if (std::isfinite(gain) && gain != 0.0 && std::fabs(f) < FLT_MAX) {
        // Rounding to 15 significant digits moves the value by at most 5e-15
        // of itself, reading the digits back by 2^-53 more. Further than
        // that from both points where the rounding to a Single turns, the
        // text gives the Single of the value itself.
        constexpr float inf = std::numeric_limits<float>::infinity();
        const double below = (static_cast<double>(f) + std::nextafter(f, -inf)) / 2.0;
        const double above = (static_cast<double>(f) + std::nextafter(f, inf)) / 2.0;
        const double margin = std::fabs(gain) * 1e-14;
        if (gain - below > margin && above - gain > margin)
            return f;
    }
    return OldGainThroughText(gain);
}

} // namespace kv
