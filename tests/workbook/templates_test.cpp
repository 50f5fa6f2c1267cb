/*
 * Checks the shipped report templates: their protection, their contents against the descriptions
 * they are made from, the pages they print on and how they render. One table holds what is
 * expected of each template and drives the protection and page block tests; another holds sample
 * values for the rendering test. Tests that only compare read the file with ReadXlsx, while those
 * that build a report open it through ReportWorkbook with the password and then copy, paste and
 * break pages as a report does. The edited sheet goes to SheetLayout, whose pages are compared
 * with the expected rows and columns. The edits stay in memory, since no test here saves a
 * workbook.
 */
#include "platform/settings.h"
#include "platform/workbook/password_hash.h"
#include "platform/workbook/report_workbook.h"
#include "platform/workbook/sheet_layout.h"
#include "platform/workbook/sheet_painter.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"
#include "tests/support/test_folder.h"
#include "tools/mktemplates/template_source.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kv::xl {
namespace {

// The name carries its extension, as in "KVR_SUM.xlsx"; it is joined to the shipped folder as it
// stands.
QString TemplatePath(const QString &name)
{
    return test::ShippedFolder() + QLatin1Char('/') + name;
}

// Writes the pages to $KELVARA_RENDER_DIR (when set) for a person to look at.
void KeepForLooking(const QImage &image, const QString &name)
{
    // With the variable unset nothing is written, yet the caller has already rendered its page, so
    // the drawing code runs in every test run.
    const QString dir = qEnvironmentVariable("KELVARA_RENDER_DIR");
    if (dir.isEmpty())
        return;
    // mkpath also succeeds when the folder exists, so it can run again for each image.
    QDir().mkpath(dir);
    // The name comes without an extension; the ".png" added here is what makes QImage choose the
    // format.
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A chamber's cells as a report would fill them, with long texts, to look at.
struct Fill
{
    // A cell name such as "B16". It points to a string literal, so it stays valid for the whole
    // run.
    const char *cell;
    // Takes a text or a number; the numbers in the table are written as doubles, 24.0 and not 24.
    CellValue value;
};

// Finds the sample values by the template's file name. The result refers to a static table, so it
// stays valid after the call, and an unknown name gives an empty list that a caller can loop over
// without a check.
const std::vector<Fill> &SampleFill(const QString &name)
{
    // Has 56 characters, to show how a long name sits in its cell. Some entries below take
    // left(48), which ends after "NORTH WING,"; others append the whole text to a caption. It must
    // be declared before the table, whose initializer reads it.
    static const QString longName =
        QStringLiteral("COLD STORE OF FRUIT AND VEGETABLES - NORTH WING, LEVEL 2");
    // Built once, on the first call. The keys must be spelled exactly as in TemplateNames: with a
    // key that differs, the lookup finds nothing and the "filled" image shows the template still
    // blank.
    static const std::map<QString, std::vector<Fill>> fills{
        {QStringLiteral("Kelvara_RS.xlsx"),
         {{"A1", QStringLiteral("Project Manager : J. Papadopoulos")},
          {"A5", QStringLiteral("NEW COLD STORES OF THE FRUIT COOPERATIVE OF NAOUSSA - PHASE B")},
          {"A8", QStringLiteral("Chamber No : 12")},
          {"A9", longName.left(48)},
          {"B16", 35.0},
          {"B17", 50.0},
          {"B18", -25.0},
          {"B19", 90.0},
          {"B22", 1234.56},
          {"B23", 7654.32},
          {"B24", 1.75},
          {"A27", QStringLiteral("Name of Product to be Cooled : APPLES (GOLDEN DELICIOUS)")},
          {"B28", 25000.0},
          {"B29", 22.0},
          {"A30", QStringLiteral("Available Time For Pre-Chamber's Cooling Down ") +
                      QString(63, QLatin1Char('.'))},
          {"B30", 24.0},
          {"A32", QStringLiteral("Product Packaging Kind : WOODEN CRATES")},
          {"B33", 0.6},
          {"B34", 1500.0},
          {"B38", 1234567.89},
          {"B39", 23456.7},
          {"B40", 345678.9},
          {"B41", 9876543.21},
          {"B42", 4567.8},
          {"C38", QStringLiteral("[ Kcal/24h ]")},
          {"C39", QStringLiteral("[ Kcal/24h ]")},
          {"C40", QStringLiteral("[ Kcal/24h ]")},
          {"C41", QStringLiteral("[ Kcal/24h ]")},
          {"C42", QStringLiteral("[ Kcal/24h ]")},
          {"B45", 10.0},
          {"B46", 18.0},
          {"B48", 711234.56},
          {"C48", QStringLiteral("[ Kcal/h ]")}}},
        {QStringLiteral("Kelvara_SM.xlsx"),
         {{"A1", QStringLiteral("Μελετητής : J. Papadopoulos")},
          {"A4", QStringLiteral("NEW COLD STORES OF THE FRUIT COOPERATIVE OF NAOUSSA - PHASE B")},
          {"G11", QStringLiteral("[ Btu/24h ]")},
          {"H11", QStringLiteral("[ Btu/24h ]")},
          {"I11", QStringLiteral("[ Btu/24h ]")},
          {"J11", QStringLiteral("[ Btu/24h ]")},
          {"M11", QStringLiteral("[ Btu/h ]")},
          {"A12", QStringLiteral("1")},
          {"B12", 1234.56},
          {"C12", 7654.32},
          {"D12", QStringLiteral("APPLES (GOLDEN DELICIOUS) IN WOODEN CRATES")},
          {"E12", 250000.0},
          {"F12", 24.0},
          {"G12", 98765432.1},
          {"H12", 9876543.21},
          {"I12", 98765432.1},
          {"J12", 987654.32},
          {"K12", 10.0},
          {"L12", 18.0},
          {"M12", 45678901.23},
          {"A13", QStringLiteral("2")},
          {"B13", 12.5},
          {"C13", 40.0},
          {"D13", QStringLiteral("LOW TEMPERATURE AC")},
          {"E13", 0.0},
          {"F13", 12.0},
          {"G13", 400.0},
          {"H13", 800.0},
          {"I13", 0.0},
          {"J13", 250.0},
          {"K13", 10.0},
          {"L13", 20.0},
          {"M13", 80.5}}},
        {QStringLiteral("KVMINO_D.xlsx"),
         {{"A1", QStringLiteral("Project Manager : J. Papadopoulos")},
          {"A4", QStringLiteral("NEW COLD STORES OF THE FRUIT COOPERATIVE OF NAOUSSA - PHASE B")},
          {"A6", QStringLiteral("Chamber Νο < 12 >")},
          {"A7", longName.left(48)},
          {"I14", 35.0},
          {"I15", 50.0},
          {"I16", -25.0},
          {"I17", 90.0},
          {"I21", 1234.56},
          {"I22", 7654.32},
          {"I23", QStringLiteral("to be Calc'd")},
          {"C27", 40.5},
          {"I27", 30.48},
          {"C28", 6.25},
          {"I28", 12.0},
          {"C26", QStringLiteral("POLYURETHANE                       ")},
          {"C29", QStringLiteral("POLYURETHANE PANEL 12 cm           ")},
          {"I29", 120.0},
          {"E30", QStringLiteral("Medium Use")},
          {"C31", 0.241},
          {"I31", 31.8},
          {"C34", 4.0},
          {"I34", 8.0},
          {"C35", 1500.0},
          {"I35", 8.0},
          {"C36", 2500.0},
          {"I36", 12.0},
          {"C37", 120.0},
          {"I37", 180.0},
          {"A40", QStringLiteral("Name of Product to be Cooled Down : APPLES (GOLDEN DELICIOUS)")},
          {"I41", QStringLiteral("XXXXXXX")},
          {"I42", QStringLiteral("XXXXXXX")},
          {"A43", QStringLiteral("Time Available for Pre-Chamber's Cooling Down ") +
                      QString(60, QLatin1Char('.'))},
          {"I43", 12.0},
          {"A45", QStringLiteral("Packaging Material : WOODEN CRATES")},
          {"D46", 0.6},
          {"I46", 1500.0}}},
        {QStringLiteral("Kelvara_Sheet.xlsx"),
         {{"A1", QStringLiteral("Project Manager : J. Papadopoulos")},
          {"A2", QStringLiteral("SUBJECT : NEW COLD STORES OF THE FRUIT COOPERATIVE OF NAOUSSA")},
          {"A3", QStringLiteral("PRODUCT : APPLES (GOLDEN DELICIOUS)")},
          {"A4", QStringLiteral("CHAMBER : ") + longName},
          {"C5", 40.5},
          {"C6", 30.48},
          {"C7", 6.25},
          {"C10", 120.0},
          {"C11", 0.158},
          {"C12", 0.0},
          {"C13", 35.0},
          {"C14", 50.0},
          {"C15", 27.5},
          {"C16", 123456.78},
          {"C17", 4.0},
          {"C18", 8.0},
          {"C19", 235.0},
          {"C20", 1500.0},
          {"C21", 8.0},
          {"C22", 2500.0},
          {"C23", 12.0},
          {"C25", 35.0},
          {"C26", 1.75},
          {"C27", 34567.89},
          {"C28", 25000.0},
          {"C29", 0.45},
          {"C31", 0.87},
          {"C32", 0.45},
          {"C33", 67.0},
          {"C34", -1.5},
          {"C35", 22.0},
          {"C36", 72.0},
          {"C41", QString()},
          {"C46", 234567.89},
          {"C49", 10.0},
          {"C51", 44.0},
          {"A58", QStringLiteral("File Name : NAOUSSA COLD STORES.KVT")}}},
        {QStringLiteral("Kelvara_Stats.xlsx"),
         {{"A1", QStringLiteral("Project : NEW COLD STORES OF THE FRUIT COOPERATIVE OF NAOUSSA")},
          {"D2", 18.0},
          {"H2", QStringLiteral("J. Papadopoulos")},
          {"K6", QStringLiteral("[Kcal/24h]")},
          {"M6", QStringLiteral("[Kcal/h]")},
          {"N6", QStringLiteral("[Kcal/h.m²]")},
          {"O6", QStringLiteral("[Kcal/h.m³]")}}},
        {QStringLiteral("KVR_SUM.xlsx"),
         {{"A1", QStringLiteral("Project Manager : J. Papadopoulos")},
          {"A4", QStringLiteral("NEW COLD STORES OF THE FRUIT COOPERATIVE OF NAOUSSA - PHASE B")},
          {"A8", QStringLiteral("(Continued from Previous Page)")},
          {"A10", QStringLiteral("Chamber Νο : 1 / NAME : ") + longName},
          {"A11", QStringLiteral("Chamber Νο : 40 / NAME : PRE-CHAMBER")},
          {"B45", 1234567.89},
          {"B46", 23456.7},
          {"B47", 345678.9},
          {"B48", 9876543.21},
          {"B49", 4567.8},
          {"C45", QStringLiteral(" [Watts_24h]")},
          {"C46", QStringLiteral(" [Watts_24h]")},
          {"C47", QStringLiteral(" [Watts_24h]")},
          {"C48", QStringLiteral(" [Watts_24h]")},
          {"C49", QStringLiteral(" [Watts_24h]")},
          {"B52", 10.0},
          {"B53", 18.0},
          {"B54", 100.0},
          {"B55", 711234.56},
          {"C55", QStringLiteral(" [Watts]")}}},
    };
    // Static because the function returns a reference; a local vector would be gone when the
    // caller reads it.
    static const std::vector<Fill> none;
    const auto it = fills.find(name);
    return it == fills.end() ? none : it->second;
}

// What the tests expect of one shipped template. Besides being compared, the sheet count and block
// size decide which tests apply to it and how its page block is copied.
struct TemplateCase
{
    // Kept as a plain C string so that SCOPED_TRACE can print it directly; it is converted to
    // QString where a path is made.
    const char *name;
    // Sheet names in workbook order. Exactly two means that the second sheet is a spare copy of
    // the first one's page block.
    QStringList sheets;
    // Height of the block that makes one printed page, and also the distance between the first
    // rows of consecutive blocks.
    int blockRows; // 0: no page block
    // Last column of the block, which must also be the last column of each printed page.
    int blockCols;
    // The cells the reports always fill: empty in the template.
    std::vector<const char *> filled;
};

// The table shared by the protection, second sheet and page block tests. A template added here is
// also needed in TemplateNames to be rendered, and its description raises the count that
// ReadAsTheirDescriptionsMakeThem expects.
const std::vector<TemplateCase> &Cases()
{
    static const std::vector<TemplateCase> cases{
        {"Kelvara_RS.xlsx",
         {QStringLiteral("Sheet1"), QStringLiteral("Sheet2")},
         52,
         3,
         {"A1",  "A5",  "A8",  "A9",  "B16", "B17", "B18", "B19", "B22", "B23",
          "B24", "A27", "B28", "B29", "B30", "B33", "B34", "B38", "B39", "B40",
          "B41", "B42", "C38", "C42", "B45", "B46", "B48", "C48"}},
        {"Kelvara_SM.xlsx",
         {QStringLiteral("Sheet1"), QStringLiteral("Sheet2")},
         43,
         13,
         {"A1", "A4", "G11", "H11", "I11", "J11", "M11", "A12", "M12", "D25", "A40", "M40"}},
        {"KVMINO_D.xlsx",
         {QStringLiteral("Sheet1"), QStringLiteral("Sheet2")},
         48,
         10,
         {"A1",  "A4",  "A6",  "A7",  "I14", "I15", "I16", "I17", "I21", "I22", "I23", "C26",
          "C27", "I27", "C28", "I28", "C29", "I29", "E30", "C31", "I31", "C34", "I34", "C35",
          "I35", "C36", "I36", "C37", "I37", "A40", "I41", "I42", "I43", "D46", "I46"}},
        {"Kelvara_Sheet.xlsx",
         {QStringLiteral("Sheet1")},
         0,
         0,
         {"A1",  "A2",  "A3",  "A4",  "C5",  "C6",  "C7",  "C10", "C11", "C12",
          "C13", "C14", "C15", "C16", "C17", "C18", "C19", "C20", "C21", "C22",
          "C23", "C25", "C26", "C27", "C28", "C29", "C31", "C32", "C33", "C34",
          "C35", "C36", "C41", "C46", "C49", "C51", "A57", "A58", "A59", "A60"}},
        {"Kelvara_Stats.xlsx",
         {QStringLiteral("Sheet1"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")},
         0,
         0,
         {"A1", "D2", "H2", "K6", "M6", "N6", "O6"}},
        {"KVR_SUM.xlsx",
         {QStringLiteral("Sheet1")},
         57,
         3,
         {"A1", "A4", "A8", "A10", "A41", "B45", "B49", "C45", "C49", "B52", "B53", "B54", "B55",
          "C55"}},
    };
    return cases;
}

TEST(Templates, EachHasItsSheetsProtectedByTheTemplatePassword)
{
    // A sheet stores a hash and not the password itself, so the expected hash is worked out once
    // and compared with every sheet.
    const QString hash = LegacyPasswordHash(TemplatePassword());
    // The shipped files are protected with the default password. If another one were in force,
    // every hash below would differ, so the test stops here with the real cause.
    ASSERT_EQ(TemplatePassword(), QString::fromLatin1(DefaultTemplatePassword));
    for (const TemplateCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        // ReadXlsx takes no password, so the protection can be looked at just as it is stored.
        const auto wb = ReadXlsx(TemplatePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(wb) << wb.message().toStdString();
        // Collected in order and compared as a whole, so a missing, extra, renamed or moved sheet
        // fails.
        QStringList names;
        for (int i = 0; i < wb->sheetCount(); ++i) {
            names << wb->sheet(i).name();
            EXPECT_TRUE(wb->sheet(i).protection().enabled);
            EXPECT_EQ(wb->sheet(i).protection().legacyHash, hash);
        }
        EXPECT_EQ(names, c.sheets);
        EXPECT_EQ(wb->activeSheet(), 0) << "opens with Sheet1 active";
        for (const char *cell : c.filled) {
            // Rows and columns count from 1, so "B16" becomes row 16, column 2. The names in the
            // table must be valid cell names, as the result is used directly.
            const auto at = ParseCellName(QString::fromLatin1(cell));
            EXPECT_TRUE(IsEmpty(wb->sheet(0).value(at->row, at->col))) << cell;
        }

        // Each password gets a workbook of its own, so the refused opening leaves nothing behind
        // that could affect the accepted one.
        ReportWorkbook wrong;
        EXPECT_FALSE(wrong.openTemplate(TemplatePath(QString::fromLatin1(c.name)),
                                        QStringLiteral("(*00000000*)")));
        ReportWorkbook right;
        EXPECT_TRUE(
            right.openTemplate(TemplatePath(QString::fromLatin1(c.name)), TemplatePassword()))
            << right.error().toStdString();
    }
}

// The page block test copies further pages from Sheet2, because Sheet1 is the sheet being filled.
// That gives the right pages only if Sheet2 matches the first block in cells, styles, row heights,
// merges and page setup.
TEST(Templates, SecondSheetIsTheFirstBlockAgain)
{
    for (const TemplateCase &c : Cases()) {
        // Leaves out the templates with one sheet and the one with three, where the second sheet
        // is not a copy of the first.
        if (c.sheets.size() != 2)
            continue;
        SCOPED_TRACE(c.name);
        const auto wb = ReadXlsx(TemplatePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(wb);
        const Sheet &one = wb->sheet(0);
        const Sheet &two = wb->sheet(1);
        // Together with the loop below, which finds each cell of the first sheet in the second,
        // equal counts prove that the second has no extra cells.
        ASSERT_EQ(one.cells().size(), two.cells().size());
        // The key is the pair of row and column.
        for (const auto &[key, cell] : one.cells()) {
            const Cell *other = two.cell(key.first, key.second);
            ASSERT_NE(other, nullptr) << CellName(key.first, key.second).toStdString();
            EXPECT_TRUE(other->value == cell.value);
            // Both sheets belong to one workbook and share its styles, so the style numbers can be
            // compared directly.
            EXPECT_EQ(other->style, cell.style);
            EXPECT_LE(key.first, c.blockRows) << "nothing below the block";
            EXPECT_LE(key.second, c.blockCols) << "nothing right of the block";
        }
        for (int r = 1; r <= c.blockRows; ++r)
            EXPECT_DOUBLE_EQ(one.rowHeight(r), two.rowHeight(r)) << "row " << r;
        EXPECT_TRUE(one.merges() == two.merges());
        EXPECT_TRUE(one.pageSetup() == two.pageSetup());
    }
}

// Each shipped template reads back as the model its description makes:
// its cells with their values and styles, column widths, merges, breaks
// and page setup.
TEST(Templates, ReadAsTheirDescriptionsMakeThem)
{
    // The descriptions come from the source tree and the workbooks from the shipped folder, so
    // changing a description without making its workbook again fails here.
    const QDir sources(test::SourceFolder() + QStringLiteral("/data/templates"));
    const auto descriptions = sources.entryInfoList({QStringLiteral("*.tpl")}, QDir::Files);
    // Without this count, a wrong folder would give an empty list and the loop would pass having
    // checked nothing.
    ASSERT_EQ(descriptions.size(), 6);
    for (const QFileInfo &d : descriptions) {
        SCOPED_TRACE(d.fileName().toStdString());
        QFile f(d.absoluteFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The password goes in as well, because the protection it produces is compared with that
        // of the shipped file at the end.
        const auto made =
            templates::ParseTemplate(QString::fromUtf8(f.readAll()), TemplatePassword());
        ASSERT_TRUE(made.workbook) << made.error.toStdString();
        // Only the last suffix is dropped, so "Kelvara_RS.tpl" leads to "Kelvara_RS.xlsx".
        const auto read = ReadXlsx(TemplatePath(d.completeBaseName() + QStringLiteral(".xlsx")));
        ASSERT_TRUE(read) << read.message().toStdString();
        const Workbook &in = *made.workbook;
        const Workbook &out = *read;
        // Must stop the test on a difference, since the loop uses the description's sheet count to
        // index the sheets of the file.
        ASSERT_EQ(out.sheetCount(), in.sheetCount());
        EXPECT_EQ(out.activeSheet(), in.activeSheet());
        for (int i = 0; i < in.sheetCount(); ++i) {
            const Sheet &a = in.sheet(i);
            const Sheet &b = out.sheet(i);
            SCOPED_TRACE(a.name().toStdString());
            EXPECT_EQ(b.name(), a.name());
            for (const auto &[key, cell] : a.cells()) {
                const Cell *got = b.cell(key.first, key.second);
                ASSERT_NE(got, nullptr) << CellName(key.first, key.second).toStdString();
                EXPECT_TRUE(got->value == cell.value);
                // These are two workbooks, each with its own style numbers, so each number is
                // looked up in its own workbook and the styles themselves are compared.
                EXPECT_TRUE(out.style(got->style) == in.style(cell.style))
                    << CellName(key.first, key.second).toStdString();
            }
            // Has no value for a sheet without cells; the loop then still checks columns 1 and 2.
            // With a last used column of 15 it checks 1 to 17, so the widths just outside the
            // cells are covered too.
            const auto used = a.usedRange();
            for (int c = 1; c <= (used ? used->right : 0) + 2; ++c)
                EXPECT_NEAR(b.columnWidth(c), a.columnWidth(c), 1.0 / 7) << "column " << c;
            // The loop after this looks each merge up from its top left and bottom right cells, so
            // finding a merge by cell is tested as well as the list.
            EXPECT_EQ(b.merges(), a.merges());
            for (const CellRange &m : a.merges())
                for (const CellRef at : {CellRef{m.top, m.left}, CellRef{m.bottom, m.right}})
                    EXPECT_TRUE(b.mergeAt(at.row, at.col) && *b.mergeAt(at.row, at.col) == m);
            EXPECT_TRUE(b.rowBreaks() == a.rowBreaks());
            EXPECT_TRUE(b.pageSetup() == a.pageSetup());
            EXPECT_TRUE(b.protection() == a.protection());
        }
    }
}

// Every page block prints on a page of its own: three blocks, as the
// reports paste them, give three pages starting at the blocks' first rows.
TEST(Templates, PageBlocksFitOnePageEach)
{
    // Builds a three-page report from each template with a page block, in the order used for each
    // page: copy, paste, break, row height, then a value in the last row.
    for (const TemplateCase &c : Cases()) {
        if (c.blockRows == 0)
            continue;
        SCOPED_TRACE(c.name);
        ReportWorkbook r;
        ASSERT_TRUE(r.openTemplate(TemplatePath(QString::fromLatin1(c.name)), TemplatePassword()));
        // The template alone must already be one page; otherwise the count of three below would
        // say nothing about the pasted blocks.
        EXPECT_EQ(SheetLayout(r.workbook().sheet(0)).pageCount(), 1);
        // A template with a single sheet has no spare copy, so rows 1 to blockRows of the sheet
        // itself are the source.
        const bool rows = c.sheets.size() == 1; // the group sums copy whole rows
        for (int p = 2; p <= 3; ++p) {
            // For a block of 52 rows, the second block starts at row 53 and the third at row 105.
            // The page break goes before that same row.
            const int first = (p - 1) * c.blockRows + 1;
            if (rows)
                ASSERT_TRUE(r.copyRows(1, c.blockRows));
            else
                ASSERT_TRUE(r.copy(QStringLiteral("Sheet2"), {1, 1, c.blockRows, c.blockCols}));
            ASSERT_TRUE(r.paste(first, 1));
            ASSERT_TRUE(r.addPageBreak(first));
            ASSERT_TRUE(r.setRowHeight(first, 16.5));
            // Something at the foot of the block, so it counts as printed.
            ASSERT_TRUE(r.setValue(p * c.blockRows, 1, QStringLiteral("end")));
        }
        const SheetLayout layout(r.workbook().sheet(0));
        // Stops the test on a wrong count, because the loop below indexes three pages.
        ASSERT_EQ(layout.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            // Pages count from 0 here: with 43 rows to a block, they must start at rows 1, 44 and
            // 87.
            EXPECT_EQ(layout.pages()[size_t(p)].firstRow, p * c.blockRows + 1);
            EXPECT_EQ(layout.pages()[size_t(p)].lastCol, c.blockCols);
        }
        // A scale of 1 means that the page was not shrunk to fit.
        EXPECT_DOUBLE_EQ(layout.scale(), 1) << "the block fits the paper's width";
    }
}

// Covers the two templates without a page block, which the test above skips, after filling them in
// much as a report would.
TEST(Templates, SheetAndStatisticsPrintTheirPages)
{
    {
        ReportWorkbook r;
        ASSERT_TRUE(
            r.openTemplate(TemplatePath(QStringLiteral("Kelvara_Sheet.xlsx")), TemplatePassword()));
        // The two taller rows use up height on the page, so the sheet must still fit on one page
        // with them.
        ASSERT_TRUE(r.setRowHeight(45, 36));
        ASSERT_TRUE(r.setRowHeight(46, 36));
        ASSERT_TRUE(r.setValue(58, 1, QStringLiteral("File Name : Plant.KVT")));
        const SheetLayout layout(r.workbook().sheet(0));
        EXPECT_EQ(layout.pageCount(), 1) << "the sheet is one page";
        // Some shrinking is accepted here, down to nine tenths, unlike the page blocks, which must
        // print at full size.
        EXPECT_GE(layout.scale(), 0.9);
    }
    {
        // Forty chambers take two pages, the column captions on top of both.
        ReportWorkbook r;
        ASSERT_TRUE(
            r.openTemplate(TemplatePath(QStringLiteral("Kelvara_Stats.xlsx")), TemplatePassword()));
        // Chamber 1 goes to row 7 and chamber 40 to row 46, each pasted from the first row of
        // Sheet2, columns 1 to 15, and then numbered in column 1.
        for (int i = 1; i <= 40; ++i) {
            ASSERT_TRUE(r.copy(QStringLiteral("Sheet2"), {1, 1, 1, 15}));
            ASSERT_TRUE(r.paste(6 + i, 1));
            ASSERT_TRUE(r.setValue(6 + i, 1, QString::number(i)));
        }
        // The third row of Sheet2 closes the table in row 47, right below chamber 40.
        ASSERT_TRUE(r.copy(QStringLiteral("Sheet2"), {3, 1, 3, 15}));
        ASSERT_TRUE(r.paste(47, 1));
        // This break lies below the last filled row and must not add an empty third page. Where
        // the first page ends is left to the layout.
        ASSERT_TRUE(r.addPageBreak(48));
        // The Greek name has letters outside Latin-1 and a space, so renaming is tried with more
        // than plain ASCII.
        ASSERT_TRUE(
            r.renameSheet(QStringLiteral("Sheet1"), QStringLiteral("ΣΤΑΤΙΣΤΙΚΗ ΨΥΚΤΙΚΩΝ ΦΟΡΤΙΩΝ")));
        // Sheet2 is the source of every copy above, so it can go only after the last paste.
        ASSERT_TRUE(r.deleteSheet(QStringLiteral("Sheet2")));
        ASSERT_TRUE(r.deleteSheet(QStringLiteral("Sheet3")));
        const SheetLayout layout(r.workbook().sheet(0));
        ASSERT_EQ(layout.pageCount(), 2);
        // Says that the column captions are repeated on the second page.
        EXPECT_TRUE(layout.pages()[1].withTitles);
        EXPECT_EQ(layout.pages()[1].lastRow, 47);
        EXPECT_EQ(layout.pages()[0].lastCol, 15);
    }
}

// The same six files as in Cases(), listed for rendering; each name is also a key of SampleFill.
const char *const TemplateNames[] = {"Kelvara_RS.xlsx",    "Kelvara_SM.xlsx",    "KVMINO_D.xlsx",
                                     "Kelvara_Sheet.xlsx", "Kelvara_Stats.xlsx", "KVR_SUM.xlsx"};

// Renders every page of each blank template, then fills the first sheet with sample values and
// renders its first page again. The order matters, as both use the same workbook in memory.
TEST(Templates, RenderEachPage)
{
    for (const char *name : TemplateNames) {
        SCOPED_TRACE(name);
        ReportWorkbook book;
        ASSERT_TRUE(book.openTemplate(TemplatePath(QString::fromLatin1(name)), TemplatePassword()))
            << book.error().toStdString();
        Workbook &wb = book.workbook();
        // The part before the first dot, so image names read like "Kelvara_RS-Sheet1-p1".
        const QString base = QString::fromLatin1(name).section(u'.', 0, 0);
        for (int s = 0; s < wb.sheetCount(); ++s) {
            // The layout is used only for its page count. RenderSheetPage counts pages from 0,
            // while the image names count from 1.
            const SheetLayout layout(wb.sheet(s));
            for (int p = 0; p < layout.pageCount(); ++p)
                KeepForLooking(
                    RenderSheetPage(wb, s, p, 110),
                    QStringLiteral("%1-%2-p%3").arg(base, wb.sheet(s).name()).arg(p + 1));
        }
        Sheet &first = wb.sheet(0);
        for (const Fill &f : SampleFill(QString::fromLatin1(name))) {
            const auto at = ParseCellName(QString::fromLatin1(f.cell));
            // Written straight to the sheet, so each value lands in the cell's existing format and
            // the image shows how the template presents it.
            first.setValue(at->row, at->col, f.value);
        }
        const QImage filled = RenderSheetPage(wb, 0, 0, 110);
        // The test asks only that an image was made; how the texts and numbers fit is for a person
        // to judge from the kept file.
        ASSERT_FALSE(filled.isNull());
        KeepForLooking(filled, base + QStringLiteral("-filled"));
    }
}

} // namespace
} // namespace kv::xl
