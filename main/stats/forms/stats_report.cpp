#include "main/stats/forms/stats_report.h"

#include "common/paths.h"
#include "main/print/report_runner.h"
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

PrintJob StatsFormJob(const QString &templateName, const QWidget &form, PrintMode mode,
                      int16_t copies, const QString &missingPrompt, const QString &missingTitle)
{
    PrintJob job;
    const QString path = ReportTemplatePath(templateName);
    job.templatePath = FileExists(path) ? path : QString();
    job.previewTitle = form.windowTitle();
    ReportTexts &t = job.texts;
    t.missingPrompt = missingPrompt;
    t.missingTitle = missingTitle;
    t.title = QStringLiteral("A T T E N T I O N");
    t.separator = QStringLiteral("\r");
    const QString notMade = QStringLiteral("... The Report could not be made ...");
    t.templateUnreadable = t.notMade = t.previewNotShown = t.notPrinted = t.notSaved = notMade;
    job.quietPreviewFailure = true; // what the preview meets is not reported, as before
    job.mode = mode;
    job.printer = &CurrentPrinter();
    job.copies = copies;
    return job;
}

void MakeStatsExcel(FrmKelvaraStats &form, PrintMode printMode, const QString &printerName,
                    int16_t copies)
{
    Q_UNUSED(printerName); // the program's current printer is the one chosen
    PrintJob job = StatsFormJob(kStatsTemplateName, form, printMode, copies,
                                QStringLiteral("... A Critical Files is missing ..."),
                                QStringLiteral("... PRINTING IS NOT POSSIBLE !..."));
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
        return FillStatsWorkbook(book, data, State().ManagerName, [&bar](int i) { bar.step(i); });
    };
    RunReport(job, fill, {&form, nullptr, form.BLKpbar1});
}

} // namespace kv
