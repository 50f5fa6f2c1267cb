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

    // Locked cells cannot be edited by the user.
    void setLocked(int col, int row, bool locked);
    bool isLocked(int col, int row) const;
    // Locks or unlocks a whole column (row -1 in the grid's terms).
    void setColumnLocked(int col, bool locked);

    void setCellColours(int col, int row, const QColor &back, const QColor &fore);
    QColor backColour(int col, int row) const;
    QColor foreColour(int col, int row) const;

    void setColWidth(int col, double characters);
    double colWidth(int col) const;
    void setRowHeightPoints(int row, double points);
    double rowHeightPoints(int row) const;

signals:
    // The user changed the text of cell (col, row) (after the edit ends).
    void cellChangedByUser(int col, int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QTableWidgetItem *cell(int col, int row, bool create);
    const QTableWidgetItem *cell(int col, int row) const;
    void moveDown();
    bool m_codeWrite = false;
};

} // namespace kv
