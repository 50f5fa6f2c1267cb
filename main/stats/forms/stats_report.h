#pragma once

#include "main/print/reports/stats_report_build.h"
#include "main/print/reports/sums_report_build.h"
#include "main/state/program_state.h"

#include <QString>

#include <cstdint>

namespace kv {

class FrmKelvaraStats;
struct PrintJob;

// False, after telling the user which chamber and which load, when a load
// of the statistics cannot be reported in g_StatsUnit.
bool StatsLoadsUsable();

// The statistics report of the form: preview, print or save as a workbook.
// Tells the user itself what went wrong.
void MakeStatsExcel(FrmKelvaraStats &form, PrintMode printMode, const QString &printerName,
                    int16_t copies);

// The messages the statistics and the group sums report with: a missing
// template (`missingPrompt`, `missingTitle`), and "... The Report could not
// be made ..." over the reason for any other failure. Their previews fail
// quietly.
void SetStatsReportTexts(PrintJob &job, const QString &missingPrompt, const QString &missingTitle);

} // namespace kv
