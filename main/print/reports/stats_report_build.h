#pragma once

#include "main/stats/stats_report_data.h"
#include "platform/workbook/report_workbook.h"

#include <QString>

#include <functional>

namespace kv {

// The two report templates of the program folder beside the chamber
// reports': the statistics and the group sums.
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

// A save target that must not be used: the statistics template's own name
// anywhere, and a program file's name in the program folder.
bool IsRefusedReportTarget(const QString &path, const QString &templateName);

} // namespace kv
