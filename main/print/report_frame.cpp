#include "main/print/report_frame.h"

#include "common/widgets/blk_pbar.h"
#include "main/calc/load_units.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/workbook/print/sheet_printing.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace kv {

namespace {

void HideWait(const ReportView &view)
{
    if (view.lblWait) {
        view.lblWait->hide();
        view.lblWait->repaint();
    }
    if (view.bar)
        view.bar->hide();
}

QString FileText(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A failure after the template was opened: the workbook goes, the print
// working file goes, and the user is told what failed.
ReportOutcome Fail(xl::ReportWorkbook &book, const ReportView &view, const QString &what,
                   const QString &why)
{
    book.close();
    RemovePrintFile();
    HideWait(view);
    MsgBox(what + QStringLiteral("\n\n") + why, vbExclamation, ReportFailureTitle());
    return ReportOutcome::Failed;
}

ReportOutcome OpenTemplate(ReportKind kind, xl::ReportWorkbook &book, const ReportView &view)
{
    switch (OpenReportTemplate(kind, TemplatePassword(), book)) {
    case TemplateProblem::None:
        return ReportOutcome::Done;
    case TemplateProblem::Missing:
        if (view.lblWait)
            view.lblWait->hide();
        MsgBox(InfoOf(kind).missingPrompt, vbExclamation, ReportFailureTitle());
        return ReportOutcome::NotMade;
    case TemplateProblem::Unreadable: {
        const QString why = book.error();
        return Fail(book, view,
                    QStringLiteral("... The Template < ") +
                        QFileInfo(FindTemplate(kind)).fileName() +
                        QStringLiteral(" > could NOT be Opened ..."),
                    why);
    }
    }
    return ReportOutcome::NotMade;
}

// The ending of a filled report by its print mode.
ReportOutcome Finish(ReportKind kind, xl::ReportWorkbook &book, PrintJob &job,
                     const ReportView &view)
{
    xl::PaintOptions paint;
    switch (job.mode) {
    case -1:
        if (const xl::Outcome o = xl::PreviewActiveSheet(book, view.dialog, PreviewTitle(kind));
            !o)
            return Fail(book, view, QStringLiteral("... The Print Preview could NOT be Shown ..."),
                        o.error);
        break;
    case 0: {
        if (job.copies == 0)
            job.copies = 1;
        if (!job.printer)
            return Fail(book, view, QStringLiteral("... The Report has NOT been Printed ..."),
                        QStringLiteral("No printer was chosen."));
        if (const xl::Outcome o = xl::PrintActiveSheet(book, *job.printer, job.copies, job.collate);
            !o)
            return Fail(book, view, QStringLiteral("... The Report has NOT been Printed ..."),
                        o.error);
        break;
    }
    case -2:
        if (const xl::Outcome o = SaveReport(book, job.outputPath); !o)
            return Fail(book, view,
                        QStringLiteral("... The File < ") + FileText(job.outputPath) +
                            QStringLiteral(" > has NOT been Saved ..."),
                        o.error);
        break;
    default:
        break;
    }
    book.close();
    RemovePrintFile();
    return ReportOutcome::Done;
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
    xl::ReportWorkbook book;
    if (const ReportOutcome o = OpenTemplate(kind, book, view); o != ReportOutcome::Done)
        return o;

    const ProgramState &s = State();
    const ReportInput input = ReadPrintInput(s.ManagerName, CurrentUnitFlags());
    const int n = int(input.chambers.size());
    if (view.bar) {
        view.bar->show();
        if (kind == ReportKind::Data)
            view.bar->setValue(0);
        else
            view.bar->setMin(0);
        view.bar->setMax(n);
    }
    // The bar redraws and lets the window system run at every step; the
    // dialog takes no command meanwhile (see the print dialog).
    const ReportStep step = [&view](int done) {
        if (view.bar)
            view.bar->setValue(done);
    };
    const bool filled = FillReport(kind, book, input, {}, step);
    HideWait(view);
    if (!filled) {
        const QString why = book.error();
        return Fail(book, view, QStringLiteral("... The Report could NOT be Made ..."), why);
    }
    return Finish(kind, book, job, view);
}

ReportOutcome RunSheet24Report(const Sheet24Input &input, PrintJob &job, const ReportView &view)
{
    xl::ReportWorkbook book;
    if (const ReportOutcome o = OpenTemplate(ReportKind::Sheet24, book, view);
        o != ReportOutcome::Done)
        return o;
    if (!FillReport(ReportKind::Sheet24, book, {}, input)) {
        const QString why = book.error();
        return Fail(book, view, QStringLiteral("... The Sheet could NOT be Made ..."), why);
    }
    const ReportOutcome o = Finish(ReportKind::Sheet24, book, job, view);
    if (o == ReportOutcome::Done && view.lblWait)
        HideWait(view);
    return o;
}

} // namespace kv
