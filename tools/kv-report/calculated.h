#pragma once

#include "main/print/reports/report_build.h"
#include "main/stats/bad_load.h"

#include <QString>

#include <optional>

namespace kv {

// Whether the loads of the study in the current program folder have been
// calculated, for the reports that print them. The calculation writes the
// four 24-hour gains and the hourly load of every chamber and a results
// record for each; going back to the data deletes the results file, and a
// stored study is opened without one, but the gains stay in the chamber
// records. So a chamber counts as not calculated when no results record
// stands for it and its four gains and hourly load are all 0, as a chamber
// is before its first calculation.
//
// The first chamber of 1 to `last` that is not calculated (its record
// number), or nullopt when all are.
std::optional<int> FirstChamberNotCalculated(int last);

// The first load that a chamber report prints and no report can hold (no
// number, infinite, or too large for a Single, as it is or in the report's
// unit): of the chambers of `chambers` for the results and the summary, of
// the chamber of `sheet` for the more-than-24-hours sheet; nullopt when
// every load is usable and for the chamber data, which prints none. The
// chamber is named by its record number and name, the load as the
// statistics and the group sums name it.
std::optional<BadLoad> FirstBadPrintedLoad(ReportKind kind, const ReportInput &chambers,
                                           const Sheet24Input &sheet);

// The refusal of a report over a load that is no number, on one line: the
// forms' words for it, and that no report was written.
QString RefusedLoadText(const BadLoad &bad);

} // namespace kv
