/*
 * Splits a sheet into printed pages, with all the work done once in the constructor. It settles
 * the paper and margins, then the area, then the scale, and only then cuts columns and rows into
 * spans, because each step uses the results before it. Every column span paired with every row
 * span gives a page. The layout keeps a pointer to the sheet, so the sheet must outlive it, and a
 * sheet changed afterwards needs a new layout.
 */
#include "platform/workbook/sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace kv::xl {

// Pixels at 96 dpi become points by 72/96 = 0.75. A width of 8.43 gives 64 pixels, or 48 points;
// 0.5 gives 6 pixels, or 4.5 points. Both formulas meet at 12 pixels for a width of 1.
double ColumnWidthPoints(double chars)
{
    if (chars <= 0)
        return 0;
    const double px = chars < 1 ? std::round(chars * 12) : std::round(chars * 7 + 5);
    return px * 0.75;
}

// Gives the upright paper only; the constructor turns it for landscape.
QPageSize PaperOf(int code)
{
    switch (code) {
    case 1:
    case 2:
        return QPageSize(QPageSize::Letter);
    case 3:
    case 17:
        return QPageSize(QPageSize::Tabloid);
    case 4:
        return QPageSize(QPageSize::Ledger);
    case 5:
        return QPageSize(QPageSize::Legal);
    case 7:
        return QPageSize(QPageSize::Executive);
    case 8:
        return QPageSize(QPageSize::A3);
    case 11:
        return QPageSize(QPageSize::A5);
    case 12:
        return QPageSize(QPageSize::B4);
    case 13:
        return QPageSize(QPageSize::B5);
    case 14:
        return QPageSize(QPageSize::Folio);
    case 20:
        return QPageSize(QPageSize::Comm10E);
    case 27:
        return QPageSize(QPageSize::DLE);
    case 28:
        return QPageSize(QPageSize::C5E);
    case 66:
        return QPageSize(QPageSize::A2);
    case 70:
        return QPageSize(QPageSize::A6);
    default:
        return QPageSize(QPageSize::A4);
    }
}

SheetLayout::SheetLayout(const Sheet &sheet) : m_sheet(&sheet)
{
    const PageSetup &p = sheet.pageSetup();
    m_pageSize = PaperOf(p.paperSize);
    QSizeF paper = m_pageSize.size(QPageSize::Point);
    if (p.orientation == Orientation::Landscape)
        paper.transpose();
    m_paper = paper;
    // Margins are in inches, 72 points each. They count only if more than 36 points remain both
    // ways; if one direction fails, all four are dropped. On A4, 595 points wide, side margins of
    // 4 inches each take 576 and fail.
    const double l = p.marginLeft * 72, r = p.marginRight * 72;
    const double t = p.marginTop * 72, b = p.marginBottom * 72;
    // Margins that leave no paper are taken as none.
    if (l + r < paper.width() - 36 && t + b < paper.height() - 36)
        m_printable = QRectF(l, t, paper.width() - l - r, paper.height() - t - b);
    else
        m_printable = QRectF(QPointF(0, 0), paper);

    // An unusable print area falls back to the used range. With neither, there are no pages and
    // the scale stays 1.
    m_area = p.printArea && p.printArea->isValid() ? p.printArea : sheet.usedRange();
    if (!m_area)
        return;
    const CellRange a = *m_area;

    double totalW = 0;
    for (int c = a.left; c <= a.right; ++c)
        totalW += columnPoints(c);
    double totalH = 0;
    for (int rr = a.top; rr <= a.bottom; ++rr)
        totalH += rowPoints(rr);

    const bool titles = p.repeatFirstRow > 0 && p.repeatLastRow >= p.repeatFirstRow;
    double titlesH = 0;
    if (titles)
        for (int rr = p.repeatFirstRow; rr <= p.repeatLastRow; ++rr)
            titlesH += rowPoints(rr);

    if (p.fitToPage) {
        // Starting at 1 means fitting only ever shrinks, and the tighter direction wins; a page
        // count of 0 sets no limit. An area 1000 points wide on one page with 500 printable gives
        // 0.5. Percents are rounded down so the area still fits, and the 1e-9 keeps 0.29 * 100,
        // slightly under 29 in binary, from becoming 28.
        double s = 1;
        if (p.fitWidth > 0 && totalW > 0)
            s = std::min(s, m_printable.width() * p.fitWidth / totalW);
        if (p.fitHeight > 0 && totalH > 0)
            s = std::min(s, m_printable.height() * p.fitHeight / totalH);
        // Whole percents, as the spreadsheet programs keep the scale.
        m_scale = std::max(0.1, std::floor(s * 100 + 1e-9) / 100);
    } else {
        m_scale = std::clamp(p.scale, 10, 400) / 100.0;
    }

    // Columns into widths of the paper.
    struct Span
    {
        int first, last;
    };
    std::vector<Span> colSpans;
    {
        // The test c > first gives a column wider than the paper a span of its own instead of an
        // empty one before it. With 500 points of room and columns of 200, two fit and the third
        // starts the next span. The 1e-6 absorbs rounding in an exact fit.
        int first = a.left;
        double used = 0;
        for (int c = a.left; c <= a.right; ++c) {
            const double w = columnPoints(c) * m_scale;
            if (c > first && used + w > m_printable.width() + 1e-6) {
                colSpans.push_back({first, c - 1});
                first = c;
                used = 0;
            }
            used += w;
        }
        colSpans.push_back({first, a.right});
    }

    // Rows into heights of the paper, ending at every manual break.
    std::vector<PrintedPage> rowSpans;
    {
        const auto &breaks = sheet.rowBreaks();
        int first = a.top;
        // Titles are repeated only on pages starting below them, or they would print twice. With
        // rows 1 to 2 as titles, the page starting at row 1 has the full height, and one starting
        // at row 30 loses the scaled title height.
        auto pageTitles = [&](int firstRow) { return titles && firstRow > p.repeatLastRow; };
        double room = m_printable.height() - (pageTitles(first) ? titlesH * m_scale : 0);
        double used = 0;
        for (int rr = a.top; rr <= a.bottom; ++rr) {
            const double h = rowPoints(rr) * m_scale;
            // A break on the row that already starts the page is ignored, so it makes no empty
            // page.
            const bool manual = rr > first && breaks.count(rr);
            if (rr > first && (manual || used + h > room + 1e-6)) {
                rowSpans.push_back({first, rr - 1, 0, 0, pageTitles(first)});
                first = rr;
                used = 0;
                room = m_printable.height() - (pageTitles(first) ? titlesH * m_scale : 0);
            }
            used += h;
        }
        rowSpans.push_back({first, a.bottom, 0, 0, pageTitles(first)});
    }

    // With 2 column spans and 3 row spans, pages 0 to 2 show the first columns and pages 3 to 5
    // the second.
    for (const Span &cs : colSpans)
        for (const PrintedPage &rs : rowSpans)
            m_pages.push_back({rs.firstRow, rs.lastRow, cs.first, cs.last, rs.withTitles});
}

QPageLayout::Orientation SheetLayout::orientation() const
{
    return m_sheet->pageSetup().orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait;
}

// Spans do not overlap, so the first match is the only one. Repeated title rows are not
// considered: such a row is found only where it prints as an ordinary row.
int SheetLayout::pageOf(int row, int col) const
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const PrintedPage &pg = m_pages[i];
        if (row >= pg.firstRow && row <= pg.lastRow && col >= pg.firstCol && col <= pg.lastCol)
            return int(i);
    }
    return -1;
}

double SheetLayout::columnPoints(int col) const
{
    return ColumnWidthPoints(m_sheet->columnWidth(col));
}

double SheetLayout::rowPoints(int row) const
{
    return m_sheet->rowHeight(row);
}

} // namespace kv::xl
