#pragma once

#include "common/file_io.h"
#include "platform/workbook/report_workbook.h"
#include "platform/workbook/sheet_painter.h"
#include "platform/workbook/workbook.h"

#include <QString>

class QPrinter;
class QWidget;

namespace kv::xl {

// Prints the pages of a sheet on `printer`, on the paper and in the
// orientation of the sheet's page setup, `copies` times (0 counts as 1),
// collated or not. A printer that cannot make copies itself gets the pages
// as often as asked. Fails (IoError::Failed; the job is then not reported as
// printed) when the sheet has nothing to print or the printer refuses the job
// or a page.
IoStatus PrintSheet(const Workbook &book, int sheetIndex, QPrinter &printer, int copies,
                    bool collate, const PaintOptions &options = {});

// The same into a PDF file, replaced whole or not at all (WriteFailed when
// the file cannot be put in its place).
IoStatus PrintSheetToPdf(const Workbook &book, int sheetIndex, const QString &pdfPath,
                         const PaintOptions &options = {});

// The same as the bytes of a PDF file, for a caller that puts it in place
// with other files (a file set); messages name `pdfPath`.
Result<QByteArray> SheetPdfBytes(const Workbook &book, int sheetIndex, const QString &pdfPath,
                                 const PaintOptions &options = {});

// Shows the sheet's pages in a print preview (through the modal-form
// helper), from which the user may also print; returns when it is closed.
IoStatus PreviewSheet(const Workbook &book, int sheetIndex, QWidget *parent,
                      const QString &title = QString(), const PaintOptions &options = {});

// The same for the active sheet of a report's workbook ("the selected sheets").
IoStatus PrintActiveSheet(const ReportWorkbook &report, QPrinter &printer, int copies, bool collate,
                          const PaintOptions &options = {});
IoStatus PreviewActiveSheet(const ReportWorkbook &report, QWidget *parent,
                            const QString &title = QString(), const PaintOptions &options = {});

} // namespace kv::xl
