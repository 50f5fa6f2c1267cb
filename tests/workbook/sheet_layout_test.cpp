#include "platform/workbook/sheet_layout.h"

#include <gtest/gtest.h>

namespace kv::xl {
namespace {

// A4 portrait with the default margins: 733.89 points of height, room for
// 48 rows of 15 points.
Sheet Rows(int count)
{
    Sheet s;
    for (int r = 1; r <= count; ++r)
        s.setValue(r, 1, double(r));
    return s;
}

struct Span
{
    int firstRow, lastRow, firstCol, lastCol;
};

void ExpectPages(const SheetLayout &layout, const std::vector<Span> &want)
{
    ASSERT_EQ(layout.pageCount(), int(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const PrintedPage &p = layout.pages()[i];
        EXPECT_EQ(p.firstRow, want[i].firstRow);
        EXPECT_EQ(p.lastRow, want[i].lastRow);
        EXPECT_EQ(p.firstCol, want[i].firstCol);
        EXPECT_EQ(p.lastCol, want[i].lastCol);
    }
}

TEST(SheetLayout, RowsFillPagesUntilTheyAreFull)
{
    ExpectPages(SheetLayout(Rows(100)), {{1, 48, 1, 1}, {49, 96, 1, 1}, {97, 100, 1, 1}});
    ExpectPages(SheetLayout(Rows(48)), {{1, 48, 1, 1}});
}

TEST(SheetLayout, ManualBreaksStartPages)
{
    Sheet s = Rows(100);
    s.addRowBreak(40);
    s.addRowBreak(60);
    s.addRowBreak(150); // beyond the rows: no page of its own
    ExpectPages(SheetLayout(s), {{1, 39, 1, 1}, {40, 59, 1, 1}, {60, 100, 1, 1}});
}

TEST(SheetLayout, TallRowsAndHiddenRows)
{
    Sheet s = Rows(10);
    s.setRowHeight(3, 409.5);
    s.setRowHeight(4, 409.5); // two such rows cannot share a page
    s.setRowHidden(6, true);
    const SheetLayout layout(s);
    ExpectPages(layout, {{1, 3, 1, 1}, {4, 10, 1, 1}});
}

TEST(SheetLayout, WideSheetsSplitAcrossOrFitToWidth)
{
    Sheet s;
    for (int c = 1; c <= 20; ++c) {
        s.setColumnWidth(c, 20); // 145 pixels, 108.75 points
        s.setValue(1, c, double(c));
        s.setValue(60, c, double(c));
    }
    // 494.5 points of width take four columns a page; down, then across.
    const SheetLayout split(s);
    ASSERT_EQ(split.pageCount(), 10);
    EXPECT_EQ(split.pages()[0].lastCol, 4);
    EXPECT_EQ(split.pages()[1].firstRow, 49);
    EXPECT_EQ(split.pages()[1].firstCol, 1);
    EXPECT_EQ(split.pages()[2].firstCol, 5);
    EXPECT_DOUBLE_EQ(split.scale(), 1);

    s.pageSetup().fitToPage = true;
    s.pageSetup().fitWidth = 1;
    s.pageSetup().fitHeight = 0;
    const SheetLayout fit(s);
    EXPECT_DOUBLE_EQ(fit.scale(), 0.22); // 494.5 / 2175, in whole percents
    ExpectPages(fit, {{1, 60, 1, 20}});

    s.pageSetup().fitHeight = 1; // the height asks for less still
    s.setValue(200, 1, 1.0);
    const SheetLayout fitBoth(s);
    EXPECT_DOUBLE_EQ(fitBoth.scale(), 0.22) << "the width asks for 22 %, 200 rows for 24 %";
    EXPECT_EQ(fitBoth.pageCount(), 1);
    // No scale goes below 10 %: what does not fit then takes more pages.
    s.setValue(2000, 1, 1.0);
    const SheetLayout floor(s);
    EXPECT_DOUBLE_EQ(floor.scale(), 0.1);
    EXPECT_EQ(floor.pageCount(), 5);

    s.pageSetup().fitToPage = false;
    s.pageSetup().scale = 50;
    EXPECT_DOUBLE_EQ(SheetLayout(s).scale(), 0.5);
}

TEST(SheetLayout, PrintAreaTitlesPaperAndEmptySheets)
{
    Sheet s = Rows(200);
    s.setValue(1, 5, QStringLiteral("beyond the area"));
    s.pageSetup().printArea = CellRange{1, 1, 120, 2};
    s.pageSetup().repeatFirstRow = 1;
    s.pageSetup().repeatLastRow = 2;
    const SheetLayout layout(s);
    // Pages after the first lose two rows of room to the titles.
    ExpectPages(layout, {{1, 48, 1, 2}, {49, 94, 1, 2}, {95, 120, 1, 2}});
    EXPECT_FALSE(layout.pages()[0].withTitles);
    EXPECT_TRUE(layout.pages()[1].withTitles);
    EXPECT_EQ(layout.pageOf(100, 1), 2);
    EXPECT_EQ(layout.pageOf(100, 5), -1);

    s.pageSetup().orientation = Orientation::Landscape;
    const SheetLayout wide(s);
    EXPECT_GT(wide.paperSize().width(), wide.paperSize().height());
    EXPECT_EQ(wide.orientation(), QPageLayout::Landscape);
    s.pageSetup().paperSize = 8;
    EXPECT_EQ(SheetLayout(s).pageSize().id(), QPageSize::A3);

    EXPECT_EQ(SheetLayout(Sheet()).pageCount(), 0);
    EXPECT_DOUBLE_EQ(ColumnWidthPoints(8.43), 48); // 64 pixels
    EXPECT_DOUBLE_EQ(ColumnWidthPoints(10), 56.25);
}

} // namespace
} // namespace kv::xl
