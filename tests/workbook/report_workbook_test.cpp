/*
 * Takes ReportWorkbook through the life of a report: opening a protected template, filling cells,
 * copying blocks between sheets, protecting and saving. The template is a real file that the
 * fixture writes with WriteXlsx into a temporary directory before each test. A ReportWorkbook
 * whose call has failed refuses the calls after it, so a check that needs a working one opens
 * another. Results are read from the open workbook, from the saved file through ReadXlsx, or by
 * comparing the file's bytes before and after a failed save.
 */
#include "platform/workbook/password_hash.h"
#include "platform/workbook/report_workbook.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace kv::xl {
namespace {

// A template like the shipped ones: Sheet1 with the first block, Sheet2 the
// same block empty, both protected with "secret".
class ReportWorkbookTest : public ::testing::Test
{
protected:
    // Runs before each test. A failed ASSERT here leaves SetUp, and gtest then skips the test's
    // body.
    void SetUp() override
    {
        CellStyle base;
        base.fontName = QStringLiteral("Arial");
        base.fontSize = 10;
        Workbook wb(base);
        ASSERT_TRUE(wb.addSheet(QStringLiteral("Sheet1")));
        ASSERT_TRUE(wb.addSheet(QStringLiteral("Sheet2")));
        CellStyle boxed = base;
        boxed.left.style = boxed.right.style = boxed.top.style = boxed.bottom.style =
            BorderStyle::Thin;
        boxed.numberFormat = QStringLiteral("0.00");
        m_boxed = wb.addStyle(boxed);
        CellStyle title = base;
        title.bold = true;
        m_title = wb.addStyle(title);
        for (int i = 0; i < 2; ++i) {
            Sheet &s = wb.sheet(i);
            s.setCell(1, 1, {QStringLiteral("TITLE"), m_title});
            s.addMerge({1, 1, 1, 3});
            s.setCell(2, 1, {QStringLiteral("Label"), 0});
            // B2 has a style and no value, which shows later whether a style survives without
            // content.
            s.setStyle(2, 2, m_boxed);
            s.setRowHeight(1, 24);
            // An odd height on an empty row, to be found again where the block is pasted.
            s.setRowHeight(3, 6);
            s.setColumnWidth(1, 30);
            s.protection().enabled = true;
            s.protection().legacyHash = LegacyPasswordHash(QStringLiteral("secret"));
        }
        m_template = m_dir.filePath(QStringLiteral("Template.xlsx"));
        ASSERT_TRUE(WriteXlsx(wb, m_template).ok());
    }

    // ASSERT_TRUE returns from this helper alone: when the template does not open, the failure is
    // reported and the calling test goes on with a closed workbook.
    void open(ReportWorkbook &r) const
    {
        ASSERT_TRUE(r.openTemplate(m_template, QStringLiteral("secret")))
            << r.error().toStdString();
    }
    // A cell holds a style number, and the workbook holds the style. The number is read from the
    // active sheet, so activate() changes which cell this finds; the reference lasts no longer
    // than r.
    const CellStyle &styleAt(const ReportWorkbook &r, int row, int col) const
    {
        const Sheet &s = r.workbook().sheet(r.activeSheetIndex());
        return r.workbook().style(s.styleAt(row, col));
    }

    // Removed with its files when the fixture ends, so no test sees another's output.
    QTemporaryDir m_dir;
    QString m_template;
    int m_boxed = 0;
    int m_title = 0;
};

TEST_F(ReportWorkbookTest, OpensWithTheTemplatePasswordOnly)
{
    ReportWorkbook r;
    open(r);
    EXPECT_EQ(r.activeSheetName(), QStringLiteral("Sheet1"));
    for (int i = 0; i < r.workbook().sheetCount(); ++i)
        EXPECT_FALSE(r.workbook().sheet(i).protection().enabled) << "ready to be filled";

    struct Case
    {
        const char *what;
        QString path;
        const char *password;
        const char *reason;
    };
    QFile bad(m_dir.filePath(QStringLiteral("bad.xlsx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    // The first case differs from the right password in one capital, so case counts. The reasons
    // are parts of the message, not the whole.
    const Case cases[] = {
        {"wrong password", m_template, "Secret", "does not open sheet \"Sheet1\""},
        {"no password", m_template, "", "does not open"},
        {"missing template", m_dir.filePath(QStringLiteral("none.xlsx")), "secret",
         "does not exist"},
        {"damaged template", bad.fileName(), "secret", "no zip archive"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportWorkbook w;
        EXPECT_FALSE(w.openTemplate(c.path, QString::fromLatin1(c.password)));
        EXPECT_TRUE(w.error().contains(QLatin1String(c.reason))) << w.error().toStdString();
        EXPECT_FALSE(w.isOpen());
        EXPECT_FALSE(w.setValue(1, 1, QStringLiteral("x"))) << "nothing works on a failed open";
        EXPECT_FALSE(w.saveAs(m_dir.filePath(QStringLiteral("out.xlsx"))));
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("out.xlsx"))));
}

TEST_F(ReportWorkbookTest, SetValueKeepsTheStyleAndRefusesBadNumbers)
{
    ReportWorkbook r;
    open(r);
    EXPECT_TRUE(r.setValue(2, 2, 12.345));
    EXPECT_TRUE(r.value(2, 2) == CellValue(12.345));
    EXPECT_EQ(styleAt(r, 2, 2).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(styleAt(r, 2, 2).left.style, BorderStyle::Thin);
    EXPECT_TRUE(r.setValue(2, 2, QStringLiteral("XXXXXXX")));
    EXPECT_TRUE(r.value(2, 2) == CellValue(QStringLiteral("XXXXXXX")));
    EXPECT_TRUE(r.setValue(2, 2, QString()));
    EXPECT_TRUE(IsEmpty(r.value(2, 2))) << "an empty text empties the cell";
    EXPECT_EQ(styleAt(r, 2, 2).left.style, BorderStyle::Thin) << "and keeps its style";
    // Plain widening would store 12.3f as about 12.3000001907; setSingle has to give the double of
    // the float's short decimal form.
    EXPECT_TRUE(r.setSingle(4, 1, 12.3f));
    EXPECT_TRUE(r.value(4, 1) == CellValue(12.3));
    EXPECT_TRUE(r.setValue(4, 2, 16));
    EXPECT_TRUE(r.value(4, 2) == CellValue(16.0));
    // -0.0 == 0.0 is true, so a comparison would miss a kept minus; the sign bit tells them apart.
    EXPECT_TRUE(r.setValue(4, 3, -0.0));
    EXPECT_FALSE(std::signbit(*NumberOf(r.value(4, 3))));

    EXPECT_FALSE(r.setValue(5, 2, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(r.error().contains(QLatin1String("B5"))) << r.error().toStdString();
    EXPECT_FALSE(r.setValue(6, 1, 1.0)) << "after a failure every call refuses";
    EXPECT_TRUE(IsEmpty(r.value(6, 1)));
    EXPECT_FALSE(r.ok());

    ReportWorkbook other;
    open(other);
    // Rows count from 1, so row 0 is outside the sheet. It takes a new object, since r already
    // refuses everything.
    EXPECT_FALSE(other.setValue(0, 1, 1.0));
    ReportWorkbook third;
    open(third);
    EXPECT_FALSE(third.activate(QStringLiteral("Sheet9")));
    EXPECT_TRUE(third.error().contains(QLatin1String("Sheet9")));
}

TEST_F(ReportWorkbookTest, PastedBlockBringsStylesHeightsAndMergesAndReplacesTheTarget)
{
    ReportWorkbook r;
    open(r);
    ASSERT_TRUE(r.activate(QStringLiteral("Sheet2")));
    ASSERT_TRUE(r.setValue(1, 1, QStringLiteral("Project Manager : A")));
    ASSERT_TRUE(r.activate(QStringLiteral("Sheet1")));
    // Leftovers in the target rows go.
    ASSERT_TRUE(r.setValue(5, 2, 99.0));
    ASSERT_TRUE(r.setValue(7, 3, QStringLiteral("old")));
    // Four rows land on rows 5 to 8. The source B1 and C3 hold no value, yet they replace the 99
    // in B5 and the text in C7: empty cells are pasted too.
    ASSERT_TRUE(r.copy(QStringLiteral("Sheet2"), {1, 1, 4, 3}));
    ASSERT_TRUE(r.paste(5, 1));
    ASSERT_TRUE(r.addPageBreak(5));
    // After the paste, which brings the height 24 of the source's row 1 to row 5 and would undo an
    // earlier setting.
    ASSERT_TRUE(r.setRowHeight(5, 15.75));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();

    const Sheet &s = r.workbook().sheet(0);
    EXPECT_TRUE(s.value(5, 1) == CellValue(QStringLiteral("Project Manager : A")));
    EXPECT_TRUE(IsEmpty(s.value(5, 2)));
    EXPECT_TRUE(IsEmpty(s.value(7, 3)));
    EXPECT_TRUE(s.value(6, 1) == CellValue(QStringLiteral("Label")));
    EXPECT_EQ(styleAt(r, 6, 2).left.style, BorderStyle::Thin);
    EXPECT_TRUE(styleAt(r, 5, 1).bold);
    EXPECT_DOUBLE_EQ(s.rowHeight(5), 15.75);
    EXPECT_DOUBLE_EQ(s.rowHeight(7), 6) << "the block's row heights come along";
    // The sheet's own title merge and the pasted one, moved from row 1 to row 5.
    ASSERT_EQ(s.merges().size(), 2u);
    EXPECT_TRUE(s.merges()[1] == (CellRange{5, 1, 5, 3}));
    EXPECT_TRUE(s.rowBreaks() == std::set<int>{5});
    EXPECT_TRUE(s.value(1, 1) == CellValue(QStringLiteral("TITLE"))) << "page 1 untouched";

    // From MaxRows - 1 there is room for two of the four rows.
    EXPECT_FALSE(r.paste(MaxRows - 1, 1)) << "the block does not fit";
    ReportWorkbook fresh;
    open(fresh);
    EXPECT_FALSE(fresh.paste(1, 1)) << "nothing copied";
    ReportWorkbook far;
    open(far);
    EXPECT_FALSE(far.copy(QStringLiteral("Sheet3"), {1, 1, 2, 2}));
}

TEST_F(ReportWorkbookTest, WholeRowsPasteAtColumnA)
{
    ReportWorkbook r;
    open(r);
    // Column 26 is Z, far outside the block, so the value comes along only if the rows are taken
    // in full width.
    ASSERT_TRUE(r.setValue(2, 26, QStringLiteral("far right")));
    ASSERT_TRUE(r.copyRows(1, 3));
    ASSERT_TRUE(r.paste(58, 1));
    const Sheet &s = r.workbook().sheet(0);
    EXPECT_TRUE(s.value(59, 26) == CellValue(QStringLiteral("far right")));
    EXPECT_TRUE(s.value(58, 1) == CellValue(QStringLiteral("TITLE")));
    EXPECT_DOUBLE_EQ(s.rowHeight(58), 24);
    EXPECT_DOUBLE_EQ(s.rowHeight(60), 6);
    EXPECT_FALSE(r.paste(70, 2)) << "whole rows paste at column A only";
}

TEST_F(ReportWorkbookTest, ProtectRenameDeleteAndSave)
{
    ReportWorkbook r;
    open(r);
    ASSERT_TRUE(r.setValue(2, 2, 1.5));
    ASSERT_TRUE(r.protect(QString()));
    const SheetProtection &p = r.workbook().sheet(0).protection();
    EXPECT_TRUE(p.enabled);
    EXPECT_FALSE(p.hasPassword());
    EXPECT_TRUE(p.objects && p.scenarios);
    const QString out = m_dir.filePath(QStringLiteral("Plant 3_D.xlsx"));
    ASSERT_TRUE(r.saveAs(out)) << r.error().toStdString();

    const auto back = ReadXlsx(out);
    ASSERT_TRUE(back) << back.message().toStdString();
    EXPECT_TRUE(back->sheet(0).protection().enabled);
    EXPECT_TRUE(back->sheet(0).value(2, 2) == CellValue(1.5));
    ReportWorkbook again;
    ASSERT_TRUE(again.openTemplate(out, QStringLiteral("anything"))) << "no password to match";

    // The protection has no password, so any text takes it off, and protect() can then set a new
    // one.
    ASSERT_TRUE(r.unprotect(QStringLiteral("x")));
    ASSERT_TRUE(r.protect(QStringLiteral("pw")));
    EXPECT_FALSE(r.protect(QStringLiteral("pw"))) << "protected already";

    // From here a failed call ends the use of an object, so the next check opens another.
    ReportWorkbook s;
    open(s);
    ASSERT_TRUE(s.protect(QStringLiteral("pw")));
    EXPECT_FALSE(s.unprotect(QStringLiteral("wrong")));

    ReportWorkbook t;
    open(t);
    ASSERT_TRUE(
        t.renameSheet(QStringLiteral("Sheet1"), QStringLiteral("ΣΤΑΤΙΣΤΙΚΗ ΨΥΚΤΙΚΩΝ ΦΟΡΤΙΩΝ")));
    EXPECT_EQ(t.activeSheetName(), QStringLiteral("ΣΤΑΤΙΣΤΙΚΗ ΨΥΚΤΙΚΩΝ ΦΟΡΤΙΩΝ"));
    ASSERT_TRUE(t.deleteSheet(QStringLiteral("sheet2"))) << "names match without regard to case";
    EXPECT_EQ(t.workbook().sheetCount(), 1);
    EXPECT_FALSE(t.deleteSheet(QStringLiteral("ΣΤΑΤΙΣΤΙΚΗ ΨΥΚΤΙΚΩΝ ΦΟΡΤΙΩΝ")))
        << "the last sheet stays";
    ReportWorkbook u;
    open(u);
    EXPECT_FALSE(u.renameSheet(QStringLiteral("Sheet1"), QStringLiteral("a/b")));
    ReportWorkbook v;
    open(v);
    // Sheet names clash without regard to case: SHEET2 is taken by Sheet2.
    EXPECT_FALSE(v.renameSheet(QStringLiteral("Sheet1"), QStringLiteral("SHEET2")));
}

TEST_F(ReportWorkbookTest, FailedSaveKeepsTheOlderReport)
{
    const QString out = m_dir.filePath(QStringLiteral("Cold_R.xlsx"));
    {
        ReportWorkbook r;
        open(r);
        ASSERT_TRUE(r.setValue(2, 2, 1.0));
        ASSERT_TRUE(r.saveAs(out));
    }
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    ReportWorkbook r;
    open(r);
    // Set on the sheet itself, past setValue() and its check of numbers, so the fault turns up
    // while saving, with the older file already in place.
    r.workbook().sheet(0).setCell(3, 3, {std::numeric_limits<double>::infinity(), 0});
    EXPECT_FALSE(r.saveAs(out));
    EXPECT_TRUE(r.error().contains(QLatin1String("C3"))) << r.error().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    ReportWorkbook w;
    open(w);
    // saveAs() does not create missing directories.
    EXPECT_FALSE(w.saveAs(m_dir.filePath(QStringLiteral("ASCII/none/Cold_R.xlsx"))));
}

} // namespace
} // namespace kv::xl
