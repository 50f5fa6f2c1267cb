/*
 * Drives the group-sums form: choosing chambers, the power computed from increment, hours and
 * concurrency, and the workbook saved from them. The fixture writes three chambers with small kcal
 * gains and sets the Kcal/h flag before a form exists, because the form reads the study and its
 * unit when it opens. A selection adds up the lines the form holds, and later changes to the boxes
 * recompute only the power from that total. Message boxes are scripted and dialogs answered by
 * handlers, both put in place before the click that raises them.
 */
#include "main/calc/load_units.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/frm_sum.h"
#include "main/stats/forms/stats_texts.h"
#include "main/stats/group_sums.h"
#include "platform/workbook/xlsx_reader.h"
#include "tests/stats/stats_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kv;
using namespace kv::statstest;

namespace {

// Replaces the gains of the hand-worked study with round kcal figures, so that sums can be checked
// by eye. Names, temperatures and the other chamber data stay those of the study.
class SumsForm : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // In Kcal/h the form shows the stored gains as they are, so the expected texts are plain
        // sums of the numbers below.
        SetUnitFlags(LoadUnit::KcalH);
        // 200 + 50 + 80 + 400 + 10 kcal in chamber 1, as the worked example.
        QList<ChamberRecord> recs;
        for (int i = 0; i < 3; ++i)
            recs.append(MakeChamber(i + 1, kStudy[i]));
        recs[0].WallHeatGain = 200;
        recs[0].PLEHeatGain = 50;
        recs[0].AirHeatGain = 80;
        recs[0].ProHeatGain = 400;
        recs[1].WallHeatGain = 1000;
        recs[1].PLEHeatGain = recs[1].AirHeatGain = recs[1].ProHeatGain = 0;
        // Five different small figures, 5 to 8 here and 9 for packaging, so that two loads
        // exchanged by mistake would change a sum.
        recs[2].WallHeatGain = 5;
        recs[2].PLEHeatGain = 6;
        recs[2].AirHeatGain = 7;
        recs[2].ProHeatGain = 8;
        WriteChambers(recs);
        WritePackaging({10, 0, 9});
    }
    static void click(QListWidget *list, int row, Qt::KeyboardModifiers mods = {})
    {
        // An item view takes mouse events on its viewport, and visualItemRect is in that widget's
        // coordinates. Sending the click to the list itself would miss the row.
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
    }
    // Answers the save dialog with `path`.
    void chooseFile(const QString &path)
    {
        // The path is copied into the handler, which runs after chooseFile has returned and
        // answers each later save dialog too, until it is replaced.
        SetModalHandler([this, path](QDialog &d) {
            ++dialogs;
            auto *fd = qobject_cast<QFileDialog *>(&d);
            ASSERT_NE(fd, nullptr);
            TypeFileName(*fd, path);
        });
    }
    int dialogs = 0;
};

TEST_F(SumsForm, OpensWithEveryChamberListedAndNothingChosen)
{
    FrmSum f;
    ASSERT_EQ(f.LstSum->count(), 3);
    // The temperature keeps a place for its sign: 0 is shown after a blank, -25 with its minus in
    // that place.
    EXPECT_EQ(f.LstSum->item(0)->text(),
              QStringLiteral("Chamber Νο < 1 > : FRUIT STORE / -> 0 [°C]"));
    EXPECT_EQ(f.LstSum->item(1)->text(), QStringLiteral("Chamber Νο < 2 > : FREEZER / ->-25 [°C]"));
    EXPECT_TRUE(f.LstSum->selectedItems().isEmpty());
    EXPECT_EQ(f.LstSum->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (QLineEdit *e : {f.Txt92, f.Txt94, f.Txt96, f.Txt98, f.Txt99a})
        EXPECT_EQ(e->text(), QStringLiteral("Kcal/24h"));
    EXPECT_EQ(f.Txt104->text(), QStringLiteral("Kcal/h"));
    EXPECT_EQ(f.UnitCode, 1);
    for (QLineEdit *e : {f.Txt91, f.Txt93, f.Txt95, f.Txt97, f.Txt99, f.Txt103})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(f.Txt101->text(), QStringLiteral("10"));
    // One entry for each hour from 1 to 24, so the index is the hours less one. The concurrency
    // list below works the same way, from 1 % to 100 %.
    EXPECT_EQ(f.Cmb102->count(), 24);
    EXPECT_EQ(f.Cmb102->currentText(), QStringLiteral("20"));
    EXPECT_EQ(f.CboTaft->count(), 100);
    EXPECT_EQ(f.CboTaft->itemText(0), QStringLiteral(" 1%"));
    EXPECT_EQ(f.CboTaft->currentText(), QStringLiteral(" 100%"));
    EXPECT_FALSE(f.Lbl_Wait->isVisibleTo(&f));
    EXPECT_TRUE(f.Cmd_XL->isVisibleTo(&f));
    EXPECT_FALSE(f.Txt_FName->isVisibleTo(&f));
    EXPECT_FALSE(f.Cmd_FName->isVisibleTo(&f));
    EXPECT_FALSE(f.Cmd_Client->isEnabled()); // until the manager list exists
    // Each line holds the chamber number, then walls, people, air, product and packaging, in the
    // order of the boxes Txt91 to Txt99. The statistics table has air before people, so the two
    // orders must not be mixed up.
    EXPECT_EQ(folder.readFile(kGroupSumFileName), QByteArray("1,200,50,80,400,10\r\n"
                                                             "2,1000,0,0,0,0\r\n"
                                                             "3,5,6,7,8,9\r\n"));
}

TEST_F(SumsForm, TheWorkedExampleAndItsConcurrency)
{
    FrmSum f;
    click(f.LstSum, 0);
    EXPECT_EQ(f.SelectedCount, 1);
    EXPECT_EQ(f.Txt91->text(), QStringLiteral("200.00"));
    EXPECT_EQ(f.Txt93->text(), QStringLiteral("50.00"));
    EXPECT_EQ(f.Txt95->text(), QStringLiteral("80.00"));
    EXPECT_EQ(f.Txt97->text(), QStringLiteral("400.00"));
    EXPECT_EQ(f.Txt99->text(), QStringLiteral("10.00"));
    EXPECT_DOUBLE_EQ(f.SumTotal24h, 740);
    // The power is (1 + 10 / 100) x 740 / 20 hours x 100 % = 40.70.
    EXPECT_EQ(f.Txt103->text(), QStringLiteral("40.70"));
    f.CboTaft->setCurrentIndex(49); // " 50%"
    EXPECT_EQ(f.Txt103->text(), QStringLiteral("20.35"));
    f.Cmb102->setCurrentIndex(9); // 10 hours
    // Half the concurrency over half the hours gives the first figure again: 1.1 x 740 / 10 x 0.5
    // = 40.70.
    EXPECT_EQ(f.Txt103->text(), QStringLiteral("40.70"));
    // The sums themselves stay.
    EXPECT_EQ(f.Txt91->text(), QStringLiteral("200.00"));
}

TEST_F(SumsForm, ChoosingWithCtrlAndShiftAddsUp)
{
    FrmSum f;
    click(f.LstSum, 0);
    // Ctrl adds to the choice: 200 + 5 for the walls and 10 + 9 for packaging.
    click(f.LstSum, 2, Qt::ControlModifier);
    EXPECT_EQ(f.SelectedCount, 2);
    EXPECT_EQ(f.Txt91->text(), QStringLiteral("205.00"));
    EXPECT_EQ(f.Txt99->text(), QStringLiteral("19.00"));
    // A plain click drops the earlier choice and sets the anchor from which the Shift click takes
    // the range. The three walls are then 200 + 1,000 + 5 = 1,205.
    click(f.LstSum, 0);
    click(f.LstSum, 2, Qt::ShiftModifier);
    EXPECT_EQ(f.SelectedCount, 3);
    EXPECT_EQ(f.Txt91->text(), QStringLiteral("1,205.00"));
    // Ctrl+click off the only one chosen: zero, and changes compute nothing.
    click(f.LstSum, 1);
    click(f.LstSum, 1, Qt::ControlModifier);
    EXPECT_EQ(f.SelectedCount, 0);
    // Taking the last chamber off leaves zeros in the boxes, unlike the NONE button, which blanks
    // them.
    EXPECT_EQ(f.Txt91->text(), QStringLiteral("0.00"));
    EXPECT_EQ(f.Txt103->text(), QStringLiteral("0.00"));
    f.Txt101->setText(QStringLiteral("50"));
    EXPECT_EQ(f.Txt103->text(), QStringLiteral("0.00"));
}

TEST_F(SumsForm, TheIncrementIsLimitedOnlyWhileAPowerIsShown)
{
    {
        FrmSum f;
        f.Txt101->setText(QStringLiteral("40000"));
        EXPECT_EQ(f.Txt101->text(), QStringLiteral("40000"));
        click(f.LstSum, 0); // the summation takes the 40000
        // The increment was typed while no power was shown, so it is not limited: (1 + 400) x 740
        // / 20 = 14,837.00.
        EXPECT_EQ(f.Txt103->text(), GroupedText(double(401.0f) * 740 / 20, 2));
        // With a power shown, the larger entry is set back to 32500 and the power follows the text
        // now in the box: 326 x 37 = 12,062.00. The number differs from 40000 because setting the
        // same text again signals no change.
        f.Txt101->setText(QStringLiteral("40001"));
        EXPECT_EQ(f.Txt101->text(), QStringLiteral("32500"));
        EXPECT_EQ(f.Txt103->text(), GroupedText(double(326.0f) * 740 / 20, 2));
    }
    {
        // A power of zero does not stop later changes.
        FrmSum f;
        click(f.LstSum, 0);
        // An increment of -100 % makes the factor 1 - 1 = 0. The zero power comes from a chosen
        // chamber here, so it must still count as a power shown, or the next entry would be
        // ignored.
        f.Txt101->setText(QStringLiteral("-100"));
        EXPECT_EQ(f.Txt103->text(), QStringLiteral("0.00"));
        f.Txt101->setText(QStringLiteral("10"));
        EXPECT_EQ(f.Txt103->text(), QStringLiteral("40.70"));
        f.Txt101->setText(QString()); // an empty increment counts 0 %
        EXPECT_EQ(f.Txt103->text(), QStringLiteral("37.00"));
    }
}

// The concurrency box takes a typed entry of its list when the typing ends
// (Tab, Enter, or a report started straight away): the entry is chosen and
// the power recomputed. Any other text is refused and the entry chosen
// shows again. The box, the power and the report always agree.
TEST_F(SumsForm, ATypedConcurrencyChoosesItsEntryOrIsRefused)
{
    struct Case
    {
        const char *typed;
        Qt::Key key;
        int concurrency; // of the entry shown afterwards
        bool refused;
    };
    // The accepted entries may carry blanks or a percent sign around a whole number from 1 to 100.
    // Refused are the values just outside that range, a fraction, a negative number, a letter O in
    // place of a zero, a lone sign and an empty box.
    const Case cases[] = {
        {"80", Qt::Key_Tab, 80, false},
        {"80", Qt::Key_Return, 80, false},
        {" 75%", Qt::Key_Enter, 75, false},
        {"60 %", Qt::Key_Tab, 60, false},
        {"1", Qt::Key_Return, 1, false},
        {"100", Qt::Key_Tab, 100, false}, // the entry already chosen
        {"0", Qt::Key_Tab, 50, true},
        {"101", Qt::Key_Return, 50, true},
        {"80.5", Qt::Key_Tab, 50, true},
        {"-20", Qt::Key_Tab, 50, true},
        {"8O", Qt::Key_Return, 50, true},
        {"%", Qt::Key_Tab, 50, true},
        {"", Qt::Key_Return, 50, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Declared before the form, so it is destroyed after it and still catches a box raised
        // while the form goes away.
        test::ScriptedMsgBox boxes; // any other box fails the case
        FrmSum f;
        f.show();
        QApplication::setActiveWindow(&f);
        // Leaving the box with Tab needs real keyboard focus, which a window has only once it is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        click(f.LstSum, 0);
        // Starts a refused case from 50 %, so that the entry restored is the one chosen before and
        // cannot be mistaken for the opening 100 %.
        if (c.refused)
            f.CboTaft->setCurrentIndex(49); // " 50%"
        f.CboTaft->lineEdit()->setFocus();
        f.CboTaft->lineEdit()->selectAll();
        QTest::keyClick(f.CboTaft->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(f.CboTaft->lineEdit(), QString::fromUtf8(c.typed));
        // Scripted only now, just before the key that ends the typing, so a box raised by the
        // single key presses would not find this answer waiting.
        if (c.refused)
            boxes.expect(QStringLiteral("CONCURRENCY, %"));
        QTest::keyClick(f.CboTaft->lineEdit(), c.key);
        boxes.verifyDone();
        if (c.refused) {
            // One refused entry is told once, whichever key ended the typing.
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.first().title, QStringLiteral("!!  ATTENTION  !!"));
            EXPECT_TRUE(boxes.first().prompt.contains(
                QStringLiteral("< %1 >").arg(QString::fromUtf8(c.typed))));
        }
        EXPECT_EQ(f.CboTaft->currentText(), QStringLiteral(" %1%").arg(c.concurrency));
        // The text, the index and the number must agree, because the power uses the chosen entry
        // and not the text typed. For 80 % the power is 1.1 x 740 / 20 x 0.8 = 32.56.
        EXPECT_EQ(f.CboTaft->currentIndex(), c.concurrency - 1);
        EXPECT_DOUBLE_EQ(f.chosenConcurrency(), c.concurrency);
        EXPECT_EQ(f.Txt103->text(), GroupedText(*PowerNeeded(10, 20, c.concurrency, 740), 2));
    }
}

TEST_F(SumsForm, TheReportTakesTheConcurrencyTypedJustBefore)
{
    struct Case
    {
        const char *typed;
        int concurrency;
        bool refused;
    };
    const Case cases[] = {{"80", 80, false}, {"eighty", 100, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString base = folder.file(QStringLiteral("typed-%1").arg(c.concurrency));
        test::ScriptedMsgBox boxes;
        FrmSum f;
        click(f.LstSum, 0);
        // With a name already in the box the report opens no save dialog, so only the concurrency
        // can hold it up.
        f.Txt_FName->setText(base);
        // Typed, and the report started without leaving the box.
        f.CboTaft->setEditText(QString::fromUtf8(c.typed));
        if (c.refused)
            boxes.expect(QStringLiteral("CONCURRENCY, %"));
        // setEditText sends no key and moves no focus, so the report itself has to take up the
        // pending text before it computes or writes.
        f.Cmd_XL_Click();
        boxes.verifyDone();
        EXPECT_EQ(f.CboTaft->currentText(), QStringLiteral(" %1%").arg(c.concurrency));
        const QString expected = GroupedText(*PowerNeeded(10, 20, c.concurrency, 740), 2);
        EXPECT_EQ(f.Txt103->text(), expected);
        const QString saved = base + QStringLiteral("_SUMS.xlsx");
        if (c.refused) {
            // The refusal stops the report: the user sees the entry again first.
            EXPECT_FALSE(QFile::exists(saved));
            continue;
        }
        auto book = xl::ReadXlsx(saved);
        ASSERT_TRUE(book.ok()) << book.message().toStdString();
        // Cell (54, 2) holds the concurrency and (55, 2) the power, both as numbers. The saved
        // power is compared after rounding to two decimals, as in the box, and a cell without a
        // number becomes -1 and fails the comparison.
        EXPECT_EQ(xl::NumberOf(book->sheet(0).value(54, 2)), double(c.concurrency));
        EXPECT_EQ(GroupedText(xl::NumberOf(book->sheet(0).value(55, 2)).value_or(-1), 2), expected);
    }
}

TEST_F(SumsForm, TheIncrementBoxTakesDigitsSignsAndTheDecimalSignOnly)
{
    FrmSum f;
    f.show();
    f.Txt101->clear();
    f.Txt101->setFocus();
    // The box filters single characters, not whole numbers: the letter and the percent sign are
    // dropped, while a minus at the end is let through.
    QTest::keyClicks(f.Txt101, QStringLiteral("1a2.5%-"));
    EXPECT_EQ(f.Txt101->text(), QStringLiteral("12.5-"));
    // Editing keys must pass the filter too. Backspace takes the trailing minus and Delete the
    // leading 1, which leaves 2.5.
    QTest::keyClick(f.Txt101, Qt::Key_Backspace);
    QTest::keyClick(f.Txt101, Qt::Key_Home);
    QTest::keyClick(f.Txt101, Qt::Key_Delete);
    EXPECT_EQ(f.Txt101->text(), QStringLiteral("2.5"));
}

TEST_F(SumsForm, SelectAllThenNone)
{
    FrmSum f;
    // Hours and concurrency are moved off their opening values to show below that NONE leaves them
    // alone.
    f.Cmb102->setCurrentIndex(17);  // 18 hours
    f.CboTaft->setCurrentIndex(79); // 80 %
    QTest::mouseClick(f.CmdALL, Qt::LeftButton);
    EXPECT_EQ(f.LstSum->selectedItems().size(), 3);
    EXPECT_EQ(f.Txt91->text(), QStringLiteral("1,205.00"));
    EXPECT_TRUE(exists(kGroupSumCopyName));
    EXPECT_EQ(folder.readFile(kGroupSumCopyName), folder.readFile(kGroupSumFileName));
    // Moves the increment away from 10, as otherwise its return to 10 could not be seen.
    f.Txt101->setText(QStringLiteral("25"));
    QTest::mouseClick(f.CmdNONE, Qt::LeftButton);
    EXPECT_TRUE(f.LstSum->selectedItems().isEmpty());
    // NONE empties the sums and the power, where a selection undone by Ctrl+click shows 0.00.
    for (QLineEdit *e : {f.Txt91, f.Txt93, f.Txt95, f.Txt97, f.Txt99, f.Txt103})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(f.Txt101->text(), QStringLiteral("10"));
    EXPECT_EQ(f.Cmb102->currentText(), QStringLiteral("18"));
    EXPECT_EQ(f.CboTaft->currentText(), QStringLiteral(" 80%"));
    EXPECT_EQ(f.Txt92->text(), QStringLiteral("Kcal/24h"));
    EXPECT_EQ(f.SumTotal24h, 0);
    EXPECT_EQ(f.SelectedCount, 0);
}

// The group sums read the study once, when the form opens, however many
// chambers it has; choosing chambers reads no file.
TEST_F(SumsForm, ReadTheStudyOnce)
{
    const int sizes[] = {5, 300};
    qint64 opens[2] = {}, allOpens[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        WriteManyChambers(sizes[i]);
        FileWork before = FileWorkDone();
        FrmSum f;
        FileWork after = FileWorkDone();
        ASSERT_EQ(f.LstSum->count(), sizes[i]);
        opens[i] = after.opens - before.opens;
        // The counter was read before these readFile calls, so their own bytes do not enter the
        // difference. A second pass over either file would make it too large.
        EXPECT_EQ(after.bytesRead - before.bytesRead,
                  folder.readFile(kChamberFileName).size() +
                      folder.readFile(kPackagingFileName).size());

        before = FileWorkDone();
        click(f.LstSum, 1);
        click(f.LstSum, 2, Qt::ControlModifier);
        after = FileWorkDone();
        // The two chambers are summed from the lines kept in memory, 1,000 + 1,000 kcal for the
        // walls.
        EXPECT_EQ(after.opens - before.opens, 0);
        EXPECT_EQ(f.Txt91->text(), QStringLiteral("2,000.00"));

        before = FileWorkDone();
        QTest::mouseClick(f.CmdALL, Qt::LeftButton);
        after = FileWorkDone();
        // Choosing all chambers does open files, since it writes the copy of the lines. What
        // matters is that the number of opens does not grow with the study.
        allOpens[i] = after.opens - before.opens;
        EXPECT_EQ(f.Txt91->text(), GroupedText(1000.0 * sizes[i], 2));
    }
    EXPECT_EQ(opens[0], opens[1]);
    EXPECT_EQ(allOpens[0], allOpens[1]);
}

TEST_F(SumsForm, AStudyWithoutChambersSumsToZero)
{
    // The packaging records of the set-up stay behind. The zero sums show that they are not picked
    // up without a chamber.
    EXPECT_TRUE(ChamberWorkFile().remove());
    FrmSum f;
    EXPECT_EQ(f.LstSum->count(), 0);
    EXPECT_EQ(folder.readFile(kGroupSumFileName).size(), 0);
    f.CmdALL_Click();
    // Choosing everything in an empty list still counts as a summation, so the boxes show 0.00 and
    // not the blanks of a freshly opened form.
    for (QLineEdit *e : {f.Txt91, f.Txt93, f.Txt95, f.Txt97, f.Txt99, f.Txt103})
        EXPECT_EQ(e->text(), QStringLiteral("0.00"));
}

TEST_F(SumsForm, WattsUnitAndTheBackButtonSetTheFlags)
{
    // The flag must be set before the form is built, because the form keeps the unit it opened
    // with.
    SetUnitFlags(LoadUnit::Watts);
    {
        FrmSum f;
        EXPECT_EQ(f.Txt92->text(), QStringLiteral("Watts_24h"));
        EXPECT_EQ(f.Txt104->text(), QStringLiteral("Watts"));
        click(f.LstSum, 1);
        // This form multiplies by the float of 1 / kW, while the statistics divide by a float;
        // 1,000 kcal become 1,162.99 here. The expected value follows the same rounding.
        EXPECT_EQ(f.Txt91->text(), GroupedText(1000 * double(float(1 / kW)), 2));
        SetUnitFlags(LoadUnit::RT); // changed behind the form's back
        QTest::mouseClick(f.Cmd_Exit, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }
    // The back button writes the form's own unit back, so Watts replaces the RT set meanwhile.
    EXPECT_EQ(State().UnitWatts, kTrue);
    EXPECT_EQ(State().UnitRT, kFalse);
    EXPECT_FALSE(exists(kGroupSumFileName));
    // The close box leaves the flags as they are.
    {
        FrmSum f;
        SetUnitFlags(LoadUnit::Kw);
        f.close();
    }
    // Closing by the window's box skips that step, and the Kw set while the form was open remains.
    EXPECT_EQ(State().UnitKw, kTrue);
}

TEST_F(SumsForm, ClosingDeletesBothLinesFiles)
{
    {
        FrmSum f;
        f.show();
        f.CmdALL_Click();
        EXPECT_TRUE(exists(kGroupSumFileName));
        EXPECT_TRUE(exists(kGroupSumCopyName));
        f.close();
    }
    EXPECT_FALSE(exists(kGroupSumFileName));
    EXPECT_FALSE(exists(kGroupSumCopyName));
    {
        // Covers the destructor alone. ALL was not pressed on this form, so only the lines file
        // needs checking afterwards.
        FrmSum f; // destroyed without closing
    }
    EXPECT_FALSE(exists(kGroupSumFileName));
}

// The copy of the group sums that cannot be written (a folder in its place)
// is told, and the sums shown stay.
TEST_F(SumsForm, ACopyOfTheSumsThatCannotBeWrittenIsTold)
{
    const QString copy = folder.file(kGroupSumCopyName);
    // A folder under the copy's name makes opening it for writing fail whatever the user's rights.
    ASSERT_TRUE(QDir().mkpath(copy));
    FrmSum f;
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!! The Copy of the Group Sums has NOT BEEN WRITTEN !!"));
        f.CmdALL_Click();
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.first().prompt.contains(QLatin1String("The Sums shown stay")))
            << boxes.first().prompt.toStdString();
    }
    EXPECT_EQ(f.LstSum->selectedItems().size(), 3);
    EXPECT_FALSE(f.Txt91->text().isEmpty());
    // The failed write must not clear away what stands in its place.
    EXPECT_TRUE(QFileInfo(copy).isDir());
    ASSERT_TRUE(QDir(copy).removeRecursively());
}

TEST_F(SumsForm, TheStatisticsOpenOverTheForm)
{
    FrmSum f;
    bool shown = false;
    SetModalHandler([&](QDialog &d) {
        auto *stats = qobject_cast<FrmKelvaraStats *>(&d);
        ASSERT_NE(stats, nullptr);
        // Checked while the dialog is open, because its results file is deleted as soon as it
        // closes.
        shown = stats->fpSpread1 != nullptr && exists(kStatsResultsName);
        d.reject();
    });
    QTest::mouseClick(f.Cmd_Stat, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(exists(kStatsResultsName));
    // Each form cleans up only its own files: the statistics must not take the lines file that the
    // sums form still owns.
    EXPECT_TRUE(exists(kGroupSumFileName)); // the form itself goes on
}

TEST_F(SumsForm, ReportsNeedAChosenChamber)
{
    FrmSum f;
    for (QPushButton *b : {f.Cmd_PrevS, f.Cmd_PrintS, f.Cmd_XL}) {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("!!  YOU HAVE NOT SELECTED ANY CHAMBER TO PRINT  !!"));
        // No save dialog is scripted, since the missing choice is to be reported before a file
        // name is asked for.
        QTest::mouseClick(b, Qt::LeftButton);
        boxes.verifyDone();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.first().title, QStringLiteral("!!  ATTENTION  !!"));
        EXPECT_EQ(boxes.first().style, vbInformation);
    }
}

TEST_F(SumsForm, SaveUsesTheNameChosenAndAsksBeforeReplacing)
{
    // The extension has to be looked for in the file name alone. Cutting at the first dot of the
    // path would lose the folder's ".d" and the name after it.
    const QString out = folder.file(QStringLiteral("out.d/Plant.xlsx")); // a folder with a "."
    FrmSum f;
    f.CmdALL_Click();
    chooseFile(out);
    QTest::mouseClick(f.Cmd_XL, Qt::LeftButton);
    const QString saved = folder.file(QStringLiteral("out.d/Plant_SUMS.xlsx"));
    ASSERT_TRUE(QFile::exists(saved)) << "the missing folder is made";
    EXPECT_EQ(dialogs, 1);
    auto book = xl::ReadXlsx(saved);
    ASSERT_TRUE(book.ok()) << book.message().toStdString();
    EXPECT_TRUE(book->sheet(0).protection().enabled);
    EXPECT_EQ(xl::NumberOf(book->sheet(0).value(45, 2)), 1205.0);

    // The same name again: No keeps the old file, Yes replaces it.
    const QByteArray before = folder.readFile(QStringLiteral("out.d/Plant_SUMS.xlsx"));
    // Chooses chamber 2 alone, with walls of 1,000 instead of 1,205, so that a replaced workbook
    // can be told from the old one.
    click(f.LstSum, 1);
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("already exists"), vbNo);
        QTest::mouseClick(f.Cmd_XL, Qt::LeftButton);
        boxes.verifyDone();
        EXPECT_EQ(boxes.first().title, QStringLiteral("  ! !  ATTENTION  ! ! "));
    }
    // Compares the bytes, so a No that rewrote the file with the new sums would be noticed.
    EXPECT_EQ(folder.readFile(QStringLiteral("out.d/Plant_SUMS.xlsx")), before);
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("DO YOU WANT TO REPLACE IT"), vbYes);
        QTest::mouseClick(f.Cmd_XL, Qt::LeftButton);
        boxes.verifyDone();
    }
    book = xl::ReadXlsx(saved);
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(xl::NumberOf(book->sheet(0).value(45, 2)), 1000.0);
    // The report leaves the shared print mode and dialog answer at rest, so the next report does
    // not inherit them.
    EXPECT_EQ(State().PrintMode, PrintMode::Print);
    EXPECT_TRUE(State().DialogAnswer.isEmpty());
}

TEST_F(SumsForm, ACancelledSaveDialogBuildsNothing)
{
    FrmSum f;
    f.CmdALL_Click();
    SetModalHandler([](QDialog &d) { d.reject(); });
    f.Cmd_XL_Click();
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*_SUMS*")}).isEmpty());
    EXPECT_TRUE(State().DialogAnswer.isEmpty());
}

TEST_F(SumsForm, TheNameBoxNamesTheWorkbookAndTheStudyPathStays)
{
    State().StudyPath = folder.file(QStringLiteral("Plant.KVT"));
    const QString study = State().StudyPath;
    FrmSum f;
    f.CmdALL_Click();
    // The name button's dialog offers the study's bare name; StudyPath stays.
    QString offered;
    SetModalHandler([&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(fd, nullptr);
        // value(0) gives an empty string when no file is offered, so the check below fails instead
        // of reading past the list.
        offered = fd->selectedFiles().value(0);
        d.reject();
    });
    f.Cmd_FName_Click();
    EXPECT_TRUE(offered.endsWith(QStringLiteral("/Plant"))) << offered.toStdString();
    EXPECT_EQ(State().StudyPath, study);
    EXPECT_EQ(f.Txt_FName->text(), study); // cancelled: the study's path
    f.Cmd_XL_Click();
    // The name box still holds the study's full path, and its .KVT stays part of the workbook's
    // name. The .xlsx chosen in a save dialog is cut off before the suffix is added.
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Plant.KVT_SUMS.xlsx"))));
}

TEST_F(SumsForm, ABareNameSavesInTheReportsFolder)
{
    // Where the program happens to start from must not matter.
    const QString started = QDir::currentPath();
    // Makes the test folder the current one, so a name wrongly resolved against it would leave a
    // file where the last check looks.
    QDir::setCurrent(folder.path());
    FrmSum f;
    f.CmdALL_Click();
    // The blanks around the name are trimmed, as the file names below show.
    f.Txt_FName->setText(QStringLiteral(" Cold "));
    SetModalHandler([](QDialog &d) {
        // Records the failure and still rejects the dialog, so the test goes on to its checks
        // instead of waiting for an answer.
        ADD_FAILURE() << "a typed name needs no dialog";
        d.reject();
    });
    f.Cmd_XL_Click();
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before the test folder goes away.
    QDir::setCurrent(started);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("KVFiles/ASCII/Cold_SUMS.xlsx"))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Cold_SUMS.xlsx"))));
}

} // namespace
