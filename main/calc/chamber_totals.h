#pragma once

#include "main/records/chamber_record.h"

namespace kv {

// Packaging load of chamber `n` in kcal per 24 h, single precision: the
// PackagingHeatGain of record n of "PROSYSK.TMP"; 0 without the file or the
// record. Every route that totals a chamber takes its packaging from here.
float ChamberPackagingLoad(int n);

// Sum of the four 24-hour heat gains and the packaging load (kcal per 24 h).
double DailyTotal(const ChamberRecord &rec, float packagingLoad);

// Required capacity in kcal/h: factor x (gains + packaging) / hours; 0 for
// hours that are not positive.
double HourlyLoad(const ChamberRecord &rec, float factor, float packagingLoad, double hours);

} // namespace kv
