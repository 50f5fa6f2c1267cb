/*
 * Tests reading .xlsx packages, mostly ones put together in memory from hand-written XML. Good
 * packages go through ReadOk and are checked value by value; bad ones must fail as unreadable with
 * a message that names the cause. A large group sets the reader's limits on counts, text lengths,
 * nesting, attributes and sizes, both just within the bound and past it, and uses the work
 * counters of XlsxReadWork to show that a refusal comes early. The last tests read from disk and
 * feed the reader randomly damaged copies of a workbook made by the writer.
 */
#include "workbook_fixture.h"

#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace kv::xl {
namespace {

using test::HandMadeXlsx;
using test::Repeated;

// A failed read is recorded with its message, and an empty workbook stands in for the result, so
// the caller goes on. A test that goes on to use a sheet should first assert that there is one.
Workbook ReadOk(const QByteArray &bytes)
{
    const auto r = ReadXlsxBytes(bytes, QStringLiteral("hand-made"));
    EXPECT_TRUE(r) << r.message().toStdString();
    return r ? *r : Workbook();
}

// Returns the message for the caller to inspect. The name "bad.xlsx" is what a message is expected
// to begin with, since bytes in memory have no path of their own.
QString ReadError(const QByteArray &bytes)
{
    const auto r = ReadXlsxBytes(bytes, QStringLiteral("bad.xlsx"));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error(), IoError::Unreadable);
    return r.message();
}

TEST(XlsxReader, ReadsTheKindsOfCellValues)
{
    // Cells refer to these texts by position, from 0. Text 1 is split into formatted runs that
    // must be joined, with its phonetic hint left out; text 2 holds a carriage return in the
    // _xHHHH_ escape of the format.
    const QByteArray strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>plain</t></si>"
        "<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space=\"preserve\">text </t></r>"
        "<rPh><t>phonetic</t></rPh></si>"
        "<si><t>line_x000D_break</t></si>"
        "<si><t>Μελετητής : </t></si></sst>";
    // Row 2 has one cell of each further kind: plain numbers, inline text, a boolean, an error and
    // two formulas with their stored results. The row after it names neither itself nor its cells,
    // so they must be placed by counting on: row 3, columns 1 and 2.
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
        "<row r=\"4\"><c r=\"A4\"><v>1" +
        QByteArray(308, '0') + "</v></c><c r=\"B4\"><v>0." + QByteArray(322, '0') +
        "5</v></c></row>" // the largest and a small double, written out in full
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
    // The model has no boolean here: a true cell becomes the text TRUE, and an error cell the text
    // of its error.
    EXPECT_TRUE(s.value(2, 4) == CellValue(QStringLiteral("TRUE")));
    EXPECT_TRUE(s.value(2, 5) == CellValue(QStringLiteral("#DIV/0!")));
    EXPECT_TRUE(s.value(2, 6) == CellValue(QStringLiteral("formula text")));
    EXPECT_TRUE(s.value(2, 7) == CellValue(25.0)) << "a formula gives its last value";
    EXPECT_TRUE(s.value(3, 1) == CellValue(1.0));
    EXPECT_TRUE(s.value(3, 2) == CellValue(2.0));
    // Written out, these numbers take 309 and 325 characters, which stays under the 400 that a
    // number may have. The second is so small that a double holds it only with reduced precision.
    EXPECT_TRUE(s.value(4, 1) == CellValue(1e308));
    EXPECT_TRUE(s.value(4, 2) == CellValue(5e-323));
}

TEST(XlsxReader, ReadsStylesColoursAndLayout)
{
    // Fonts, fills, borders and cell formats are referred to by position, from 0. The format s="1"
    // is thus the second xf of cellXfs: font 1 (Arial 9), fill 2 (solid yellow) and border 1. The
    // xf in cellStyleXfs is no cell format; counting it in would shift each index by one.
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
    // D2 carries a style but no value, row 4 is hidden and has no cells, and column 4 lies between
    // two col elements that leave it out. Each must still answer with its own or the default
    // layout.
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
    // The sheet name has a blank, so the defined names quote it. Print_Titles joins a column part
    // and a row part with a comma, and the rows have to be picked out of the two.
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
    // The element is there but its val is 0, which switches italic off; an element without val, as
    // for bold, switches it on.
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
    // The package holds no theme part, so the base colour for theme="4" has to come from the
    // reader's own defaults. The tint of -0.5 then halves its lightness.
    EXPECT_EQ(c2.fontColour, Rgb(0x20, 0x38, 0x64)) << "accent 1 darkened by half";
    EXPECT_EQ(wb.style(s.styleAt(2, 4)).fill, Rgb(255, 255, 0)) << "a styled cell without value";

    EXPECT_DOUBLE_EQ(s.defaultRowHeight(), 12.75);
    EXPECT_DOUBLE_EQ(s.rowHeight(2), 30);
    EXPECT_DOUBLE_EQ(s.rowHeight(4), 0) << "hidden";
    // The width in the file includes 5 pixels of padding at 7 pixels a character. 10.7109375 * 7
    // rounds to 75 pixels; less 5 that is 70, or 10 characters.
    EXPECT_DOUBLE_EQ(s.columnWidth(1), 10);
    EXPECT_DOUBLE_EQ(s.columnWidth(3), 10);
    EXPECT_DOUBLE_EQ(s.columnWidth(4), 8.43);
    EXPECT_DOUBLE_EQ(s.columnWidth(5), 0) << "hidden";
    ASSERT_EQ(s.merges().size(), 1u);
    EXPECT_TRUE(s.merges()[0] == (CellRange{2, 2, 3, 4}));
    // The file names the row above a break, the model the row below it: id 20 becomes 21. The
    // break at 30 lacks man="1", so it is an automatic one and is dropped.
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
    // The range is top, left, bottom, right, so $A$1:$D$40 gives row 40 before column 4.
    EXPECT_TRUE(p.printArea == (CellRange{1, 1, 40, 4}));
    EXPECT_EQ(p.repeatFirstRow, 1);
    EXPECT_EQ(p.repeatLastRow, 3);
    EXPECT_EQ(p.header, QStringLiteral("&LLeft&RRight"));

    EXPECT_TRUE(s.protection().enabled);
    EXPECT_EQ(s.protection().legacyHash, QStringLiteral("CE4B"));
    EXPECT_TRUE(s.protection().objects);
    // The attribute is missing from the element, and that reads as false.
    EXPECT_FALSE(s.protection().scenarios);
}

// Each case is damaged or foreign in one way, and the expected reason is a fragment of the
// message, enough to tell that the right check caught it.
TEST(XlsxReader, DamagedOrForeignFilesGiveAReason)
{
    QMap<QString, QByteArray> docx;
    docx[QStringLiteral("[Content_Types].xml")] = "<Types/>";
    docx[QStringLiteral("word/document.xml")] = "<document/>";
    const QByteArray good =
        HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    // A zip archive keeps its directory at the end, so half a file has lost it.
    QByteArray truncated = good.left(good.size() / 2);
    QByteArray flipped = good;
    // Exclusive or with a value other than 0 is sure to change the byte, whatever it was.
    flipped[flipped.size() / 3] = char(flipped[flipped.size() / 3] ^ 0x5A);
    // The sheet's bytes read as sound XML, but not as the archive's check
    // sum (in its central directory entry) says they are.
    QByteArray badSum = good;
    // The first find is the name in the sheet's local header, ahead of its data; the next
    // "PK\x01\x02" after it begins the central directory.
    const qsizetype entry =
        badSum.indexOf("PK\x01\x02", badSum.indexOf("xl/worksheets/sheet1.xml") + 1);
    // From there the name is found again, this time in the sheet's directory entry. An entry has
    // 46 fixed bytes before its name, so stepping back 46 gives its start.
    const qsizetype sheetEntry = badSum.indexOf("xl/worksheets/sheet1.xml", entry) - 46;
    // Confirms the arithmetic before a byte is changed; otherwise the case could damage some other
    // place and still seem to pass.
    ASSERT_TRUE(badSum.mid(sheetEntry, 4) == "PK\x01\x02");
    // The check sum is at offset 16 of the entry. One bit of it is changed and the data is left
    // alone, so only a comparison of the two can find the fault.
    badSum[sheetEntry + 16] = char(badSum[sheetEntry + 16] ^ 0x01);

    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    };
    // The .xls case is the 8 byte signature of the older format padded to 512 bytes. The last
    // column of a sheet is XFD, so XFE1 is the first name past it. Where a reason is a cell name
    // or a number, the message must say where the fault lies and not just that there is one.
    const Case cases[] = {
        {"empty file", QByteArray(), "no zip archive"},
        {"plain text", "Project;Chamber;Load\n1;2;3\n", "no zip archive"},
        {"older .xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'),
         "older Excel (.xls)"},
        {"truncated", truncated, "damaged"},
        {"bit flipped", flipped, "damaged"},
        {"a part not as its check sum says", badSum,
         "the part xl/worksheets/sheet1.xml is damaged"},
        {"a word document", test::MakeZip(docx), "no workbook part"},
        {"broken xml", HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>"),
         "damaged"},
        {"infinite number",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>1E+999</v></c></row></sheetData>"),
         "not a finite number"},
        {"a number of 401 digits",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>" + QByteArray(401, '1') +
                      "</v></c></row></sheetData>"),
         "too long to be a number"},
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
        // The message begins with the file's name, so that a user with several files open can tell
        // which one is meant.
        EXPECT_TRUE(why.startsWith(QLatin1String("bad.xlsx"))) << why.toStdString();
    }
}

// A workbook whose sheets all show the one sheet part.
QByteArray SheetsOfOnePart(int sheets)
{
    // Names and ids differ from sheet to sheet, but the relationship is rId1 throughout. A small
    // package can thus ask for the same part many times over, and the limits have to count it once
    // for each sheet that shows it.
    return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets>" +
           Repeated("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId1\"/>", sheets) +
           "</sheets></workbook>";
}

// A workbook whose sheets each have a part of their own, all holding `sheetXml`.
QByteArray SheetsOfTheirOwn(int sheets, const QByteArray &sheetXml)
{
    // Starts from the parts of a plain package and replaces the relationships, the workbook part
    // and the sheets, so that the remaining parts need not be written again. For three sheets it
    // writes sheet1.xml to sheet3.xml under rId1 to rId3.
    QMap<QString, QByteArray> parts = test::ZipParts(HandMadeXlsx("<sheetData/>"));
    QByteArray rels = "<Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QByteArray book = "<workbook "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships\"><sheets>";
    const QByteArray part = "<worksheet>" + sheetXml + "</worksheet>"; // shared, not copied
    for (int i = 1; i <= sheets; ++i) {
        const QByteArray n = QByteArray::number(i);
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        book += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        parts[QStringLiteral("xl/worksheets/sheet%1.xml").arg(i)] = part;
    }
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] = rels + "</Relationships>";
    parts[QStringLiteral("xl/workbook.xml")] = book + "</sheets></workbook>";
    return test::MakeZip(parts);
}

// The characters of `count` elements of `pattern`, as Repeated writes them.
qint64 CharactersOf(const char *pattern, int count)
{
    // The text is built and measured, not computed, because the numbers in it grow wider: the
    // tenth "<row r=\"%1\"/>" is one character longer than the ninth.
    return Repeated(pattern, count).size();
}

// The package parts around the sheets and the opening of a part: far less
// than any element count of the cases below makes.
constexpr qint64 Frame = 4096;

// A part is unpacked and parsed a piece at a time, as the reader needs it:
// a refusal takes at most this much past the point of the limit.
constexpr qint64 Piece = 64 * 1024;

// The longest text the reader takes, in characters.
constexpr qint64 LongestText = 1024 * 1024;

// A crafted file costs no more work than the limits allow: past a limit it
// is refused as it is read, having unpacked and parsed little more than the
// limit let through, however much more the file holds. The limits on counts are near what our
// templates can hold, so a read that is refused stays cheap.
TEST(XlsxReader, RefusesAWorkbookPastTheLimits)
{
    // Each of these spans the whole row of columns, so they overlap completely: the limit has to
    // count the elements read, as the ranges left in the model would be just one.
    const char *col = "<col min=\"1\" max=\"16384\" width=\"9\"/>";
    const char *merge = "<mergeCell ref=\"A%1:B%1\"/>";
    const char *row = "<row r=\"%1\"/>";
    // The cells have no names and are placed by counting, so the same row can be repeated as it
    // stands.
    const QByteArray tenThousandCells = "<row>" + Repeated("<c><v>1</v></c>", 10000) + "</row>";
    // Blanks compress to almost nothing: the archive stays small while the part unpacks to 60 MiB,
    // just under the 64 MiB at which a single part is refused.
    const QByteArray spaces(60 * 1024 * 1024, ' ');
    const QByteArray tenMillion(10'000'000, '7');
    const QByteArray tenThousand(10'000, 'x');
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
        qint64 parsedAtMost;   // XML characters
        qint64 inflatedAtMost; // bytes unpacked
    };
    // The bounds on work follow from the limits: the element that breaks a limit is the last one
    // parsed. With 10,000 rows allowed, the cost is that of 10,001 rows and the frame. Bytes
    // unpacked may run one piece further, as they are fetched ahead of the parser. Where only the
    // frame is allowed for a huge part, the refusal must come from its stated size, before it is
    // unpacked. An inflatedAtMost of -1 leaves the unpacked bytes unchecked.
    const Case cases[] = {
        {"50,000 column ranges",
         HandMadeXlsx("<cols>" + Repeated(col, 50000) + "</cols><sheetData/>"),
         "too many column ranges", CharactersOf(col, 16385) + Frame, -1},
        {"200,000 merged ranges",
         HandMadeXlsx("<sheetData/><mergeCells>" + Repeated(merge, 200000) + "</mergeCells>"),
         "too many merged ranges", CharactersOf(merge, 65537) + Frame, -1},
        {"a million rows", HandMadeXlsx("<sheetData>" + Repeated(row, 1000000) + "</sheetData>"),
         "too many rows", CharactersOf(row, 10001) + Frame,
         CharactersOf(row, 10001) + Frame + Piece},
        {"more rows than the limit, over two sheets",
         HandMadeXlsx("<sheetData>" + Repeated(row, 5001) + "</sheetData>", {}, {},
                      SheetsOfOnePart(2)),
         "too many rows", 2 * (CharactersOf(row, 5001) + Frame), -1},
        {"300,000 cells in 30 rows",
         HandMadeXlsx("<sheetData>" + tenThousandCells.repeated(30) + "</sheetData>"),
         "too many cells", 11 * tenThousandCells.size() + Frame,
         11 * tenThousandCells.size() + Frame + Piece},
        {"200,000 cell styles",
         HandMadeXlsx("<sheetData/>", {},
                      "<styleSheet><cellXfs>" + Repeated("<xf/>", 200000) +
                          "</cellXfs></styleSheet>"),
         "too many cell styles", CharactersOf("<xf/>", 65537) + Frame, -1},
        {"200,000 fonts",
         HandMadeXlsx("<sheetData/>", {},
                      "<styleSheet><fonts>" + Repeated("<font/>", 200000) +
                          "</fonts></styleSheet>"),
         "too many fonts", CharactersOf("<font/>", 65537) + Frame, -1},
        {"more shared texts than cells",
         HandMadeXlsx("<sheetData/>", "<sst>" + Repeated("<si/>", 300000) + "</sst>"),
         "too many shared texts", CharactersOf("<si/>", 100001) + Frame,
         CharactersOf("<si/>", 100001) + Frame + Piece},
        {"a number of ten million digits",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>" + tenMillion +
                      "</v></c></row></sheetData>"),
         "cell A1: 7777777777777777777777777777777777777777... (more than 400 characters) is "
         "too long to be a number",
         Frame + Piece, Frame + Piece},
        {"a shared text of ten million characters",
         HandMadeXlsx("<sheetData/>",
                      "<sst><si><t>one</t></si><si><t>" + tenMillion + "</t></si></sst>"),
         "shared text 1: the text \"7777777777777777777777777777777777777777...\" is longer "
         "than 1048576 characters",
         LongestText + Frame + Piece, LongestText + Frame + Piece},
        {"a shared text of ten million characters in a thousand runs",
         HandMadeXlsx("<sheetData/>", "<sst><si>" +
                                          ("<r><t>" + tenThousand + "</t></r>").repeated(1000) +
                                          "</si></sst>"),
         "shared text 0: the text \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is longer "
         "than 1048576 characters",
         LongestText + Frame + Piece, LongestText + Frame + Piece},
        {"an inline text of ten million characters",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>" + tenMillion +
                      "</t></is></c></row></sheetData>"),
         "cell B1: the text \"7777777777777777777777777777777777777777...\" is longer than",
         LongestText + Frame + Piece, LongestText + Frame + Piece},
        {"a cell name of ten million characters",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"" + tenMillion +
                      "\"><v>1</v></c></row></sheetData>"),
         "the part xl/worksheets/sheet1.xml holds a text of more than 1048576 characters",
         LongestText + Frame + Piece, LongestText + Frame + Piece},
        {"257 sheets", HandMadeXlsx("<sheetData/>", {}, {}, SheetsOfOnePart(257)),
         "too many sheets", SheetsOfOnePart(257).size() + Frame, -1},
        {"a sheet part of 64 MiB and more",
         HandMadeXlsx(QByteArray(64 * 1024 * 1024, ' ') + "<sheetData/>"), "is too large", Frame,
         Frame},
        {"five sheet parts of 60 MiB", SheetsOfTheirOwn(5, spaces + "<sheetData/>"),
         "the workbook is too large", Frame, Frame},
        {"one sheet part of 60 MiB for five sheets",
         HandMadeXlsx(spaces + "<sheetData/>", {}, {}, SheetsOfOnePart(5)),
         "the workbook is too large", Frame, Frame},
        {"a protection hash of ten million rounds",
         HandMadeXlsx("<sheetData/><sheetProtection sheet=\"1\" algorithmName=\"SHA-512\" "
                      "hashValue=\"AAAA\" saltValue=\"AAAA\" spinCount=\"10000000\"/>"),
         "asks for 10000000 rounds, more than the 100000", Frame, Frame},
        {"a million nested elements in a sheet",
         HandMadeXlsx("<sheetData/>" + QByteArray("<a>").repeated(1'000'000) +
                      QByteArray("</a>").repeated(1'000'000)),
         "the part xl/worksheets/sheet1.xml nests its elements more than 256 deep",
         CharactersOf("<a>", 256) + Frame, Frame + Piece},
        {"nesting past the bound in the shared texts",
         HandMadeXlsx("<sheetData/>", "<sst><si>" + QByteArray("<r>").repeated(300) +
                                          QByteArray("</r>").repeated(300) + "</si></sst>"),
         "the part xl/sharedStrings.xml nests its elements more than 256 deep", Frame + Piece, -1},
        {"nesting past the bound in the styles",
         HandMadeXlsx("<sheetData/>", {},
                      "<styleSheet>" + QByteArray("<x>").repeated(300) +
                          QByteArray("</x>").repeated(300) + "</styleSheet>"),
         "the part xl/styles.xml nests its elements more than 256 deep", Frame + Piece, -1},
        {"nesting past the bound in the workbook part",
         HandMadeXlsx("<sheetData/>", {}, {},
                      "<workbook>" + QByteArray("<x>").repeated(300) +
                          QByteArray("</x>").repeated(300) + "</workbook>"),
         "the part xl/workbook.xml nests its elements more than 256 deep", Frame + Piece, -1},
        {"80,000 attributes in one element of a sheet",
         HandMadeXlsx("<sheetData/><x " + Repeated("a%1=\"\" ", 80000) + "/>"),
         "the part xl/worksheets/sheet1.xml gives an element more than 64 attributes", Frame,
         Frame + Piece},
        {"eight elements of 2,000 attributes in the shared texts",
         HandMadeXlsx("<sheetData/>",
                      "<sst>" + ("<si " + Repeated("a%1=\"\" ", 2000) + "/>").repeated(8) +
                          "</sst>"),
         "the part xl/sharedStrings.xml gives an element more than 64 attributes", Frame,
         Frame + Piece},
        {"attributes past the bound in the styles",
         HandMadeXlsx("<sheetData/>", {},
                      "<styleSheet><fonts><font " + Repeated("a%1='1' ", 65) +
                          "/></fonts></styleSheet>"),
         "the part xl/styles.xml gives an element more than 64 attributes", Frame + Piece, -1},
        {"a protection hash of more rounds than an integer holds",
         HandMadeXlsx("<sheetData/><sheetProtection sheet=\"1\" algorithmName=\"SHA-512\" "
                      "hashValue=\"AAAA\" saltValue=\"AAAA\" spinCount=\"99999999999999999999\"/>"),
         "asks for 99999999999999999999 rounds", Frame, Frame},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh counter for each case, since the bounds hold for a single read.
        XlsxReadWork work;
        const auto r = ReadXlsxBytes(c.bytes, QStringLiteral("bad.xlsx"), &work);
        EXPECT_FALSE(r) << "refused";
        // A read that succeeded has no error or message to look at, so the rest of the case is
        // skipped after the failure is recorded.
        if (r)
            continue;
        EXPECT_EQ(r.error(), IoError::Unreadable);
        EXPECT_TRUE(r.message().contains(QLatin1String(c.reason))) << r.message().toStdString();
        EXPECT_LE(work.parsed, c.parsedAtMost);
        if (c.inflatedAtMost >= 0) {
            EXPECT_LE(work.inflated, c.inflatedAtMost);
        }
        // Without this, counters that stayed at 0 would meet each upper bound and the checks above
        // would prove nothing.
        EXPECT_GT(work.parsed, 0) << "the work is counted";
    }
}

// No part of a workbook has a document type declaration: one is refused
// where it begins, in every part the reader reads, before the XML reader
// takes it in; so neither a declaration that throws the count of
// attributes out of step (a quote in a comment) nor the default attributes
// it declares get an element past the bound of attributes.
TEST(XlsxReader, RefusesADocumentTypeDeclarationInEveryPart)
{
    const QByteArray strings = "<?xml version=\"1.0\"?><sst><si><t>one</t></si></sst>";
    const QByteArray styles = "<?xml version=\"1.0\"?><styleSheet/>";
    // The parts of a good package with shared texts and styles present, so that each part the
    // reader looks at is there to be changed.
    const QMap<QString, QByteArray> plain =
        test::ZipParts(HandMadeXlsx("<sheetData/>", strings, styles));
    // The control: the same parts packed again must read, or the refusals below could have some
    // other cause.
    ASSERT_TRUE(ReadXlsxBytes(test::MakeZip(plain), QStringLiteral("plain.xlsx")))
        << "reads without";
    // Each spans lines: it is told on the line where it begins (line 1).
    // A few more attributes than the bound are enough to show one past it;
    // many would keep the XML reader at them for minutes should the
    // declaration get through.
    const QByteArray declarations[] = {
        "<!DOCTYPE x [\n <!-- \" -->\n ]>",
        "<!DOCTYPE x [\n <!ATTLIST x " + Repeated("a%1 CDATA \"1\" ", 100) + ">\n ]>",
        "<!DOCTYPE x\n SYSTEM \"x.dtd\">",
    };
    // The relationship files are included, as they are XML parts read on the way to the sheets.
    // Each name is used both as the key of the part and in the expected message.
    const char *parts[] = {"_rels/.rels",          "xl/_rels/workbook.xml.rels",
                           "xl/workbook.xml",      "xl/worksheets/sheet1.xml",
                           "xl/sharedStrings.xml", "xl/styles.xml"};
    const QByteArray head = "<?xml version=\"1.0\"?>";
    for (const char *part : parts) {
        for (const QByteArray &declaration : declarations) {
            SCOPED_TRACE(std::string(part) + ": " + declaration.left(40).toStdString());
            // A copy for each round, so that a declaration put into one part is not still there
            // when the next is tried.
            QMap<QString, QByteArray> changed = plain;
            QByteArray &xml = changed[QString::fromLatin1(part)];
            // Both insertions count from the end of this head. A part that began otherwise would
            // be cut in the wrong place and fail for being broken XML.
            ASSERT_TRUE(xml.startsWith(head));
            // After the declaration, a root of many attributes.
            qsizetype nameEnd = xml.indexOf('<', head.size()) + 1;
            // Steps to the end of the root element's name, which may be followed by a blank, a
            // slash or the closing sign: "<styleSheet/>" stops at the slash.
            while (!QByteArrayView(" />").contains(xml.at(nameEnd)))
                ++nameEnd;
            // The attributes go in first. The declaration belongs further to the front, and
            // inserting it earlier would move the place nameEnd points to.
            xml.insert(nameEnd, " " + Repeated("b%1=\"\" ", 100));
            xml.insert(head.size(), declaration);
            XlsxReadWork work;
            const auto r = ReadXlsxBytes(test::MakeZip(changed), QStringLiteral("bad.xlsx"), &work);
            EXPECT_FALSE(r) << "refused";
            if (r)
                continue;
            // With 100 attributes on the root, a declaration that slipped through would still end
            // in a refusal, but for the attributes. The message has to show that it was the
            // declaration that was caught.
            EXPECT_TRUE(r.message().contains(QStringLiteral("the part %1 has a document type "
                                                            "declaration (line 1)")
                                                 .arg(QLatin1String(part))))
                << r.message().toStdString();
        }
    }
}

// A part in UTF-16 passes the byte scanner's eye (its markup signs are not
// bytes of their own): its declaration is refused when the XML reader
// meets it.
TEST(XlsxReader, RefusesADocumentTypeDeclarationTheByteScanDoesNotSee)
{
    const QByteArray styles = "<?xml version=\"1.0\"?><styleSheet/>";
    // Puts the little-endian byte order mark in front and a zero byte after each character. That
    // is right for ASCII text only, which is all that is passed in.
    const auto utf16 = [](const QByteArray &xml) {
        QByteArray bytes("\xff\xfe", 2);
        for (const char c : xml)
            bytes.append(c).append('\0');
        return bytes;
    };
    QMap<QString, QByteArray> parts = test::ZipParts(HandMadeXlsx("<sheetData/>", {}, styles));
    parts[QStringLiteral("xl/styles.xml")] = utf16(styles);
    const auto plain = ReadXlsxBytes(test::MakeZip(parts), QStringLiteral("plain.xlsx"));
    // Shows that the reader takes a part in UTF-16 as such, so the refusal below is due to the
    // declaration and not to the encoding.
    ASSERT_TRUE(plain) << plain.message().toStdString();
    // The declaration gives the root a default attribute. Here no line number is expected in the
    // message, unlike in the byte scan's cases.
    parts[QStringLiteral("xl/styles.xml")] =
        utf16("<?xml version=\"1.0\"?><!DOCTYPE x [ <!ATTLIST styleSheet a CDATA \"1\"> ]>"
              "<styleSheet/>");
    const auto r = ReadXlsxBytes(test::MakeZip(parts), QStringLiteral("bad.xlsx"));
    EXPECT_FALSE(r) << "refused";
    EXPECT_TRUE(r.message().contains(
        QStringLiteral("the part xl/styles.xml has a document type declaration")))
        << r.message().toStdString();
}

// Whatever text of the file a message quotes, it quotes a few dozen
// characters of it, its beginning, so that a message box stays readable.
TEST(XlsxReader, MessagesQuoteAFewDozenCharactersOfTheFile)
{
    // A million characters is below the 1048576 that a text may have, so the general limit on
    // texts does not step in and each case reaches the check it is meant for.
    const QByteArray digits(1'000'000, '7');
    const QByteArray letters(1'000'000, 'x');
    const QByteArray book =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"%1\" sheetId=\"1\" r:id=\"%2\"/></sheets></workbook>";
    // Fills the name first and then the id. This works because the names used hold only the letter
    // x, and so bring in no %2 of their own.
    const auto bookWith = [&](const QByteArray &name, const QByteArray &id) {
        return QByteArray(book).replace("%1", name).replace("%2", id);
    };
    // The relationship itself is well formed but points to a part that is not in the archive,
    // under a name of a million letters that the message has to shorten.
    QMap<QString, QByteArray> farPart = test::ZipParts(HandMadeXlsx("<sheetData/>"));
    farPart[QStringLiteral("xl/_rels/workbook.xml.rels")] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/worksheet\" Target=\"" +
        letters + "\"/></Relationships>";
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
        char quoted; // the text is this character many times
    };
    // The 300 letters are kept under the 400 characters a number may have; with more, the reason
    // would be the length and not that the value is no number. The two sheet cases differ in the
    // id alone: rId1 leads to the part, so the name is what is refused, while rId9 leads nowhere.
    const Case cases[] = {
        {"a number of a million digits",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>" + digits +
                      "</v></c></row></sheetData>"),
         "is too long to be a number", '7'},
        {"a value of 300 letters",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>" + QByteArray(300, 'x') +
                      "</v></c></row></sheetData>"),
         "is not a number", 'x'},
        {"a cell name of a million letters",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"" + letters +
                      "\"><v>1</v></c></row></sheetData>"),
         "is not a cell of row 1", 'x'},
        {"a shared text of a number a million digits long",
         HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + digits +
                          "</v></c></row></sheetData>",
                      "<sst><si><t>one</t></si></sst>"),
         "which the file does not have", '7'},
        {"a merged range of a million letters",
         HandMadeXlsx("<sheetData/><mergeCells><mergeCell ref=\"" + letters + "\"/></mergeCells>"),
         "is no range", 'x'},
        {"a sheet name of a million letters",
         HandMadeXlsx("<sheetData/>", {}, {}, bookWith(letters, "rId1")),
         "is longer than 31 characters", 'x'},
        {"a sheet of a million letters without its part",
         HandMadeXlsx("<sheetData/>", {}, {}, bookWith(letters, "rId9")), "has no part", 'x'},
        {"a part name of a million letters", test::MakeZip(farPart), "is missing", 'x'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString why = ReadError(c.bytes);
        // On a failure only the first 300 characters are printed, since the message may be a
        // million characters long in just the case that fails here.
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.left(300).toStdString();
        EXPECT_LT(why.size(), 250) << why.left(300).toStdString();
        // Thirty in a row is the lower bound: cutting the quoted text out altogether would pass
        // the length check but tell the user nothing.
        EXPECT_TRUE(why.contains(QString(30, QLatin1Char(c.quoted))))
            << "it still quotes the beginning: " << why.toStdString();
    }
}

// Many ranges within the limits mean what they say. (How long such a read
// takes is a benchmark's: bench/workbook_bench.cpp.)
TEST(XlsxReader, ReadsManyColumnRangesAndMerges)
{
    // Every range spans the whole row of columns; the last one counts.
    QByteArray cols = "<cols>";
    // That is as many ranges as the limit lets through; one more would be refused. The widths run
    // from 1 to 200 and start over, so neighbouring ranges differ and each overrides the one
    // before it in full.
    for (int i = 1; i <= MaxColumns; ++i)
        cols += "<col min=\"1\" max=\"16384\" width=\"" + QByteArray::number(i % 200 + 1) +
                "\" customWidth=\"1\"/>";
    cols += "</cols>";
    // 60,000 merges, 100 a band of three rows, two or three rows high.
    QByteArray merges = "<mergeCells>";
    // Bands are three rows apart and merges two columns wide, so no two overlap. For i = 101 the
    // band is 1 and k is 1: top 4, left 3, bottom 6, right 4, or C4:D6. An odd k gives three rows,
    // an even one two.
    const auto mergeOf = [](int i) {
        const int band = i / 100, k = i % 100;
        const int top = 1 + 3 * band;
        return CellRange{top, 1 + 2 * k, top + 1 + k % 2, 2 + 2 * k};
    };
    // 60,000 stays under the 65,536 merges a read allows. In bands of 100 they fill 600 bands, or
    // rows 1 to 1800 and columns 1 to 200.
    for (int i = 0; i < 60000; ++i)
        merges += "<mergeCell ref=\"" + RangeName(mergeOf(i)).toLatin1() + "\"/>";
    merges += "</mergeCells>";

    const Workbook wb = ReadOk(HandMadeXlsx(cols + "<sheetData/>" + merges));
    ASSERT_EQ(wb.sheetCount(), 1);
    const Sheet &s = wb.sheet(0);

    // The last range covers all the columns, so a single range is left, however many were read.
    ASSERT_EQ(s.columnRanges().size(), 1u);
    // The same conversion of widths as the reader's. 16384 % 200 + 1 is 185; times 7 that is 1295
    // pixels, less 5 is 1290, and a seventh of it is about 184.29.
    const double last = (std::round((MaxColumns % 200 + 1) * 7.0) - 5) / 7;
    for (int c : {1, 2, 200, MaxColumns})
        EXPECT_DOUBLE_EQ(s.columnWidth(c), last) << "column " << c;

    ASSERT_EQ(s.mergeCount(), 60000);
    // The first two merges, the last of a band and the first of the next, one from the middle and
    // the very last.
    for (int i : {0, 1, 99, 100, 4321, 59999}) {
        const CellRange m = mergeOf(i);
        // Opposite corners: a lookup that knew only the top left cell of a merge would fail at the
        // second one.
        for (const CellRef at : {CellRef{m.top, m.left}, CellRef{m.bottom, m.right}}) {
            const CellRange *got = s.mergeAt(at.row, at.col);
            ASSERT_NE(got, nullptr) << CellName(at.row, at.col).toStdString();
            EXPECT_TRUE(*got == m) << RangeName(*got).toStdString();
        }
    }
    EXPECT_EQ(s.mergeAt(3, 1), nullptr) << "the short merge of a band leaves its third row";
    EXPECT_NE(s.mergeAt(3, 3), nullptr) << "the tall one covers it";
    // One column to the right of the last merge of a band; the next check is one row below the
    // last band.
    EXPECT_EQ(s.mergeAt(1, 201), nullptr);
    EXPECT_EQ(s.mergeAt(1801, 1), nullptr);
}

// Elements nested up to the bound read as any others.
TEST(XlsxReader, ReadsElementsNestedUpToTheBound)
{
    // The worksheet element is the first level.
    const Workbook wb =
        ReadOk(HandMadeXlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>" +
                            QByteArray("<a>").repeated(255) + QByteArray("</a>").repeated(255)));
    // 255 elements inside the worksheet element make 256 levels, exactly the bound. They stand
    // after the sheet data and mean nothing to the reader, which has to pass over them and keep
    // the cell.
    ASSERT_EQ(wb.sheetCount(), 1);
    EXPECT_TRUE(wb.sheet(0).value(1, 1) == CellValue(7.0));
}

// An element of as many attributes as the bound reads as any other; the
// signs of an attribute in a comment, a CDATA section, a processing
// instruction, a text or inside a value count none.
TEST(XlsxReader, ReadsElementsOfAttributesUpToTheBound)
{
    // The blanks around the equals sign and the second one inside the value are there to mislead a
    // count that goes by equals signs alone: these are 64 attributes, not 128.
    const QByteArray many = Repeated(" a%1 = \"x=y\"", 64);
    // A hundred is past the bound, so if any one of the places that hold this text were counted as
    // attributes, the read would be refused.
    const QByteArray noAttributes = Repeated(" a%1=\"\"", 100);
    // The values of the last element contain a closing sign. A scan that took it for the end of
    // the tag would lose its place in the attributes that follow.
    const Workbook wb = ReadOk(HandMadeXlsx(
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a=b=c=\"d\"&gt;</t></is>"
        "</c></row></sheetData><x" +
        many + "/><!--" + noAttributes + "--><?kv" + noAttributes + "?><y><![CDATA[" +
        noAttributes + "]]></y><z" + Repeated(" b%1='>='", 64) + "></z>"));
    ASSERT_EQ(wb.sheetCount(), 1);
    EXPECT_TRUE(wb.sheet(0).value(1, 1) == CellValue(QStringLiteral("a=b=c=\"d\">")));
}

// A file larger than any archive the reader takes is refused by its size
// alone, before a byte of it is read. The file is sparse: it takes no room.
TEST(XlsxReader, RefusesAFileLargerThanAnyWorkbookBeforeReadingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvara_RS.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file begins as a zip archive does, so it is not turned away for its first bytes, and
    // what is left to refuse is its size.
    ASSERT_TRUE(f.write("PK\x03\x04") == 4);
    // 3 GiB, the 3221225472 bytes that the message is expected to state.
    ASSERT_TRUE(f.resize(3LL * 1024 * 1024 * 1024));
    // Closed before the read, so that the file on disk has its full size and is no longer held
    // open for writing.
    f.close();
    // The counter runs on across reads, so only the difference between the two readings belongs to
    // this one.
    const FileWork before = FileWorkDone();
    const auto r = ReadXlsx(path);
    const FileWork after = FileWorkDone();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), IoError::Unreadable);
    EXPECT_TRUE(r.message().startsWith(path)) << r.message().toStdString();
    EXPECT_TRUE(r.message().contains(QLatin1String("it is damaged by its size (3221225472 bytes")))
        << r.message().toStdString();
    EXPECT_EQ(after.bytesRead, before.bytesRead) << "nothing of it is read";
}

// The two must be told apart: a path with nothing there is Missing, while a folder exists but
// cannot be read as a workbook.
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
    // The sample uses many parts of the model, so the damage can fall on styles, merges, page
    // setup and protection as well as on cells.
    const auto bytes = XlsxBytes(test::SampleWorkbook());
    ASSERT_TRUE(bytes);
    const QByteArray good = *bytes;
    // With a fixed seed the same 400 damaged files come up on each run, so a crash can be
    // reproduced. Adding or removing a call of next() changes all the files after it.
    quint32 seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int failures = 0;
    for (int i = 0; i < 400; ++i) {
        QByteArray b = good;
        const int flips = 1 + int(next() % 4);
        // One to four bytes are overwritten. A new byte may happen to equal the old one, so a
        // round can leave the file as it was.
        for (int k = 0; k < flips; ++k)
            b[qsizetype(next() % quint32(b.size()))] = char(next());
        // Every fifth file is cut as well, to a length from 0 up to one byte less than the whole.
        if (i % 5 == 0)
            b.truncate(qsizetype(next() % quint32(b.size())));
        const auto r = ReadXlsxBytes(b, QStringLiteral("damaged"));
        // A good read is not a failure of the test: damage may fall on bytes that do not matter to
        // the content. What is asked is that each refusal gives a reason.
        if (!r) {
            ++failures;
            EXPECT_FALSE(r.message().isEmpty());
        }
    }
    // Shows that the damage does reach what the reader checks; if no file were refused, the loop
    // would have tested nothing.
    EXPECT_GT(failures, 0);
}

} // namespace
} // namespace kv::xl
