/*
 * Checks the xlsx writer from three sides. One test reads the written bytes back with the reader
 * and compares the result with the model. Others unpack the bytes and look for exact XML text,
 * where attribute order and spacing count too. The last two make saves fail and look at what is
 * left on disk. Nearly all start from SampleWorkbook, so the cell names, style numbers and texts
 * expected here change with that fixture.
 */
#include "workbook_fixture.h"

#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kv::xl {
namespace {

using test::SampleWorkbook;
using test::ZipParts;

// A failed write is reported with EXPECT, because ASSERT needs a function that returns void. The
// empty map then lets the caller go on: its lookups give empty parts, and its checks fail without
// reading a missing result.
QMap<QString, QByteArray> WrittenParts(const Workbook &wb)
{
    const auto bytes = XlsxBytes(wb);
    EXPECT_TRUE(bytes) << bytes.message().toStdString();
    return bytes ? ZipParts(*bytes) : QMap<QString, QByteArray>();
}

// The first element of `xml` named `tag`, with its attributes.
QString ElementOf(const QByteArray &xml, const QString &tag)
{
    // The character class after the name ends it, so a tag "col" does not match "<cols>". The
    // match is case-sensitive, which keeps pageSetup apart from pageSetUpPr. With no match the
    // result is empty.
    const QRegularExpression re(QStringLiteral("<%1[ />][^>]*>").arg(tag));
    return re.match(QString::fromUtf8(xml)).captured(0);
}

TEST(XlsxWriter, RoundTripKeepsWhatTheModelHolds)
{
    const Workbook in = SampleWorkbook();
    const auto bytes = XlsxBytes(in);
    ASSERT_TRUE(bytes) << bytes.message().toStdString();
    const auto read = ReadXlsxBytes(*bytes, QStringLiteral("sample"));
    ASSERT_TRUE(read) << read.message().toStdString();
    const Workbook &out = *read;

    ASSERT_EQ(out.sheetCount(), 2);
    EXPECT_EQ(out.sheet(0).name(), QStringLiteral("Sheet1"));
    EXPECT_EQ(out.sheet(1).name(), QStringLiteral("Sheet2"));
    EXPECT_EQ(out.activeSheet(), 0);

    for (int i = 0; i < 2; ++i) {
        const Sheet &a = in.sheet(i);
        const Sheet &b = out.sheet(i);
        SCOPED_TRACE(a.name().toStdString());
        ASSERT_EQ(a.cells().size(), b.cells().size() - (i == 0 ? 2 : 0))
            << "only the merge adds the blanks of B3 and C3";
        // This walks the cells of the input only. A surplus cell in the output is caught by the
        // count above, not here.
        for (const auto &[key, cell] : a.cells()) {
            SCOPED_TRACE(CellName(key.first, key.second).toStdString());
            const Cell *got = b.cell(key.first, key.second);
            ASSERT_NE(got, nullptr);
            EXPECT_TRUE(got->value == cell.value);
            // Style 0 is the file's default font, not ours.
            if (cell.style != 0) {
                // Styles are compared by content, each looked up in its own workbook, since the
                // reader may number them differently.
                EXPECT_TRUE(out.style(got->style) == in.style(cell.style));
            }
        }
        for (const auto &[row, info] : a.rows())
            EXPECT_DOUBLE_EQ(b.rowHeight(row), a.rowHeight(row)) << "row " << row;
        // Widths are not stored as the model holds them: 40 is written as 40.7109375, which is 40
        // + 5/7 cut down to a 256th (182/256). Hence a tolerance here, where row heights must
        // match exactly.
        for (const auto &[col, info] : a.columns())
            EXPECT_NEAR(b.columnWidth(col), a.columnWidth(col), 1.0 / 7) << "column " << col;
        EXPECT_TRUE(b.merges() == a.merges());
        EXPECT_TRUE(b.rowBreaks() == a.rowBreaks());
        EXPECT_TRUE(b.pageSetup() == a.pageSetup());
        EXPECT_TRUE(b.protection() == a.protection());
        EXPECT_DOUBLE_EQ(b.defaultRowHeight(), a.defaultRowHeight());
    }
}

// Looks at the XML itself, because a round trip also passes when writer and reader share the same
// mistake.
TEST(XlsxWriter, SheetXmlCarriesBreaksProtectionAndPageSetup)
{
    const auto parts = WrittenParts(SampleWorkbook());
    const QByteArray sheet = parts.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    // A part missing from the package comes back as an empty array, so this stops the test before
    // a run of misleading failures.
    ASSERT_FALSE(sheet.isEmpty());
    // A break before row 5 is counted by the four rows above it.
    EXPECT_TRUE(sheet.contains("<rowBreaks count=\"2\" manualBreakCount=\"2\">"
                               "<brk id=\"4\" max=\"16383\" man=\"1\"/>"
                               "<brk id=\"8\" max=\"16383\" man=\"1\"/></rowBreaks>"))
        << sheet.constData();
    // The attribute carries a short hash, not the password's text. A sheet with only a SHA-512
    // hash is refused, as RefusesWhatAFileCannotHold checks.
    EXPECT_EQ(ElementOf(sheet, QStringLiteral("sheetProtection")),
              QStringLiteral("<sheetProtection password=\"83AF\" sheet=\"1\" objects=\"1\" "
                             "scenarios=\"1\"/>"));
    // A fitToHeight of 0 means as many pages down as needed. It takes effect only together with
    // the fitToPage flag of pageSetUpPr, checked below.
    EXPECT_EQ(ElementOf(sheet, QStringLiteral("pageSetup")),
              QStringLiteral("<pageSetup paperSize=\"9\" fitToHeight=\"0\" "
                             "orientation=\"landscape\"/>"));
    EXPECT_EQ(ElementOf(sheet, QStringLiteral("pageMargins")),
              QStringLiteral("<pageMargins left=\"0.5\" right=\"0.4\" top=\"0.6\" bottom=\"0.7\" "
                             "header=\"0.2\" footer=\"0.25\"/>"));
    EXPECT_EQ(ElementOf(sheet, QStringLiteral("pageSetUpPr")),
              QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>"));
    EXPECT_EQ(ElementOf(sheet, QStringLiteral("printOptions")),
              QStringLiteral("<printOptions horizontalCentered=\"1\"/>"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A3:C3\"/>"));
    // 40 characters as the user sees them, 5 pixels of padding on top.
    EXPECT_TRUE(
        sheet.contains("<col min=\"1\" max=\"1\" width=\"40.7109375\" customWidth=\"1\"/>"));
    EXPECT_TRUE(sheet.contains("<row r=\"3\" spans=\"1:3\" ht=\"24\" customHeight=\"1\">"));
    // The s attribute is a position in the cell formats of styles.xml, so another style in the
    // fixture can shift the 3.
    EXPECT_TRUE(sheet.contains("<c r=\"B5\" s=\"3\"><v>1234.5</v></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"B7\" s=\"3\"/>")) << "a styled cell without a value";
    // In the footer &C starts the centred part, &P is the page number and &N the page count. Each
    // ampersand has to be escaped in XML.
    EXPECT_TRUE(sheet.contains("<oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter>"));

    const QByteArray book = parts.value(QStringLiteral("xl/workbook.xml"));
    // localSheetId counts sheets from 0 in workbook order, so 0 ties the name to Sheet1.
    EXPECT_TRUE(book.contains("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">"
                              "Sheet1!$A$1:$C$9</definedName>"));
    EXPECT_TRUE(book.contains("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
                              "Sheet1!$1:$2</definedName>"));

    const QByteArray strings = parts.value(QStringLiteral("xl/sharedStrings.xml"));
    // The literal is split after \xB0 on purpose: a hex escape takes every hex digit that follows,
    // so the C of "°C" would be read as part of it.
    EXPECT_TRUE(strings.contains("<t>RESULTS \xCE\x9D\xCE\xBF &lt; 1 &gt; \xC2\xB0"
                                 "C m\xC2\xB2 m\xC2\xB3</t>"))
        << "Greek letters and units as UTF-8";
    EXPECT_TRUE(strings.contains("<t xml:space=\"preserve\">Project Manager : </t>"))
        << "the trailing blank is kept";

    const QByteArray styles = parts.value(QStringLiteral("xl/styles.xml"));
    // Number format ids below 164 are kept for built-in formats, so 164 is the first one a file
    // may define.
    EXPECT_TRUE(styles.contains("<numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/>"));
    EXPECT_TRUE(styles.contains("<right style=\"medium\"><color rgb=\"FFFF0000\"/></right>"));
    EXPECT_TRUE(styles.contains("<fgColor rgb=\"FFDDEEFF\"/>"));
    // Cells are locked unless their format says otherwise, so it is the unlocked style that needs
    // an element.
    EXPECT_TRUE(styles.contains("<protection locked=\"0\"/>"));
}

TEST(XlsxWriter, SecondSheetIsNotActiveAndKeepsItsDefaultHeight)
{
    const auto parts = WrittenParts(SampleWorkbook());
    const QByteArray sheet2 = parts.value(QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(sheet2.contains("<sheetFormatPr defaultRowHeight=\"12.75\""));
    // With tabSelected on both sheets they would open as a group, and typing in one would change
    // the other.
    EXPECT_FALSE(sheet2.contains("tabSelected"));
    EXPECT_TRUE(
        parts.value(QStringLiteral("xl/worksheets/sheet1.xml")).contains("tabSelected=\"1\""));
}

TEST(XlsxWriter, RefusesWhatAFileCannotHold)
{
    struct Case
    {
        const char *what;
        std::function<void(Workbook &)> spoil;
        // A part of the expected message, not the whole of it.
        const char *message;
    };
    const Case cases[] = {
        {"infinite number",
         [](Workbook &wb) {
             // Row 4, column 4 is D4, so the message has to name the cell at fault.
             wb.sheet(0).setCell(4, 4, {std::numeric_limits<double>::infinity(), 0});
         },
         "D4"},
        {"not a number",
         [](Workbook &wb) {
             wb.sheet(0).setCell(2, 2, {std::nan(""), 0});
         },
         "not a finite number"},
        {"long text",
         [](Workbook &wb) {
             // One character more than the longest text a cell can hold, 32767.
             wb.sheet(1).setCell(1, 2, {QString(32768, QLatin1Char('x')), 0});
         },
         "longer than 32767"},
        {"too many breaks",
         [](Workbook &wb) {
             // Rows 2 to 1100 ask for 1099 breaks. Row 1 is left out, as it has no row above it to
             // break after.
             for (int r = 2; r <= 1100; ++r)
                 wb.sheet(1).addRowBreak(r);
         },
         "page breaks"},
        {"SHA protection",
         [](Workbook &wb) {
             // The legacy hash is cleared so that the SHA-512 one is all there is to write.
             SheetProtection &p = wb.sheet(0).protection();
             p.legacyHash.clear();
             p.algorithm = QStringLiteral("SHA-512");
             p.hashValue = QStringLiteral("AAAA");
         },
         "SHA-512"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Workbook wb = SampleWorkbook();
        c.spoil(wb);
        const QString target = dir.filePath(QStringLiteral("out.xlsx"));
        // All cases share one path, so a file left by an earlier case must not be taken for this
        // one's.
        QFile::remove(target);
        const IoStatus s = WriteXlsx(wb, target);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.message.contains(QLatin1String(c.message))) << s.message.toStdString();
        EXPECT_FALSE(QFile::exists(target)) << "nothing is written";
    }
}

TEST(XlsxWriter, FailedSaveLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.xlsx"));
    ASSERT_TRUE(WriteXlsx(SampleWorkbook(), target).ok());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed and later opened again by name, so that the second read sees whatever file then
    // stands at the path, even one put there by replacement.
    f.close();

    Workbook bad = SampleWorkbook();
    bad.sheet(0).setCell(1, 1, {std::numeric_limits<double>::quiet_NaN(), 0});
    EXPECT_FALSE(WriteXlsx(bad, target).ok());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.xlsx")})
        << "no staging file left";

    // A folder that does not exist cannot take the file.
    const IoStatus s = WriteXlsx(SampleWorkbook(), dir.filePath(QStringLiteral("none/x.xlsx")));
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.message.isEmpty());
}

} // namespace
} // namespace kv::xl
