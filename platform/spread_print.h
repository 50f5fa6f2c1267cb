#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace kv {

class SpreadGrid;

// The grid's own printing: the area that holds data (rows 1 to the last row
// with text, columns 1 to the last column with text in them), with the
// column header row repeated on every page.
struct SpreadPrintSettings
{
    QString abortMessage;   // text of the box shown while the job runs
    QMarginsF marginsTwips; // left, top, right, bottom; 1440 twips an inch
    bool border = true;
    bool columnHeaders = true;
    bool rowHeaders = true;
    bool gridLines = true;
    bool colours = true;
    bool headerShading = true;
};

// Pages of one layout: `area` is the printable rectangle in device pixels
// of a device with `dpi` dots an inch.
class SpreadPrintLayout
{
public:
    SpreadPrintLayout(const SpreadGrid &grid, const SpreadPrintSettings &settings,
                      const QRectF &area, double dpi);

    int pageCount() const { return static_cast<int>(m_pageStarts.size()); }
    int lastRow() const { return m_lastRow; }
    int lastCol() const { return m_lastCol; }
    // First and last data row (from 1) of a page (from 0); 0 and -1 for a
    // page without data rows.
    int firstRowOf(int page) const;
    int lastRowOf(int page) const;
    void paintPage(QPainter &painter, int page) const;

private:
    double rowHeight(int row) const;
    const SpreadGrid &m_grid;
    SpreadPrintSettings m_settings;
    QRectF m_area;
    double m_scale = 1; // grid pixels to device pixels
    int m_lastRow = 0;
    int m_lastCol = 0;
    QList<int> m_pageStarts;
};

// Prints the grid on the printer with the settings' margins; a box with the
// abort message and a Cancel button stands while pages are sent, when they
// take more than half a second. Once it has gone, the window that was
// active when printing began is active again. A printer that stands for a
// PDF file replaces that file whole, never writing through a link there;
// when that fails, `failure` says why (the file named).
enum class PrintOutcome { Printed, Cancelled, Failed };
PrintOutcome PrintSpread(const SpreadGrid &grid, QPrinter &printer,
                         const SpreadPrintSettings &settings, QWidget *parent,
                         QString *failure = nullptr);

// Tests: the box stands from the first page on, as on a slow printer, so
// that what follows it is the same on a quiet machine and a busy one.
void SetPrintBoxAtOnceForTests(bool atOnce);

} // namespace kv
