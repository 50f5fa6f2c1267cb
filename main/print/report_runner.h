#pragma once

#include "main/print/reports/report_kinds.h"
#include "main/state/program_state.h"
#include "platform/workbook/report_workbook.h"

#include <QString>

#include <functional>

class QLabel;
class QPrinter;
class QWidget;

namespace kv {

class BLKpbar;

// The form a report is made from: the parent of the preview and of the
// messages, its wait label and its progress bar (each may be missing).
struct ReportView
{
    QWidget *dialog = nullptr;
    QLabel *lblWait = nullptr;
    BLKpbar *bar = nullptr;
};

// Every report the runner makes: the four of the print dialogs, the
// statistics and the group sums. The kind gives the template, the caption
// of the preview and the messages of a failure.
enum class JobKind { Results, Summary, Data, Sheet24, Statistics, GroupSums };
JobKind JobKindOf(ReportKind kind);

// One report to make and how it ends. Printing uses `printer` (the printer
// chosen for this job) with `copies` (below 1 counts as 1 and is written
// back as 1) and `collate`; the system default printer is never changed.
struct PrintJob
{
    JobKind kind = JobKind::Results;
    PrintMode mode = PrintMode::Preview;
    QPrinter *printer = nullptr;
    int copies = 0;
    bool collate = true;
    QString outputPath; // saving only; see chooseOutput

    // The print dialogs' working file "PRNFILE.TMP" goes after the run,
    // whether the report was made or not (not when the template is missing).
    bool usesPrintFile = false;
    // The statistics and the group sums say nothing when their preview
    // cannot be shown.
    bool quietPreviewFailure = false;
    // A saved workbook has its sheets protected without a password; the
    // saved statistics do not.
    bool protectOnSave = true;
    // The more-than-24-hours sheet keeps its wait label up until the sheet
    // is previewed, printed or saved; the others take it down once filled.
    bool waitUntilDone = false;

    // Asked once the template is found, before it is opened; false ends the
    // run (it has told the user why).
    std::function<bool()> canStart;
    // Saving: makes the filled workbook what a saved one keeps.
    std::function<bool(xl::ReportWorkbook &)> prepareSave;
    // Saving: gives outputPath once the workbook is filled; "" saves nothing
    // (the user chose no file, or was told why not).
    std::function<QString()> chooseOutput;
};

// What a fill function reports its progress through: the number of steps
// first, then each step done. Drawing the bar lets the window system run.
class ReportProgressBar
{
public:
    explicit ReportProgressBar(BLKpbar *bar) : m_bar(bar) {}
    void begin(int steps) const;
    void step(int done) const;

private:
    BLKpbar *m_bar;
};

// Fills the opened template; false (with book.error()) when it failed.
using ReportFill = std::function<bool(xl::ReportWorkbook &book, const ReportProgressBar &bar)>;

enum class ReportOutcome {
    Done,      // previewed, printed or saved as asked
    NotMade,   // the template is missing or the report cannot start: said so
    Cancelled, // saving: no file was chosen, nothing was saved
    Failed,    // said so (unless quiet); the workbook is discarded
};

// Opens the job's template, fills it with `fill` (the view's wait label and
// progress bar up meanwhile), then previews, prints or saves it by its
// mode. Every failure closes the workbook, removes the print working file
// when the job uses one, takes the wait label and the bar down and tells
// the user what failed.
ReportOutcome RunReport(PrintJob &job, const ReportFill &fill, const ReportView &view);

// The caption of a print-dialog report's preview window (the statistics
// and the group sums show their form's caption).
QString PreviewTitle(ReportKind kind);

} // namespace kv
