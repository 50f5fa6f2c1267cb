#include "workbook_fixture.h"

#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"
#include "tests/support/time_limits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace kv::xl {
namespace {

using test::HandMadeXlsx;

Workbook ReadOk(const QByteArray &bytes)
{
    const auto r = ReadXlsxBytes(bytes, QStringLiteral("hand-made"));
    EXPECT_TRUE(r) << r.message().toStdString();
    return r ? *r : Workbook();
}

QString ReadError(const QByteArray &bytes)
{
    const auto r = ReadXlsxBytes(bytes, QStringLiteral("bad.xlsx"));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error(), IoError::Unreadable);
    return r.message();
}

TEST(XlsxReader, ReadsTheKindsOfCellValues)
{
    const QByteArray strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>plain</t></si>"
        "<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space=\"preserve\">text </t></r>"
        "<rPh><t>phonetic</t></rPh></si>"
        "<si><t>line_x000D_break</t></si>"
        "<si><t>Μελετητής : </t></si></sst>";
    const QByteArray sheet =
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>12.5</v></c><c r=\"B2\"><v>-1E-3</v></c>"
        "<c r=\"C2\" t=\"inlineStr\"><is><t>inline</t></is></c>"
        "<c r=\"D2\" t=\"b\"><v>1</v></c><c r=\"E2\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"F2\" t=\"str\"><f>A1&amp;B1</f><v>formula text</v></c>"
        "<c r=\"G2\"><f>A2*2</f><v>25</v></c></row>"
        "<row><c><v>1</v></c><c><v>2</v></c></row>" // no row or cell names
        "</sheetData>";
    const Workbook wb = ReadOk(HandMadeXlsx(sheet, strings));
    ASSERT_EQ(wb.sheetCount(), 1);
    const Sheet &s = wb.sheet(0);
    EXPECT_EQ(s.name(), QStringLiteral("Data"));
    EXPECT_TRUE(s.value(1, 1) == CellValue(QStringLiteral("plain")));
    EXPECT_TRUE(s.value(1, 2) == CellValue(QStringLiteral("rich text ")));
    EXPECT_TRUE(s.value(1, 3) == CellValue(QStringLiteral("line\rbreak")));
    EXPECT_TRUE(s.value(1, 4) == CellValue(QStringLiteral("Μελετητής : ")));
    EXPECT_TRUE(s.value(2, 1) == CellValue(12.5));
    EXPECT_TRUE(s.value(2, 2) == CellValue(-0.001));
    EXPECT_TRUE(s.value(2, 3) == CellValue(QStringLiteral("inline")));
    EXPECT_TRUE(s.value(2, 4) == CellValue(QStringLiteral("TRUE")));
    EXPECT_TRUE(s.value(2, 5) == CellValue(QStringLiteral("#DIV/0!")));
    EXPECT_TRUE(s.value(2, 6) == CellValue(QStringLiteral("formula text")));
    EXPECT_TRUE(s.value(2, 7) == CellValue(25.0)) << "a formula gives its last value";
    EXPECT_TRUE(s.value(3, 1) == CellValue(1.0));
    EXPECT_TRUE(s.value(3, 2) == CellValue(2.0));
}

TEST(XlsxReader, ReadsStylesColoursAndLayout)
{
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"0.0 "
        "&quot;°C&quot;\"/></numFmts>"
        "<fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><i val=\"0\"/><sz val=\"9\"/><color indexed=\"10\"/><name val=\"Arial\"/></font>"
        "<font><u/><sz val=\"12\"/><color theme=\"4\" tint=\"-0.5\"/><name val=\"Arial\"/></font>"
        "</fonts>"
        "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill><fill><patternFill patternType=\"solid\"><fgColor "
        "rgb=\"FFFFFF00\"/></patternFill></fill></fills>"
        "<borders><border/><border><left style=\"thin\"/><right style=\"thick\"><color "
        "rgb=\"FF00FF00\"/></right><top style=\"double\"/><bottom "
        "style=\"hair\"/></border></borders>"
        "<cellStyleXfs><xf fontId=\"1\"/></cellStyleXfs>"
        "<cellXfs><xf/>"
        "<xf numFmtId=\"170\" fontId=\"1\" fillId=\"2\" borderId=\"1\"><alignment "
        "horizontal=\"centerContinuous\" vertical=\"top\" wrapText=\"1\"/><protection "
        "locked=\"0\"/></xf>"
        "<xf numFmtId=\"4\" fontId=\"2\"/></cellXfs></styleSheet>";
    const QByteArray sheet =
        "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"
        "<sheetFormatPr defaultRowHeight=\"12.75\"/>"
        "<cols><col min=\"1\" max=\"3\" width=\"10.7109375\" customWidth=\"1\"/>"
        "<col min=\"5\" max=\"5\" width=\"2\" hidden=\"1\"/></cols>"
        "<sheetData><row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"B2\" s=\"1\"><v>1</v></c>"
        "<c r=\"C2\" s=\"2\"><v>1234.5</v></c><c r=\"D2\" s=\"1\"/></row>"
        "<row r=\"4\" hidden=\"1\"/></sheetData>"
        "<sheetProtection password=\"CE4B\" sheet=\"1\" objects=\"1\"/>"
        "<mergeCells><mergeCell ref=\"B2:D3\"/></mergeCells>"
        "<printOptions horizontalCentered=\"1\" gridLines=\"1\"/>"
        "<pageMargins left=\"0.25\" right=\"0.25\" top=\"1\" bottom=\"1\" header=\"0.5\" "
        "footer=\"0.5\"/>"
        "<pageSetup paperSize=\"8\" orientation=\"landscape\" scale=\"85\" fitToWidth=\"2\" "
        "fitToHeight=\"0\"/>"
        "<headerFooter><oddHeader>&amp;LLeft&amp;RRight</oddHeader></headerFooter>"
        "<rowBreaks><brk id=\"20\" man=\"1\"/><brk id=\"30\"/></rowBreaks>";
    const QByteArray book =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
        "<sheets><sheet name=\"My Sheet\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
        "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'My "
        "Sheet'!$A$1:$D$40</definedName><definedName name=\"_xlnm.Print_Titles\" "
        "localSheetId=\"0\">'My Sheet'!$A:$A,'My Sheet'!$1:$3</definedName></definedNames>"
        "</workbook>";
    const Workbook wb = ReadOk(HandMadeXlsx(sheet, {}, styles, book));
    const Sheet &s = wb.sheet(0);
    EXPECT_EQ(s.name(), QStringLiteral("My Sheet"));

    const CellStyle &b2 = wb.style(s.styleAt(2, 2));
    EXPECT_EQ(b2.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(b2.fontSize, 9);
    EXPECT_TRUE(b2.bold);
    EXPECT_FALSE(b2.italic);
    EXPECT_EQ(b2.fontColour, Rgb(255, 0, 0)) << "indexed colour 10";
    EXPECT_EQ(b2.fill, Rgb(255, 255, 0));
    EXPECT_EQ(b2.left.style, BorderStyle::Thin);
    EXPECT_EQ(b2.right.style, BorderStyle::Thick);
    EXPECT_EQ(b2.right.colour, Rgb(0, 255, 0));
    EXPECT_EQ(b2.top.style, BorderStyle::Double);
    EXPECT_EQ(b2.bottom.style, BorderStyle::Hair);
    EXPECT_EQ(b2.hAlign, HAlign::CenterAcross);
    EXPECT_EQ(b2.vAlign, VAlign::Top);
    EXPECT_TRUE(b2.wrap);
    EXPECT_FALSE(b2.locked);
    EXPECT_EQ(b2.numberFormat, QStringLiteral("0.0 \"°C\""));
    const CellStyle &c2 = wb.style(s.styleAt(2, 3));
    EXPECT_EQ(c2.numberFormat, QStringLiteral("#,##0.00")) << "built-in format 4";
    EXPECT_TRUE(c2.underline);
    EXPECT_EQ(c2.fontColour, Rgb(0x20, 0x38, 0x64)) << "accent 1 darkened by half";
    EXPECT_EQ(wb.style(s.styleAt(2, 4)).fill, Rgb(255, 255, 0)) << "a styled cell without value";

    EXPECT_DOUBLE_EQ(s.defaultRowHeight(), 12.75);
    EXPECT_DOUBLE_EQ(s.rowHeight(2), 30);
    EXPECT_DOUBLE_EQ(s.rowHeight(4), 0) << "hidden";
    EXPECT_DOUBLE_EQ(s.columnWidth(1), 10);
    EXPECT_DOUBLE_EQ(s.columnWidth(3), 10);
    EXPECT_DOUBLE_EQ(s.columnWidth(4), 8.43);
    EXPECT_DOUBLE_EQ(s.columnWidth(5), 0) << "hidden";
    ASSERT_EQ(s.merges().size(), 1u);
    EXPECT_TRUE(s.merges()[0] == (CellRange{2, 2, 3, 4}));
    EXPECT_TRUE(s.rowBreaks() == std::set<int>{21}) << "only the manual break, before row 21";

    const PageSetup &p = s.pageSetup();
    EXPECT_EQ(p.paperSize, 8);
    EXPECT_EQ(p.orientation, Orientation::Landscape);
    EXPECT_EQ(p.scale, 85);
    EXPECT_TRUE(p.fitToPage);
    EXPECT_EQ(p.fitWidth, 2);
    EXPECT_EQ(p.fitHeight, 0);
    EXPECT_TRUE(p.centerHorizontally);
    EXPECT_TRUE(p.printGridLines);
    EXPECT_DOUBLE_EQ(p.marginLeft, 0.25);
    EXPECT_DOUBLE_EQ(p.marginTop, 1);
    EXPECT_DOUBLE_EQ(p.marginHeader, 0.5);
    EXPECT_TRUE(p.printArea == (CellRange{1, 1, 40, 4}));
    EXPECT_EQ(p.repeatFirstRow, 1);
    EXPECT_EQ(p.repeatLastRow, 3);
    EXPECT_EQ(p.header, QStringLiteral("&LLeft&RRight"));

    EXPECT_TRUE(s.protection().enabled);
    EXPECT_EQ(s.protection().legacyHash, QStringLiteral("CE4B"));
    EXPECT_TRUE(s.protection().objects);
    EXPECT_FALSE(s.protection().scenarios);
}

TEST(XlsxReader, DamagedOrForeignFilesGiveAReason)
{
    QMap<QString, QByteArray> docx;
    docx[QStringLiteral("[Content_Types].xml")] = "<Types/>";
    docx[QStringLiteral("word/document.xml")] = "<document/>";
    const QByteArray good =
        HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    QByteArray truncated = good.left(good.size() / 2);
    QByteArray flipped = good;
    flipped[flipped.size() / 3] = char(flipped[flipped.size() / 3] ^ 0x5A);

    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), "no zip archive"},
        {"plain text", "Project;Chamber;Load\n1;2;3\n", "no zip archive"},
        {"older .xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'),
         "older Excel (.xls)"},
        {"truncated", truncated, "damaged"},
        {"bit flipped", flipped, "damaged"},
        {"a word document", test::MakeZip(docx), "no workbook part"},
        {"broken xml", HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>"),
         "damaged"},
        {"infinite number",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>1E+999</v></c></row></sheetData>"),
         "not a finite number"},
        {"nan",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"B1\"><v>NaN</v></c></row></sheetData>"),
         "B1"},
        {"not a number",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>twelve</v></c></row></sheetData>"),
         "is not a number"},
        {"missing shared text",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row></sheetData>"),
         "shared text 7"},
        {"cell of another row",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A2\"><v>1</v></c></row></sheetData>"),
         "not a cell of row 1"},
        {"rows out of order", HandMadeXlsx("<sheetData><row r=\"5\"/><row r=\"3\"/></sheetData>"),
         "out of order"},
        {"cell beyond the sheet",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData>"),
         "XFE1"},
        {"bad merge", HandMadeXlsx("<mergeCells><mergeCell ref=\"A1:?\"/></mergeCells>"),
         "merged range"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString why = ReadError(c.bytes);
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
        EXPECT_TRUE(why.startsWith(QLatin1String("bad.xlsx"))) << why.toStdString();
    }
}

// The same element `count` times, %1 standing for 1, 2, ...
QByteArray Repeated(const char *pattern, int count)
{
    QByteArray out;
    const QByteArray p(pattern);
    for (int i = 1; i <= count; ++i)
        out += QByteArray(p).replace("%1", QByteArray::number(i));
    return out;
}

// A workbook whose sheets all show the one sheet part.
QByteArray SheetsOfOnePart(int sheets)
{
    return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets>" +
           Repeated("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId1\"/>", sheets) +
           "</sheets></workbook>";
}

// A crafted file costs no more work than its size: past the limits that no
// workbook of ours comes near, it is refused, and quickly.
TEST(XlsxReader, RefusesAWorkbookPastTheLimits)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    };
    const Case cases[] = {
        {"20,000 column ranges",
         HandMadeXlsx("<cols>" + Repeated("<col min=\"1\" max=\"16384\" width=\"9\"/>", 20000) +
                      "</cols><sheetData/>"),
         "too many column ranges"},
        {"65,537 merged ranges",
         HandMadeXlsx("<sheetData/><mergeCells>" + Repeated("<mergeCell ref=\"A%1:B%1\"/>", 65537) +
                      "</mergeCells>"),
         "too many merged ranges"},
        {"more rows than a sheet has, over two sheets",
         HandMadeXlsx("<sheetData>" + Repeated("<row r=\"%1\"/>", MaxRows / 2 + 1) + "</sheetData>",
                      {}, {}, SheetsOfOnePart(2)),
         "too many rows"},
        {"65,537 cell styles",
         HandMadeXlsx("<sheetData/>", {},
                      "<styleSheet><cellXfs>" + Repeated("<xf/>", 65537) +
                          "</cellXfs></styleSheet>"),
         "too many cell styles"},
        {"65,537 fonts",
         HandMadeXlsx("<sheetData/>", {},
                      "<styleSheet><fonts>" + Repeated("<font/>", 65537) + "</fonts></styleSheet>"),
         "too many fonts"},
        {"more shared texts than cells",
         HandMadeXlsx("<sheetData/>", "<sst>" + Repeated("<si/>", 2'000'001) + "</sst>"),
         "too many shared texts"},
        {"257 sheets", HandMadeXlsx("<sheetData/>", {}, {}, SheetsOfOnePart(257)),
         "too many sheets"},
        {"a sheet part of 64 MiB and more",
         HandMadeXlsx(QByteArray(64 * 1024 * 1024, ' ') + "<sheetData/>"), "is too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer clock;
        clock.start();
        const QString why = ReadError(c.bytes);
        EXPECT_LT(clock.elapsed(), kv::test::TimeLimitMs(5000)) << clock.elapsed() << " ms";
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
    }
}

// Many ranges within the limits read in a moment and mean what they say.
TEST(XlsxReader, ReadsManyColumnRangesAndMergesQuickly)
{
    // Every range spans the whole row of columns; the last one counts.
    QByteArray cols = "<cols>";
    for (int i = 1; i <= MaxColumns; ++i)
        cols += "<col min=\"1\" max=\"16384\" width=\"" + QByteArray::number(i % 200 + 1) +
                "\" customWidth=\"1\"/>";
    cols += "</cols>";
    // 60,000 merges, 100 a band of three rows, two or three rows high.
    QByteArray merges = "<mergeCells>";
    const auto mergeOf = [](int i) {
        const int band = i / 100, k = i % 100;
        const int top = 1 + 3 * band;
        return CellRange{top, 1 + 2 * k, top + 1 + k % 2, 2 + 2 * k};
    };
    for (int i = 0; i < 60000; ++i)
        merges += "<mergeCell ref=\"" + RangeName(mergeOf(i)).toLatin1() + "\"/>";
    merges += "</mergeCells>";

    const QByteArray bytes = HandMadeXlsx(cols + "<sheetData/>" + merges);
    QElapsedTimer clock;
    clock.start();
    const Workbook wb = ReadOk(bytes);
    EXPECT_LT(clock.elapsed(), 3000) << "read took " << clock.elapsed() << " ms";
    ASSERT_EQ(wb.sheetCount(), 1);
    const Sheet &s = wb.sheet(0);

    ASSERT_EQ(s.columnRanges().size(), 1u);
    const double last = (std::round((MaxColumns % 200 + 1) * 7.0) - 5) / 7;
    for (int c : {1, 2, 200, MaxColumns})
        EXPECT_DOUBLE_EQ(s.columnWidth(c), last) << "column " << c;

    ASSERT_EQ(s.mergeCount(), 60000);
    for (int i : {0, 1, 99, 100, 4321, 59999}) {
        const CellRange m = mergeOf(i);
        for (const CellRef at : {CellRef{m.top, m.left}, CellRef{m.bottom, m.right}}) {
            const CellRange *got = s.mergeAt(at.row, at.col);
            ASSERT_NE(got, nullptr) << CellName(at.row, at.col).toStdString();
            EXPECT_TRUE(*got == m) << RangeName(*got).toStdString();
        }
    }
    EXPECT_EQ(s.mergeAt(3, 1), nullptr) << "the short merge of a band leaves its third row";
    EXPECT_NE(s.mergeAt(3, 3), nullptr) << "the tall one covers it";
    EXPECT_EQ(s.mergeAt(1, 201), nullptr);
    EXPECT_EQ(s.mergeAt(1801, 1), nullptr);
}

TEST(XlsxReader, TellsAMissingFileFromAnUnreadableOne)
{
    QTemporaryDir dir;
    const auto missing = ReadXlsx(dir.filePath(QStringLiteral("none.xlsx")));
    EXPECT_EQ(missing.error(), IoError::Missing);
    const auto folder = ReadXlsx(dir.path());
    EXPECT_EQ(folder.error(), IoError::Unreadable);
}

} // namespace
} // namespace kv::xl

namespace kv::xl {
namespace {

// Whatever a damaged file holds, the reader answers with a workbook or a
// reason; it never crashes or hangs.
TEST(XlsxReader, SurvivesDamageAnywhere)
{
    const auto bytes = XlsxBytes(test::SampleWorkbook());
    ASSERT_TRUE(bytes);
    const QByteArray good = *bytes;
    quint32 seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int failures = 0;
    for (int i = 0; i < 400; ++i) {
        QByteArray b = good;
        const int flips = 1 + int(next() % 4);
        for (int k = 0; k < flips; ++k)
            b[qsizetype(next() % quint32(b.size()))] = char(next());
        if (i % 5 == 0)
            b.truncate(qsizetype(next() % quint32(b.size())));
        const auto r = ReadXlsxBytes(b, QStringLiteral("damaged"));
        if (!r) {
            ++failures;
            EXPECT_FALSE(r.message().isEmpty());
        }
    }
    EXPECT_GT(failures, 0);
}

} // namespace
} // namespace kv::xl
