#include "main/print/report_runner.h"

#include "common/widgets/blk_pbar.h"
#include "main/print/reports/report_build.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/workbook/print/sheet_printing.h"

#include <QDir>
#include <QLabel>

namespace kv {

namespace {

void ShowWait(const ReportView &view)
{
    if (!view.lblWait)
        return;
    view.lblWait->show();
    view.lblWait->raise();
    view.lblWait->repaint();
}

void HideWait(const ReportView &view)
{
    if (view.lblWait) {
        view.lblWait->hide();
        view.lblWait->repaint();
    }
    if (view.bar)
        view.bar->hide();
}

// The one way a report fails once its template was found: the workbook
// goes, the print working file goes, and the user is told what failed.
ReportOutcome Fail(xl::ReportWorkbook &book, const PrintJob &job, const ReportView &view,
                   const QString &what, const QString &why, bool tell = true)
{
    book.close();
    if (job.usesPrintFile)
        RemovePrintFile();
    HideWait(view);
    if (tell)
        MsgBox(what + job.texts.separator + why, vbExclamation, job.texts.title);
    return ReportOutcome::Failed;
}

ReportOutcome Save(xl::ReportWorkbook &book, PrintJob &job, const ReportView &view)
{
    if (job.chooseOutput) {
        job.outputPath = job.chooseOutput();
        if (job.outputPath.isEmpty())
            return ReportOutcome::Cancelled;
    }
    if (const xl::Outcome o = SaveReport(book, job.outputPath, job.protectOnSave); !o) {
        QString what = job.texts.notSaved;
        if (what.contains(QLatin1String("%1")))
            what = what.arg(QDir::toNativeSeparators(job.outputPath));
        return Fail(book, job, view, what, o.error);
    }
    return ReportOutcome::Done;
}

// The ending of a filled report by its print mode.
ReportOutcome Finish(xl::ReportWorkbook &book, PrintJob &job, const ReportView &view)
{
    switch (job.mode) {
    case PrintMode::Preview:
        if (const xl::Outcome o = xl::PreviewActiveSheet(book, view.dialog, job.previewTitle); !o)
            return Fail(book, job, view, job.texts.previewNotShown, o.error,
                        !job.quietPreviewFailure);
        return ReportOutcome::Done;
    case PrintMode::Print:
        if (job.copies < 1)
            job.copies = 1;
        if (!job.printer)
            return Fail(book, job, view, job.texts.notPrinted,
                        QStringLiteral("No printer was chosen."));
        if (const xl::Outcome o = xl::PrintActiveSheet(book, *job.printer, job.copies, job.collate);
            !o)
            return Fail(book, job, view, job.texts.notPrinted, o.error);
        return ReportOutcome::Done;
    case PrintMode::Save:
        return Save(book, job, view);
    }
    return ReportOutcome::Done;
}

} // namespace

void ReportProgressBar::begin(int steps) const
{
    if (!m_bar)
        return;
    m_bar->show();
    m_bar->setMin(0);
    m_bar->setValue(0);
    m_bar->setMax(steps);
}

void ReportProgressBar::step(int done) const
{
    if (m_bar)
        m_bar->setValue(done);
}

ReportOutcome RunReport(PrintJob &job, const ReportFill &fill, const ReportView &view)
{
    if (job.templatePath.isEmpty()) {
        HideWait(view);
        MsgBox(job.texts.missingPrompt, vbExclamation, job.texts.missingTitle);
        return ReportOutcome::NotMade;
    }
    if (job.canStart && !job.canStart()) {
        HideWait(view);
        return ReportOutcome::NotMade;
    }
    ShowWait(view);
    xl::ReportWorkbook book;
    if (!book.openTemplate(job.templatePath, TemplatePassword())) {
        const QString why = book.error();
        return Fail(book, job, view, job.texts.templateUnreadable, why);
    }

    bool made = fill(book, ReportProgressBar(view.bar));
    if (made && job.mode == PrintMode::Save && job.prepareSave)
        made = job.prepareSave(book);
    if (!job.waitUntilDone)
        HideWait(view);
    if (!made || !book.ok()) {
        const QString why = book.error();
        return Fail(book, job, view, job.texts.notMade, why);
    }

    const ReportOutcome o = Finish(book, job, view);
    if (o == ReportOutcome::Failed)
        return o;
    book.close();
    if (job.usesPrintFile)
        RemovePrintFile();
    HideWait(view);
    return o;
}

} // namespace kv
