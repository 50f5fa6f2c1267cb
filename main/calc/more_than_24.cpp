/*
 * Makes the notice shown when the power given to a chamber lies below its own hourly load. The
 * checks run in order, and the first that holds decides the text: nothing to say, a cool-down too
 * short for this calculation, no hours given, or the plain explanation.
 */
#include "main/calc/more_than_24.h"

#include "common/number_text.h"
#include "main/calc/load_units.h"
#include "main/calc/shown_settings.h"

#include <cmath>

namespace kv {

QString PowerBelowOwnCapacityText(float coolingTime, double ownKcalH, double powerKcalH,
                                  double hours)
{
    // The negated comparison leaves out equal powers too; only a finite power strictly below a
    // positive capacity gets a text.
    if (!std::isfinite(ownKcalH) || !std::isfinite(powerKcalH) || !(ownKcalH > 0) ||
        !(powerKcalH < ownKcalH))
        return {};
    const QString own = FormatNumberGrouped(ToUnitMoreThan24(ownKcalH, LoadUnit::Kw), 1, 1);
    const QString needs =
        QStringLiteral("the Chamber needs its own ") + own + QStringLiteral(" Kw of the Results");
    // Exactly 24 hours still counts as short. Tested before the hours, so a 20-hour cool-down with
    // 0 hours gets this text.
    if (coolingTime <= 24.0f)
        return QStringLiteral("!! The Cooling Down Time of this Chamber is ") +
               TrimStr(coolingTime) +
               QStringLiteral(" Hours, NOT MORE than 24 Hours: this Calculation is NOT for it; ") +
               needs + QStringLiteral(", NOT LESS !!");
    if (!(hours > 0))
        return QStringLiteral("!! NO Time is given to cover the Load: ") + needs +
               QStringLiteral(" !!");
    return QStringLiteral("The Power is LESS than the Chamber's own ") + own +
           QStringLiteral(" Kw of the Results, as the Loads of its Cooling Down Time of ") +
           TrimStr(coolingTime) + QStringLiteral(" Hours are covered in ") + TrimStr(hours) +
           QStringLiteral(" Hours, NOT in one Day.");
}

} // namespace kv
