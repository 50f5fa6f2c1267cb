#pragma once

#include "main/print/reports/stats_report_build.h"
#include "main/stats/group_sums.h"
#include "platform/workbook/report_workbook.h"

namespace kv {

// Fills the opened group sums template: the header, one page block per 32
// chamber lines, the sums and the power in the last block.
bool FillGroupSumsWorkbook(xl::ReportWorkbook &book, const SumReportData &data,
                           const ReportProgress &progress = {});

} // namespace kv
