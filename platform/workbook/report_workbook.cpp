/*
 * Runs a report's edits against one in-memory workbook, with a shared error string as the brake:
 * the editing and saving calls pass ready() first, and a refusal goes through fail(), which blocks
 * the calls after it. Work begins with openTemplate() or adopt(), which both go through close()
 * and so start with no error and an empty clipboard. Cell edits land on the active sheet of
 * m_book, and copy() fills m_clip for later paste() calls. saveAs() writes the workbook out if
 * nothing failed before.
 */
#include "platform/workbook/report_workbook.h"

#include "platform/workbook/password_hash.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

#include <QFileInfo>

#include <cmath>

namespace kv::xl {

// Keeps the first message, so a follow-up failure cannot hide the cause. The constant false lets a
// caller record the reason and leave in one statement.
bool ReportWorkbook::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

// An earlier error gives false without a new message. A missing workbook is recorded as an error
// itself, so a call made before opening also shows in ok().
bool ReportWorkbook::ready()
{
    if (!ok())
        return false;
    if (!m_open || m_book.sheetCount() == 0)
        return fail(QStringLiteral("no workbook is open"));
    return true;
}

// Both limits are inclusive. Calls that take only a row pass column 1, so that just the row is
// tested.
bool ReportWorkbook::checkCell(int row, int col)
{
    if (row < 1 || row > MaxRows || col < 1 || col > MaxColumns)
        return fail(QStringLiteral("(%1, %2) is no cell of a sheet").arg(row).arg(col));
    return true;
}

bool ReportWorkbook::openTemplate(const QString &path, const QString &password)
{
    close();
    auto read = ReadXlsx(path);
    if (!read)
        return fail(read.message());
    // The passwords are checked on a local copy, which reaches m_book only once every protected
    // sheet has opened. If the second of three sheets refuses, the first one's lifted protection
    // is dropped with the copy and no workbook is open.
    Workbook book = *read;
    for (int i = 0; i < book.sheetCount(); ++i) {
        SheetProtection &p = book.sheet(i).protection();
        if (!p.enabled)
            continue;
        if (!PasswordOpens(p, password))
            return fail(QStringLiteral("The template password does not open sheet \"%1\" of %2.")
                            .arg(book.sheet(i).name(), QFileInfo(path).fileName()));
        p = SheetProtection();
    }
    m_book = std::move(book);
    m_open = true;
    return true;
}

// A workbook without sheets does not count as open, so the next call that needs a sheet fails in
// ready().
void ReportWorkbook::adopt(Workbook book)
{
    close();
    m_book = std::move(book);
    m_open = m_book.sheetCount() > 0;
}

void ReportWorkbook::close()
{
    m_book = Workbook();
    m_open = false;
    m_error.clear();
    // The clipboard goes too: its cells carry style numbers, which mean something only in the
    // workbook they were copied from.
    m_clip.reset();
}

bool ReportWorkbook::activate(const QString &sheetName)
{
    if (!ready())
        return false;
    const int i = m_book.indexOf(sheetName);
    if (i < 0)
        return fail(QStringLiteral("the workbook has no sheet \"%1\"").arg(sheetName));
    m_book.setActiveSheet(i);
    return true;
}

QString ReportWorkbook::activeSheetName() const
{
    return m_open && m_book.sheetCount() ? active().name() : QString();
}

bool ReportWorkbook::setValue(int row, int col, const QString &text)
{
    if (!ready() || !checkCell(row, col))
        return false;
    active().setValue(row, col, text);
    return true;
}

bool ReportWorkbook::setValue(int row, int col, double number)
{
    if (!ready() || !checkCell(row, col))
        return false;
    if (!std::isfinite(number))
        return fail(QStringLiteral("sheet \"%1\", cell %2: %3 is not a finite number")
                        .arg(active().name(), CellName(row, col))
                        .arg(number));
    active().setValue(row, col, number == 0 ? 0.0 : number); // no "-0"
    return true;
}

// Shares the checks of the double overload; a 32-bit integer is held exactly in a double.
bool ReportWorkbook::setValue(int row, int col, int number)
{
    return setValue(row, col, double(number));
}

bool ReportWorkbook::setSingle(int row, int col, float number)
{
    return setValue(row, col, SingleAsDecimal(number));
}

// Reading records no error and does not ask ok(), so it still answers after a failed edit while
// the workbook stays open.
CellValue ReportWorkbook::value(int row, int col) const
{
    if (!m_open || m_book.sheetCount() == 0)
        return {};
    return active().value(row, col);
}

bool ReportWorkbook::copy(const QString &sheetName, const CellRange &range)
{
    if (!ready())
        return false;
    const Sheet *from = m_book.sheet(sheetName);
    if (!from)
        return fail(QStringLiteral("the workbook has no sheet \"%1\"").arg(sheetName));
    if (!range.isValid())
        return fail(QStringLiteral("%1 is no range of a sheet").arg(RangeName(range)));
    Clip clip;
    clip.rows = range.rows();
    clip.cols = range.cols();
    // Cells are ordered by row, then column, so the two bounds enclose the stored cells of one
    // row, and positions without a cell add nothing. With B3:D5 copied, cell C4 is kept at offset
    // (1, 1).
    for (int r = range.top; r <= range.bottom; ++r) {
        const auto lo = from->cells().lower_bound({r, range.left});
        const auto hi = from->cells().upper_bound({r, range.right});
        for (auto it = lo; it != hi; ++it)
            clip.cells.push_back({{r - range.top, it->first.second - range.left}, it->second});
        clip.heights.push_back(from->hasCustomHeight(r) ? from->rowHeight(r) : 0);
    }
    // A merge that reaches outside the block is left out, since only part of it could be pasted.
    // With B3:D5 copied, the merge C4:D5 is kept as (1, 1) to (2, 2).
    for (const CellRange &m : from->merges())
        if (m.top >= range.top && m.bottom <= range.bottom && m.left >= range.left &&
            m.right <= range.right)
            clip.merges.push_back({m.top - range.top, m.left - range.left, m.bottom - range.top,
                                   m.right - range.left});
    m_clip = std::move(clip);
    return true;
}

bool ReportWorkbook::copyRows(int firstRow, int lastRow)
{
    if (!ready())
        return false;
    if (firstRow < 1 || lastRow < firstRow || lastRow > MaxRows)
        return fail(
            QStringLiteral("rows %1 to %2 are no rows of a sheet").arg(firstRow).arg(lastRow));
    if (!copy(active().name(), {firstRow, 1, lastRow, MaxColumns}))
        return false;
    // Set after copy(), which replaces m_clip with a new clip whose flag is false.
    m_clip->wholeRows = true;
    return true;
}

// The clip is left in place, so one copied block can be pasted many times. Everything is checked
// before the sheet is touched.
bool ReportWorkbook::paste(int row, int col)
{
    if (!ready() || !checkCell(row, col))
        return false;
    if (!m_clip)
        return fail(QStringLiteral("nothing was copied to paste"));
    const Clip &clip = *m_clip;
    if (clip.wholeRows && col != 1)
        return fail(QStringLiteral("whole rows paste at column A only"));
    // A clip of 3 rows and 2 columns pasted at (10, 4) covers D10:E12. Whole rows span MaxColumns,
    // so they fit from column 1 only.
    const CellRange target{row, col, row + clip.rows - 1, col + clip.cols - 1};
    if (!target.isValid())
        return fail(
            QStringLiteral("the block does not fit on the sheet at %1").arg(CellName(row, col)));
    Sheet &to = active();
    // The clip lists stored cells only, so old cells would show through its gaps if the target
    // were not emptied first. Columns are gathered before the removal, so the walk over cells()
    // has ended when removeCell() changes the sheet.
    for (int r = target.top; r <= target.bottom; ++r) {
        const auto lo = to.cells().lower_bound({r, target.left});
        const auto hi = to.cells().upper_bound({r, target.right});
        std::vector<int> gone;
        for (auto it = lo; it != hi; ++it)
            gone.push_back(it->first.second);
        for (int c : gone)
            to.removeCell(r, c);
    }
    to.removeMergesIn(target);
    for (const auto &[at, cell] : clip.cells)
        to.setCell(row + at.row, col + at.col, cell);
    for (const CellRange &m : clip.merges)
        to.addMerge({row + m.top, col + m.left, row + m.bottom, col + m.right});
    // A height belongs to the whole row, so pasting even a narrow block also resizes the cells
    // beside it.
    for (int i = 0; i < clip.rows; ++i)
        to.setRowHeight(row + i, clip.heights[size_t(i)]);
    return true;
}

bool ReportWorkbook::addPageBreak(int row)
{
    if (!ready() || !checkCell(row, 1))
        return false;
    // Row 1 starts a page anyway, so it is accepted without storing a break.
    if (row > 1)
        active().addRowBreak(row);
    return true;
}

bool ReportWorkbook::setRowHeight(int row, double points)
{
    if (!ready() || !checkCell(row, 1))
        return false;
    // NaN needs the isfinite test, because it compares false with both limits.
    if (!std::isfinite(points) || points < 0 || points > 409.5)
        return fail(QStringLiteral("%1 points is no row height").arg(points));
    active().setRowHeight(row, points);
    return true;
}

bool ReportWorkbook::protect(const QString &password)
{
    if (!ready())
        return false;
    SheetProtection &p = active().protection();
    if (p.enabled)
        return fail(QStringLiteral("sheet \"%1\" is protected already").arg(active().name()));
    // Starting from a fresh record keeps settings of an earlier protection from carrying over.
    p = SheetProtection();
    p.enabled = true;
    p.legacyHash = LegacyPasswordHash(password);
    p.objects = true;
    p.scenarios = true;
    return true;
}

bool ReportWorkbook::unprotect(const QString &password)
{
    if (!ready())
        return false;
    SheetProtection &p = active().protection();
    // A sheet that is not protected counts as success, whatever the password.
    if (!p.enabled)
        return true;
    if (!PasswordOpens(p, password))
        return fail(QStringLiteral("the password does not open sheet \"%1\"").arg(active().name()));
    p = SheetProtection();
    return true;
}

bool ReportWorkbook::renameSheet(const QString &from, const QString &to)
{
    if (!ready())
        return false;
    const int i = m_book.indexOf(from);
    if (i < 0)
        return fail(QStringLiteral("the workbook has no sheet \"%1\"").arg(from));
    const IoStatus o = m_book.renameSheet(i, to);
    return o ? true : fail(o.message);
}

bool ReportWorkbook::deleteSheet(const QString &name)
{
    if (!ready())
        return false;
    const int i = m_book.indexOf(name);
    if (i < 0)
        return fail(QStringLiteral("the workbook has no sheet \"%1\"").arg(name));
    const IoStatus o = m_book.removeSheet(i);
    return o ? true : fail(o.message);
}

IoStatus ReportWorkbook::saveAs(const QString &path)
{
    if (!ready())
        return IoStatus::Fail(IoError::Failed, m_error);
    IoStatus s = WriteXlsx(m_book, path);
    // Recording the write error also stops later calls, so a second saveAs() is refused until the
    // workbook is closed or another is opened.
    if (!s)
        fail(s.message);
    return s;
}

} // namespace kv::xl
