// The cells, page breaks, row heights and unit captions the four reports
// write into their templates.

#include "tests/print/print_fixture.h"
#include "tests/support/record_files.h"

#include "main/print/reports/chamber_reports.h"
#include "main/print/reports/sheet24_report.h"

#include <set>
#include <variant>

namespace kv::printtest {
namespace {

using ReportCells = PrintTest;

// Holds for the pages that carry the English label. The summary's first page has a Greek label in
// front of the same name, so its row 1 is compared with another text.
const QString kManagerLine = QStringLiteral("Project Manager : G. PAPADOPOULOS");

// One chamber on its own, for the rules that look at a single record.
void WriteOne(const ChamberRecord &rec)
{
    // Replaces the whole chamber file but leaves the packaging and surroundings files as they are:
    // absent in a fresh folder, still two records long after WriteStudy(2). A failed ASSERT here
    // returns from this helper and not from the calling test, which runs on with the failure
    // recorded.
    ASSERT_TRUE(ReplaceKeptFileContents(ChamberWorkFile().path(), EncodeChamberRecord(rec)));
}

// A break is given as the first row of the page it starts, so a report of n pages has n - 1 of
// them and a single page gives an empty set.
std::set<int> Breaks(const xl::ReportWorkbook &book)
{
    return book.workbook().sheet(0).rowBreaks();
}

// Rows count from 1, as in the cell lookups, so the same page offset serves for heights and for
// values.
double Height(const xl::ReportWorkbook &book, int row)
{
    return book.workbook().sheet(0).rowHeight(row);
}

// The results page is 52 rows long, and a cell of page p sits 52 * (p - 1) rows below its place on
// page 1. The three chambers are of three different kinds, so a value left over from the page
// before would show up on the next one.
TEST_F(ReportCells, ResultsFillOnePageAChamber)
{
    WriteStudy(3);
    const xl::ReportWorkbook b = Filled(ReportKind::Results);
    ASSERT_EQ(b.activeSheetName(), QStringLiteral("Sheet1"));
    // 1 + 52 = 53 and 1 + 2 * 52 = 105: three pages, two breaks, and none after the last page.
    EXPECT_EQ(Breaks(b), (std::set<int>{53, 105}));
    for (int top : {1, 53, 105}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(Text(b.value(top, 1)), kManagerLine);
        EXPECT_EQ(Text(b.value(top + 4, 1)), kProjectTitle);
        EXPECT_DOUBLE_EQ(Height(b, top), 15.75);
        // The template's heights come with every copy of the block.
        EXPECT_DOUBLE_EQ(Height(b, top + 47), 20);
        EXPECT_DOUBLE_EQ(Height(b, top + 1), 6);
        // The template's labels too.
        EXPECT_EQ(Text(b.value(top + 15, 1)), QStringLiteral("Outdoor Air Temperature (Dry Bulb)"));
    }

    // A product chamber with packaging.
    EXPECT_EQ(Text(b.value(8, 1)), QStringLiteral("Chamber No : 1"));
    EXPECT_EQ(Text(b.value(9, 1)), QStringLiteral("CHAMBER 1"));
    // Row and value in column 2. Row 34 is the packaging weight, 250 + 1 for chamber 1; the rest
    // come straight from PrintChamber and PrintPackaging.
    const std::pair<int, double> numbers[] = {
        {16, 35},   {17, 40},   {18, 0.5}, {19, 90},  {22, 99.63}, {23, 448.335}, {24, 3.7},
        {28, 5000}, {29, 20.5}, {30, 24},  {33, 0.6}, {34, 251},   {45, 10},      {46, 16}};
    // Compared exactly, although the records hold Singles: 99.63 must arrive as 99.63 and not as
    // the widened Single. An empty cell reads as -99999 through Num, so it cannot pass for a 0.
    for (const auto &[row, v] : numbers)
        EXPECT_EQ(Num(b.value(row, 2)), v) << "row " << row;
    EXPECT_EQ(Text(b.value(27, 1)), QStringLiteral("Name of Product to be Cooled : APPLES"));
    EXPECT_EQ(Text(b.value(30, 1)), QStringLiteral("Cooling Down Time of Product"));
    EXPECT_EQ(Text(b.value(32, 1)), QStringLiteral("Product Packaging Kind : WOODEN CRATES"));
    // Walls, people, air, product, packaging, in that row order.
    EXPECT_DOUBLE_EQ(Num(b.value(38, 2)), 86001 / 860.0);
    EXPECT_DOUBLE_EQ(Num(b.value(39, 2)), 12001 / 860.0);
    EXPECT_DOUBLE_EQ(Num(b.value(40, 2)), 6001 / 860.0);
    EXPECT_DOUBLE_EQ(Num(b.value(41, 2)), 30001 / 860.0);
    // Weight times specific heat times the drop from the product's entry temperature to the
    // room's, per hour of cooling, over a day: 251 * 0.6 * 20 / 24 * 24 = 3012 kcal, or about 3.5
    // Kw.24h. The 1234.5 stored in the packaging record is not what this row shows; the
    // more-than-24-hours sheet prints that one.
    const double packaging = 251 * 0.6 * (20.5 - 0.5) / 24 * 24;
    EXPECT_DOUBLE_EQ(Num(b.value(42, 2)), packaging / 860.0);
    for (int row = 38; row <= 42; ++row)
        EXPECT_EQ(Text(b.value(row, 3)), QStringLiteral("[ Kw.24h ]"));
    // The hourly load is a power and not a day's energy, hence its own caption; 8601 / 860 is a
    // little over 10 Kw.
    EXPECT_DOUBLE_EQ(Num(b.value(48, 2)), 8601 / 860.0);
    EXPECT_EQ(Text(b.value(48, 3)), QStringLiteral("[ Kw ]"));

    // A pre-chamber without name, daily loading or packaging material.
    const int p2 = 52;
    // From here p2 is added to the row numbers of page 1, so p2 + 8 is row 60, the eighth row of
    // the second page.
    EXPECT_EQ(Text(b.value(p2 + 8, 1)), QStringLiteral("Chamber No : 2"));
    EXPECT_TRUE(xl::IsEmpty(b.value(p2 + 9, 1)));
    EXPECT_EQ(Text(b.value(p2 + 27, 1)),
              QStringLiteral("Name of Product to be Cooled : PRE-CHAMBER (ANTECHAMBER)"));
    // Without a daily load the quantity and the entry temperature are crossed out, although the
    // record still holds 20.5 as its temperature. The text here is a space and eight X; the data
    // sheet uses seven X and no space.
    EXPECT_EQ(Text(b.value(p2 + 28, 2)), QStringLiteral(" XXXXXXXX"));
    EXPECT_EQ(Text(b.value(p2 + 29, 2)), QStringLiteral(" XXXXXXXX"));
    // The label is filled up with dots to a fixed width: 46 characters up to the space after
    // "Down", then 63 dots, make 109. A change in the wording has to change the number of dots
    // with it.
    const QString pre = Text(b.value(p2 + 30, 1));
    EXPECT_EQ(pre.size(), 109);
    EXPECT_TRUE(pre.startsWith(QStringLiteral("Available Time For Pre-Chamber's Cooling Down .")));
    EXPECT_EQ(pre.count(QLatin1Char('.')), 63);
    // The hours are printed even though nothing is loaded, because a pre-chamber has a cooling
    // time of its own.
    EXPECT_EQ(Num(b.value(p2 + 30, 2)), 6);
    EXPECT_EQ(Text(b.value(p2 + 32, 1)), QStringLiteral("Product Packaging Kind : "));
    // The packaging file does have a record for chamber 2, but an empty one. Its zero heat and
    // weight leave the cells empty instead of printing 0.
    EXPECT_TRUE(xl::IsEmpty(b.value(p2 + 33, 2)));
    EXPECT_TRUE(xl::IsEmpty(b.value(p2 + 34, 2)));
    // No packaging load: nothing carried over from the first page.
    EXPECT_TRUE(xl::IsEmpty(b.value(p2 + 42, 2)));
    // The caption follows the chosen unit and not the load, so it stands beside an empty value as
    // well.
    EXPECT_EQ(Text(b.value(p2 + 42, 3)), QStringLiteral("[ Kw.24h ]"));

    // A low-temperature room with a long name.
    const int p3 = 104;
    // The stored name is 50 characters long, and the page shows the first 48, which ends it at "ON
    // 3 E".
    EXPECT_EQ(Text(b.value(p3 + 9, 1)).size(), 48);
    EXPECT_EQ(Text(b.value(p3 + 9, 1)), PrintChamber(3).SpaceName.left(48));
    EXPECT_EQ(Text(b.value(p3 + 27, 1)),
              QStringLiteral("Name of Product to be Cooled : LOW TEMPERATURE AC (No Product)"));
    const QString room = Text(b.value(p3 + 30, 1));
    // The same 109 characters as for the pre-chamber, though "Chamber's" is shorter: the dots take
    // up the difference.
    EXPECT_EQ(room.size(), 109);
    EXPECT_TRUE(room.startsWith(QStringLiteral("Available Time For Chamber's Cooling Down .")));
    EXPECT_EQ(Num(b.value(p3 + 30, 2)), 8);
}

// A product that is not loaded daily keeps the product's wording in row 30 but has its hours
// crossed out, unlike the pre-chamber and the low-temperature room, which also load nothing and
// yet print their hours.
TEST_F(ReportCells, ResultsRowThirtyOfAProductWithoutLoading)
{
    // Chamber 4 of the fixture has DailyKG 0 and still carries the 24 hours set by loading(), so
    // the X in row 30 come from the missing load and not from a missing time.
    WriteOne(PrintChamber(4));
    const xl::ReportWorkbook b = Filled(ReportKind::Results);
    EXPECT_EQ(Text(b.value(30, 1)), QStringLiteral("Cooling Down Time of Product"));
    EXPECT_EQ(Text(b.value(30, 2)), QStringLiteral(" XXXXXXXX"));
    EXPECT_TRUE(Breaks(b).empty());
}

// Chamber 1 would have wooden crates, so what is empty here is empty because the file is absent. A
// missing packaging file must not stop the report.
TEST_F(ReportCells, ResultsWithoutPackagingFileKeepTheTemplateRows)
{
    WriteStudy(1, false);
    const xl::ReportWorkbook b = Filled(ReportKind::Results);
    EXPECT_EQ(Text(b.value(32, 1)), QStringLiteral("Product Packaging Kind : "));
    EXPECT_TRUE(xl::IsEmpty(b.value(33, 2)));
    EXPECT_TRUE(xl::IsEmpty(b.value(34, 2)));
    // With neither weight nor specific heat there is no packaging load to work out, so the cell
    // stays empty, not 0.
    EXPECT_TRUE(xl::IsEmpty(b.value(42, 2)));
    EXPECT_EQ(Text(b.value(42, 3)), QStringLiteral("[ Kw.24h ]"));
}

// With no flag set there is no unit to convert to. The loads are then left out together with their
// captions, while figures that do not depend on the unit are still written.
TEST_F(ReportCells, NoUnitFlagLeavesLoadsAndCaptionsAsTheTemplateHasThem)
{
    WriteStudy(2);
    const xl::ReportWorkbook r = Filled(ReportKind::Results, UnitFlags{});
    // The five daily loads in rows 38 to 42 and the hourly load in row 48, value and caption
    // alike.
    for (int row : {38, 39, 40, 41, 42, 48}) {
        EXPECT_TRUE(xl::IsEmpty(r.value(row, 2))) << row;
        EXPECT_TRUE(xl::IsEmpty(r.value(row, 3))) << row;
    }
    EXPECT_EQ(Num(r.value(45, 2)), 10);
    EXPECT_EQ(Num(r.value(46, 2)), 16);

    const xl::ReportWorkbook s = Filled(ReportKind::Summary, UnitFlags{});
    // On the summary the captions stand once a page, in row 11 above the lines, so row 11 is
    // checked for them and row 12 for the first chamber's loads.
    for (int col : {7, 8, 9, 10, 13}) {
        EXPECT_TRUE(xl::IsEmpty(s.value(11, col))) << col;
        EXPECT_TRUE(xl::IsEmpty(s.value(12, col))) << col;
    }
    EXPECT_EQ(Num(s.value(12, 2)), 99.63);
    EXPECT_EQ(Num(s.value(12, 11)), 10);
}

// Every unit converts by its rounded factor and brings its own captions.
TEST_F(ReportCells, UnitsAndCaptionsInAllFiveUnits)
{
    struct Case
    {
        LoadUnit unit;
        // Multiplies the stored kcal or kcal/h. The reports use round factors, 860 kcal/h to the
        // Kw, 3000 to the RT and 4 Btu to the kcal; the more-than-24-hours sheet has finer ones,
        // so the two must not be merged.
        double factor;
        // The caption of the daily loads and that of the hourly load; each unit has one of either
        // kind.
        QString day, hour;
    };
    const Case cases[] = {
        {LoadUnit::KcalH, 1.0, QStringLiteral("[ Kcal/24h ]"), QStringLiteral("[ Kcal/h ]")},
        {LoadUnit::Kw, 1 / 860.0, QStringLiteral("[ Kw.24h ]"), QStringLiteral("[ Kw ]")},
        {LoadUnit::Watts, 1 / 0.86, QStringLiteral("[ Watts.24h ]"), QStringLiteral("[ Watts ]")},
        {LoadUnit::RT, 1 / 3000.0, QStringLiteral("[ RT.24h ]"), QStringLiteral("[ RT ]")},
        {LoadUnit::BtuH, 4.0, QStringLiteral("[ Btu/24h ]"), QStringLiteral("[ Btu/h ]")},
    };
    WriteStudy(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(UnitName(c.unit).toStdString());
        const xl::ReportWorkbook r = Filled(ReportKind::Results, UnitFlagsOf(c.unit));
        // Here top is an offset of 0 or 52, and top / 52 + 1 turns it into the chamber number that
        // PrintChamber added to each load: 0 gives 86001 and 52 gives 86002.
        for (int top : {0, 52}) {
            EXPECT_NEAR(Num(r.value(top + 38, 2)), (86000 + top / 52 + 1) * c.factor, 1e-9);
            EXPECT_NEAR(Num(r.value(top + 48, 2)), (8600 + top / 52 + 1) * c.factor, 1e-9);
            EXPECT_EQ(Text(r.value(top + 40, 3)), c.day);
            EXPECT_EQ(Text(r.value(top + 48, 3)), c.hour);
        }
        const xl::ReportWorkbook s = Filled(ReportKind::Summary, UnitFlagsOf(c.unit));
        // Columns 7 to 10 hold daily loads and column 13 the hourly one, so the caption changes
        // within the same row.
        for (int col = 7; col <= 10; ++col)
            EXPECT_EQ(Text(s.value(11, col)), c.day);
        EXPECT_EQ(Text(s.value(11, 13)), c.hour);
        // People first, then walls, product and air changes.
        EXPECT_NEAR(Num(s.value(13, 7)), 12002 * c.factor, 1e-9);
        // Row 13 is the line of chamber 2, hence the loads ending in 2. They differ in size by
        // column, so two columns changed round would be noticed.
        EXPECT_NEAR(Num(s.value(13, 8)), 86002 * c.factor, 1e-9);
        EXPECT_NEAR(Num(s.value(13, 9)), 30002 * c.factor, 1e-9);
        EXPECT_NEAR(Num(s.value(13, 10)), 6002 * c.factor, 1e-9);
        EXPECT_NEAR(Num(s.value(13, 13)), 8602 * c.factor, 1e-9);
    }

    // The worked examples of the reports: round numbers come out round.
    ChamberRecord rec = PrintChamber(1);
    // 86000 / 860 = 100 and 8600 / 860 = 10. These are compared exactly, without the tolerance
    // used above, so the conversion may leave no rounding tail on them.
    rec.WallHeatGain = 86000;
    rec.HourlyLoad = 8600;
    WriteOne(rec);
    const xl::ReportWorkbook kw = Filled(ReportKind::Results, UnitFlagsOf(LoadUnit::Kw));
    EXPECT_EQ(Num(kw.value(38, 2)), 100);
    EXPECT_EQ(Num(kw.value(48, 2)), 10);
    // 1000 * 4 = 4000 for the daily and the hourly load alike.
    rec.WallHeatGain = 1000;
    rec.HourlyLoad = 1000;
    WriteOne(rec);
    const xl::ReportWorkbook btu = Filled(ReportKind::Summary, UnitFlagsOf(LoadUnit::BtuH));
    EXPECT_EQ(Num(btu.value(12, 8)), 4000);
    EXPECT_EQ(Num(btu.value(12, 13)), 4000);
}

// More than one flag can be set at once, and then the order of the reports decides, not the order
// in which the flags were set: Kcal/h goes before Kw, and Kw before Watts.
TEST_F(ReportCells, UnitFlagsAreTakenInTheReportsOrder)
{
    UnitFlags both;
    // A flag counts as set with -1, the value UnitFlagsOf gives too.
    both.Watts = -1;
    both.Kw = -1;
    EXPECT_EQ(ReportUnit(both), LoadUnit::Kw);
    both.KcalH = -1;
    EXPECT_EQ(ReportUnit(both), LoadUnit::KcalH);
    // No flag gives no unit at all, not a default one; the fill then leaves loads and captions
    // alone.
    EXPECT_EQ(ReportUnit(UnitFlags{}), std::nullopt);
}

// A summary page is 43 rows long with 29 chamber lines, in rows 12 to 40 of the page. 59 chambers
// are two full pages and one line more, which tries both sides of each page change.
TEST_F(ReportCells, SummaryPutsTwentyNineChambersOnAPage)
{
    WriteStudy(59);
    const xl::ReportWorkbook b = Filled(ReportKind::Summary);
    EXPECT_EQ(Breaks(b), (std::set<int>{44, 87}));
    // The first page has the Greek label; the pages after it have the English one, so its row 1 is
    // checked apart from the loop below.
    EXPECT_EQ(Text(b.value(1, 1)), QStringLiteral("Μελετητής : G. PAPADOPOULOS"));
    for (int top : {44, 87}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(Text(b.value(top, 1)), kManagerLine);
        EXPECT_EQ(Text(b.value(top + 3, 1)), kProjectTitle);
        // The captions have to be on the later pages too: top + 10 is row 11 of the page, so 54
        // and 97.
        EXPECT_EQ(Text(b.value(top + 10, 13)), QStringLiteral("[ Kw ]"));
        EXPECT_DOUBLE_EQ(Height(b, top), 16.5);
        EXPECT_DOUBLE_EQ(Height(b, top + 40), 6.75);
        EXPECT_DOUBLE_EQ(Height(b, top + 41), 6.75);
        EXPECT_EQ(Text(b.value(top + 5, 1)), QStringLiteral("Chamber No"));
    }
    // The n-th chamber: page 1 + (n - 1) div 29, page row 12 + (n - 1) mod 29.
    const std::pair<int, int> lines[] = {{1, 12}, {29, 40}, {30, 55}, {58, 83}, {59, 98}};
    // Chamber 30 is the first line of page 2, 12 + 43 = 55. Chamber 58 is its last, 12 + 28 + 43 =
    // 83, and chamber 59 opens page 3 at 12 + 86 = 98.
    for (const auto &[n, row] : lines)
        EXPECT_EQ(Text(b.value(row, 1)), QString::number(n)) << n;
    // Nothing follows the last chamber in row 98, and row 41, just below the 29th line of page 1,
    // holds no thirtieth.
    EXPECT_TRUE(xl::IsEmpty(b.value(99, 1)));
    EXPECT_TRUE(xl::IsEmpty(b.value(41, 1)));

    // One chamber line, column by column (chamber 3: the low-temperature room).
    EXPECT_EQ(Num(b.value(14, 2)), 99.63);
    EXPECT_EQ(Num(b.value(14, 3)), 448.335);
    EXPECT_EQ(Text(b.value(14, 4)), QStringLiteral("LOW TEMPERATURE AC"));
    // The summary prints a missing daily load as 0, where the results page and the data sheet
    // cross it out.
    EXPECT_EQ(Num(b.value(14, 5)), 0);
    EXPECT_EQ(Num(b.value(14, 6)), 8);
    EXPECT_EQ(Num(b.value(14, 11)), 10);
    EXPECT_EQ(Num(b.value(14, 12)), 16);
    EXPECT_EQ(Text(b.value(12, 4)), QStringLiteral("APPLES"));
    EXPECT_EQ(Text(b.value(13, 4)), QStringLiteral("PRE-CHAMBER (ANTECHAMBER)"));
}

// The edge of the page rule: a page that is exactly full must not start an empty second one.
TEST_F(ReportCells, SummaryOfTwentyNineChambersIsOnePage)
{
    WriteStudy(29);
    const xl::ReportWorkbook b = Filled(ReportKind::Summary);
    EXPECT_TRUE(Breaks(b).empty());
    EXPECT_EQ(Text(b.value(40, 1)), QStringLiteral("29"));
}

TEST_F(ReportCells, SummaryNamesEveryLowTemperatureRoomTheSame)
{
    ChamberRecord rec = PrintChamber(1);
    // The spaces around the name and the words after it are dropped, so rooms numbered or
    // described differently read alike in the summary.
    rec.ProdName = QStringLiteral("  LOW TEMPERATURE AC ROOM 2 ");
    WriteOne(rec);
    EXPECT_EQ(Text(Filled(ReportKind::Summary).value(12, 4)), QStringLiteral("LOW TEMPERATURE AC"));
    // The match is case-sensitive: a name in small letters is taken as an ordinary product and
    // printed as it stands.
    rec.ProdName = QStringLiteral("low temperature ac");
    WriteOne(rec);
    EXPECT_EQ(Text(Filled(ReportKind::Summary).value(12, 4)), QStringLiteral("low temperature ac"));
}

// A data page is 48 rows long, so the pages start at 1, 49, 97 and 145. The four chambers cover
// the four kinds of the fixture, each with its own wording for the use, the load and the cooling
// time.
TEST_F(ReportCells, DataSheetFillsOnePageAChamber)
{
    WriteStudy(4);
    const xl::ReportWorkbook b = Filled(ReportKind::Data);
    EXPECT_EQ(Breaks(b), (std::set<int>{49, 97, 145}));
    for (int top : {1, 49, 97, 145}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(Text(b.value(top, 1)), kManagerLine);
        EXPECT_EQ(Text(b.value(top + 3, 1)), kProjectTitle);
        EXPECT_DOUBLE_EQ(Height(b, top), 16.5);
        EXPECT_DOUBLE_EQ(Height(b, top + 1), 22);
    }
    // The two letters after "Chamber" are Greek here, unlike those of "Chamber No" in the other
    // reports. Typed in Latin they look the same and the comparison fails.
    EXPECT_EQ(Text(b.value(6, 1)), QStringLiteral("Chamber Νο < 1 >"));
    EXPECT_EQ(Text(b.value(102, 1)), QStringLiteral("Chamber Νο < 3 >"));

    // Chamber 1, cell by cell.
    const struct
    {
        // Row and column on page 1; the figures stand in two halves, with values in column 3 or 4
        // on the left and in column 9 on the right.
        int row, col;
        double v;
    } numbers[] = {{14, 9, 35},      {15, 9, 40},  {16, 9, 0.5},  {17, 9, 90},   {21, 9, 99.63},
                   {22, 9, 448.335}, {23, 9, 3.7}, {27, 3, 12.3}, {27, 9, 8.1},  {28, 3, 4.5},
                   {28, 9, 10},      {29, 9, 100}, {34, 3, 2},    {34, 9, 6},    {35, 3, 400},
                   {35, 9, 8},       {36, 3, 150}, {36, 9, 5},    {41, 9, 5000}, {42, 9, 20.5},
                   {43, 9, 24},      {46, 4, 0.6}, {46, 9, 251}};
    for (const auto &c : numbers)
        EXPECT_EQ(Num(b.value(c.row, c.col)), c.v) << xl::CellName(c.row, c.col).toStdString();
    EXPECT_EQ(Text(b.value(7, 1)), QStringLiteral("CHAMBER 1"));
    // The wall text is filled up with spaces to 35 characters: 24 of text and 11 spaces.
    EXPECT_EQ(Text(b.value(29, 3)), QStringLiteral("POLYURETHANE PANEL 10 cm           "));
    // The word comes from the use factor: 2.0 is heavy, 1.3 medium and 0.6 light. Chamber 4 has
    // 1.0, which matches none of them, and its cell stays empty.
    EXPECT_EQ(Text(b.value(30, 5)), QStringLiteral("Heavy Use"));
    EXPECT_EQ(Text(b.value(40, 1)), QStringLiteral("Name of Product to be Cooled Down : APPLES"));
    EXPECT_EQ(Text(b.value(43, 1)), QStringLiteral("Time Available for Product's Cooling Down"));
    EXPECT_EQ(Text(b.value(45, 1)), QStringLiteral("Packaging Material : WOODEN CRATES"));

    // Chamber 2: a pre-chamber without loading, its packaging empty.
    const int p2 = 48;
    EXPECT_EQ(Text(b.value(p2 + 30, 5)), QStringLiteral("Medium Use"));
    EXPECT_EQ(Text(b.value(p2 + 41, 9)), QStringLiteral("XXXXXXX"));
    EXPECT_EQ(Text(b.value(p2 + 42, 9)), QStringLiteral("XXXXXXX"));
    const QString pre = Text(b.value(p2 + 43, 1));
    // Filled up with dots as on the results page, but to 106 characters and with other wording, so
    // neither text can stand in for the other.
    EXPECT_EQ(pre.size(), 106);
    EXPECT_TRUE(pre.startsWith(QStringLiteral("Time Available for Pre-Chamber's Cooling Down .")));
    EXPECT_EQ(Num(b.value(p2 + 43, 9)), 6);
    // A fresh copy of the block: the first page's packaging is not carried over.
    EXPECT_EQ(Text(b.value(p2 + 45, 1)), QStringLiteral("Packaging Material : "));
    EXPECT_TRUE(xl::IsEmpty(b.value(p2 + 46, 4)));
    EXPECT_TRUE(xl::IsEmpty(b.value(p2 + 7, 1)));

    // Chamber 3: the low-temperature room, not yet calculated.
    const int p3 = 96;
    EXPECT_EQ(Text(b.value(p3 + 7, 1)).size(), 48);
    // This room's air changes are 0, which the sheet reads as not worked out yet and prints in
    // words, not as a number.
    EXPECT_EQ(Text(b.value(p3 + 23, 9)), QStringLiteral("to be Calc'd"));
    EXPECT_EQ(Text(b.value(p3 + 30, 5)), QStringLiteral("Light Use"));
    EXPECT_EQ(
        Text(b.value(p3 + 40, 1)),
        QStringLiteral("Name of Product to be Cooled Down : LOW TEMPERATURE AC (No Project)"));
    const QString room = Text(b.value(p3 + 43, 1));
    EXPECT_EQ(room.size(), 106);
    EXPECT_TRUE(room.startsWith(QStringLiteral("Time Available for Chamber's Cooling Down .")));
    EXPECT_EQ(Num(b.value(p3 + 43, 9)), 8);

    // Chamber 4: a product without loading, and a use factor of no kind.
    const int p4 = 144;
    // All three rows are crossed out, the hours included, while the pre-chamber above loads
    // nothing either but still shows its 6 hours.
    for (int row : {41, 42, 43})
        EXPECT_EQ(Text(b.value(p4 + row, 9)), QStringLiteral("XXXXXXX")) << row;
    EXPECT_EQ(Text(b.value(p4 + 43, 1)),
              QStringLiteral("Time Available for Product's Cooling Down"));
    EXPECT_TRUE(xl::IsEmpty(b.value(p4 + 30, 5)));
}

// The chamber's mean width and mean depth (SpaceLength and SpaceWidth) are
// named as the data form names them, on every page of the chamber data and
// on the more-than-24-hours sheet.
TEST_F(ReportCells, TheDimensionsAreNamedAsTheDataFormNamesThem)
{
    // Width and depth get values that differ and that a Single holds exactly, so a mix-up of the
    // two shows plainly and rounding plays no part.
    ChamberRecord rec = PrintChamber(1);
    rec.SpaceLength = 12.5f;
    rec.SpaceWidth = 7.25f;
    // Two chambers, so that the data have a second page.
    ASSERT_TRUE(ReplaceKeptFileContents(ChamberWorkFile().path(),
                                        EncodeChamberRecord(rec) + EncodeChamberRecord(rec)));
    const xl::ReportWorkbook data = Filled(ReportKind::Data);
    // This sheet is filled from an input of its own, for one chamber, so it is opened and filled
    // here and not through Filled().
    xl::ReportWorkbook sheet;
    ASSERT_EQ(OpenReportTemplate(ReportKind::Sheet24, TemplatePassword(), sheet),
              TemplateProblem::None);
    ASSERT_TRUE(FillSheet24Report(sheet, ReadSheet24Input(1, kManager, QString())));
    struct Case
    {
        // A reference, so both workbooks must outlive the table; a workbook made on the spot in an
        // entry would be gone before the loop reads it.
        const xl::ReportWorkbook &book;
        int labelRow, labelCol, valueCol;
        double value;
        const char *label;
    };
    const Case cases[] = {
        {data, 27, 1, 3, 12.5, "Mean Width"},
        {data, 27, 7, 9, 7.25, "Mean Depth"},
        {data, 48 + 27, 1, 3, 12.5, "Mean Width"}, // the second page
        {data, 48 + 27, 7, 9, 7.25, "Mean Depth"},
        {sheet, 5, 1, 3, 12.5, "Chamber's Mean Width"},
        {sheet, 6, 1, 3, 7.25, "Chamber's Mean Depth"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Text(c.book.value(c.labelRow, c.labelCol)), QLatin1String(c.label));
        EXPECT_EQ(Num(c.book.value(c.labelRow, c.valueCol)), c.value);
    }
}

// Beside the walls, the data sheet gives what the wall gain and the load of
// people take: the forced k, the mean around the chamber and the load per
// person (a 0 stored read as the default).
TEST_F(ReportCells, DataSheetGivesTheForcedKTheMeanAroundAndTheLoadPerPerson)
{
    // Writes the ordinary study first and then changes single records in place, so that the two
    // chambers differ just in what this test looks at.
    WriteStudy(2);
    QList<ChamberRecord> recs = test::RecordsOf(ChamberWorkFile());
    recs[0].SensiblePerPerson = 130;
    recs[0].LatentPerPerson = 170;
    recs[0].Insulation = QStringLiteral("EXTRUDED POLYSTYRENE");
    // A stored 0 stands for no figure given: the sheet has to show 120 and 180 for chamber 2, not
    // 0.
    recs[1].SensiblePerPerson = 0;
    recs[1].LatentPerPerson = 0;
    // Records in the file count from 1 and the list from 0.
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(ChamberWorkFile().write(n, recs[n - 1]));
    AirTempsRecord one = PrintAirTemps(1);
    one.ForcedKappa = 0.3f;
    ASSERT_TRUE(AirTempsWorkFile().write(1, one));
    // This record exists but was not set, which prints as "not set". A record that is absent
    // altogether is another case, and there the ambient temperature is printed.
    ASSERT_TRUE(AirTempsWorkFile().write(2, UnsetAirTempsRecord(2)));
    const xl::ReportWorkbook b = Filled(ReportKind::Data);

    const struct
    {
        int row, col;
        // Holds either a number or a text, since the same cell can show 28.5 for one chamber and
        // "not set" for another; the loop compares by whichever is held.
        std::variant<double, QString> v;
    } cells[] = {
        {26, 1, QStringLiteral("Insulation Kind")},
        {31, 1, QStringLiteral("Forced < k >")},
        {31, 4, QStringLiteral("kcal/h.m².°C")},
        {31, 7, QStringLiteral("Mean Temp. Around")},
        {31, 10, QStringLiteral("°C")},
        {37, 4, QStringLiteral("kcal/h")},
        {37, 7, QStringLiteral("Latent per Person")},
        {31, 3, 0.3},
        {31, 9, 28.5},
        {37, 1, QStringLiteral("Sensible Load per Person")},
        {26, 3, QStringLiteral("EXTRUDED POLYSTYRENE").leftJustified(35)},
        {37, 3, 130.0},
        {37, 9, 170.0},
        // Chamber 2: k from the walls, surroundings never set, the defaults.
        {48 + 31, 3, QStringLiteral("none")},
        {48 + 31, 9, QStringLiteral("not set")},
        {48 + 37, 3, 120.0},
        {48 + 37, 9, 180.0},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(xl::CellName(c.row, c.col).toStdString());
        if (const auto *text = std::get_if<QString>(&c.v))
            EXPECT_EQ(Text(b.value(c.row, c.col)), *text);
        else
            EXPECT_DOUBLE_EQ(Num(b.value(c.row, c.col)), std::get<double>(c.v));
    }
}

// A chamber past the end of the surroundings file is calculated with the
// ambient around it and entering it; the reports print what it was
// calculated with, not "not set" nor the 0 of no record.
TEST_F(ReportCells, AChamberWithoutSurroundingsIsPrintedWithTheAmbientItIsCalculatedWith)
{
    WriteStudy(2);
    ChamberRecord second = PrintChamber(2);
    // Differs from the 35 of the other chambers, so a 36.5 on the page can come from nowhere but
    // this chamber's own record.
    second.OutAirDBTemp = 36.5f;
    ASSERT_TRUE(ChamberWorkFile().write(2, second));
    // Leaves the surroundings file one record long, so that chamber 2 lies past its end while
    // chamber 1 keeps its own mean of 28.5.
    ASSERT_TRUE(
        ReplaceKeptFileContents(AirTempsWorkFile().path(), EncodeAirTempsRecord(PrintAirTemps(1))));
    const xl::ReportWorkbook b = Filled(ReportKind::Data);
    EXPECT_DOUBLE_EQ(Num(b.value(31, 9)), 28.5);
    EXPECT_DOUBLE_EQ(Num(b.value(48 + 31, 9)), 36.5);
    const Sheet24Input in = ReadSheet24Input(2, kManager, QString());
    EXPECT_EQ(in.air.MeanTemp, 36.5f);
    EXPECT_EQ(in.air.EnteringAirTemp, 36); // 36.5 to the even whole degree
    // Chamber 1 has a record, so the ambient 35 must not replace its 28.5.
    EXPECT_EQ(ReadSheet24Input(1, kManager, QString()).air.MeanTemp, 28.5f);
}

// When just some chambers are printed, a chamber's place in the list is no longer its number, and
// packaging looked up by place would belong to another chamber.
TEST_F(ReportCells, DataSheetFindsPackagingByTheChambersNumberInTheStudy)
{
    WriteStudy(5);
    ReportInput in = StudyInput(kManager, UnitFlagsOf(LoadUnit::Kw));
    // Looked up by place, the first page would get the crates of chamber 1 and the second the
    // empty record of chamber 2. By number it is the reverse: nothing for chamber 2, crates for
    // chamber 5.
    in.chambers = {in.chambers[1], in.chambers[4]}; // chambers 2 and 5 chosen
    xl::ReportWorkbook b;
    ASSERT_EQ(OpenReportTemplate(ReportKind::Data, TemplatePassword(), b), TemplateProblem::None);
    ASSERT_TRUE(FillDataReport(b, in));
    EXPECT_EQ(Text(b.value(6, 1)), QStringLiteral("Chamber Νο < 2 >"));
    EXPECT_EQ(Text(b.value(45, 1)), QStringLiteral("Packaging Material : "));
    EXPECT_EQ(Text(b.value(48 + 6, 1)), QStringLiteral("Chamber Νο < 5 >"));
    EXPECT_EQ(Text(b.value(48 + 45, 1)), QStringLiteral("Packaging Material : WOODEN CRATES"));
    // 250 + 5, the weight PrintPackaging gives chamber 5, which proves whose record was found.
    EXPECT_EQ(Num(b.value(48 + 46, 9)), 255);
}

// With no chambers the fill must still succeed and write the header, without a page break.
TEST_F(ReportCells, AnEmptyPrintFileLeavesTheFirstPageAsItsHeader)
{
    for (ReportKind kind : {ReportKind::Results, ReportKind::Summary, ReportKind::Data}) {
        xl::ReportWorkbook b;
        ASSERT_EQ(OpenReportTemplate(kind, TemplatePassword(), b), TemplateProblem::None);
        ReportInput in;
        in.managerName = kManager;
        in.units = UnitFlagsOf(LoadUnit::Kw);
        ASSERT_TRUE(FillChamberReport(kind, b, in));
        EXPECT_TRUE(Breaks(b).empty());
        // Compares the end of the text because the label before the name is not the same in the
        // three reports.
        EXPECT_TRUE(Text(b.value(1, 1)).endsWith(kManager));
    }
}

// A Single widened to a double drags a tail along: 12.3f becomes 12.30000019. The cell must hold
// the double nearest to 12.3 itself, hence the exact comparison.
TEST_F(ReportCells, SinglesAreWrittenAsTheirShortestDecimal)
{
    ChamberRecord rec = PrintChamber(1);
    rec.SpaceArea = 12.3f;
    rec.OutAirRH = 0.1f;
    WriteOne(rec);
    const xl::ReportWorkbook b = Filled(ReportKind::Results);
    EXPECT_EQ(Num(b.value(22, 2)), 12.3);
    EXPECT_EQ(Num(b.value(17, 2)), 0.1);
}

TEST_F(ReportCells, TheMoreThan24HoursSheet)
{
    WriteStudy(2);
    // The path goes in whole, but row 58 prints just the file name. The other figures of the
    // chamber are read from the working files.
    Sheet24Input in = ReadSheet24Input(1, kManager, studies + QStringLiteral("Plant 3.KVT"));
    // These three are entered by the user and not read from the study, so each test sets them
    // before the fill.
    in.restEnergy = 104003;
    in.increment = 10;
    in.hours = 44;
    xl::ReportWorkbook b;
    ASSERT_EQ(OpenReportTemplate(ReportKind::Sheet24, TemplatePassword(), b),
              TemplateProblem::None);
    ASSERT_TRUE(FillSheet24Report(b, in)) << b.error().toStdString();
    EXPECT_EQ(Text(b.value(1, 1)), kManagerLine);
    EXPECT_EQ(Text(b.value(2, 1)), QStringLiteral("SUBJECT : ") + kProjectTitle);
    EXPECT_EQ(Text(b.value(3, 1)), QStringLiteral("PRODUCT : APPLES"));
    EXPECT_EQ(Text(b.value(4, 1)), QStringLiteral("CHAMBER : CHAMBER 1"));
    // Row and value in column 3. Row 19 is the load of one person, 120 sensible + 180 latent =
    // 300. Row 41 is the packaging gain as stored, 1234.5, not worked out anew as on the results
    // page.
    const std::pair<int, double> numbers[] = {
        {5, 12.3},    {6, 8.1},     {7, 4.5},    {10, 100},  {11, 0.215}, {12, 0.5},  {13, 35},
        {14, 40},     {15, 28.5},   {16, 86001}, {17, 2},    {18, 6},     {19, 300},  {20, 400},
        {21, 8},      {22, 150},    {23, 5},     {25, 5},    {26, 3.7},   {27, 6001}, {28, 5000},
        {29, 0.23},   {31, 0.86},   {32, 0.45},  {33, 67.2}, {34, -2},    {35, 20.5}, {36, 24},
        {41, 1234.5}, {46, 104003}, {49, 10},    {51, 44}};
    for (const auto &[row, v] : numbers)
        EXPECT_EQ(Num(b.value(row, 3)), v) << "row " << row;
    EXPECT_DOUBLE_EQ(Height(b, 45), 36);
    EXPECT_DOUBLE_EQ(Height(b, 46), 36);
    EXPECT_EQ(Text(b.value(58, 1)), QStringLiteral("File Name : Plant 3.KVT"));
    EXPECT_TRUE(xl::IsEmpty(b.value(59, 1)));
    EXPECT_TRUE(xl::IsEmpty(b.value(60, 1)));

    // Chamber 2 has no packaging gain, and a study never stored no file line.
    Sheet24Input second = ReadSheet24Input(2, kManager, QString());
    xl::ReportWorkbook c;
    ASSERT_EQ(OpenReportTemplate(ReportKind::Sheet24, TemplatePassword(), c),
              TemplateProblem::None);
    ASSERT_TRUE(FillSheet24Report(c, second));
    // The packaging gain of chamber 2 is 0 and leaves the cell empty; the empty path likewise
    // leaves out the whole file line, label included.
    EXPECT_TRUE(xl::IsEmpty(c.value(41, 3)));
    EXPECT_TRUE(xl::IsEmpty(c.value(58, 1)));
}

// A power below the chamber's own capacity is never printed without why:
// the line under the power says it; with none of its own, nothing is said.
TEST_F(ReportCells, TheMoreThan24HoursSheetSaysWhyItsPowerIsBelowTheChambersOwn)
{
    WriteStudy(1);
    // The power worked out below is about 5,981 kcal/h: (135,238.5 + 104,003) * 1.1 / 44. An own
    // load of 0 means none is known and 5000 is smaller, so both say nothing; 10000 is larger and
    // needs the line.
    for (const double own : {0.0, 5000.0, 10000.0}) {
        SCOPED_TRACE(own);
        ChamberRecord rec = ChamberWorkFile().read(1);
        rec.HourlyLoad = own;
        ASSERT_TRUE(ChamberWorkFile().write(1, rec));
        Sheet24Input in = ReadSheet24Input(1, kManager, QString());
        in.restEnergy = 104003;
        in.increment = 10;
        in.hours = 44; // 5,981 kcal/h, of a chamber that cools down in 24 h
        xl::ReportWorkbook b;
        ASSERT_EQ(OpenReportTemplate(ReportKind::Sheet24, TemplatePassword(), b),
                  TemplateProblem::None);
        ASSERT_TRUE(FillSheet24Report(b, in)) << b.error().toStdString();
        // Takes the power from the same calculation the sheet uses, so the expected branch follows
        // if the figures above are changed.
        if (own > Sheet24FiguresOf(in).kcalH) {
            EXPECT_TRUE(Text(b.value(57, 1)).contains(QLatin1String("NOT MORE than 24 Hours")))
                << Text(b.value(57, 1)).toStdString();
            // 10000 kcal/h is 11.6 Kw to one decimal. The space in front keeps a longer number
            // ending in 11.6 from matching.
            EXPECT_TRUE(Text(b.value(57, 1)).contains(QLatin1String(" 11.6 Kw of the Results")));
            // The sentence is long, so its row has to be made higher for the text to be seen.
            EXPECT_GE(Height(b, 57), 24);
        } else {
            EXPECT_TRUE(xl::IsEmpty(b.value(57, 1)));
        }
    }
}

// The sheet works out its result from the values it holds: the five 24-hour
// loads (C16, C27 and C41 on the sheet, with the people, lights and
// appliances and the product), the energy beyond the first day, the
// increment and the hours.
TEST_F(ReportCells, TheMoreThan24HoursSheetGivesItsTotalAndPower)
{
    WriteStudy(2);
    struct Case
    {
        int chamber;
        double increment, hours;
        // The first day's load, that load with the energy beyond it, and the power with the
        // increment spread over the hours.
        double firstDay, total, kcalH; // kcal, kcal/h
    };
    // Chamber 1: 86 001 + 12 001 + 6 001 + 30 001 + 1 234.5 packaging; chamber
    // 2: no packaging. The increment is a Single: 10 % is 1.10000002384.
    const Case cases[] = {
        {1, 10, 44, 135238.5, 239241.5, 1.100000023841858 * 239241.5 / 44},
        {2, 25, 60, 134008, 238011, 1.25 * 238011 / 60},
        {1, 10, 0, 135238.5, 239241.5, 0}, // no hours, no power
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chamber);
        Sheet24Input in = ReadSheet24Input(c.chamber, kManager, QString());
        in.restEnergy = 104003;
        in.increment = c.increment;
        in.hours = c.hours;
        xl::ReportWorkbook b;
        ASSERT_EQ(OpenReportTemplate(ReportKind::Sheet24, TemplatePassword(), b),
                  TemplateProblem::None);
        ASSERT_TRUE(FillSheet24Report(b, in)) << b.error().toStdString();
        // 134,004 of the four gains + 1,234.5 of packaging = 135,238.5 for chamber 1; with the
        // 104,003 beyond the first day the total is 239,241.5.
        EXPECT_DOUBLE_EQ(Num(b.value(47, 3)), c.firstDay);
        EXPECT_DOUBLE_EQ(Num(b.value(48, 3)), c.total);
        EXPECT_NEAR(Num(b.value(55, 3)), c.kcalH, 1e-9);
        // This sheet divides by 859.8554965 and not by the reports' 860, and takes 3.968 Btu to
        // the kcal and not 4. At 5,981 kcal/h that gives about 6.956 Kw.
        EXPECT_NEAR(Num(b.value(53, 3)), c.kcalH / 859.8554965, 1e-12);
        EXPECT_NEAR(Num(b.value(54, 3)), c.kcalH / 859.8554965 * 1000, 1e-9);
        EXPECT_NEAR(Num(b.value(56, 3)), c.kcalH * 3.968, 1e-9);
        // What the rows say, and in which unit.
        const std::pair<int, const char *> labels[] = {
            {47, "Energy Load of the First 24 Hours, From Any Source"},
            {48, "TOTAL ENERGY LOAD FROM ANY SOURCE"},
            {53, "CHAMBER'S POWER NEEDED"}};
        for (const auto &[row, text] : labels)
            EXPECT_EQ(Text(b.value(row, 1)), QLatin1String(text)) << "row " << row;
        const std::pair<int, const char *> units[] = {{47, "[ Kcal ]"},   {48, "[ Kcal ]"},
                                                      {53, "[ Kw ]"},     {54, "[ Watts ]"},
                                                      {55, "[ Kcal/h ]"}, {56, "[ Btu/h ]"}};
        for (const auto &[row, text] : units)
            EXPECT_EQ(Text(b.value(row, 4)), QLatin1String(text)) << "row " << row;
    }
}

// The starting energy beyond the first day is walls, people and air changes: 86,001 + 12,001 +
// 6,001 = 104,003, the figure the tests above enter by hand. The product's 30,001 is left out.
TEST_F(ReportCells, TheSheetStartsWithTheValuesOfTheForm)
{
    const Sheet24Input in = Sheet24StartValues(PrintChamber(1));
    EXPECT_DOUBLE_EQ(in.restEnergy, 86001.0 + 12001.0 + 6001.0);
    EXPECT_EQ(in.increment, 10);
    EXPECT_EQ(in.hours, 44);
}

} // namespace
} // namespace kv::printtest
