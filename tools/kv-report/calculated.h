#pragma once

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

} // namespace kv
