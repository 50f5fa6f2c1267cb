/*
 * Checks a SpreadGrid from both sides: what code writes into it and reads back, and what a user's
 * keys do to it. Each test builds its own Grid, which sets the number signs in the shared Common()
 * state, locks the cells outside column 3 and takes the focus, then resets that state when it
 * goes. Cells are named column first, then row, counted from 1, with row 0 as the header.
 */
#include "common/common_state.h"
#include "platform/spread_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The grid of the cool-down form: 5 rows, 4 columns, column 3 editable.
struct Grid
{
    Grid()
    {
        ResetCommon();
        Common().DecimalSign = ',';
        Common().ThousandsSign = '.';
        grid.setMaxRows(5);
        grid.setMaxCols(4);
        for (int r = 1; r <= 5; ++r)
            for (int c : {1, 2, 4})
                grid.setLocked(c, r, true);
        // Shown, active and focused before a test starts, since the typing test looks for the
        // widget that holds the focus.
        grid.resize(700, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
    }
    ~Grid() { ResetCommon(); }
    SpreadGrid grid;
};

TEST(SpreadGrid, CellsHeaderAndValues)
{
    Grid g;
    // The grid hands the header back with its \r breaks, while the Qt item holds \n. Qt counts
    // columns from 0, so column 3 is item 2.
    g.grid.setText(3, 0, QStringLiteral("COEF.OF\rDAYS\rTO"));
    EXPECT_EQ(g.grid.text(3, 0), QStringLiteral("COEF.OF\rDAYS\rTO"));
    EXPECT_EQ(g.grid.horizontalHeaderItem(2)->text(), QStringLiteral("COEF.OF\nDAYS\nTO"));

    QSignalSpy changed(&g.grid, &SpreadGrid::cellChangedByUser);
    g.grid.setValue(2, 1, 1234.5);
    g.grid.setText(3, 1, QStringLiteral("2"));
    EXPECT_EQ(g.grid.text(2, 1), QStringLiteral("1234,5")); // the locale's sign
    EXPECT_DOUBLE_EQ(g.grid.value(2, 1), 1234.5);
    EXPECT_DOUBLE_EQ(g.grid.value(3, 1), 2);
    EXPECT_DOUBLE_EQ(g.grid.value(4, 5), 0); // an empty cell
    EXPECT_EQ(g.grid.text(9, 9), QString()); // outside the grid
    EXPECT_EQ(changed.count(), 0);           // code writes raise no notice

    EXPECT_TRUE(g.grid.isLocked(2, 1));
    EXPECT_FALSE(g.grid.isLocked(3, 1));
    g.grid.setCellColours(4, 2, Qt::yellow, Qt::blue);
    EXPECT_EQ(g.grid.backColour(4, 2), QColor(Qt::yellow));
    EXPECT_EQ(g.grid.foreColour(4, 2), QColor(Qt::blue));

    g.grid.setColWidth(1, 62);
    EXPECT_NEAR(g.grid.colWidth(1), 62, 0.5);
    g.grid.setRowHeightPoints(2, 20);
    EXPECT_NEAR(g.grid.rowHeightPoints(2), 20, 1);
}

TEST(SpreadGrid, TypingReplacesTheCellAndEnterMovesDown)
{
    Grid g;
    g.grid.setText(3, 1, QStringLiteral("2"));
    g.grid.setText(3, 2, QStringLiteral("2"));
    g.grid.setActiveCell(3, 1);
    EXPECT_EQ(g.grid.activeCol(), 3);
    EXPECT_EQ(g.grid.activeRow(), 1);
    QSignalSpy changed(&g.grid, &SpreadGrid::cellChangedByUser);

    // The first key opens an editor that takes the focus, so the later keys go to the focus
    // widget. The 3 replaces the old 2: the cell ends as 3,5 and not 23,5.
    QTest::keyClicks(g.grid.viewport()->focusWidget() ? g.grid.viewport()->focusWidget() : &g.grid,
                     QStringLiteral("3"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral(",5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.grid.text(3, 1), QStringLiteral("3,5"));
    EXPECT_DOUBLE_EQ(g.grid.value(3, 1), 3.5);
    // One notice for the whole edit, not one for each key, carrying the column and then the row.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 3);
    EXPECT_EQ(changed[0][1].toInt(), 1);
    EXPECT_EQ(g.grid.activeRow(), 2);

    // A locked cell takes no typing.
    g.grid.setActiveCell(2, 1);
    QTest::keyClicks(&g.grid, QStringLiteral("9"));
    QApplication::processEvents();
    EXPECT_EQ(g.grid.text(2, 1), QString());
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace kv
