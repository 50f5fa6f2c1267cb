#include "platform/workbook/print/sheet_printing.h"

#include "common/file_io.h"
#include "platform/modal.h"
#include "platform/painted_pdf.h"
#include "platform/workbook/sheet_layout.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kv::xl {

namespace {

QString PdfLabel(const QString &pdfPath)
{
    return QStringLiteral("the PDF file \"%1\"").arg(pdfPath);
}

QString PrinterLabel(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return PdfLabel(printer.outputFileName());
    return QStringLiteral("the printer \"%1\"").arg(printer.printerName());
}

// The sheet's paper, with no margins: the painting's (0,0) is the paper's
// corner.
void SetUpPaper(QPagedPaintDevice &device, const SheetLayout &layout)
{
    const QPageLayout page(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0));
    if (!device.setPageLayout(page)) {
        device.setPageSize(layout.pageSize());
        device.setPageOrientation(layout.orientation());
    }
}

void SetUpPaper(QPrinter &printer, const SheetLayout &layout)
{
    printer.setFullPage(true);
    SetUpPaper(static_cast<QPagedPaintDevice &>(printer), layout);
}

// While pages are painted, the print engine builds and compresses each page
// in buffers of some hundred kilobytes that it frees again at the next page.
// With the allocator's defaults each of them is a fresh mapping of the
// system, faulted in page by page and handed back at once, which costs more
// than the painting; for the job, freed memory is kept for the next page.
class PageBuffersKept
{
public:
    PageBuffersKept()
    {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    }
    ~PageBuffersKept()
    {
#if defined(__GLIBC__)
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        malloc_trim(0);
#endif
    }
    PageBuffersKept(const PageBuffersKept &) = delete;
    PageBuffersKept &operator=(const PageBuffersKept &) = delete;
};

// Paints every page on `device` of `dpi` dots an inch, `passes` times over
// (collated) or each page `passes` times (not collated); false when the
// device refuses a page.
bool PaintPages(QPainter &painter, QPagedPaintDevice &device, int dpi, const Workbook &book,
                const SheetLayout &layout, int passes, bool collate, const PaintOptions &options)
{
    const PageBuffersKept buffers;
    const double dpp = dpi / 72.0;
    const int pages = layout.pageCount();
    PaintCache cache;
    bool first = true;
    const auto one = [&](int page) {
        if (!first && !device.newPage())
            return false;
        first = false;
        PaintSheetPage(painter, book, layout, page, dpp, options, &cache);
        return true;
    };
    if (collate) {
        for (int c = 0; c < passes; ++c)
            for (int p = 0; p < pages; ++p)
                if (!one(p))
                    return false;
    } else {
        for (int p = 0; p < pages; ++p)
            for (int c = 0; c < passes; ++c)
                if (!one(p))
                    return false;
    }
    return true;
}

IoStatus CheckSheet(const Workbook &book, int sheetIndex)
{
    if (sheetIndex < 0 || sheetIndex >= book.sheetCount())
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("the workbook has no sheet to print"));
    const SheetLayout layout(book.sheet(sheetIndex));
    if (layout.pageCount() == 0)
        return IoStatus::Fail(
            IoError::Failed,
            QStringLiteral("sheet \"%1\" has nothing to print").arg(book.sheet(sheetIndex).name()));
    return {};
}

// Paints the pages on `device`, its paper set up: a failure names `label`.
IoStatus PaintJob(const Workbook &book, const SheetLayout &layout, QPagedPaintDevice &device,
                  int dpi, int passes, bool collate, const PaintOptions &options,
                  const QString &label)
{
    QPainter painter;
    if (!painter.begin(&device))
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("%1 does not take the job").arg(label));
    const bool pagesOk = PaintPages(painter, device, dpi, book, layout, passes, collate, options);
    const bool ended = painter.end();
    if (!pagesOk || !ended)
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("%1 did not print the pages").arg(label));
    return {};
}

// Paints the pages on the printer as it is set (a checked sheet). A failure
// names `label` (the printer, or the file the pages are for), by default
// the printer's own.
IoStatus PaintOnPrinter(const Workbook &book, int sheetIndex, QPrinter &printer, int copies,
                        bool collate, const PaintOptions &options, QString label = {})
{
    if (label.isEmpty())
        label = PrinterLabel(printer);
    const SheetLayout layout(book.sheet(sheetIndex));
    SetUpPaper(printer, layout);
    copies = std::max(1, copies);
    int passes = copies;
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        passes = 1;
    } else {
        printer.setCopyCount(1);
    }
    const IoStatus painted =
        PaintJob(book, layout, printer, printer.resolution(), passes, collate, options, label);
    if (painted &&
        (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted))
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("%1 did not print the pages").arg(label));
    return painted;
}

// The pages as the bytes of a PDF file, painted into memory (a PDF needs no
// printer); messages name `pdfPath`.
Result<QByteArray> PaintPdfBytes(const Workbook &book, int sheetIndex, const QString &pdfPath,
                                 int copies, bool collate, const PaintOptions &options)
{
    return PaintedPdfInMemory(pdfPath, [&](QPdfWriter &pdf) {
        const SheetLayout layout(book.sheet(sheetIndex));
        SetUpPaper(pdf, layout);
        return PaintJob(book, layout, pdf, pdf.resolution(), std::max(1, copies), collate, options,
                        PdfLabel(pdfPath));
    });
}

// The pages into a PDF file, replacing `pdfPath` whole.
IoStatus PaintIntoPdf(const Workbook &book, int sheetIndex, const QString &pdfPath, int copies,
                      bool collate, const PaintOptions &options)
{
    const Result<QByteArray> bytes =
        PaintPdfBytes(book, sheetIndex, pdfPath, copies, collate, options);
    if (!bytes)
        return bytes.status;
    return ReplaceFile(pdfPath, *bytes);
}

} // namespace

IoStatus PrintSheet(const Workbook &book, int sheetIndex, QPrinter &printer, int copies,
                    bool collate, const PaintOptions &options)
{
    if (const IoStatus o = CheckSheet(book, sheetIndex); !o)
        return o;
    // A printer that stands for a PDF file (so with no printer installed):
    // the file the user named is replaced whole; with none named there is
    // nothing to print on.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return IoStatus::Fail(IoError::Failed,
                                  QStringLiteral("no printer is installed and no PDF file is "
                                                 "named to print into (choose one under Printer)"));
        return PaintIntoPdf(book, sheetIndex, printer.outputFileName(), copies, collate, options);
    }
    return PaintOnPrinter(book, sheetIndex, printer, copies, collate, options);
}

IoStatus PrintSheetToPdf(const Workbook &book, int sheetIndex, const QString &pdfPath,
                         const PaintOptions &options)
{
    if (const IoStatus o = CheckSheet(book, sheetIndex); !o)
        return o;
    return PaintIntoPdf(book, sheetIndex, pdfPath, 1, true, options);
}

Result<QByteArray> SheetPdfBytes(const Workbook &book, int sheetIndex, const QString &pdfPath,
                                 const PaintOptions &options)
{
    if (const IoStatus o = CheckSheet(book, sheetIndex); !o)
        return Result<QByteArray>::Fail(o);
    return PaintPdfBytes(book, sheetIndex, pdfPath, 1, true, options);
}

IoStatus PreviewSheet(const Workbook &book, int sheetIndex, QWidget *parent, const QString &title,
                      const PaintOptions &options)
{
    if (const IoStatus o = CheckSheet(book, sheetIndex); !o)
        return o;
    const SheetLayout layout(book.sheet(sheetIndex));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPaper(printer, layout);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("SheetPreview"));
    dialog.setWindowTitle(title.isEmpty() ? book.sheet(sheetIndex).name() : title);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        dialog.resize(std::min(1000, room.width() * 9 / 10), std::min(820, room.height() * 9 / 10));
    }
    bool failed = false;
    IoStatus printed;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *p) {
        // Printed from here into a PDF file (the pages for the preview are
        // painted on a picture): the print engine would open that file
        // itself, through a link there; the pages go through ours instead.
        if (p->outputFormat() == QPrinter::PdfFormat && !p->outputFileName().isEmpty() &&
            p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Pdf) {
            printed = PaintIntoPdf(book, sheetIndex, p->outputFileName(), p->copyCount(),
                                   p->collateCopies(), options);
            return;
        }
        QPainter painter;
        if (!painter.begin(p)) {
            failed = true;
            return;
        }
        // Copies are the printer dialog's business when printing from here.
        if (!PaintPages(painter, *p, p->resolution(), book, layout, 1, true, options))
            failed = true;
        painter.end();
    });
    ShowModal(dialog);
    if (!printed)
        return printed;
    if (failed)
        return IoStatus::Fail(IoError::Failed, QStringLiteral("the pages could not be shown"));
    return {};
}

IoStatus PrintActiveSheet(const ReportWorkbook &report, QPrinter &printer, int copies, bool collate,
                          const PaintOptions &options)
{
    if (!report.isOpen())
        return IoStatus::Fail(IoError::Failed, QStringLiteral("no workbook is open"));
    return PrintSheet(report.workbook(), report.activeSheetIndex(), printer, copies, collate,
                      options);
}

IoStatus PreviewActiveSheet(const ReportWorkbook &report, QWidget *parent, const QString &title,
                            const PaintOptions &options)
{
    if (!report.isOpen())
        return IoStatus::Fail(IoError::Failed, QStringLiteral("no workbook is open"));
    return PreviewSheet(report.workbook(), report.activeSheetIndex(), parent, title, options);
}

} // namespace kv::xl
