#pragma once

#include "platform/workbook/workbook.h"

#include <QString>

#include <vector>

namespace kv::xl {

// The calls a report makes on its template, one thin method each, over one
// workbook model (the stand-in of the spreadsheet program the reports were
// written for). Cells are (row, column) from 1, on the active sheet.
//
// A failing call records why; from then on every call does nothing and
// returns false, so a report can make its calls and look at ok() once
// before it shows, prints or saves anything. Preview and printing are in
// platform/workbook/print/sheet_printing.h.
class ReportWorkbook
{
public:
    ReportWorkbook() = default;

    // Opens a template with its password: reads it and checks the password
    // against every protected sheet's hash; the sheets are then unprotected,
    // so the report can fill them. The workbook's own active sheet is active.
    bool openTemplate(const QString &path, const QString &password);
    // Takes a workbook made in the program (and its active sheet).
    void adopt(Workbook book);
    bool isOpen() const { return m_open; }
    void close(); // drops the workbook and any error

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    // Stops the work on the workbook for `why` (what its filling could not
    // read), as a call that failed stops it: error() says it (the first
    // failure only); false.
    bool fail(const QString &why);

    bool activate(const QString &sheetName);
    int activeSheetIndex() const { return m_book.activeSheet(); }
    QString activeSheetName() const;

    // Writes a value and keeps the cell's style. An empty text empties the
    // cell; a number must be finite.
    bool setValue(int row, int col, const QString &text);
    bool setValue(int row, int col, double number);
    bool setValue(int row, int col, int number);
    // A single-precision field as its shortest decimal (12.3, not 12.300000190734863).
    bool setSingle(int row, int col, float number);
    CellValue value(int row, int col) const;

    // Copies a block of a sheet (values, styles, merges and the heights of
    // its rows), or whole rows of the active sheet, to the clipboard.
    bool copy(const QString &sheetName, const CellRange &range);
    bool copyRows(int firstRow, int lastRow);
    // Pastes the clipboard with its top-left cell at (row, col) of the
    // active sheet, replacing what the target held; whole rows paste at
    // column 1 only.
    bool paste(int row, int col);

    // A manual page break: `row` starts a new printed page.
    bool addPageBreak(int row);
    bool setRowHeight(int row, double points);

    // Protects the active sheet (contents, drawing objects and scenarios)
    // with `password` (empty: no password); unprotecting needs a password
    // that opens the sheet's hash.
    bool protect(const QString &password);
    bool unprotect(const QString &password);

    bool renameSheet(const QString &from, const QString &to);
    bool deleteSheet(const QString &name);

    // Saves the workbook as an .xlsx file, replacing `path` whole or not at
    // all; why it cannot, with the write's cause (Failed, with error(), when
    // no workbook is open or an earlier call failed).
    IoStatus saveAs(const QString &path);

    const Workbook &workbook() const { return m_book; }
    Workbook &workbook() { return m_book; }

private:
    bool ready();
    bool checkCell(int row, int col);
    Sheet &active() { return m_book.sheet(m_book.activeSheet()); }
    const Sheet &active() const { return m_book.sheet(m_book.activeSheet()); }

    struct Clip
    {
        bool wholeRows = false;
        int rows = 0;
        int cols = 0;
        std::vector<std::pair<CellRef, Cell>> cells; // offsets from the top-left, from 0
        std::vector<CellRange> merges;               // the same offsets, from 0
        std::vector<double> heights;                 // per row; 0 = the default height
    };

    Workbook m_book;
    bool m_open = false;
    QString m_error;
    std::optional<Clip> m_clip;
};

} // namespace kv::xl
