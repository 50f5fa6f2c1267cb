/*
 * Checks the in-memory workbook model without any file: column ranges, merged ranges and the sheet
 * names a workbook refuses. The column test compares the stored ranges after each edit, so it sees
 * how they are split and joined as well as what they answer. The merge test runs a long fixed
 * sequence of random edits on a sheet and on a plain list side by side, and compares the two after
 * each step. The refusal cases share one workbook, so each relies on those before it having left
 * it unchanged.
 */
#include "platform/workbook/workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kv::xl {
namespace {

// Flattens the map of ranges into a list that can be compared in one go, and checks on the way
// that each range is filed under its own first column.
std::vector<ColumnRange> RangesOf(const Sheet &s)
{
    std::vector<ColumnRange> out;
    for (const auto &[first, r] : s.columnRanges()) {
        EXPECT_EQ(first, r.first);
        out.push_back(r);
    }
    return out;
}

TEST(SheetColumns, KeepRangesSplitAndJoined)
{
    Sheet s;
    // The three values are width, hidden and style index.
    s.setColumns(1, MaxColumns, {12, false, 0});
    EXPECT_EQ(RangesOf(s), (std::vector<ColumnRange>{{1, MaxColumns, {12, false, 0}}}));
    EXPECT_DOUBLE_EQ(s.columnWidth(MaxColumns), 12);

    s.setColumnHidden(5, true); // splits the range in three
    EXPECT_EQ(RangesOf(s),
              (std::vector<ColumnRange>{
                  {1, 4, {12, false, 0}}, {5, 5, {12, true, 0}}, {6, MaxColumns, {12, false, 0}}}));
    // A hidden column answers a width of 0, though its range still stores 12; that is how showing
    // it again brings the old width back.
    EXPECT_DOUBLE_EQ(s.columnWidth(5), 0);
    EXPECT_DOUBLE_EQ(s.columnWidth(6), 12);

    s.setColumnHidden(5, false); // alike again: one range
    EXPECT_EQ(RangesOf(s), (std::vector<ColumnRange>{{1, MaxColumns, {12, false, 0}}}));

    // Columns with default settings are not stored at all: columnInfo gives null for them and the
    // width falls back to the sheet's default.
    s.setColumns(3, 10, {}); // back to the default: a hole
    EXPECT_EQ(RangesOf(s),
              (std::vector<ColumnRange>{{1, 2, {12, false, 0}}, {11, MaxColumns, {12, false, 0}}}));
    EXPECT_DOUBLE_EQ(s.columnWidth(3), s.defaultColumnWidth());
    EXPECT_EQ(s.columnInfo(10), nullptr);

    // Style and width are set one after the other on a column in the hole; the second call must
    // keep what the first one stored. A cell with no style of its own then answers its column's
    // style.
    s.setColumnStyle(4, 7);
    s.setColumnWidth(4, 20);
    EXPECT_EQ(s.styleAt(1, 4), 7);
    EXPECT_EQ(s.styleAt(1, 5), 0);
    ASSERT_NE(s.columnInfo(4), nullptr);
    EXPECT_TRUE(*s.columnInfo(4) == (ColumnInfo{20, false, 7}));

    // Column by column, as the templates are made, gives one range a run.
    Sheet t;
    for (int c = 1; c <= 6; ++c)
        t.setColumnWidth(c, c <= 3 ? 9 : 14);
    EXPECT_EQ(RangesOf(t),
              (std::vector<ColumnRange>{{1, 3, {9, false, 0}}, {4, 6, {14, false, 0}}}));
    const auto each = t.columns();
    ASSERT_EQ(each.size(), 6u);
    EXPECT_DOUBLE_EQ(each.at(2).width, 9);
    EXPECT_DOUBLE_EQ(each.at(6).width, 14);
}

// The merge index answers as a plain list searched from end to end would.
TEST(SheetMerges, IndexAgreesWithAPlainList)
{
    // A fixed seed gives the same steps on each run, so a failing step number can be reproduced.
    // The unsigned product wraps by design, and the low bits are dropped because in such a
    // generator they repeat soonest.
    quint32 seed = 4711;
    const auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(n));
    };
    const auto randomRange = [&]() {
        const int kind = next(10);
        // Mostly small, some tall up to whole columns, some wide.
        const int rows = kind < 7 ? 1 + next(4) : kind < 9 ? 1 + next(5000) : MaxRows;
        const int cols = kind == 9 ? 1 + next(3) : 1 + next(kind < 7 ? 4 : 40);
        // The top stays within the first 3000 rows, so that ranges often collide. A range of
        // MaxRows rows leaves a single choice: next(1) is 0 and the top is row 1.
        const int top = 1 + next(MaxRows - rows + 1 > 3000 ? 3000 : MaxRows - rows + 1);
        const int left = 1 + next(60);
        return CellRange{top, left, top + rows - 1, std::min(left + cols - 1, MaxColumns)};
    };

    Sheet s;
    std::vector<CellRange> plain;
    // Merges of one sheet do not overlap, so no two share a top left cell and this order leaves no
    // ties.
    const auto before = [](const CellRange &a, const CellRange &b) {
        return std::pair(a.top, a.left) < std::pair(b.top, b.left);
    };
    for (int step = 0; step < 3000; ++step) {
        const CellRange r = randomRange();
        std::vector<CellRange> hit;
        for (const CellRange &m : plain)
            if (m.intersects(r))
                hit.push_back(m);
        std::sort(hit.begin(), hit.end(), before);
        ASSERT_EQ(s.mergesIn(r), hit) << "step " << step << " " << RangeName(r).toStdString();

        // A new merge replaces the merges it touches, so the list drops them whether the step adds
        // or removes.
        std::erase_if(plain, [&](const CellRange &m) { return m.intersects(r); });
        if (next(8) == 0) {
            s.removeMergesIn(r);
        } else {
            s.addMerge(r);
            // A single cell is no merge: adding one clears what it touches and stores nothing.
            if (r.rows() > 1 || r.cols() > 1)
                plain.push_back(r);
        }
        for (int q = 0; q < 20; ++q) {
            // Three of four lookups fall in the rows where merges are dense; the fourth may fall
            // anywhere, down to the last row.
            const int row = 1 + (q % 4 == 0 ? next(MaxRows) : next(3200));
            const int col = 1 + next(70);
            const CellRange *want = nullptr;
            for (const CellRange &m : plain)
                if (m.contains(row, col))
                    want = &m;
            const CellRange *got = s.mergeAt(row, col);
            ASSERT_EQ(got == nullptr, want == nullptr) << CellName(row, col).toStdString();
            if (got) {
                ASSERT_TRUE(*got == *want);
            }
        }
    }
    std::sort(plain.begin(), plain.end(), before);
    EXPECT_EQ(s.merges(), plain);
    EXPECT_EQ(s.mergeCount(), int(plain.size()));
    // Guards against a run that ends with next to nothing to compare.
    EXPECT_GT(plain.size(), 10u);

    const Sheet copy = s; // the copy keeps an index of its own
    s.removeMergesIn({1, 1, MaxRows, MaxColumns});
    EXPECT_EQ(s.mergeCount(), 0);
    EXPECT_EQ(copy.merges(), plain);
    EXPECT_TRUE(*copy.mergeAt(plain.front().top, plain.front().left) == plain.front());
}

// The sheets a workbook refuses, told as failures of no file, with the reason.
TEST(WorkbookSheets, RefusalsFailWithTheirReason)
{
    Workbook wb;
    ASSERT_TRUE(wb.addSheet(QStringLiteral("Sheet1")));
    struct Case
    {
        const char *what;
        std::function<IoStatus(Workbook &)> call;
        QString message;
    };
    // A name of blanks counts as empty, and names clash whatever their case. Indexes count from 0
    // but messages from 1, so index 4 is told as sheet 5 and index -1 as sheet 0.
    const std::vector<Case> cases = {
        {"empty name", [](Workbook &w) { return w.addSheet(QStringLiteral(" ")); },
         QStringLiteral("a sheet needs a name")},
        {"taken name, other case", [](Workbook &w) { return w.addSheet(QStringLiteral("SHEET1")); },
         QStringLiteral("the workbook already has a sheet named \"SHEET1\"")},
        {"apostrophe", [](Workbook &w) { return w.renameSheet(0, QStringLiteral("'a")); },
         QStringLiteral("the sheet name \"'a\" begins or ends with an apostrophe")},
        {"no such sheet to rename",
         [](Workbook &w) { return w.renameSheet(4, QStringLiteral("B")); },
         QStringLiteral("the workbook has no sheet 5")},
        {"no such sheet to remove", [](Workbook &w) { return w.removeSheet(-1); },
         QStringLiteral("the workbook has no sheet 0")},
        {"the last sheet", [](Workbook &w) { return w.removeSheet(0); },
         QStringLiteral("a workbook keeps at least one sheet")},
    };
    for (const Case &c : cases) {
        const IoStatus o = c.call(wb);
        EXPECT_FALSE(o.ok()) << c.what;
        EXPECT_EQ(o.error, IoError::Failed) << c.what;
        EXPECT_EQ(o.message, c.message) << c.what;
    }
    ASSERT_EQ(wb.sheetCount(), 1);
    EXPECT_EQ(wb.sheet(0).name(), QStringLiteral("Sheet1")) << "a refusal changes nothing";
    // Renaming a sheet to its own name in another case is no clash with itself.
    EXPECT_TRUE(wb.renameSheet(0, QStringLiteral("SHEET1")).ok());
}

} // namespace
} // namespace kv::xl
