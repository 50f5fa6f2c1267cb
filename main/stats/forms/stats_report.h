#pragma once

#include "main/stats/group_sums.h"
#include "main/stats/stats_report_data.h"
#include "platform/workbook/report_workbook.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kv {

class FrmKelvaraStats;

// The two report templates of the program folder.
inline const QString kStatsTemplateName = QStringLiteral("Kelvara_Stats.xlsx");
inline const QString kSumsTemplateName = QStringLiteral("KVR_SUM.xlsx");
QString ReportTemplatePath(const QString &name);

// Called with the number of the chamber being written.
using ReportProgress = std::function<void(int)>;

// Fills the opened statistics template: header cells of Sheet1 and Sheet2,
// a pasted chamber row per chamber from row 7 of Sheet1, the totals row and
// the page break after it. No window; false (book.error()) when a call fails.
bool FillStatsWorkbook(xl::ReportWorkbook &book, const StatsReportData &data,
                       const QString &managerName, const ReportProgress &progress = {});
// What a saved statistics workbook keeps: the report sheet under its own
// name, without Sheet2 and Sheet3.
bool PrepareStatsWorkbookForSave(xl::ReportWorkbook &book);

// Fills the opened group sums template: the header, one page block per 32
// chamber lines, the sums and the power in the last block.
bool FillGroupSumsWorkbook(xl::ReportWorkbook &book, const SumReportData &data,
                           const ReportProgress &progress = {});

// False, after telling the user which chamber and which load, when a load
// of the statistics cannot be reported in g_StatsUnit.
bool StatsLoadsUsable();

// The statistics report of the form: preview (-1), print (0) or save as a
// workbook (-2). Tells the user itself what went wrong.
void MakeStatsExcel(FrmKelvaraStats &form, int &printMode, const QString &printerName,
                    int16_t copies);

// A save target that must not be used: the statistics template's own name
// anywhere, and a program file's name in the program folder.
bool IsRefusedReportTarget(const QString &path, const QString &templateName);

} // namespace kv
