/*
 * Paints the filled part of a grid onto pages and sends them to a printer or into a PDF file.
 * PrintSpread sets the margins and picks the way: a printer is painted on directly, while a PDF is
 * made as bytes first and replaces its target at the end. Both ways run PaintSpread, which builds
 * one SpreadPrintLayout, then paints page by page while a progress box offers Cancel. The layout
 * fixes scale and page breaks in its constructor, but paintPage reads sizes, texts and colours
 * from the grid again, so the grid must stay alive and unchanged until the last page.
 */
#include "platform/spread_print.h"

#include "platform/spread_grid.h"

#include "common/file_io.h"
#include "platform/painted_pdf.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>

namespace kv {

namespace {

constexpr double kTwipsPerPoint = 20;
const QColor kShade(0xE0, 0xE0, 0xE0);

int LastColWithText(const SpreadGrid &grid, int lastRow)
{
    int last = 0;
    // Each row is searched from the right and only as far as the best column so far: once row 1
    // has text in column 3, row 2 is looked at down to column 4. The result is 0 when nothing is
    // found.
    for (int r = 1; r <= lastRow; ++r)
        for (int c = grid.columnCount(); c > last; --c)
            if (!grid.text(c, r).isEmpty()) {
                last = c;
                break;
            }
    return last;
}

bool &PrintBoxAtOnce()
{
    static bool atOnce = false;
    return atOnce;
}

// The window that was active when printing began is active again once the
// box has gone, and its focus widget has the focus again. The box takes the
// activation while it stands; a window manager would hand it back to the
// window below, but with none (or one that hands it to no window) the form
// would be left with no focus, and keys would go nowhere.
class ActivationGivenBack
{
public:
    ActivationGivenBack() : m_window(QApplication::activeWindow()) {}
    ~ActivationGivenBack()
    {
        // The pointer is null if the window was deleted during printing, and a window hidden
        // meanwhile is left alone.
        if (m_window && m_window->isVisible() && QApplication::activeWindow() != m_window)
            m_window->activateWindow();
    }
    ActivationGivenBack(const ActivationGivenBack &) = delete;
    ActivationGivenBack &operator=(const ActivationGivenBack &) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace

void SetPrintBoxAtOnceForTests(bool atOnce)
{
    PrintBoxAtOnce() = atOnce;
}

SpreadPrintLayout::SpreadPrintLayout(const SpreadGrid &grid, const SpreadPrintSettings &settings,
                                     const QRectF &area, double dpi)
    : m_grid(grid), m_settings(settings), m_area(area)
{
    m_lastRow = grid.lastRowWithText();
    m_lastCol = std::max(LastColWithText(grid, m_lastRow), m_lastRow > 0 ? 1 : 0);
    if (m_lastCol == 0)
        m_lastCol = grid.columnCount(); // no data: the header row alone
    // Grid pixels to device pixels: a 96 dpi grid on a 600 dpi printer gives 6.25. The lower bound
    // of 1 keeps the division from failing.
    m_scale = dpi / std::max(1, grid.logicalDpiX());
    double width = settings.rowHeaders ? grid.verticalHeader()->width() : 0;
    for (int c = 1; c <= m_lastCol; ++c)
        width += grid.columnWidth(c - 1);
    // A sheet wider than the page is drawn smaller rather than cut.
    if (width * m_scale > area.width() && width > 0)
        m_scale = area.width() / width;

    // Worked out only after the scale is final, as the header and row heights below depend on it.
    const double header = settings.columnHeaders ? grid.horizontalHeader()->height() * m_scale : 0;
    // There is at least one page, even without data rows; it then carries the column headers
    // alone.
    m_pageStarts.append(1);
    double y = header;
    for (int r = 1; r <= m_lastRow; ++r) {
        const double h = rowHeight(r);
        // The second test leaves at least one row on a page, so a row taller than the page does
        // not leave an empty page before it. With height 1000, header 100 and rows of 300, rows 1
        // to 3 end exactly at 1000 and row 4 starts page 2.
        if (y + h > area.height() && r > m_pageStarts.last()) {
            m_pageStarts.append(r);
            y = header;
        }
        y += h;
    }
}

double SpreadPrintLayout::rowHeight(int row) const
{
    return m_grid.rowHeight(row - 1) * m_scale;
}

int SpreadPrintLayout::firstRowOf(int page) const
{
    // The 0 here and the -1 in lastRowOf make an empty range, so paintPage's row loop does not
    // run.
    if (page < 0 || page >= pageCount() || m_lastRow == 0)
        return 0;
    return m_pageStarts[page];
}

int SpreadPrintLayout::lastRowOf(int page) const
{
    if (page < 0 || page >= pageCount() || m_lastRow == 0)
        return -1;
    // With page starts 1 and 4 and last row 5, page 0 holds rows 1 to 3 and page 1 rows 4 to 5.
    return page + 1 < pageCount() ? m_pageStarts[page + 1] - 1 : m_lastRow;
}

void SpreadPrintLayout::paintPage(QPainter &p, int page) const
{
    p.save();
    p.translate(m_area.topLeft());
    const QHeaderView *rows = m_grid.verticalHeader();
    const QHeaderView *cols = m_grid.horizontalHeader();
    const double rowHeaderWidth = m_settings.rowHeaders ? rows->width() * m_scale : 0;
    const double headerHeight = m_settings.columnHeaders ? cols->height() * m_scale : 0;
    // Column edges: x[c - 1] is the left and x[c] the right side of column c, with x[0] the end of
    // the row header.
    QList<double> x{rowHeaderWidth};
    for (int c = 1; c <= m_lastCol; ++c)
        x.append(x.last() + m_grid.columnWidth(c - 1) * m_scale);
    const double right = x.last();

    // Text is drawn at the grid's point size on this device, then scaled
    // with the rest when the sheet had to shrink.
    const double fit = m_scale * std::max(1, m_grid.logicalDpiX()) / p.device()->logicalDpiX();
    auto drawText = [&](const QRectF &r, int align, const QString &text, const QFont &font) {
        p.save();
        p.setFont(font);
        p.translate(r.topLeft());
        p.scale(fit, fit);
        const double pad = 4 * m_scale / fit; // four grid pixels
        // The cell is divided by fit because the painter multiplies by it, so the text box covers
        // the cell again on paper.
        const QRectF inner(pad, 0, r.width() / fit - 2 * pad, r.height() / fit);
        p.drawText(inner, align, text);
        p.restore();
    };
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale.
    const QPen line(QColor(0x80, 0x80, 0x80), 0);
    const QPen frame(Qt::black, 0);

    double y = 0;
    p.setPen(Qt::black);
    if (m_settings.columnHeaders) {
        if (m_settings.headerShading)
            p.fillRect(QRectF(0, 0, right, headerHeight), kShade);
        for (int c = 1; c <= m_lastCol; ++c) {
            const QRectF r(x[c - 1], 0, x[c] - x[c - 1], headerHeight);
            QString t = m_grid.text(c, 0);
            // The grid hands header lines out with "\r", but drawText breaks at "\n".
            t.replace(u'\r', u'\n');
            drawText(r, Qt::AlignCenter, t, cols->font());
        }
        y = headerHeight;
    }
    const int first = firstRowOf(page);
    const int last = lastRowOf(page);
    QList<double> rowTops;
    for (int r = first; r >= 1 && r <= last; ++r) {
        const double h = rowHeight(r);
        // Reset for each row, or the row number would take the text colour of the last cell before
        // it.
        p.setPen(Qt::black);
        if (m_settings.rowHeaders) {
            const QRectF hr(0, y, rowHeaderWidth, h);
            if (m_settings.headerShading)
                p.fillRect(hr, kShade);
            drawText(hr, Qt::AlignCenter, QString::number(r), rows->font());
        }
        for (int c = 1; c <= m_lastCol; ++c) {
            const QRectF cr(x[c - 1], y, x[c] - x[c - 1], h);
            const QTableWidgetItem *it = m_grid.item(r - 1, c - 1);
            // A cell without an item has neither text nor colours; its grid lines are still drawn
            // below.
            if (!it)
                continue;
            if (m_settings.colours && it->background().style() != Qt::NoBrush)
                p.fillRect(cr, it->background());
            p.setPen(m_settings.colours && it->foreground().style() != Qt::NoBrush
                         ? it->foreground().color()
                         : QColor(Qt::black));
            // An alignment of 0 means none was set on the item.
            const int align =
                it->textAlignment() ? it->textAlignment() : int(Qt::AlignLeft | Qt::AlignVCenter);
            drawText(cr, align, it->text(), m_grid.font());
        }
        rowTops.append(y);
        y += h;
    }
    // Lines and frame end with the last row painted, not at the foot of the page.
    const double bottom = y;

    // Drawn after the cells, whose background fills would otherwise cover the lines.
    if (m_settings.gridLines) {
        p.setPen(line);
        for (double top : rowTops)
            p.drawLine(QPointF(0, top), QPointF(right, top));
        if (m_settings.columnHeaders)
            p.drawLine(QPointF(0, headerHeight), QPointF(right, headerHeight));
        for (double cx : x)
            p.drawLine(QPointF(cx, 0), QPointF(cx, bottom));
    }
    if (m_settings.border) {
        p.setPen(frame);
        p.drawRect(QRectF(0, 0, right, bottom));
    }
    p.restore();
}

namespace {

// The pages on `printer`, margins and paper as it is set.
PrintOutcome PaintSpread(const SpreadGrid &grid, QPrinter &printer,
                         const SpreadPrintSettings &settings, QWidget *parent)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintOutcome::Failed;
    // The origin is 0, 0 because with full page off the painter already starts at the margins.
    const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    const SpreadPrintLayout layout(grid, settings, area, printer.resolution());

    // Declared first, so that it acts once the box is gone.
    const ActivationGivenBack givenBack;
    QProgressDialog abort(settings.abortMessage, QStringLiteral("Cancel"), 0, layout.pageCount(),
                          parent);
    abort.setObjectName(QStringLiteral("PrintAbortBox"));
    abort.setWindowModality(Qt::WindowModal);
    abort.setMinimumDuration(PrintBoxAtOnce() ? 0 : 500);
    for (int page = 0; page < layout.pageCount(); ++page) {
        // On a window-modal box setValue also handles waiting events, which is how a click on
        // Cancel is noticed before the next page.
        abort.setValue(page);
        if (abort.wasCanceled()) {
            printer.abort();
            painter.end();
            return PrintOutcome::Cancelled;
        }
        // Beginning the painter has already opened the first page.
        if (page > 0)
            printer.newPage();
        layout.paintPage(painter, page);
    }
    // Reaching the maximum resets and hides the box.
    abort.setValue(layout.pageCount());
    return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace

PrintOutcome PrintSpread(const SpreadGrid &grid, QPrinter &printer,
                         const SpreadPrintSettings &settings, QWidget *parent, QString *failure)
{
    // 1440 twips / 20 = 72 points, one inch.
    const QMarginsF m = settings.marginsTwips / kTwipsPerPoint;
    printer.setFullPage(false);
    printer.setPageMargins(m, QPageLayout::Point);
    printer.setPrintRange(QPrinter::AllPages);
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return PaintSpread(grid, printer, settings, parent);

    // A PDF file: the print engine would open the named file itself, and
    // write through a link there. The pages go into a file of ours first,
    // which then replaces the file named whole.
    const auto fail = [failure](const QString &why) {
        if (failure)
            *failure = why;
        return PrintOutcome::Failed;
    };
    const QString target = printer.outputFileName();
    if (target.isEmpty())
        return fail(QStringLiteral("no PDF file is named to print into"));
    // Kept outside the callback because a cancel and a failure both come back from it as a failed
    // status. It stays Failed if the callback is not run.
    PrintOutcome outcome = PrintOutcome::Failed;
    const Result<QByteArray> bytes = PaintedPdf(target, [&](QPrinter &pdf) {
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        // PaintSpread relies on this for its origin, on this second printer as well.
        pdf.setFullPage(false);
        if (!printer.docName().isEmpty())
            pdf.setDocName(printer.docName());
        pdf.setCreator(printer.creator());
        outcome = PaintSpread(grid, pdf, settings, parent);
        return outcome == PrintOutcome::Printed
                   ? IoStatus{}
                   : IoStatus::Fail(
                         IoError::Failed,
                         QStringLiteral("the pages for %1 could not be made").arg(target));
    });
    // Tested before the bytes, so that a cancel is not reported as a failure and leaves `failure`
    // alone.
    if (outcome == PrintOutcome::Cancelled)
        return outcome;
    if (!bytes)
        return fail(bytes.message());
    // Reached only when the pages are complete, so a cancelled or failed job does not get as far
    // as replacing the target.
    if (const IoStatus put = ReplaceFile(target, *bytes); !put)
        return fail(put.message);
    return PrintOutcome::Printed;
}

} // namespace kv
