#pragma once

#include "main/records/chamber_record.h"

namespace kv {

// Packaging load of chamber `n` in kcal per 24 h, single precision: the
// PackagingHeatGain of record n of "PROSYSK.TMP"; 0 without the file or the
// record. Every route that totals a chamber takes its packaging from here.
float ChamberPackagingLoad(int n);

// Safety factor 1 + percent / 100, in single precision.
float SafetyFactor(double percent);

// Sum of the four 24-hour heat gains and the packaging load (kcal per 24 h).
double DailyTotal(const ChamberRecord &rec, float packagingLoad);

// Required capacity in kcal/h: factor x (gains + packaging) / hours; 0 for
// hours that are not positive.
double HourlyLoad(const ChamberRecord &rec, float factor, float packagingLoad, double hours);

// Running hours held to the hours list (1 to 24).
int ClampRunningHours(int hours);

// The pass after a calculation of all chambers: every record of
// "DATARES.TMP" takes the safety percentage (rounded) and running hours shown,
// and its HourlyLoad with its own packaging load. Returns the chamber count.
int RunAfterCalculationPass(double percent, int hours);

} // namespace kv
