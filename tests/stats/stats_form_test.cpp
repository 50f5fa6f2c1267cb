/*
 * Drives the statistics form, and the buttons and hooks that open it, against a three-chamber
 * study written to a temporary program folder. The fixture resets the shared program, statistics
 * and platform state, then puts the settings file and the study in place, so a form has to be
 * constructed after that set-up. Dialogs run modally: a test installs a handler first, then
 * triggers the dialog, and the handler answers it before the triggering call returns. Expected
 * figures come from the stored kcal gains for the table and from the Watt totals for the labels,
 * which are converted along separate paths.
 */
#include "common/widgets/blk_pbar.h"
#include "main/results/frm_reslt.h"
#include "main/stats/forms/frm_access_code.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/install_stats.h"
#include "main/stats/forms/stats_texts.h"
#include "main/window/mdi_form1.h"
#include "platform/settings.h"
#include "platform/spread_grid.h"
#include "tests/stats/stats_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace kv;
using namespace kv::statstest;

namespace {

// Mixes case, digits, a space and punctuation, so the code has to come back unchanged both from
// the settings file and from key-by-key typing.
const QString kCode = QStringLiteral("Kv-Stat#7 2,ok!");

// Counts the key presses that reach a widget.
class KeySpy : public QObject
{
public:
    int presses = 0;
    // Returning false lets the event go on to the grid, so counting the presses does not change
    // how the grid answers them.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// Gives each test the hand-worked study and an access code held in a settings file of its own.
// Tests that need another study overwrite the working files before they construct the form.
class StatsForm : public StatsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it resets the state shared between tests. The
        // settings file must then be pointed into the test folder before the code is stored, or
        // the write would go to another settings file.
        StatsTest::SetUp();
        SetSettingsFile(folder.file(QStringLiteral("Kelvara.ini")));
        EXPECT_TRUE(SetSettingValue(QLatin1String(setting::HiddenModeAccessCode), kCode));
        WriteStudy();
    }
    void TearDown() override
    {
        // Lets go of the path into this test's folder, which does not outlive the fixture.
        SetSettingsFile(QString());
        StatsTest::TearDown();
    }
    // Answers the access-code dialog with `typed` (or cancels it).
    void answerCode(const QString &typed, bool ok = true)
    {
        // The handler is called after answerCode has returned, so it holds copies of the text and
        // the flag. It stays installed until another one replaces it. A failed ASSERT in it leaves
        // only the handler, not the test.
        SetModalHandler([this, typed, ok](QDialog &d) {
            ++dialogs;
            auto *f = qobject_cast<FrmAccessCode *>(&d);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->TxtCode->echoMode(), QLineEdit::Password);
            QTest::keyClicks(f->TxtCode, typed);
            QTest::mouseClick(ok ? f->CmdOK : f->CmdCancel, Qt::LeftButton);
        });
    }
    static void shiftEsc(QWidget *w) { QTest::keyClick(w, Qt::Key_Escape, Qt::ShiftModifier); }
    int dialogs = 0;
};

TEST_F(StatsForm, OpensOnTheStudyInWatts)
{
    State().StudyPath = QStringLiteral("/home/eng/KVFiles/Plant.KVT");
    FrmKelvaraStats f;
    SpreadGrid &g = *f.fpSpread1;
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.columnCount(), 10);
    // Cells are addressed column first, then row, both counted from 1. Row 0 is the header, which
    // carries the unit of the load columns.
    EXPECT_EQ(g.text(1, 1), QStringLiteral("FRUIT STORE / APPLES / 1500 Kg / 20 °C"));
    EXPECT_EQ(g.text(2, 2), QStringLiteral("-25"));
    EXPECT_EQ(g.text(2, 3), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(g.value(3, 1), 50);
    EXPECT_DOUBLE_EQ(g.value(5, 3), 125);
    // Loads: the kcal values over the Single 0.8598555.
    const ChamberRecord one = ReadChamber(1);
    // The float is widened on purpose: double(0.8598555f) is not the double 0.8598555, and
    // EXPECT_DOUBLE_EQ allows only 4 units in the last place. The 8,598.55 kcal stored for 10,000
    // Wh therefore comes out close to 10,000, not exactly on it.
    EXPECT_DOUBLE_EQ(g.value(6, 1), one.WallHeatGain / double(0.8598555f));
    EXPECT_DOUBLE_EQ(g.value(7, 2), ReadChamber(2).AirHeatGain / double(0.8598555f));
    EXPECT_DOUBLE_EQ(g.value(8, 1), one.PLEHeatGain / double(0.8598555f));
    EXPECT_DOUBLE_EQ(g.value(9, 1), one.ProHeatGain / double(0.8598555f));
    EXPECT_DOUBLE_EQ(g.value(10, 1), 1000 * kW / double(0.8598555f));
    EXPECT_EQ(g.value(10, 2), 0.0); // no packaging record
    EXPECT_TRUE(g.text(6, 0).endsWith(QStringLiteral("\r[Watts_24h]")));
    EXPECT_EQ(g.text(2, 0), QStringLiteral("TEM-\rPE-\rRA-\rTURE\r[°C]"));

    EXPECT_EQ(f.LblSpaces->text(), QStringLiteral("Ψυκτικοί Θάλαμοι : 3"));
    EXPECT_EQ(f.LblThema->text(), QStringLiteral("COLD STORES OF THE FRUIT COOPERATIVE"));
    EXPECT_EQ(f.LblFile->text(), QStringLiteral("/home/eng/KVFiles/Plant"));
    EXPECT_EQ(f.LblLoaDUnits->text(), QStringLiteral("Φορτία, σε [Watts]"));
    EXPECT_EQ(f.LblINCREMENT->text(), QStringLiteral("Safety Increment : 10%"));
    EXPECT_EQ(f.LblHOURS->text(), QStringLiteral("16")); // the third chamber's
    EXPECT_EQ(f.LblLoaD->text(), QStringLiteral("44,000.0"));
    EXPECT_EQ(f.Lbl_per_H->text(), QStringLiteral("3,025.0"));
    EXPECT_EQ(f.LblTotalArea->text(), QStringLiteral("100.00"));
    EXPECT_EQ(f.LblTotalVolume->text(), QStringLiteral("400.00"));
    EXPECT_EQ(f.LblperSQ->text(), QStringLiteral("30.25"));
    EXPECT_EQ(f.LblperCU->text(), QStringLiteral("7.56"));
    EXPECT_EQ(f.LblUnitsLoaD->text(), QStringLiteral("Watts_24h"));
    EXPECT_EQ(f.LblHOURLY->text(), QStringLiteral("Watts"));
    // The form has not been shown, so isVisible() would be false for every child. isVisibleTo asks
    // whether the button would appear once the form does.
    EXPECT_FALSE(f.CmdXL->isVisibleTo(&f));
    EXPECT_FALSE(f.BLKpbar1->isVisibleTo(&f));
    EXPECT_EQ(Stats().g_StatsUnit, kStatsWatts);
    EXPECT_EQ(Stats().g_StatsChamberCount, 3);
    EXPECT_TRUE(exists(kStatsResultsName));
    // The study is not touched.
    EXPECT_EQ(ReadChamber(1), MakeChamber(1, kStudy[0]));
}

TEST_F(StatsForm, UnitButtonsSwitchTheTableAndTheTotals)
{
    const struct
    {
        // A pointer to member, because each case builds its own form and needs the same button of
        // that new object.
        QPushButton *FrmKelvaraStats::*button;
        const char *unit, *line, *unit24h, *caption;
        float divisor, factor;
    } cases[] = {
        {&FrmKelvaraStats::CmdKCALH, "Kcal/h", "[Kcal/24h]", "Kcal/24h", "Φορτία, σε [Kcal/h]",
         1.0f, 0.8598555f},
        {&FrmKelvaraStats::CmdKW, "Kw", "[KW_24h]", "Kw_24h", "Φορτία, σε [Kw]",
         float(859.855496600078), 0.001f},
        {&FrmKelvaraStats::CmdRT, "RT", "[RT_24h]", "RT_24h", "Φορτία, σε [RT]",
         float(12000 / 3.970929956), 0.000284535f},
        {&FrmKelvaraStats::CmdBTUH, "Btu/h", "[Btu/24h]", "Btu/24h", "Φορτία, σε [Btu/h]",
         float(1 / 3.970929956), 3.4144258f},
    };
    const ChamberRecord one = ReadChamber(1);
    // Two conversions are checked for each unit: a table cell is the stored kcal divided by the
    // divisor, while a total is the Watt figure multiplied by the factor. For Kw that is kcal /
    // 859.855 in the table and 44,000 x 0.001 = 44.0 in the total. A changed constant has to be
    // changed on both paths.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        FrmKelvaraStats f;
        QTest::mouseClick(f.*c.button, Qt::LeftButton);
        EXPECT_EQ(Stats().g_StatsUnit, QString::fromUtf8(c.unit));
        // Columns 6 to 10 hold the five loads, so their headers are the ones that follow the unit.
        for (int col = 6; col <= 10; ++col)
            EXPECT_TRUE(f.fpSpread1->text(col, 0).endsWith(QString::fromUtf8(c.line)));
        EXPECT_DOUBLE_EQ(f.fpSpread1->value(6, 1), one.WallHeatGain / double(c.divisor));
        EXPECT_EQ(f.LblUnitsLoaD->text(), QString::fromUtf8(c.unit24h));
        EXPECT_EQ(f.LblUnitsSQ->text(), QString::fromUtf8(c.unit));
        EXPECT_EQ(f.LblHOURLY->text(), QString::fromUtf8(c.unit));
        EXPECT_EQ(f.LblLoaDUnits->text(), QString::fromUtf8(c.caption));
        const double factor = c.factor;
        EXPECT_EQ(f.LblLoaD->text(), GroupedText(44000 * factor, 1));
        EXPECT_EQ(f.Lbl_per_H->text(), GroupedText(3025 * factor, 1));
        EXPECT_EQ(f.LblperSQ->text(), ShortText(float(30.25f * factor)));
        // The label is converted from the rounded 7.56, not from 7.5625. In Btu/h, 7.56 x
        // 3.4144258 is about 25.813, where the unrounded figure would give about 25.822.
        EXPECT_EQ(f.LblperCU->text(), ShortText(float(7.56f * factor)));
        // Area and volume keep their opening text.
        EXPECT_EQ(f.LblTotalArea->text(), QStringLiteral("100.00"));
    }
    // Kcal/h shows the stored kcal values themselves; its total is the W total
    // times the Single 0.8598555, which may differ from the column's sum.
    FrmKelvaraStats f;
    f.CmdKCALH_Click();
    EXPECT_DOUBLE_EQ(f.fpSpread1->value(6, 1), one.WallHeatGain);
    EXPECT_EQ(f.LblLoaD->text(), QStringLiteral("37,833.6"));
    // Back to Watts: the per-m² label in its general form, no longer "#,##0.#0".
    f.CmdWATTS_Click();
    EXPECT_EQ(f.LblperSQ->text(), QStringLiteral("30.25"));
    EXPECT_EQ(f.LblperCU->text(), QStringLiteral("7.56"));
    EXPECT_EQ(f.LblLoaD->text(), QStringLiteral("44,000.0"));
    EXPECT_TRUE(f.fpSpread1->text(6, 0).endsWith(QStringLiteral("[Watts_24h]")));
}

TEST_F(StatsForm, TheUnitShownOrNoChambersChangeNothing)
{
    {
        FrmKelvaraStats f;
        // A recalculation would overwrite this text, so its survival shows that pressing the
        // button of the unit already shown does nothing.
        f.LblperSQ->setText(QStringLiteral("marker"));
        f.CmdWATTS_Click();
        EXPECT_EQ(f.LblperSQ->text(), QStringLiteral("marker"));
    }
    WriteChambers({});
    // WriteChambers({}) has already removed the file, so this also requires remove() to succeed
    // when there is nothing to delete.
    EXPECT_TRUE(ChamberWorkFile().remove());
    FrmKelvaraStats f;
    EXPECT_EQ(f.fpSpread1->rowCount(), 0);
    EXPECT_EQ(f.LblSpaces->text(), QStringLiteral("Ψυκτικοί Θάλαμοι : 0"));
    // The set-up also wrote a packaging record for chamber 1. The total of 0.0 shows that
    // packaging without its chamber is not counted.
    EXPECT_EQ(f.LblLoaD->text(), QStringLiteral("0.0"));
    // The hours come from the last chamber. With no chamber there is nothing to divide by, so the
    // power is left blank instead of showing a zero.
    EXPECT_EQ(f.Lbl_per_H->text(), QString());
    EXPECT_EQ(f.LblperSQ->text(), QString());
    EXPECT_EQ(f.LblHOURS->text(), QString());
    EXPECT_EQ(f.LblINCREMENT->text(), QStringLiteral("Safety Increment : "));
    EXPECT_EQ(f.LblFile->text(), QString()); // never stored: no file name
    f.CmdKW_Click();
    // With no chambers the button returns before it changes the shared unit, so the unit still
    // matches what the form shows.
    EXPECT_EQ(Stats().g_StatsUnit, kStatsWatts);
    f.CmdPreview_Click(); // nothing to report, no message, no dialog
    f.CmdXL_Click();
}

TEST_F(StatsForm, ZeroHoursAreaAndVolumeLeaveTheFormUsable)
{
    // The load is real (1,000 Wh) but hours, floor area and volume are zero, so the power and both
    // specific loads would each divide by zero. They stay blank, while the hours label shows the
    // stored 0.
    WriteChambers({MakeChamber(1, {"EMPTY", 1000, 0, 0, 0, 10, 0, 0, 3, 0, 0})});
    FrmKelvaraStats f;
    EXPECT_EQ(f.Lbl_per_H->text(), QString());
    EXPECT_EQ(f.LblperSQ->text(), QString());
    EXPECT_EQ(f.LblperCU->text(), QString());
    EXPECT_EQ(f.LblHOURS->text(), QStringLiteral("0"));
    // Each unit is visited so that the blank labels go through every conversion, ending in Watts
    // where the form began. Blank has to stay blank and not turn into a converted zero.
    for (QPushButton *b : {f.CmdKW, f.CmdRT, f.CmdBTUH, f.CmdKCALH, f.CmdWATTS})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(f.Lbl_per_H->text(), QString());
    EXPECT_EQ(f.LblperSQ->text(), QString());
}

TEST_F(StatsForm, InitialColumnsWidthPutsTheWidthsBack)
{
    FrmKelvaraStats f;
    f.CmdKW_Click();
    // One width for each of the columns 1 to 10, hence the index c - 1 below.
    const double widths[] = {32, 5, 6, 6, 7, 10, 11, 11, 10, 10};
    // 20 is none of the initial widths, so a column that the button missed would show up.
    for (int c = 1; c <= 10; ++c)
        f.fpSpread1->setColWidth(c, 20);
    QTest::mouseClick(f.CmdColsWidth, Qt::LeftButton);
    for (int c = 1; c <= 10; ++c)
        EXPECT_NEAR(f.fpSpread1->colWidth(c), widths[c - 1], 0.2) << c;
    // Only the widths go back: the headers still carry the Kw unit chosen before.
    EXPECT_TRUE(f.fpSpread1->text(9, 0).endsWith(QStringLiteral("[KW_24h]")));
}

// The figures of the table show whole, in every unit and after INITIAL
// COLUMNS WIDTH: a column is never narrower than its widest figure.
TEST_F(StatsForm, EveryFigureOfTheTableShowsWhole)
{
    // A large plant: loads of hundreds of thousands to millions of Wh a day,
    // a hall of 12,345.67 m³.
    WriteChambers(
        {MakeChamber(1, {"FRUIT STORE", 192346.12, 5000, 1000, 20000, 10, 20, 50, 4, 200, 0}),
         MakeChamber(2, {"DEEP FREEZER HALL", 4567890.5, 345678.9, 987654.3, 12345678.9, 10, 18,
                         2469.13f, 5, 12345.67f, -25.5f})});
    WritePackaging({123456.78, 0});
    FrmKelvaraStats f;
    f.show();
    SpreadGrid *grid = f.fpSpread1;
    const auto expectWhole = [&](const char *when) {
        SCOPED_TRACE(when);
        // The delegate's size hint depends on the font and style, so the option is filled from the
        // grid itself. The hint is then the width this grid needs to draw the figure uncut.
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.widget = grid;
        // Starts at column 2, since column 1 holds the chamber's description and not a figure.
        for (int c = 2; c <= 10; ++c)
            for (int k = 1; k <= 2; ++k) {
                // The Qt model counts rows and columns from 0 and takes the row first, the reverse
                // of the grid's own text(column, row) counted from 1.
                const QModelIndex i = grid->model()->index(k - 1, c - 1);
                const int wanted = grid->itemDelegateForIndex(i)->sizeHint(option, i).width();
                // The cell is the column less its grid line.
                EXPECT_LT(wanted, grid->columnWidth(c - 1))
                    << "column " << c << ", row " << k << ": " << grid->text(c, k).toStdString();
            }
    };
    expectWhole("at opening, in Watts");
    for (QPushButton *unit : {f.CmdKW, f.CmdKCALH, f.CmdRT, f.CmdBTUH, f.CmdWATTS}) {
        unit->click();
        // The temporary byte array lives until the end of this full expression, so the pointer
        // stays valid for the whole call.
        expectWhole(unit->text().toUtf8().constData());
    }
    // Btu/h has the smallest divisor: the product load of 12,345,678.9 Wh becomes about 42.15
    // million. Resetting the widths in this unit is the hardest case, because the initial widths
    // must give way where a figure is wider.
    f.CmdBTUH->click(); // the largest figures
    f.CmdColsWidth->click();
    expectWhole("after INITIAL COLUMNS WIDTH");
    // Where the figures fit, the widths are those the table starts with.
    EXPECT_NEAR(grid->colWidth(1), 32, 0.2);
    EXPECT_NEAR(grid->colWidth(4), 6, 0.2);
}

TEST_F(StatsForm, TheTableGrowsWithTheStudy)
{
    WriteManyChambers(600);
    FrmKelvaraStats f;
    EXPECT_EQ(f.fpSpread1->rowCount(), 600);
    // Fifteen characters take in the space after the number, so a longer chamber number could not
    // pass as 600.
    EXPECT_EQ(f.fpSpread1->text(1, 600).left(15), QStringLiteral("COLD STORE 600 "));
    EXPECT_DOUBLE_EQ(f.fpSpread1->value(6, 600), 1000 / double(0.8598555f));
}

// The form reads the study once, however many chambers it has, and a unit
// button converts what the form holds: it opens, reads and writes no file.
TEST_F(StatsForm, ReadsTheStudyOnceAndAUnitButtonReadsNoFile)
{
    const int sizes[] = {5, 300};
    qint64 opens[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        WriteManyChambers(sizes[i]);
        // The file sizes are taken before the first counter snapshot, so reading them here cannot
        // be counted as work of the form.
        const qint64 study =
            folder.readFile(kChamberFileName).size() + folder.readFile(kPackagingFileName).size();
        FileWork before = FileWorkDone();
        FrmKelvaraStats f;
        FileWork after = FileWorkDone();
        ASSERT_EQ(f.fpSpread1->rowCount(), sizes[i]);
        opens[i] = after.opens - before.opens;
        // The working files read once each; the copies written, never read.
        EXPECT_EQ(after.bytesRead - before.bytesRead, study);

        for (QPushButton *unit : {f.CmdKW, f.CmdBTUH, f.CmdKCALH, f.CmdRT, f.CmdWATTS}) {
            SCOPED_TRACE(unit->text().toStdString());
            before = FileWorkDone();
            unit->click();
            after = FileWorkDone();
            EXPECT_EQ(after.opens - before.opens, 0);
            EXPECT_EQ(after.bytesRead - before.bytesRead, 0);
            EXPECT_EQ(after.bytesWritten - before.bytesWritten, 0);
        }
        // After a round through the five units the value is still exactly 1,000 kcal over the
        // Btu/h divisor. Each unit is computed from the stored kcal, so rounding does not build up
        // from one switch to the next.
        f.CmdBTUH->click();
        EXPECT_DOUBLE_EQ(f.fpSpread1->value(6, sizes[i]), 1000 / double(float(1 / 3.970929956)));
    }
    // Compares the open counts of 5 and 300 chambers without fixing the number itself. Opening a
    // file once per chamber would make them differ.
    EXPECT_EQ(opens[0], opens[1]);
}

TEST_F(StatsForm, OnlyF5AndShiftEscAreTakenFromTheGrid)
{
    FrmKelvaraStats f;
    f.show();
    // Keyboard focus takes hold only in the active window, so without this setFocus() would leave
    // the grid unfocused.
    QApplication::setActiveWindow(&f);
    SpreadGrid &g = *f.fpSpread1;
    g.setFocus();
    g.setActiveCell(2, 1);
    KeySpy spy;
    // Qt runs the filter installed last on an object first. A key the spy does not see was
    // therefore taken before it reached the grid, not by an earlier filter on the grid.
    g.installEventFilter(&spy);
    QTest::keyClick(&g, Qt::Key_F5);
    EXPECT_EQ(spy.presses, 0);
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.activeRow(), 2);
    EXPECT_EQ(g.activeCol(), 3);
    QTest::keyClick(&g, Qt::Key_Tab);
    EXPECT_EQ(g.activeCol(), 4);
    QTest::keyClicks(&g, QStringLiteral("7"));
    EXPECT_TRUE(g.isEditing());
    // The four are Down, Right, Tab and the 7; F5 is not among them.
    EXPECT_EQ(spy.presses, 4);
    g.commitEdit();
    EXPECT_EQ(g.text(4, 2), QStringLiteral("7"));
    // Esc alone leaves the statistics open.
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    answerCode(kCode);
    shiftEsc(&g);
    EXPECT_EQ(spy.presses, 6); // the Esc and the Shift key itself, not Shift+Esc
    EXPECT_TRUE(f.CmdXL->isVisible());
}

TEST_F(StatsForm, TheAccessCodeIsASetting)
{
    EXPECT_TRUE(SetSettingValue(QLatin1String(setting::HiddenModeAccessCode),
                                QStringLiteral("open sesame")));
    FrmKelvaraStats f;
    f.show();
    // The code stored by the set-up is tried first and must now be refused. The second attempt
    // shows that one refusal does not lock the form.
    answerCode(kCode);
    shiftEsc(&f);
    EXPECT_FALSE(f.CmdXL->isVisible());
    answerCode(QStringLiteral("open sesame"));
    shiftEsc(&f);
    EXPECT_TRUE(f.CmdXL->isVisible());
}

TEST_F(StatsForm, ClosingByAnyRoadDeletesTheWorkingCopies)
{
    const auto copiesLeft = [this] {
        int n = 0;
        for (const QString &name : {kStatsChamberCopyName, kStatsPackagingCopyName,
                                    kStatsPackagingWattsName, kStatsResultsName})
            n += exists(name) ? 1 : 0;
        return n;
    };
    const struct
    {
        const char *road;
        std::function<void(FrmKelvaraStats &)> close;
    } roads[] = {
        {"exit button", [](FrmKelvaraStats &f) { QTest::mouseClick(f.CmdExit, Qt::LeftButton); }},
        {"close box", [](FrmKelvaraStats &f) { f.close(); }},
        {"destroyed", [](FrmKelvaraStats &) {}},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        // Planted before the form opens and looked for only after it is gone, so the test does not
        // say at which moment the form removes it.
        folder.writeFile(kStudyBrowserIndexName, "index");
        {
            // The inner scope ends the form before the checks. On the first two roads the
            // destructor runs after a close, so the clean-up must also stand being reached when
            // the files are already gone.
            FrmKelvaraStats f;
            f.show();
            EXPECT_EQ(copiesLeft(), 4);
            r.close(f);
        }
        EXPECT_EQ(copiesLeft(), 0);
        EXPECT_FALSE(exists(kStudyBrowserIndexName));
        // The clean-up is limited to the copies: the study's own working file has to survive it.
        EXPECT_TRUE(exists(kChamberFileName));
    }
}

TEST_F(StatsForm, TheResultsToolbarIsHiddenWhileTheStatisticsAreOpen)
{
    auto main = std::make_unique<MDIForm1>();
    // A toolbar in a window that is not shown is never visible, so without this the check made
    // inside the handler would pass for the wrong reason.
    main->show();
    main->findChild<QToolBar *>(QStringLiteral("Toolbar2"))->show();
    InstallStatsForms();
    ASSERT_TRUE(AppHooks().ShowStatistics);
    ASSERT_TRUE(AppHooks().ShowGroupSums);
    bool hiddenWhileOpen = false;
    SetModalHandler([&](QDialog &d) {
        ASSERT_NE(qobject_cast<FrmKelvaraStats *>(&d), nullptr);
        // ShowStatistics returns only after the dialog has closed, so the hidden toolbar can be
        // observed only from inside the handler.
        hiddenWhileOpen = !main->findChild<QToolBar *>(QStringLiteral("Toolbar2"))->isVisible();
        d.reject();
    });
    AppHooks().ShowStatistics();
    EXPECT_TRUE(hiddenWhileOpen);
    EXPECT_TRUE(main->findChild<QToolBar *>(QStringLiteral("Toolbar2"))->isVisible());
    EXPECT_FALSE(exists(kStatsResultsName));
}

TEST_F(StatsForm, TheResultsFormsButtonsOpenBothForms)
{
    InstallStatsForms();
    FrmReslt results;
    ASSERT_TRUE(results.CmdStat->isEnabled());
    ASSERT_TRUE(results.Cmd_Sums->isEnabled());
    // Chamber 2 is neither the first nor the last. A form that walked the study through the shared
    // record and left it there would end on another chamber and be caught below.
    State().ChamberRec = ReadChamber(2);
    State().CurrentChamber = 2;
    const ChamberRecord shown = State().ChamberRec;
    QStringList opened;
    SetModalHandler([&](QDialog &d) {
        opened.append(d.objectName());
        d.reject();
    });
    QTest::mouseClick(results.CmdStat, Qt::LeftButton);
    QTest::mouseClick(results.Cmd_Sums, Qt::LeftButton);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("FrmKelvaraStats"), QStringLiteral("FrmSum")}));
    // The results form goes on with its own chamber.
    EXPECT_EQ(State().ChamberRec, shown);
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_FALSE(exists(kStatsResultsName));
    EXPECT_FALSE(exists(QStringLiteral("KELSUM.TMP")));
}

} // namespace
