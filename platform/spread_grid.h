#pragma once

#include <QColor>
#include <QTableWidget>

namespace kv {

// The spreadsheet grid of the forms. Cells are addressed the grid's way:
// column c and row r from 1; row 0 is the header row (its texts are the
// column headers, lines joined by "\r") and column 0 the row header.
// Widths are in characters of the grid's font, heights in points.
class SpreadGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget *parent = nullptr);

    void setMaxRows(int rows);
    int maxRows() const { return rowCount(); }
    void setMaxCols(int cols);
    int maxCols() const { return columnCount(); }

    // The active cell.
    void setActiveCell(int col, int row);
    int activeCol() const;
    int activeRow() const;

    // Code writes raise no change notification.
    void setText(int col, int row, const QString &text);
    QString text(int col, int row) const;
    // A number in the general form with the locale's decimal sign; value()
    // reads the text back (CeeDbl), or the number written while the text is
    // unchanged.
    void setValue(int col, int row, double value);
    double value(int col, int row) const;
    void clearCell(int col, int row);
    // A table filled at once: the item of a cell as setText or setValue
    // leaves it, made before it goes into the grid (QTableWidget::setItem)
    // so that the grid hears of each cell once.
    static QTableWidgetItem *TextItem(const QString &text);
    static QTableWidgetItem *ValueItem(double value);
    // The item roles setValue writes: the number, and its text at that time
    // (for an item of a form's own that gives its number when asked).
    static constexpr int ValueRole = Qt::UserRole + 1;
    static constexpr int ValueTextRole = Qt::UserRole + 2;

    // Locked cells cannot be edited by the user.
    void setLocked(int col, int row, bool locked);
    bool isLocked(int col, int row) const;
    // Locks or unlocks a whole column (row -1 in the grid's terms).
    void setColumnLocked(int col, bool locked);

    void setCellColours(int col, int row, const QColor &back, const QColor &fore);
    void setCellAlignment(int col, int row, Qt::Alignment alignment);
    QColor backColour(int col, int row) const;
    QColor foreColour(int col, int row) const;

    void setColWidth(int col, double characters);
    double colWidth(int col) const;
    void setRowHeightPoints(int row, double points);
    double rowHeightPoints(int row) const;

    // Sheet behaviour; the defaults are those above (Enter moves down,
    // typing replaces, Tab in an edit opens the next cell's editor, no
    // clipboard keys, every row reachable).
    enum class EnterMove { Down, Right };
    void setEnterMove(EnterMove move) { m_enterMove = move; }
    EnterMove enterMove() const { return m_enterMove; }
    // Typing into a cell that is not being edited appends to its text.
    void setTypingAppends(bool append) { m_typingAppends = append; }
    bool typingAppends() const { return m_typingAppends; }
    // Tab and Shift+Tab in an edit end it and move on without editing.
    void setTabEndsEdit(bool on) { m_tabEndsEdit = on; }
    // The active cell goes no further down than the first row after the
    // last row holding text.
    void setRestrictToDataRows(bool on);
    // Ctrl+C / Ctrl+Insert copy the active cell's text; Ctrl+V /
    // Shift+Insert paste into it (a change by the user).
    void setClipboardKeys(bool on) { m_clipboardKeys = on; }

    // The last row (from 1) with text in any column; 0 when none.
    int lastRowWithText() const;
    // Opens the editor on the active cell with the caret at the end.
    void editActiveCell();
    // Ends an edit in progress, keeping what was typed.
    void commitEdit();
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

signals:
    // The user changed the text of cell (col, row) (after the edit ends).
    void cellChangedByUser(int col, int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QTableWidgetItem *cell(int col, int row, bool create);
    const QTableWidgetItem *cell(int col, int row) const;
    void moveOnEnter();
    QWidget *activeEditor() const;
    bool beyondDataRows(int row0) const;
    bool clipboardKey(QKeyEvent *event);
    bool m_codeWrite = false;
    EnterMove m_enterMove = EnterMove::Down;
    bool m_typingAppends = false;
    bool m_tabEndsEdit = false;
    bool m_restrictRows = false;
    bool m_clipboardKeys = false;
};

} // namespace kv
