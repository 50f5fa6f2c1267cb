#pragma once

#include "platform/workbook/workbook.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace kv::xl {

// The width of a column of `chars` characters and the height of a row, in
// points at 100 %, as a spreadsheet program prints them (a 7-pixel digit
// and 5 pixels of padding at 96 dpi).
double ColumnWidthPoints(double chars);

// The paper of a page setup's paper code (A4 for a code it does not know).
QPageSize PaperOf(int paperCode);

// One printed page: the rows and columns of the sheet it shows (the rows
// repeated at the top of every page come on top of these).
struct PrintedPage
{
    int firstRow = 1;
    int lastRow = 1;
    int firstCol = 1;
    int lastCol = 1;
    bool withTitles = false; // the repeated rows are printed above the page's rows
};

// How a sheet falls onto pages: the area printed (the print area, else the
// used range), the scale (the page setup's, or the one that fits the area
// to its pages), and the pages in print order, down then across. A page
// ends at a manual break or when the next row would not fit; columns are
// split across pages when the area is wider than the paper.
class SheetLayout
{
public:
    explicit SheetLayout(const Sheet &sheet);

    const Sheet &sheet() const { return *m_sheet; }
    QPageSize pageSize() const { return m_pageSize; }
    QPageLayout::Orientation orientation() const;
    QSizeF paperSize() const { return m_paper; }     // points, turned for the orientation
    QRectF printable() const { return m_printable; } // inside the margins, points
    double scale() const { return m_scale; }
    std::optional<CellRange> area() const { return m_area; }

    int pageCount() const { return int(m_pages.size()); }
    const std::vector<PrintedPage> &pages() const { return m_pages; }
    // The page (from 0) that prints the cell, -1 when none does.
    int pageOf(int row, int col) const;

    // Unscaled sizes in points.
    double columnPoints(int col) const;
    double rowPoints(int row) const;

private:
    const Sheet *m_sheet;
    QPageSize m_pageSize;
    QSizeF m_paper;
    QRectF m_printable;
    double m_scale = 1;
    std::optional<CellRange> m_area;
    std::vector<PrintedPage> m_pages;
};

} // namespace kv::xl
