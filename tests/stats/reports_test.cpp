/*
 * Follows the statistics and the group sums from study files in a temporary program folder to
 * finished workbooks and PDF pages. Some tests fill a template directly through statsWorkbook or
 * sumsWorkbook, which save the result and read it back, so that the cells checked are those of the
 * file. Others press the buttons of the forms, while handlers set beforehand answer the save,
 * preview, printer and message boxes. The printer hook installed in SetUp shares its counter and
 * its settings with the tests through the fixture's fields. A study has to be written before a
 * helper is called or a form is opened, and a handler has to be in place before the click that
 * raises its dialog.
 */
#include "main/managers/forms/frm_client.h"
#include "main/print/frm_prnr.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/frm_sum.h"
#include "main/stats/forms/stats_report.h"
#include "main/stats/forms/stats_texts.h"
#include "platform/printers.h"
#include "platform/settings.h"
#include "platform/workbook/number_format.h"
#include "platform/workbook/print/sheet_printing.h"
#include "platform/workbook/xlsx_reader.h"
#include "tests/managers/manager_fixture.h"
#include "tests/stats/stats_fixture.h"
#include "tests/support/libreoffice.h"

#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include <unistd.h>

using namespace kv;
using namespace kv::statstest;
using kv::xl::NumberOf;
using kv::xl::TextOf;

namespace {

class Reports : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // Both sources name the same made-up printer, so the results do not depend on the printers
        // of the machine.
        SetPrinterSourceForTests([] { return QStringList{QStringLiteral("Office")}; },
                                 [] { return QStringLiteral("Office,winspool,Ne00:"); });
        // The hook reads the fixture's fields when a dialog is asked for, so a test can change
        // copies or acceptPrinter between two clicks. The counter goes up before the refusal, so a
        // cancelled dialog counts too.
        SetPrinterDialogHook([this](QPrinter &p, QString &chosen) {
            ++printerDialogs;
            if (!acceptPrinter)
                return false;
            p.setOutputFormat(QPrinter::PdfFormat);
            // The dialog's number is part of the name: the first accepted print goes to print1.pdf
            // and one after a second dialog to print2.pdf, so a later print does not overwrite an
            // earlier one.
            p.setOutputFileName(folder.file(QStringLiteral("print%1.pdf").arg(printerDialogs)));
            p.setCopyCount(copies);
            chosen = QStringLiteral("Office");
            return true;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        SetPrinterDialogHook({});
        SetPrinterSourceForTests({}, {});
        StatsTest::TearDown();
    }
    // The statistics report of the study, filled and read back from a file.
    xl::Workbook statsWorkbook(const QString &unit)
    {
        // The order matters: the working copies are made, then turned to watts, then collected.
        // CollectStatsReport takes no argument, so its result rests on these steps and on
        // g_StatsUnit.
        EXPECT_TRUE(MakeStatsCopies());
        EXPECT_TRUE(ChangeToWatts());
        Stats().g_StatsUnit = unit;
        xl::ReportWorkbook book;
        EXPECT_TRUE(book.openTemplate(ReportTemplatePath(kStatsTemplateName), TemplatePassword()));
        // The manager's name is passed with blanks around it; the tests expect it trimmed in the
        // cell.
        EXPECT_TRUE(FillStatsWorkbook(book, CollectStatsReport(), QStringLiteral(" J. PAPAS ")))
            << book.error().toStdString();
        const QString path = folder.file(QStringLiteral("stats-check.xlsx"));
        EXPECT_TRUE(book.saveAs(path)) << book.error().toStdString();
        auto read = xl::ReadXlsx(path);
        EXPECT_TRUE(read.ok()) << read.message().toStdString();
        // The ASSERT macros need a function returning void, so this helper records failures with
        // EXPECT and hands back an empty workbook when the file could not be read.
        return read.ok() ? *read : xl::Workbook();
    }
    xl::Workbook sumsWorkbook(const QList<int> &records, const UnitFlags &flags)
    {
        xl::ReportWorkbook book;
        EXPECT_TRUE(book.openTemplate(ReportTemplatePath(kSumsTemplateName), TemplatePassword()));
        // The power figures are fixed for the tests using this helper: 10 percent increment, 18
        // hours, 100 percent concurrency.
        const SumReportData d =
            CollectSumReport(StudyLoads(), records, flags, 10, 18, 100, QStringLiteral("J. PAPAS"));
        EXPECT_TRUE(FillGroupSumsWorkbook(book, d)) << book.error().toStdString();
        const QString path = folder.file(QStringLiteral("sums-check.xlsx"));
        EXPECT_TRUE(book.saveAs(path));
        auto read = xl::ReadXlsx(path);
        EXPECT_TRUE(read.ok()) << read.message().toStdString();
        return read.ok() ? *read : xl::Workbook();
    }
    static double num(const xl::Sheet &s, int row, int col)
    {
        // A cell without a number gives a value no test expects. A fallback of 0 would let an
        // empty cell pass where 0 is the right figure.
        return NumberOf(s.value(row, col)).value_or(-999999);
    }
    // The save dialog answers with `path`.
    void chooseFile(const QString &path)
    {
        // The path is captured by value because the handler runs later, inside the click that
        // opens the dialog. It stays installed until another handler replaces it. A dialog of
        // another kind is recorded as a failure under its object name.
        SetModalHandler([path](QDialog &d) {
            auto *fd = qobject_cast<QFileDialog *>(&d);
            ASSERT_NE(fd, nullptr) << d.objectName().toStdString();
            TypeFileName(*fd, path);
        });
    }
    int printerDialogs = 0;
    bool acceptPrinter = true;
    int copies = 1;
};

TEST_F(Reports, StatisticsCellsInTheUnit)
{
    WriteStudy();
    const xl::Workbook wb = statsWorkbook(kStatsKw);
    ASSERT_EQ(wb.sheetCount(), 3);
    // The first two sheets must carry the same header and unit captions; the figures below are
    // checked on the first.
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const xl::Sheet &sh = wb.sheet(s);
        EXPECT_EQ(TextOf(sh.value(1, 1)),
                  QStringLiteral("Project : COLD STORES OF THE FRUIT COOPERATIVE"));
        EXPECT_EQ(num(sh, 2, 4), 20);
        EXPECT_EQ(TextOf(sh.value(2, 8)), QStringLiteral("J. PAPAS"));
        EXPECT_EQ(TextOf(sh.value(6, 11)), QStringLiteral("[Kw_24h]"));
        EXPECT_EQ(TextOf(sh.value(6, 13)), QStringLiteral("[Kw]"));
        EXPECT_EQ(TextOf(sh.value(6, 14)), QStringLiteral("[Kw/m²]"));
        EXPECT_EQ(TextOf(sh.value(6, 15)), QStringLiteral("[Kw/m³]"));
    }
    const xl::Sheet &s = wb.sheet(0);
    // The factor is the Single nearest to 0.001, widened again. 35000 times it is about
    // 35.0000017, so with a plain 0.001 the tolerance of 1e-9 below would not hold.
    const double kw = double(0.001f);
    // Chamber 1 on row 7.
    EXPECT_EQ(TextOf(s.value(7, 1)), QStringLiteral("1"));
    EXPECT_EQ(TextOf(s.value(7, 2)), QStringLiteral("FRUIT STORE"));
    EXPECT_EQ(num(s, 7, 3), 50);
    EXPECT_EQ(num(s, 7, 4), 4);
    EXPECT_EQ(num(s, 7, 5), 200);
    EXPECT_EQ(num(s, 7, 6), 0);
    EXPECT_EQ(TextOf(s.value(7, 7)), QStringLiteral("APPLES"));
    EXPECT_EQ(num(s, 7, 8), 1500);
    EXPECT_EQ(num(s, 7, 9), 20);
    EXPECT_EQ(num(s, 7, 10), 24);
    EXPECT_NEAR(num(s, 7, 11), 35000 * kw, 1e-9); // without the packaging
    EXPECT_DOUBLE_EQ(num(s, 7, 12), 1.1);
    // Unlike the daily load in column 11, the hourly load includes the packaging: 36000 against
    // 35000. It comes to 1.1 * 36000 / 20 = 1980 W, or 1.98 kW, which gives 0.0396 per m² over 50
    // m² and 0.0099 per m³ over 200 m³.
    const double hourly = double(1.1f) * 36000 / 20 * kw;
    EXPECT_NEAR(num(s, 7, 13), hourly, 1e-12);
    EXPECT_NEAR(num(s, 7, 14), hourly / 50, 1e-12);
    EXPECT_NEAR(num(s, 7, 15), hourly / 200, 1e-12);
    EXPECT_EQ(num(s, 8, 6), -25);
    EXPECT_EQ(num(s, 9, 6), 2.5);
    // The row keeps the template row's formats.
    EXPECT_EQ(wb.style(s.styleAt(9, 11)).numberFormat, QStringLiteral("#,##0.00"));
    // The totals on row 10, the only manual break before row 11.
    EXPECT_EQ(TextOf(s.value(10, 2)), QStringLiteral("TOTALS :"));
    EXPECT_EQ(num(s, 10, 3), 100);
    EXPECT_EQ(num(s, 10, 5), 400);
    EXPECT_EQ(TextOf(s.value(10, 11)), QStringLiteral("44.0")); // packaging included
    EXPECT_EQ(TextOf(s.value(10, 13)), QStringLiteral("3.0"));
    // 3.025 kW over 100 m² is 0.03025, stored as 0.0303, and over 400 m³ it is 0.0075625, stored
    // as 0.00756. Both are divided from the full hourly load, not from the 3.0 shown beside them.
    EXPECT_EQ(num(s, 10, 14), 0.0303); // three significant figures
    EXPECT_EQ(num(s, 10, 15), 0.00756);
    EXPECT_EQ(s.rowBreaks(), std::set<int>{11});
    EXPECT_TRUE(xl::IsEmpty(s.value(11, 2)));
}

TEST_F(Reports, StatisticsUnitsAndEmptyFigures)
{
    // Watts: the W values of the working file unchanged.
    WriteStudy();
    {
        const xl::Workbook wb = statsWorkbook(kStatsWatts);
        const xl::Sheet &s = wb.sheet(0);
        EXPECT_NEAR(num(s, 7, 13), double(1.1f) * 36000 / 20, 1e-9);
        EXPECT_EQ(TextOf(s.value(10, 11)), QStringLiteral("44,000.0"));
        EXPECT_EQ(TextOf(s.value(10, 13)), QStringLiteral("3,025.0"));
        // 3,025 W over 100 m² keeps its two decimals although that makes four figures, while
        // 7.5625 per m³ becomes 7.56. The rounding must not cost a larger value its decimals.
        EXPECT_EQ(num(s, 10, 14), 30.25);
        EXPECT_EQ(num(s, 10, 15), 7.56);
    }
    {
        const xl::Workbook wb = statsWorkbook(kStatsKcalH);
        EXPECT_EQ(TextOf(wb.sheet(0).value(6, 15)), QStringLiteral("[Kcal/h.m³]"));
        EXPECT_EQ(TextOf(wb.sheet(0).value(6, 11)), QStringLiteral("[Kcal/24h]"));
    }
    // No size, no hours: those cells stay empty, the report goes on. The
    // last chamber runs no hours, so the totals have no hourly load either.
    WriteChambers({MakeChamber(1, {"NO SIZE", 1000, 0, 0, 0, 10, 20, 0, 3, 0, 0}),
                   MakeChamber(2, {"NO HOURS", 1000, 0, 0, 0, 10, 0, 10, 3, 30, 0})});
    const xl::Workbook wb = statsWorkbook(kStatsBtuH);
    const xl::Sheet &s = wb.sheet(0);
    // The hourly load needs the hours alone, so it is there for the chamber without a size, while
    // the two figures divided by area and volume are not.
    EXPECT_FALSE(xl::IsEmpty(s.value(7, 13)));
    EXPECT_TRUE(xl::IsEmpty(s.value(7, 14)));
    EXPECT_TRUE(xl::IsEmpty(s.value(7, 15)));
    // Without hours there is no hourly load, and the two columns derived from it stay empty as
    // well, even though this chamber has a size.
    for (int c = 13; c <= 15; ++c)
        EXPECT_TRUE(xl::IsEmpty(s.value(8, c))) << c;
    // The daily total does not depend on hours, so it is still printed.
    EXPECT_FALSE(TextOf(s.value(9, 11)).isEmpty());
    for (int c = 13; c <= 15; ++c)
        EXPECT_TRUE(xl::IsEmpty(s.value(9, c))) << c;
}

TEST_F(Reports, LoadsPerSquareAndCubicMetreShowThreeFiguresInEveryUnit)
{
    WriteStudy();
    // Counts the significant figures a reader sees: separators, sign and leading zeros are dropped
    // and the remaining digits counted. 0.00756 leaves 756, which is three; 30.25 leaves four.
    const auto figures = [](QString shown) {
        shown.remove(u',').remove(u'.').remove(u'-');
        while (shown.startsWith(u'0'))
            shown.remove(0, 1);
        return shown.size();
    };
    for (const QString &unit : {kStatsWatts, kStatsKw, kStatsKcalH, kStatsRT, kStatsBtuH}) {
        SCOPED_TRACE(unit.toStdString());
        const xl::Workbook wb = statsWorkbook(unit);
        const xl::Sheet &s = wb.sheet(0);
        for (int row = 7; row <= 10; ++row) // the three chambers and the totals
            for (int col : {14, 15}) {
                // Row and column in one number: 714 is row 7, column 14.
                SCOPED_TRACE(row * 100 + col);
                const double v = num(s, row, col);
                // The stored number may be exact and still be shown as 0.00, so the check formats
                // the value with the cell's own number format and judges the text.
                const QString format = wb.style(s.styleAt(row, col)).numberFormat;
                const QString shown = xl::FormatNumber(v, format, xl::NumberSigns{});
                EXPECT_GE(figures(shown), 3) << shown.toStdString() << " " << v;
                EXPECT_NEAR(QString(shown).remove(u',').toDouble(), v, std::fabs(v) * 0.005);
            }
    }
}

TEST_F(Reports, FortyChambersTakeRowsSevenToFortySixAndTwoPages)
{
    WriteManyChambers(40);
    const xl::Workbook wb = statsWorkbook(kStatsWatts);
    const xl::Sheet &s = wb.sheet(0);
    // The rows start at 7, so chamber 40 is on row 7 + 39 = 46, the totals follow on 47 and the
    // break comes before 48.
    EXPECT_EQ(TextOf(s.value(46, 1)), QStringLiteral("40"));
    EXPECT_EQ(TextOf(s.value(47, 2)), QStringLiteral("TOTALS :"));
    EXPECT_EQ(s.rowBreaks(), std::set<int>{48});
    const QString pdf = folder.file(QStringLiteral("stats.pdf"));
    ASSERT_TRUE(xl::PrintSheetToPdf(wb, 0, pdf).ok());
    // The one manual break lies after the totals, so the second page comes from the rows running
    // over the length of the first.
    EXPECT_EQ(PdfPageCount(folder.readFile(QStringLiteral("stats.pdf"))), 2);
}

TEST_F(Reports, GroupSumsOfThirtyThreeChambersSpillOntoASecondBlock)
{
    WriteManyChambers(40);
    QList<int> chosen;
    for (int k = 1; k <= 33; ++k)
        chosen.append(k);
    UnitFlags watts;
    watts.Watts = -1;
    const xl::Workbook wb = sumsWorkbook(chosen, watts);
    const xl::Sheet &s = wb.sheet(0);
    // Both blocks carry the header.
    for (int base : {0, 57}) {
        EXPECT_EQ(TextOf(s.value(base + 1, 1)), QStringLiteral("Project Manager : J. PAPAS"));
        EXPECT_EQ(TextOf(s.value(base + 4, 1)),
                  QStringLiteral("COLD STORES OF THE FRUIT COOPERATIVE"));
        EXPECT_EQ(TextOf(s.value(base + 2, 1)), QStringLiteral("GROUP SUMS OF COOLING LOADS"));
    }
    EXPECT_EQ(TextOf(s.value(10, 1)), QStringLiteral("Chamber Νο : 1 / NAME : COLD STORE 1"));
    EXPECT_EQ(TextOf(s.value(41, 1)), QStringLiteral("Chamber Νο : 32 / NAME : COLD STORE 32"));
    // Row 8 is where a continued block carries its note, on row 65 in the second; the first block
    // must leave it empty.
    EXPECT_TRUE(xl::IsEmpty(s.value(8, 1)));
    EXPECT_EQ(TextOf(s.value(65, 1)), QStringLiteral("(Continued from Previous Page)"));
    EXPECT_EQ(TextOf(s.value(67, 1)), QStringLiteral("Chamber Νο : 33 / NAME : COLD STORE 33"));
    EXPECT_TRUE(xl::IsEmpty(s.value(68, 1)));
    // The sums in the second block only.
    const double w = 1.162986110985;
    // In a report of one block the sums begin on row 45. Here they move to 45 + 57 = 102, and the
    // first block must not show a partial sum.
    EXPECT_TRUE(xl::IsEmpty(s.value(45, 2)));
    // The chambers of WriteManyChambers are alike, with 1000, 500, 200, 2000 and 100 kcal,
    // together 3800. The wall sum is therefore 33000 kcal, about 38378.5 W.
    EXPECT_NEAR(num(s, 102, 2), 33 * 1000 * w, 1e-6);
    EXPECT_NEAR(num(s, 103, 2), 33 * 500 * w, 1e-6);
    EXPECT_NEAR(num(s, 104, 2), 33 * 200 * w, 1e-6);
    EXPECT_NEAR(num(s, 105, 2), 33 * 2000 * w, 1e-6);
    EXPECT_NEAR(num(s, 106, 2), 33 * 100 * w, 1e-6);
    for (int r = 102; r <= 106; ++r)
        EXPECT_EQ(TextOf(s.value(r, 3)), QStringLiteral(" [Watts_24h]"));
    EXPECT_EQ(num(s, 109, 2), 10);
    EXPECT_EQ(num(s, 110, 2), 18);
    EXPECT_EQ(num(s, 111, 2), 100);
    // 33 * 3800 = 125400 kcal are about 145838 W per day; with the increment and 18 hours that
    // gives about 8912 W.
    EXPECT_NEAR(num(s, 112, 2), double(1.1f) * 33 * 3800 * w / 18, 1e-6);
    EXPECT_EQ(TextOf(s.value(112, 3)), QStringLiteral(" [Watts]"));
    EXPECT_EQ(s.rowBreaks(), std::set<int>{58});
    const QString pdf = folder.file(QStringLiteral("sums.pdf"));
    ASSERT_TRUE(xl::PrintSheetToPdf(wb, 0, pdf).ok());
    EXPECT_EQ(PdfPageCount(folder.readFile(QStringLiteral("sums.pdf"))), 2);
}

TEST_F(Reports, GroupSumsOfOneChamberAndOfAScatteredChoice)
{
    WriteManyChambers(40);
    const xl::Workbook one = sumsWorkbook({7}, UnitFlags{});
    const xl::Sheet &s = one.sheet(0);
    EXPECT_EQ(TextOf(s.value(10, 1)), QStringLiteral("Chamber Νο : 7 / NAME : COLD STORE 7"));
    // A single block is also closed by a break, before row 58.
    EXPECT_EQ(s.rowBreaks(), std::set<int>{58});
    EXPECT_EQ(num(s, 45, 2), 1000); // no unit flag: kcal, no label
    EXPECT_TRUE(xl::IsEmpty(s.value(45, 3)));
    EXPECT_TRUE(xl::IsEmpty(s.value(55, 3)));
    const xl::Workbook far = sumsWorkbook({1, 40}, UnitFlags{});
    // Lines are placed by their position in the choice, not by chamber number: chamber 40 is the
    // second one chosen and takes row 11.
    EXPECT_EQ(TextOf(far.sheet(0).value(11, 1)),
              QStringLiteral("Chamber Νο : 40 / NAME : COLD STORE 40"));
    EXPECT_EQ(num(far.sheet(0), 45, 2), 2000);
}

// Both reports print the project manager by the rule of the print dialogs:
// the name confirmed in the project-manager list during this run, else the
// one stored with the study open now, whether a print dialog has opened
// before or not.
TEST_F(Reports, TheManagerPrintedIsTheStudysUntilOneIsConfirmed)
{
    // The name goes into the three records WriteStudy makes. Each record is read first, so that
    // its other fields are written back unchanged.
    const auto storeName = [](const QString &name) {
        for (int n = 1; n <= 3; ++n) {
            ChamberRecord r = ReadChamber(n);
            r.Client = name;
            ASSERT_TRUE(WriteChamber(n, r));
        }
    };
    struct Case
    {
        const char *what;
        std::function<void()> steps; // on a study whose manager is "A. FIRST STUDY"
        QString printed;
    };
    const Case cases[] = {
        {"before any print dialog", [] {}, QStringLiteral("A. FIRST STUDY")},
        {"after a print dialog on another study",
         [&] {
             {
                 // Opening the print dialog is enough to leave the first study's name in the
                 // shared state. It is not marked as confirmed, so the name stored with the next
                 // study has to win over it.
                 FrmPRNR print(nullptr);
             }
             EXPECT_EQ(State().ManagerName, QStringLiteral("A. FIRST STUDY"));
             storeName(QStringLiteral("B. SECOND STUDY"));
         },
         QStringLiteral("B. SECOND STUDY")},
        {"a name confirmed in the list",
         [&] {
             State().ManagerName = QStringLiteral("C. CHOSEN IN THE LIST");
             State().ManagerConfirmed = kTrue;
             storeName(QStringLiteral("B. SECOND STUDY"));
         },
         QStringLiteral("C. CHOSEN IN THE LIST")},
        {"no name confirmed in the list",
         [] {
             // A confirmed empty name must print as empty. The flag decides, not whether the name
             // has text; otherwise the study's name would come back here.
             State().ManagerName.clear();
             State().ManagerConfirmed = kTrue;
         },
         QString()},
    };
    test::ScriptedMsgBox boxes; // no box is expected
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases leave a name and a confirmed flag in the shared state, so it is reset before
        // each one. The reset comes before the sound and unit settings because it would undo them.
        ResetState();
        State().SoundsOn = kFalse;
        SetUnitFlags(LoadUnit::KcalH);
        WriteStudy();
        storeName(QStringLiteral("A. FIRST STUDY"));
        c.steps();
        const QString sums = folder.file(QStringLiteral("manager"));
        // A workbook left by the previous case would bring up the question about replacing it, and
        // no box is expected here.
        QFile::remove(sums + QStringLiteral("_SUMS.xlsx"));
        {
            // The group sums take their path from the name field, while the statistics below get
            // theirs from the save dialog. The inner scope closes the form before the file is
            // read.
            FrmSum f;
            f.CmdALL_Click();
            f.Txt_FName->setText(sums);
            f.Cmd_XL_Click();
        }
        auto book = xl::ReadXlsx(sums + QStringLiteral("_SUMS.xlsx"));
        ASSERT_TRUE(book.ok()) << book.message().toStdString();
        // The group sums print the name behind a caption in the first cell; the statistics print
        // it bare in row 2, column 8.
        EXPECT_EQ(TextOf(book->sheet(0).value(1, 1)),
                  QStringLiteral("Project Manager : ") + c.printed);

        const QString stats = folder.file(QStringLiteral("XLFiles/manager.xlsx"));
        QFile::remove(stats);
        {
            FrmKelvaraStats f;
            chooseFile(stats);
            f.CmdXL_Click();
        }
        book = xl::ReadXlsx(stats);
        ASSERT_TRUE(book.ok()) << book.message().toStdString();
        EXPECT_EQ(TextOf(book->sheet(0).value(2, 8)), c.printed);
    }
}

// The list opened from the group sums shows as current the name their
// report prints, not one left by a print dialog on another study.
TEST_F(Reports, TheSumsManagerListShowsTheNameTheReportPrints)
{
    WriteStudy();
    ChamberRecord r = ReadChamber(1);
    r.Client = QStringLiteral("B. SECOND STUDY");
    ASSERT_TRUE(WriteChamber(1, r));
    State().ManagerName = QStringLiteral("A. FIRST STUDY"); // as a print dialog left it
    // The list holds a third name, so the test can tell a name taken from the list from the one
    // left in the state and the one stored with the study.
    folder.writeFile(QStringLiteral("CLIENTS.VLT"),
                     mgrtest::OlderList({QStringLiteral("J. PAPAS")}, QString()));
    test::ScriptedMsgBox boxes; // no box is expected
    QString current;
    // The label is read while the list is open. The list is then rejected, so nothing is confirmed
    // by the test itself.
    SetModalHandler([&](QDialog &d) {
        if (auto *list = qobject_cast<FrmCLient *>(&d))
            current = list->SSPanel1->text();
        d.reject();
    });
    FrmSum f;
    ASSERT_TRUE(f.Cmd_Client->isEnabled());
    QTest::mouseClick(f.Cmd_Client, Qt::LeftButton);
    EXPECT_EQ(current, QStringLiteral("B. SECOND STUDY"));
}

// Each Save As opens in the folder the manual names, made when a fresh
// program folder has none: the group sums' in the reports folder, where a
// bare name is saved too, the statistics' in XLFiles of the program folder.
// A folder that cannot be made is named, and the dialog opens in the home
// folder, away from the program's own files.
TEST_F(Reports, EachSaveAsOpensInItsFolderMadeWhenMissing)
{
    WriteStudy();
    // The reports folder expected below, KVFiles/ASCII, lies beside this study file, while XLFiles
    // lies directly in the program folder.
    State().StudyPath = folder.file(QStringLiteral("KVFiles/Plant.KVT"));
    test::ScriptedMsgBox boxes; // a box the test does not expect fails it
    QStringList opened;
    // Notes the folder a save dialog opens in and then cancels it, so that no workbook is written.
    SetModalHandler([&](QDialog &d) {
        if (auto *fd = qobject_cast<QFileDialog *>(&d))
            opened.append(fd->directory().absolutePath());
        d.reject();
    });
    struct Form
    {
        const char *what;
        QString folder;
        void (*save)();
    };
    const Form forms[] = {
        {"the group sums' Excel button", folder.file(QStringLiteral("KVFiles/ASCII")),
         [] {
             FrmSum f;
             f.CmdALL_Click();
             f.Cmd_XL_Click();
         }},
        {"the group sums' name button", folder.file(QStringLiteral("KVFiles/ASCII")),
         [] {
             FrmSum f;
             f.Cmd_FName_Click();
         }},
        {"the statistics", folder.file(QStringLiteral("XLFiles")),
         [] {
             FrmKelvaraStats f;
             f.CmdXL_Click();
         }},
    };
    const bool root = ::geteuid() == 0; // permissions do not stop root
    for (const Form &form : forms) {
        SCOPED_TRACE(form.what);
        // The folder is removed first, so finding it after the click shows that the form made it.
        QDir(form.folder).removeRecursively();
        opened.clear();
        form.save();
        EXPECT_TRUE(QFileInfo(form.folder).isDir());
        // Joining the list checks two things at once: that one dialog opened, and where. A second
        // dialog would add another path after a comma.
        EXPECT_EQ(opened.join(u',').toStdString(), form.folder.toStdString());

        // A file in the folder's place, and a read-only folder to make it in.
        const QString named =
            QStringLiteral("< %1 > cannot be created").arg(QDir::toNativeSeparators(form.folder));
        QDir(form.folder).removeRecursively();
        const QString parent = QFileInfo(form.folder).path();
        ASSERT_TRUE(QDir().mkpath(parent));
        {
            // An empty file under the folder's name is enough to keep a folder from being created
            // there.
            QFile stand(form.folder);
            ASSERT_TRUE(stand.open(QIODevice::WriteOnly));
        }
        for (const bool readOnly : {false, true}) {
            if (readOnly) {
                QFile::remove(form.folder);
                // A read-only program folder keeps the statistics from
                // their working copies before any Save As.
                if (root || parent == folder.path())
                    continue;
                // Without write permission the parent can still be entered and listed, but nothing
                // can be created in it.
                QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            }
            SCOPED_TRACE(readOnly ? "read-only" : "a file in its place");
            opened.clear();
            // The boxes add up over the whole test, so one new box is counted from here.
            const size_t before = boxes.shown().size();
            boxes.expect(named);
            form.save();
            boxes.verifyDone();
            ASSERT_EQ(boxes.shown().size(), before + 1);
            EXPECT_EQ(boxes.shown().back().title, QStringLiteral("A T T E N T I O N"));
            EXPECT_EQ(opened.join(u',').toStdString(), QDir::homePath().toStdString());
            // Write permission is given back, or the removals that follow and the later turns
            // would fail.
            QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        }
        QFile::remove(form.folder);
    }
    // Nothing was saved among the program's files.
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*_SUMS*")}).isEmpty());
}

TEST_F(Reports, StatisticsSaveKeepsTheReportSheetOnly)
{
    WriteStudy();
    FrmKelvaraStats f;
    const QString out = folder.file(QStringLiteral("XLFiles/plant-stats.xlsx"));
    chooseFile(out);
    f.CmdXL_Click();
    auto read = xl::ReadXlsx(out);
    ASSERT_TRUE(read.ok()) << read.message().toStdString();
    // The template has three sheets when filled, but the saved file keeps just the report.
    ASSERT_EQ(read->sheetCount(), 1);
    EXPECT_EQ(read->sheet(0).name(), kStatsReportSheetName);
    EXPECT_EQ(TextOf(read->sheet(0).value(10, 2)), QStringLiteral("TOTALS :"));
    // The click switches the mode for its own work; afterwards it has to be Print again and the
    // totals' unit flag 0, or the next button would start from the state of the save.
    EXPECT_EQ(State().PrintMode, PrintMode::Print);
    EXPECT_EQ(Stats().g_StatsTotalsInUnit, 0);
    // The form's labels keep their values.
    EXPECT_EQ(f.LblLoaD->text(), QStringLiteral("44,000.0"));

    // Saving again over it asks first.
    const QByteArray before = folder.readFile(QStringLiteral("XLFiles/plant-stats.xlsx"));
    // Changing to kW makes a new report differ from the saved one, so identical bytes afterwards
    // prove that the answer No left the file alone.
    f.CmdKW_Click();
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("already exists"), vbNo);
        f.CmdXL_Click();
        boxes.verifyDone();
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("XLFiles/plant-stats.xlsx")), before);
}

TEST_F(Reports, TheStatisticsWorkbookCarriesItsExtension)
{
    WriteStudy();
    // The ending is judged as the workbook's own and without regard to case: .v2 is part of the
    // name and gets .xlsx after it, while .XLSX stays as typed.
    const struct
    {
        const char *typed, *saved;
    } cases[] = {
        {"XLFiles/stats", "XLFiles/stats.xlsx"},
        {"XLFiles/plant.v2", "XLFiles/plant.v2.xlsx"},
        {"XLFiles/PLANT.XLSX", "XLFiles/PLANT.XLSX"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        FrmKelvaraStats f;
        chooseFile(folder.file(QString::fromUtf8(c.typed)));
        f.CmdXL_Click();
        EXPECT_TRUE(xl::ReadXlsx(folder.file(QString::fromUtf8(c.saved))).ok());
        // Where the name was completed, no second file may be left under the name as typed.
        if (QString::fromUtf8(c.typed) != QString::fromUtf8(c.saved)) {
            EXPECT_FALSE(QFile::exists(folder.file(QString::fromUtf8(c.typed))));
        }
    }
    // A name typed without its extension is asked about as it is saved.
    FrmKelvaraStats f;
    // The first case above has already saved stats.xlsx. The question must name that file, because
    // a check on the typed name would find nothing and overwrite it unasked.
    chooseFile(folder.file(QStringLiteral("XLFiles/stats")));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("stats.xlsx >, already exists"), vbNo);
    f.CmdXL_Click();
    boxes.verifyDone();
}

TEST_F(Reports, ALoadThatIsNoNumberIsNamedAndNoWorkbookIsMade)
{
    const QString named = QStringLiteral("Chamber Νο 2 < FREEZER > : its INFILTRATION LOAD");
    // Not a number, infinite, just beyond a Single, and far beyond it.
    const double loads[] = {std::nan(""), HUGE_VAL, 1e39, 1e300};
    SetUnitFlags(LoadUnit::KcalH);
    for (double load : loads) {
        SCOPED_TRACE(load);
        // The study is written afresh each turn, and then one load of chamber 2 is spoiled. The
        // air load is the one the message calls the infiltration load.
        WriteStudy();
        ChamberRecord r = MakeChamber(2, kStudy[1]);
        r.AirHeatGain = load;
        ASSERT_TRUE(WriteChamber(2, r));
        // Save, preview and printing must stop at the message, so a dialog reaching this handler
        // is a failure.
        SetModalHandler([](QDialog &d) {
            ADD_FAILURE() << "no dialog for a report that cannot be made";
            d.reject();
        });
        test::ScriptedMsgBox boxes;
        boxes.expect(named); // when the statistics open
        {
            FrmKelvaraStats f;
            boxes.expect(named);
            f.CmdXL_Click();
            boxes.expect(named);
            f.CmdPreview_Click();
            f.CmdKW_Click(); // in kW 1e39 kcal would fit a Single, but is no load
            boxes.expect(named);
            PrintMode mode = PrintMode::Save;
            // The report routine checks the loads itself, so calling it without going through a
            // button meets the same refusal.
            MakeStatsExcel(f, mode, QString(), 1);
            EXPECT_EQ(printerDialogs, 0);
        }
        {
            // Opening the sums form raises no box because nothing is chosen yet; the message comes
            // with CmdALL_Click, which chooses the bad chamber too.
            FrmSum sums; // a chamber not chosen is no matter yet
            boxes.expect(named);
            sums.CmdALL_Click();
            for (QLineEdit *e : {sums.Txt91, sums.Txt95, sums.Txt103})
                EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
            // Entering the hours would normally give a power. With the sums refused, the power
            // field has to stay empty as well.
            sums.Txt101->setText(QStringLiteral("20"));
            EXPECT_TRUE(sums.Txt103->text().isEmpty()) << "a power from sums not shown";
            boxes.expect(named);
            sums.Cmd_XL_Click();
            boxes.expect(named);
            sums.Cmd_PrevS_Click();
            boxes.expect(named);
            PrintMode mode = PrintMode::Save;
            sums.FillExcelSUMS(mode, QString(), 1);
            // Without that chamber the sums are there again.
            sums.LstSum->item(1)->setSelected(false);
            sums.LstSum_Click();
            EXPECT_EQ(sums.Txt91->text(), GroupedText(12000 * kW, 2));
        }
        boxes.verifyDone();
        // Four boxes come from the statistics, on opening, save, preview and the direct call, and
        // four from the sums, on choosing, save, preview and the direct call.
        EXPECT_EQ(boxes.shown().size(), 8u);
        for (const ShownMessage &m : boxes.shown())
            EXPECT_EQ(m.title, QStringLiteral("A T T E N T I O N"));
        EXPECT_EQ(printerDialogs, 0);
        QStringList books;
        // Looks through the subfolders as well, so a workbook saved in an unexpected place is
        // found too. Both lists are sorted because the iterator promises no order.
        for (QDirIterator it(folder.path(), {QStringLiteral("*.xlsx")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            books << QFileInfo(it.next()).fileName();
        books.sort();
        QStringList templates = {kStatsTemplateName, kSumsTemplateName};
        templates.sort();
        EXPECT_EQ(books, templates);
        SetModalHandler({});
    }
}

TEST_F(Reports, StatisticsRefuseTheNamesOfTheProgramsFiles)
{
    WriteStudy();
    folder.seed({QStringLiteral("WALLS.CMB")});
    // The contents are kept before the attempts, so that the comparison at the end catches a
    // changed file and not just a missing one.
    const QByteArray walls = folder.readFile(QStringLiteral("WALLS.CMB"));
    const QByteArray stats = folder.readFile(kStatsTemplateName);
    const QByteArray sums = folder.readFile(kSumsTemplateName);
    // This is the template's name in another folder and in capitals. It is refused too, so the
    // rule goes by the file name without regard to folder or case.
    const QString elsewhere = folder.file(QStringLiteral("sub/KELVARA_STATS.XLSX"));
    const struct
    {
        QString typed;
        bool refused; // else saved beside it, with the workbook's extension
    } targets[] = {
        {folder.file(QStringLiteral("kelvara_stats.xlsx")), true},
        {folder.file(QStringLiteral("Kelvara_Stats")), true}, // the extension makes it the template
        {folder.file(QStringLiteral("KVR_SUM")), true},
        {folder.file(QStringLiteral("WALLS.CMB")), false},
        {folder.file(QStringLiteral("datares.tmp")), false},
        {elsewhere, true},
    };
    for (const auto &target : targets) {
        SCOPED_TRACE(target.typed.toStdString());
        FrmKelvaraStats f;
        chooseFile(target.typed);
        test::ScriptedMsgBox boxes;
        boxes.answerAll(vbYes); // the replace question, then the refusal
        f.CmdXL_Click();
        if (target.refused) {
            ASSERT_FALSE(boxes.shown().empty());
            // The last box is examined because the replace question may come first. Answering Yes
            // to that question must not get past the refusal.
            EXPECT_TRUE(boxes.shown().back().prompt.contains(QStringLiteral("belongs to a File")));
        } else {
            EXPECT_TRUE(boxes.shown().empty());
            // A name such as WALLS.CMB does not end in the workbook's extension, so the report
            // goes to WALLS.CMB.xlsx and the working file stays as it was.
            EXPECT_TRUE(xl::ReadXlsx(target.typed + QStringLiteral(".xlsx")).ok());
        }
    }

    EXPECT_EQ(folder.readFile(QStringLiteral("WALLS.CMB")), walls);
    EXPECT_EQ(folder.readFile(kStatsTemplateName), stats);
    EXPECT_EQ(folder.readFile(kSumsTemplateName), sums);
    EXPECT_FALSE(QFile::exists(elsewhere));
    EXPECT_EQ(ReadChamber(1), MakeChamber(1, kStudy[0]));
}

TEST_F(Reports, StatisticsPreviewAndPrintGoThroughThePrinterDialog)
{
    WriteStudy();
    FrmKelvaraStats f;
    // Starting at -1 lets the test tell a preview that did not open from one without pages.
    int pages = -1;
    SetModalHandler([&](QDialog &d) {
        if (auto *preview = d.findChild<QPrintPreviewWidget *>())
            pages = preview->pageCount();
        d.reject();
    });
    f.CmdPreview_Click();
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(Platform().ChosenPrinterName, QStringLiteral("Office"));

    copies = 0; // a count of 0 prints one copy
    f.CmdPrint_Click();
    // The statistics ask for a printer before the preview as well, so this print is the second
    // dialog and its output is print2.pdf.
    EXPECT_EQ(printerDialogs, 2);
    EXPECT_EQ(PdfPageCount(folder.readFile(QStringLiteral("print2.pdf"))), 1);

    acceptPrinter = false;
    SetModalHandler([](QDialog &d) {
        ADD_FAILURE() << "no form after a cancelled printer dialog";
        d.reject();
    });
    // Cancelling at the printer ends the preview before a form opens, and it must leave the abort
    // flag and the mode as they are after a finished run.
    f.CmdPreview_Click();
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_EQ(State().PrintMode, PrintMode::Print);
}

TEST_F(Reports, AMissingTemplateIsToldAfterThePrinterDialog)
{
    WriteStudy();
    QFile::remove(folder.file(kStatsTemplateName));
    QFile::remove(folder.file(kSumsTemplateName));
    // The form opens without its template; the missing file is noticed when a report is made.
    FrmKelvaraStats f;
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("... A Critical Files is missing ..."));
        f.CmdPreview_Click();
        boxes.verifyDone();
        EXPECT_EQ(boxes.first().title, QStringLiteral("... PRINTING IS NOT POSSIBLE !..."));
    }
    // The statistics ask for the printer first and look for the template afterwards, so one dialog
    // has been counted by the time the message comes.
    EXPECT_EQ(printerDialogs, 1);
    FrmSum sums;
    sums.CmdALL_Click();
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("... A critical File is MISSING ..."));
    sums.Cmd_PrevS_Click();
    boxes.verifyDone();
    EXPECT_EQ(boxes.first().title, QStringLiteral("PRINTING IS NOT POSSIBLE"));
    EXPECT_FALSE(sums.Lbl_Wait->isVisible());
}

TEST_F(Reports, GroupSumsPreviewAndPrint)
{
    WriteManyChambers(40);
    FrmSum f;
    f.CmdALL_Click();
    int pages = -1;
    SetModalHandler([&](QDialog &d) {
        if (auto *preview = d.findChild<QPrintPreviewWidget *>())
            pages = preview->pageCount();
        d.reject();
    });
    f.Cmd_PrevS_Click();
    EXPECT_EQ(printerDialogs, 0); // the preview asks for no printer
    // 40 chambers are more than the 32 of one block, so the preview has two pages.
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(State().PrintMode, PrintMode::Print);
    copies = 3;
    f.Cmd_PrintS_Click();
    EXPECT_EQ(printerDialogs, 1);
    // The copies are written into the PDF as pages: two pages three times make six. It is
    // print1.pdf because the preview raised no printer dialog.
    EXPECT_EQ(PdfPageCount(folder.readFile(QStringLiteral("print1.pdf"))), 2 * 3);
    EXPECT_NEAR(f.SumTotal24h, 40 * 3800 * 1.162986110985, 1e-6); // the report's own units
}

TEST_F(Reports, LibreOfficeReadsBothWorkbooks)
{
    // An empty path means the program was not found, and the test is then skipped instead of
    // failing.
    const QString soffice = test::LibreOfficeProgram();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    WriteManyChambers(40);
    // The statistics saved as the form saves them, the sums protected.
    {
        FrmKelvaraStats f;
        chooseFile(folder.file(QStringLiteral("conv/stats.xlsx")));
        f.CmdXL_Click();
        FrmSum sums;
        sums.CmdALL_Click();
        // The group sums put their suffix before the extension, so group.xlsx is saved as
        // group_SUMS.xlsx, the name looked for below.
        chooseFile(folder.file(QStringLiteral("conv/group.xlsx")));
        sums.Cmd_XL_Click();
    }
    // LibreOffice fits the statistics' width and may take their 40 rows onto
    // one page; the group sums break where the report breaks them.
    const struct
    {
        const char *name;
        int pages;
    } books[] = {{"stats.xlsx", 1}, {"group_SUMS.xlsx", 2}};
    // Both converted with one start of LibreOffice.
    QStringList files;
    for (const auto &[name, pages] : books) {
        const QString in = folder.file(QStringLiteral("conv/") + QString::fromUtf8(name));
        ASSERT_TRUE(QFile::exists(in)) << name;
        files.append(in);
    }
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("pdf"))));
    const QString failed = test::ConvertWithLibreOffice(soffice, files, QStringLiteral("pdf"),
                                                        folder.file(QStringLiteral("pdf")));
    // The converter returns a description of what went wrong, and an empty text means both files
    // were converted.
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    for (const auto &[name, pages] : books) {
        SCOPED_TRACE(name);
        const QString out =
            folder.file(QStringLiteral("pdf/") + QString::fromUtf8(name).section(u'.', 0, 0) +
                        QStringLiteral(".pdf"));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << out.toStdString();
        const int count = PdfPageCount(f.readAll());
        // The table gives the lower limit and 2 is the upper one for both: the statistics may take
        // one or two pages, the group sums must take exactly two.
        EXPECT_GE(count, pages);
        EXPECT_LE(count, 2);
    }
}

} // namespace
