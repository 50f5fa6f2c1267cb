#pragma once

#include "main/calc/load_units.h"

#include <QString>

namespace kv {

// The statistics ("stats": every chamber, per m² and m³) or the group sums
// ("sums": every chamber chosen, concurrency 100 %, the safety percentage and
// running hours of the study's last chamber, as the statistics take them) of
// the study in the current program folder, saved to `out` (and rendered to
// `pdf` when given), in `unit` (`flags` are the same unit as the reports
// take it), with the project manager the forms print (ReportManagerName).
// The statistics' copies of the working files are made in a
// temporary folder of the tool's own, never in the program folder. A load
// that is not a number refuses the report as the forms refuse it: nothing
// is written, and the reason names the chamber and the load. Empty on
// success, else the reason.
QString MakeStatsKindReport(bool stats, LoadUnit unit, const UnitFlags &flags, const QString &out,
                            const QString &pdf);

} // namespace kv
