/*
 * Fills an opened group sums template made of equal page blocks. The first block is repeated down
 * the sheet before the lines are written, each line then goes to the row its data already carry,
 * and the sums, settings and power go into the last block only.
 */
#include "main/print/reports/sums_report_build.h"

#include <cmath>

namespace kv {

bool FillGroupSumsWorkbook(xl::ReportWorkbook &book, const SumReportData &d,
                           const ReportProgress &progress)
{
    book.setValue(1, 1, d.manager);
    book.setValue(4, 1, d.project);
    // Every block prints on a page of its own; the copy carries A1 and A4.
    if (d.blocks == 1) {
        book.addPageBreak(kSumBlockRows + 1);
    } else {
        // With three blocks the copy is pasted at kSumBlockRows + 1 and 2 * kSumBlockRows + 1.
        book.copyRows(1, kSumBlockRows);
        for (int b = 1; b < d.blocks; ++b) {
            book.paste(b * kSumBlockRows + 1, 1);
            book.addPageBreak(b * kSumBlockRows + 1);
        }
    }
    int block = 1;
    int written = 0;
    for (const SumReportLine &line : d.lines) {
        ++written;
        // The heading is written once, at the first line of a new block, so the lines must come in
        // block order.
        if (line.block > block) {
            block = line.block;
            book.setValue((block - 1) * kSumBlockRows + kSumContinuedRow, 1,
                          QStringLiteral("(Continued from Previous Page)"));
        }
        book.setValue(line.row, 1, line.text);
        if (progress)
            progress(written);
    }
    // Row offset of the last block: 0 with one block, so its sums stand in rows 45 to 49. There
    // must be at least one block.
    const int base = (d.blocks - 1) * kSumBlockRows;
    if (d.unitKnown) {
        for (int r = 45; r <= 49; ++r)
            book.setValue(base + r, 3, d.unit.label24h);
        book.setValue(base + 55, 3, d.unit.labelHourly);
    }
    // The order here is the order of the rows, from the wall in row 45 to the packaging in row 49.
    const double sums[] = {d.sums.wall, d.sums.ple, d.sums.air, d.sums.product, d.sums.packaging};
    for (int i = 0; i < 5; ++i)
        if (std::isfinite(sums[i]))
            book.setValue(base + 45 + i, 2, sums[i]);
    book.setValue(base + 52, 2, d.percent);
    book.setValue(base + 53, 2, d.hours);
    book.setValue(base + 54, 2, d.concurrency);
    if (d.power)
        book.setValue(base + 55, 2, *d.power);
    return book.ok();
}

} // namespace kv
