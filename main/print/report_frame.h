#pragma once

#include "main/print/report_runner.h"
#include "main/print/reports/report_build.h"

#include <QString>

namespace kv {

// The print dialogs' entry points into the report runner: `job` brings the
// mode, the printer, the copies and the output path; its kind is set here.

// A chamber report from "PRNFILE.TMP": open the template, fill it, then
// preview, print or save it; "PRNFILE.TMP" is deleted after the run.
ReportOutcome RunChamberReport(ReportKind kind, PrintJob &job, const ReportView &view);

// The more-than-24-hours sheet of one chamber.
ReportOutcome RunSheet24Report(const Sheet24Input &input, PrintJob &job, const ReportView &view);

} // namespace kv
