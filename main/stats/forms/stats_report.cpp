#include "main/stats/forms/stats_report.h"

#include "main/print/report_runner.h"
#include "main/print/reports/report_build.h"
#include "main/state/program_state.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/stats_texts.h"
#include "platform/printers.h"

#include <QPrinter>

namespace kv {

bool StatsLoadsUsable()
{
    const std::optional<BadLoad> bad = FindBadStatsLoad();
    if (bad)
        TellBadLoad(*bad);
    return !bad;
}

PrintJob StatsFormJob(JobKind kind, PrintMode mode, int16_t copies)
{
    PrintJob job;
    job.kind = kind;
    job.mode = mode;
    job.printer = &CurrentPrinter();
    job.copies = copies;
    // What the preview meets is not reported, as before.
    job.quietPreviewFailure = true;
    return job;
}

void MakeStatsExcel(FrmKelvaraStats &form, PrintMode printMode, const QString &printerName,
                    int16_t copies)
{
    Q_UNUSED(printerName); // the program's current printer is the one chosen
    PrintJob job = StatsFormJob(JobKind::Statistics, printMode, copies);
    // A saved statistics workbook keeps its sheet unprotected, under its own
    // name; the file is asked for once the report is made.
    job.protectOnSave = false;
    job.canStart = &StatsLoadsUsable;
    job.prepareSave = &PrepareStatsWorkbookForSave;
    job.chooseOutput = [&form]() -> QString {
        const QString target = form.XLFileSave();
        if (target.isEmpty())
            return {};
        if (IsRefusedReportTarget(target, kStatsTemplateName)) {
            RefuseProgramFileName(target);
            return {};
        }
        return target;
    };
    const auto fill = [](xl::ReportWorkbook &book, const ReportProgressBar &bar) {
        const StatsReportData data = CollectStatsReport();
        bar.begin(int(data.rows.size()));
        return FillStatsWorkbook(book, data, ReportManagerName(), [&bar](int i) { bar.step(i); });
    };
    RunReport(job, fill, {&form, nullptr, form.BLKpbar1});
}

} // namespace kv
