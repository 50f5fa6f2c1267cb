#pragma once

#include "main/print/report_runner.h"
#include "main/print/reports/stats_report_build.h"
#include "main/print/reports/sums_report_build.h"
#include "main/state/program_state.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace kv {

class FrmKelvaraStats;

// False, after telling the user which chamber and which load, when a load
// of the statistics cannot be reported in g_StatsUnit.
bool StatsLoadsUsable();

// The statistics report of the form: preview, print or save as a workbook.
// Tells the user itself what went wrong.
void MakeStatsExcel(FrmKelvaraStats &form, PrintMode printMode, const QString &printerName,
                    int16_t copies);

// A job of the statistics or the group sums form: the template `templateName`
// (when there), the form's caption over the preview, the program's current
// printer, and their messages: a missing template (`missingPrompt`,
// `missingTitle`), "... The Report could not be made ..." over the reason
// for any other failure, and a preview that fails quietly.
PrintJob StatsFormJob(const QString &templateName, const QWidget &form, PrintMode mode,
                      int16_t copies, const QString &missingPrompt, const QString &missingTitle);

} // namespace kv
