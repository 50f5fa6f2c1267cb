#include "common/entry_limits.h"

#include "common/common_state.h"
#include "common/number_text.h"

#include <cmath>

namespace kv {

namespace {

// A limit as the user reads it: whole thousands grouped ("10,000,000").
QString LimitText(double value)
{
    if (value != std::floor(value) || std::fabs(value) < 10000)
        return TrimStr(value);
    QString digits = QString::number(static_cast<long long>(std::fabs(value)));
    const QChar sep(static_cast<char16_t>(Common().ThousandsSign));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, sep);
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

} // namespace

bool IsWithinLimits(double value, const ValueLimits &limits)
{
    return std::isfinite(value) && value >= limits.lowest && value <= limits.highest;
}

QString OutsideLimitsText(const QString &what, double value, const ValueLimits &limits)
{
    if (IsWithinLimits(value, limits))
        return {};
    // A value that is no number at all lies beyond either end.
    const bool below = value < limits.lowest;
    return QStringLiteral("!! < ") + what.simplified() +
           (below ? QStringLiteral(" > CANNOT be LESS than ") + LimitText(limits.lowest)
                  : QStringLiteral(" > CANNOT be MORE than ") + LimitText(limits.highest)) +
           QStringLiteral(" !!");
}

} // namespace kv
