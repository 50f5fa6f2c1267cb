/*
 * Takes one report from its template to a preview, the printer or a file. RunReport finds the
 * template, asks canStart, opens and fills the workbook, lets prepareSave adjust it when saving,
 * and leaves the ending to Run::finish. From the opening of the template on, failures go through
 * Run::fail, while a finished or cancelled run is closed by RunReport itself. The job is shared
 * with the caller throughout, and its kind picks the template and the texts.
 */
#include "main/print/report_runner.h"

#include "common/paths.h"
#include "common/start_sweep.h"
#include "common/widgets/blk_pbar.h"
#include "main/print/reports/report_build.h"
#include "main/print/reports/stats_report_build.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/workbook/print/sheet_printing.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <optional>

namespace kv {

namespace {

// Nullopt sets the statistics and the group sums apart: the template, the texts and the preview
// caption each branch on this answer.
std::optional<ReportKind> PrintDialogKind(JobKind kind)
{
    switch (kind) {
    case JobKind::Results:
        return ReportKind::Results;
    case JobKind::Summary:
        return ReportKind::Summary;
    case JobKind::Data:
        return ReportKind::Data;
    case JobKind::Sheet24:
        return ReportKind::Sheet24;
    case JobKind::Statistics:
    case JobKind::GroupSums:
        break;
    }
    return std::nullopt;
}

// The report's template in the program folder; "" when it is not there.
QString TemplateOf(JobKind kind)
{
    if (const std::optional<ReportKind> r = PrintDialogKind(kind))
        return FindTemplate(*r);
    const QString path =
        ReportTemplatePath(kind == JobKind::Statistics ? kStatsTemplateName : kSumsTemplateName);
    return FileExists(path) ? path : QString();
}

// What a report tells the user: a missing template alone, any other failure
// as a message box with `title`, the step that failed, `separator` and the
// reason.
struct FailureTexts
{
    QString missingPrompt;
    QString missingTitle;
    QString title;
    QString separator;
    QString templateUnreadable;
    QString notMade;
    QString previewNotShown;
    QString notPrinted;
    QString notSaved; // "%1", when there, is the file
};

// Called before the template is known to exist, so `templatePath` may be empty; only the two
// missing texts are shown in that case.
FailureTexts TextsOf(JobKind kind, PrintMode mode, const QString &templatePath)
{
    FailureTexts t;
    if (const std::optional<ReportKind> r = PrintDialogKind(kind)) {
        t.missingPrompt = InfoOf(*r).missingPrompt;
        t.missingTitle = MissingTemplateTitle();
        t.title = ReportFailureTitle(mode);
        t.separator = QStringLiteral("\n\n");
        t.templateUnreadable = QStringLiteral("... The Template < ") +
                               QFileInfo(templatePath).fileName() +
                               QStringLiteral(" > could NOT be Opened ...");
        t.notMade = *r == ReportKind::Sheet24
                        ? QStringLiteral("... The Sheet could NOT be Made ...")
                        : QStringLiteral("... The Report could NOT be Made ...");
        t.previewNotShown = QStringLiteral("... The Print Preview could NOT be Shown ...");
        t.notPrinted = QStringLiteral("... The Report has NOT been Printed ...");
        t.notSaved = QStringLiteral("... The File < %1 > has NOT been Saved ...");
        return t;
    }
    if (kind == JobKind::Statistics) {
        t.missingPrompt = QStringLiteral("... A Critical Files is missing ...");
        t.missingTitle = QStringLiteral("... PRINTING IS NOT POSSIBLE !...");
    } else {
        t.missingPrompt = QStringLiteral("... A critical File is MISSING ...");
        t.missingTitle = MissingTemplateTitle();
    }
    t.title = QStringLiteral("A T T E N T I O N");
    t.separator = QStringLiteral("\r");
    const QString notMade = QStringLiteral("... The Report could not be made ...");
    // One text serves each step here, so only the reason after the separator tells one failure
    // from another.
    t.templateUnreadable = t.notMade = t.previewNotShown = t.notPrinted = t.notSaved = notMade;
    return t;
}

QString PreviewCaption(JobKind kind, const ReportView &view)
{
    if (const std::optional<ReportKind> r = PrintDialogKind(kind))
        return PreviewTitle(*r);
    return view.dialog ? view.dialog->windowTitle() : QString();
}

void ShowWait(const ReportView &view)
{
    if (!view.lblWait)
        return;
    view.lblWait->show();
    view.lblWait->raise();
    // repaint() draws the label at once; a plain update() would wait for the event loop, which a
    // long fill can hold up.
    view.lblWait->repaint();
}

// May be called more than once in a run: RunReport hides after the fill and again at its end.
void HideWait(const ReportView &view)
{
    if (view.lblWait) {
        view.lblWait->hide();
        view.lblWait->repaint();
    }
    if (view.bar)
        view.bar->hide();
}

// One run of a job over its opened workbook.
class Run
{
public:
    // The texts are built here from the job's kind and mode, so a later change of either does not
    // reach them. The job and the view are held by reference and must outlive the run.
    Run(PrintJob &job, const ReportView &view, const QString &templatePath)
        : m_job(job), m_view(view), m_texts(TextsOf(job.kind, job.mode, templatePath))
    {
    }

    // RunReport opens and fills this workbook directly; fail() closes it after a failure and
    // RunReport after any other ending.
    xl::ReportWorkbook book;

    const FailureTexts &texts() const { return m_texts; }

    // The one way a report fails once its template was found: the workbook
    // goes, the print working file goes, and the user is told what failed.
    ReportOutcome fail(const QString &what, QString why, bool tell = true)
    {
        // `why` is a copy, so a reason that came from book.error() is still there after the
        // workbook is closed.
        book.close();
        // A print working file that stays is told with the failure.
        if (m_job.usesPrintFile)
            if (const IoStatus gone = RemovePrintFile(); !gone)
                why += m_texts.separator + gone.message;
        HideWait(m_view);
        if (tell)
            MsgBox(what + m_texts.separator + why, vbExclamation, m_texts.title);
        return ReportOutcome::Failed;
    }

    // The ending of the filled report by its print mode.
    ReportOutcome finish()
    {
        switch (m_job.mode) {
        case PrintMode::Preview:
            return preview();
        case PrintMode::Print:
            return print();
        case PrintMode::Save:
            return save();
        }
        return ReportOutcome::Done;
    }

private:
    ReportOutcome preview()
    {
        const IoStatus o =
            xl::PreviewActiveSheet(book, m_view.dialog, PreviewCaption(m_job.kind, m_view));
        if (!o)
            return fail(m_texts.previewNotShown, o.message, !m_job.quietPreviewFailure);
        return ReportOutcome::Done;
    }

    ReportOutcome print()
    {
        if (m_job.copies < 1)
            m_job.copies = 1;
        // The printer is dereferenced below, so a job without one has to end here.
        if (!m_job.printer)
            return fail(m_texts.notPrinted, QStringLiteral("No printer was chosen."));
        const IoStatus o = xl::PrintActiveSheet(book, *m_job.printer, m_job.copies, m_job.collate);
        if (!o)
            return fail(m_texts.notPrinted, o.message);
        return ReportOutcome::Done;
    }

    // The one save of every report.
    ReportOutcome save()
    {
        // Without chooseOutput the caller's outputPath stands. A chosen path is written back to
        // the job, and an empty one ends the run without a message and without fail().
        if (m_job.chooseOutput) {
            m_job.outputPath = m_job.chooseOutput();
            if (m_job.outputPath.isEmpty())
                return ReportOutcome::Cancelled;
        }
        IoStatus beside;
        const IoStatus o = SaveReport(book, m_job.outputPath, m_job.protectOnSave, &beside);
        // A journal beside the report that stays is said, as at the start
        // (the failure of the save says its own).
        IoStatus untold;
        untold.notes = UntoldNotes(beside.notes, o.notes);
        if (HasNotesToTell(untold.notes))
            MsgBox(SweepText(untold), vbExclamation, QStringLiteral("A T T E N T I O N"));
        if (!o) {
            QString what = m_texts.notSaved;
            // The text for the statistics and the group sums has no %1, and QString::arg() warns
            // when it finds no marker to replace.
            if (what.contains(QLatin1String("%1")))
                what = what.arg(QDir::toNativeSeparators(m_job.outputPath));
            return fail(what, o.message);
        }
        return ReportOutcome::Done;
    }

    // A reference because the corrected copies and the chosen path go back to the caller's job.
    PrintJob &m_job;
    const ReportView &m_view;
    FailureTexts m_texts;
};

} // namespace

void ReportProgressBar::begin(int steps) const
{
    if (!m_bar)
        return;
    m_bar->show();
    m_bar->setMin(0);
    // Set back to 0 before the maximum changes, so a value left by a longer run is not above the
    // new maximum. With no chambers `steps` is 0, and minimum and maximum are equal.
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
    const QString templatePath = TemplateOf(job.kind);
    // Built before the template check because it also holds the texts for a missing template; no
    // workbook is open yet.
    Run run(job, view, templatePath);
    if (templatePath.isEmpty()) {
        // Takes down a label that the caller may already have put up.
        HideWait(view);
        MsgBox(run.texts().missingPrompt, vbExclamation, run.texts().missingTitle);
        return ReportOutcome::NotMade;
    }
    // A refusal returns without fail(), so the print working file stays, as it does when the
    // template is missing.
    if (job.canStart && !job.canStart()) {
        HideWait(view);
        return ReportOutcome::NotMade;
    }
    ShowWait(view);
    xl::ReportWorkbook &book = run.book;
    if (!book.openTemplate(templatePath, TemplatePassword()))
        return run.fail(run.texts().templateUnreadable, book.error());

    bool made = fill(book, ReportProgressBar(view.bar));
    // Runs only after a successful fill and only when saving; a preview or a printout keeps the
    // workbook as it was filled.
    if (made && job.mode == PrintMode::Save && job.prepareSave)
        made = job.prepareSave(book);
    if (!job.waitUntilDone)
        HideWait(view);
    // Both are tested: `made` is the answer of the fill or of prepareSave, and book.ok() catches a
    // failed workbook call that neither passed on.
    if (!made || !book.ok())
        return run.fail(run.texts().notMade, book.error());

    const ReportOutcome o = run.finish();
    // fail() has already closed the workbook, removed the print file and dealt with the message,
    // so the steps below must not run again.
    if (o == ReportOutcome::Failed)
        return o;
    // Done and Cancelled both come through here, so a cancelled save removes the print file too.
    book.close();
    // A print file that cannot be removed is told by itself and does not change the outcome, since
    // the report was already dealt with.
    if (job.usesPrintFile)
        if (const IoStatus gone = RemovePrintFile(); !gone)
            MsgBox(gone.message, vbExclamation, QStringLiteral("A T T E N T I O N"));
    HideWait(view);
    return o;
}

// The reverse of PrintDialogKind for the four print-dialog kinds; a value outside the enumerators
// gives Results.
JobKind JobKindOf(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Results:
        return JobKind::Results;
    case ReportKind::Summary:
        return JobKind::Summary;
    case ReportKind::Data:
        return JobKind::Data;
    case ReportKind::Sheet24:
        return JobKind::Sheet24;
    }
    return JobKind::Results;
}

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

} // namespace kv
