#include "main/print/report_frame.h"

#include "main/calc/load_units.h"
#include "main/state/program_state.h"

#include <QFileInfo>

namespace kv {

namespace {

// The job of a print-dialog report: its template, caption and messages, and
// the print working file that goes after it.
void SetUpJob(ReportKind kind, PrintJob &job, const QString &notMade)
{
    job.templatePath = FindTemplate(kind);
    job.previewTitle = PreviewTitle(kind);
    ReportTexts &t = job.texts;
    t.missingPrompt = InfoOf(kind).missingPrompt;
    t.missingTitle = ReportFailureTitle();
    t.title = ReportFailureTitle();
    t.separator = QStringLiteral("\n\n");
    t.templateUnreadable = QStringLiteral("... The Template < ") +
                           QFileInfo(job.templatePath).fileName() +
                           QStringLiteral(" > could NOT be Opened ...");
    t.notMade = notMade;
    t.previewNotShown = QStringLiteral("... The Print Preview could NOT be Shown ...");
    t.notPrinted = QStringLiteral("... The Report has NOT been Printed ...");
    t.notSaved = QStringLiteral("... The File < %1 > has NOT been Saved ...");
    job.usesPrintFile = true;
}

} // namespace

QString PreviewTitle(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Results:
        return QStringLiteral("PRINT Results - Preview");
    case ReportKind::Summary:
        return QStringLiteral("PRINT (Summary) Results - Preview");
    case ReportKind::Data:
        return QStringLiteral("PRINT Data - Preview");
    case ReportKind::Sheet24:
        return QStringLiteral("PRINTING RESULTS - MORE than 24 Hours - Preview");
    }
    return {};
}

ReportOutcome RunChamberReport(ReportKind kind, PrintJob &job, const ReportView &view)
{
    SetUpJob(kind, job, QStringLiteral("... The Report could NOT be Made ..."));
    const auto fill = [kind](xl::ReportWorkbook &book, const ReportProgressBar &bar) {
        const ReportInput input = ReadPrintInput(State().ManagerName, CurrentUnitFlags());
        bar.begin(int(input.chambers.size()));
        // The dialog takes no command meanwhile (see the print dialog).
        return FillReport(kind, book, input, {}, [&bar](int done) { bar.step(done); });
    };
    return RunReport(job, fill, view);
}

ReportOutcome RunSheet24Report(const Sheet24Input &input, PrintJob &job, const ReportView &view)
{
    SetUpJob(ReportKind::Sheet24, job, QStringLiteral("... The Sheet could NOT be Made ..."));
    job.waitUntilDone = true;
    const auto fill = [&input](xl::ReportWorkbook &book, const ReportProgressBar &) {
        return FillReport(ReportKind::Sheet24, book, {}, input);
    };
    return RunReport(job, fill, view);
}

} // namespace kv
