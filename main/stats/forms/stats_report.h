#pragma once

#include "main/print/report_runner.h"
#include "main/print/reports/stats_report_build.h"
#include "main/print/reports/sums_report_build.h"
#include "main/state/program_state.h"

#include <QString>

#include <cstdint>

namespace kv {

class FrmKelvaraStats;

// False, after telling the user which chamber and which load, when a load
// of the statistics cannot be reported in g_StatsUnit.
bool StatsLoadsUsable();

// The statistics report of the form: preview, print or save as a workbook.
// Tells the user itself what went wrong.
void MakeStatsExcel(FrmKelvaraStats &form, PrintMode printMode, const QString &printerName,
                    int16_t copies);

// A job of the statistics or the group sums form on the program's current
// printer. Their previews fail quietly.
PrintJob StatsFormJob(JobKind kind, PrintMode mode, int16_t copies);

} // namespace kv
