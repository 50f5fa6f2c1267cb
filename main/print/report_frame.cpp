/*
 * Turns a print dialog's request into a run of RunReport. Each entry point sets the kind and the
 * flags on the caller's job, then hands over a fill function that RunReport calls only once the
 * template is open.
 */
#include "main/print/report_frame.h"

#include "main/calc/load_units.h"
#include "main/state/program_state.h"

namespace kv {

ReportOutcome RunChamberReport(ReportKind kind, PrintJob &job, const ReportView &view)
{
    job.kind = JobKindOf(kind);
    job.usesPrintFile = true;
    const auto fill = [kind](xl::ReportWorkbook &book, const ReportProgressBar &bar) {
        // Read inside the fill, so a missing template ends the run before the print file is
        // touched.
        const Result<ReportInput> input = ReadPrintInput(State().ManagerName, CurrentUnitFlags());
        if (!input)
            return book.fail(input.message());
        bar.begin(int(input->chambers.size()));
        // The dialog takes no command meanwhile (see the print dialog).
        return FillReport(kind, book, *input, {}, [&bar](int done) { bar.step(done); });
    };
    return RunReport(job, fill, view);
}

ReportOutcome RunSheet24Report(const Sheet24Input &input, PrintJob &job, const ReportView &view)
{
    job.kind = JobKind::Sheet24;
    job.usesPrintFile = true;
    job.waitUntilDone = true;
    const auto fill = [&input](xl::ReportWorkbook &book, const ReportProgressBar &) {
        return FillReport(ReportKind::Sheet24, book, {}, input);
    };
    return RunReport(job, fill, view);
}

} // namespace kv
