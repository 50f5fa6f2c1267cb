#pragma once

#include "main/print/reports/report_build.h"

#include <QString>

class QLabel;
class QPrinter;
class QWidget;

namespace kv {

class BLKpbar;

// What a report frame needs of its print dialog: the dialog (the parent of
// the preview and of the messages), its wait label and its progress bar.
struct ReportView
{
    QWidget *dialog = nullptr;
    QLabel *lblWait = nullptr;
    BLKpbar *bar = nullptr;
};

// How a report ends: PrintMode -2 save, -1 preview, 0 print (any other
// value makes no output). Printing uses `printer` (the printer chosen for
// this job) with `copies` (0 counts as 1 and is written back as 1) and
// its collation; the system default printer is never changed.
struct PrintJob
{
    int mode = -1;
    QPrinter *printer = nullptr;
    int copies = 0;
    bool collate = true;
    QString outputPath; // saving only
};

enum class ReportOutcome {
    Done,    // previewed, printed or saved as asked
    NotMade, // the template is missing: said so, nothing was touched
    Failed,  // said so; the workbook is discarded and "PRNFILE.TMP" deleted
};

// A chamber report from "PRNFILE.TMP": open the template, fill it, then
// preview, print or save it; "PRNFILE.TMP" is deleted after the run.
ReportOutcome RunChamberReport(ReportKind kind, PrintJob &job, const ReportView &view);

// The more-than-24-hours sheet of one chamber.
ReportOutcome RunSheet24Report(const Sheet24Input &input, PrintJob &job, const ReportView &view);

// The caption of the report's preview window.
QString PreviewTitle(ReportKind kind);

} // namespace kv
