#pragma once

#include <QString>

namespace kv {

// Why the power that the more-than-24-hours calculation gives a chamber (in
// kcal/h, spread over `hours`) lies below the chamber's own capacity, the
// hourly load its results hold (kcal/h); "" when it does not lie below it.
// A cool-down of 24 hours or less is no case for that calculation: the
// chamber needs its own capacity. A longer one covers the loads of its days
// in the hours given, not in one day. The kW are those of that form.
QString PowerBelowOwnCapacityText(float coolingTime, double ownKcalH, double powerKcalH,
                                  double hours);

} // namespace kv
