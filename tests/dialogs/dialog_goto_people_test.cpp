/*
 * Exercises two dialogs: the list that moves the program to another chamber, and the one that
 * changes the sensible and latent load per person. The fixture puts its own hooks in place of the
 * form's, so a test can count how often a chamber is shown and which one. Chamber files are seeded
 * where a test needs them, and the outcome is read from the shared program state. The load tests
 * rely on the defaults of 120 and 180 that a reset state holds.
 */
#include "common/common_state.h"
#include "main/dialogs/frm_goto.h"
#include "main/dialogs/frm_people.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "tests/dialogs/limits_check.h"
#include "tests/support/test_folder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Stands in for the main form: the hooks record the calls the dialogs make to it, so no form has
// to be built.
class GoToAndPeople : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        // Notes the space number held in the state at the moment of the call, so the chamber must
        // have been loaded before it is shown.
        AppHooks().ShowChamber = [this] { shown.append(State().ChamberRec.SpaceNumber); };
        AppHooks().SnapshotChamberFields = [this] { ++snapshots; };
    }
    // The hooks capture this fixture and are global, so they must go before it is destroyed;
    // otherwise a later call would reach a dead object.
    void TearDown() override { AppHooks() = Hooks{}; }

    // Writes chambers 1 to n, numbered from 1 like their positions. The blanks around each name
    // let the tests see that the list and the loaded record both trim it.
    static void seedChambers(int n)
    {
        for (int i = 1; i <= n; ++i) {
            ChamberRecord r;
            r.RecordNumber = r.SpaceNumber = static_cast<int16_t>(i);
            r.SpaceName = QStringLiteral("  Room %1  ").arg(i);
            EXPECT_TRUE(WriteChamber(i, r));
        }
    }

    test::TestProgramFolder folder;
    QList<int> shown;
    int snapshots = 0;
};

TEST_F(GoToAndPeople, ListAlignsTheNumbers)
{
    seedChambers(12);
    const QStringList items = GoToListItems();
    ASSERT_EQ(items.size(), 12);
    // The number is right-aligned in four places: three blanks before 1, two before 12, so that
    // the dots line up.
    EXPECT_EQ(items[0], QStringLiteral("   1. Room 1"));
    EXPECT_EQ(items[11], QStringLiteral("  12. Room 12"));
    // Building the list also refreshes the chamber count in the state, here from the files alone.
    EXPECT_EQ(State().ChamberCount, 12);
}

TEST_F(GoToAndPeople, PickingAChamberShowsIt)
{
    seedChambers(6);
    State().CurrentChamber = 5;
    FrmGoTo dlg;
    // Rows count from 0 and chambers from 1: chamber 5 is selected as row 4, and row 1 picked
    // below leads to chamber 2.
    EXPECT_EQ(dlg.LstSpaces->currentRow(), 4);
    dlg.LstSpaces->setCurrentRow(1);
    QTest::mouseClick(dlg.Cmd_OK, Qt::LeftButton);
    EXPECT_TRUE(dlg.picked());
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(State().ChamberRec.SpaceName, QStringLiteral("Room 2"));
    EXPECT_EQ(shown, QList<int>{2});
    // The fields of the chamber being left are captured exactly once on the way to the new one.
    EXPECT_EQ(snapshots, 1);
    // The lock must not stay set after the move.
    EXPECT_EQ(State().EventLock, kFalse);
}

TEST_F(GoToAndPeople, DoubleClickGoesToTheChamberClicked)
{
    seedChambers(3);
    State().CurrentChamber = 1;
    FrmGoTo dlg;
    dlg.show();
    // The item double-clicked, not the one selected before the click.
    ASSERT_EQ(dlg.LstSpaces->currentRow(), 0);
    // Emitting the signal directly leaves the selection on row 0, so a handler that used the
    // current row would go to chamber 1 instead of 3.
    emit dlg.LstSpaces->itemDoubleClicked(dlg.LstSpaces->item(2));
    EXPECT_EQ(State().CurrentChamber, 3);
    EXPECT_EQ(shown, QList<int>{3});
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(GoToAndPeople, CancelLeavesTheChamber)
{
    seedChambers(6);
    State().CurrentChamber = 5;
    ChamberRecord current = ReadChamber(5);
    current.SpaceTemp = -7; // edited on the form, not stored
    // The state now differs from the stored chamber. Cancel must keep this edited copy; reading
    // chamber 5 again would lose the -7.
    State().ChamberRec = current;
    FrmGoTo dlg;
    dlg.LstSpaces->setCurrentRow(0);
    QTest::mouseClick(dlg.Cmd_Cancel, Qt::LeftButton);
    EXPECT_FALSE(dlg.picked());
    EXPECT_EQ(State().CurrentChamber, 5);
    EXPECT_EQ(State().ChamberRec, current);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(GoToAndPeople, WithoutChambersOkOnlyCloses)
{
    State().CurrentChamber = 1;
    FrmGoTo dlg;
    EXPECT_EQ(dlg.LstSpaces->count(), 0);
    // Calls the handler directly, as an empty list has no item to double-click. It must cope with
    // having no current row.
    dlg.LstSpaces_DblClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(GoToAndPeople, DefaultsShowWithTheLocaleSign)
{
    Common().DecimalSign = ',';
    Common().ThousandsSign = '.';
    State().CurrentChamber = 1;
    FrmPeople dlg;
    EXPECT_EQ(dlg.TxtSensible_Old->text(), QStringLiteral("120,0"));
    EXPECT_EQ(dlg.TxtLatent_Old->text(), QStringLiteral("180,0"));
    EXPECT_TRUE(dlg.TxtSensible_New->text().isEmpty());
    // One decimal, rounded, with both signs taken from the common state: 1234.56 becomes
    // "1.234,6".
    EXPECT_EQ(FormatOneDecimal(1234.56), QStringLiteral("1.234,6"));
}

// OK takes no 0, with no message: the dialog says so beside the boxes, and
// why (a 0 stored is the default's).
TEST_F(GoToAndPeople, TheDialogSaysThatItTakesNoZero)
{
    State().CurrentChamber = 1;
    FrmPeople dlg;
    // A label counts as visible only once its window is shown.
    dlg.show();
    ASSERT_NE(dlg.LblAboveZero, nullptr);
    EXPECT_TRUE(dlg.LblAboveZero->isVisible());
    const QString said = dlg.LblAboveZero->text();
    for (const char *words : {"above 0", "a 0 is not taken", "120 and 180"})
        EXPECT_TRUE(said.contains(QLatin1String(words), Qt::CaseInsensitive))
            << words << ": " << said.toStdString();
    EXPECT_EQ(dlg.LblAboveZero->parentWidget(), dlg.Frame2);
    for (QLineEdit *box : {dlg.TxtSensible_New, dlg.TxtLatent_New})
        EXPECT_TRUE(box->toolTip().contains(QLatin1String("Above 0")))
            << box->objectName().toStdString();
    // Centred by its own size: whole on the screen with the note.
    const QRect screen = dlg.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dlg.frameGeometry())) << dlg.frameGeometry().y();
    // Looser than the check above, as the height of the window's title bar shifts the centre.
    EXPECT_NEAR(dlg.geometry().center().y(), screen.center().y(), 40);
}

TEST_F(GoToAndPeople, NewLoadsAfterConfirmation)
{
    // What decides is the total, not the single loads: 150 + 150 equals the default 120 + 180 =
    // 300, so nothing is asked, while 130 + 180 = 310 asks first. Only a Yes stores; in every
    // other case the dialog stays open.
    const struct
    {
        QString sensible, latent;
        bool asked;
        int answer;
        bool stored;
    } cases[] = {
        {"150", "150", false, 0, false}, // same total 300: nothing happens
        {"130", "180", true, vbNo, false}, {"130", "180", true, vbYes, true},
        {"", "180", false, 0, false}, // a missing value takes the focus
        {"130", "0", false, 0, false},
    };
    for (const auto &c : cases) {
        // Brings back the loads of 120 and 180 and lowers DataChanged. Without it the loads stored
        // by the Yes case would be the starting point of the cases after it.
        ResetState();
        State().CurrentChamber = 1;
        FrmPeople dlg;
        dlg.show();
        dlg.TxtSensible_New->setText(c.sensible);
        dlg.TxtLatent_New->setText(c.latent);
        // Made in every round, also when no question is due, so that verifyDone closes each case
        // in the same way.
        test::ScriptedMsgBox boxes;
        if (c.asked)
            boxes.expect(QStringLiteral("... WILL BE : 310 [Kcal/h] "), c.answer);
        dlg.CmdOK_Click();
        boxes.verifyDone();
        const std::string label = (c.sensible + "/" + c.latent).toStdString();
        if (c.asked) {
            EXPECT_EQ(boxes.first().style, 292) << label;
        }
        EXPECT_EQ(dlg.isVisible(), !c.stored) << label;
        if (c.stored) {
            EXPECT_EQ(State().ChamberRec.SensiblePerPerson, 130.0f);
            EXPECT_EQ(State().ChamberRec.LatentPerPerson, 180.0f);
            // The new total is handed out only after storing; the other cases expect this text to
            // be empty.
            EXPECT_EQ(dlg.totalTip(), QStringLiteral(" TOTAL LOAD PER PERSON : 310 [Kcal/h] "));
            EXPECT_EQ(State().DataChanged, kTrue);
        } else {
            EXPECT_EQ(State().DataChanged, kFalse) << label;
            EXPECT_TRUE(dlg.totalTip().isEmpty()) << label;
        }
    }
}

TEST_F(GoToAndPeople, ClosingTheWindowStoresNothing)
{
    State().CurrentChamber = 1;
    FrmPeople dlg;
    dlg.show();
    dlg.TxtSensible_New->setText(QStringLiteral("130"));
    dlg.TxtLatent_New->setText(QStringLiteral("180"));
    // Closing the window counts as Cancel, even with two valid loads typed in.
    dlg.close();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(State().ChamberRec.SensiblePerPerson, 120.0f);
    EXPECT_EQ(State().DataChanged, kFalse);
}

TEST_F(GoToAndPeople, LoadsNoPersonCanHaveAreRefusedWhenTheBoxIsLeft)
{
    State().CurrentChamber = 1;
    FrmPeople dlg;
    test::ShowActive(dlg);
    // A null message marks a load that must be taken. The limit of 1000 is itself allowed, and
    // each load is limited on its own, not by the total.
    const test::LimitsCase cases[] = {
        {dlg.TxtSensible_New, "1001",
         "!! < SENSIBLE LOAD PER PERSON, [Kcal/h] > CANNOT be MORE than 1000 !!"},
        {dlg.TxtSensible_New, "400", nullptr},
        {dlg.TxtLatent_New, QString(44, QLatin1Char('9')),
         "!! < LATENT LOAD PER PERSON, [Kcal/h] > CANNOT be MORE than 1000 !!"},
        {dlg.TxtLatent_New, "1000", nullptr},
    };
    // The focus moves to the other load box, so that the box under test is really left.
    for (const auto &c : cases)
        test::ExpectLimitsOnLeaving(
            dlg, c, c.box == dlg.TxtSensible_New ? dlg.TxtLatent_New : dlg.TxtSensible_New,
            dlg.CmdOK);
    // OK alone refuses too, with the other box sound.
    dlg.TxtSensible_New->setText(QStringLiteral("1500"));
    // Replaces what the cases above left in this box, so the sensible load is the only reason for
    // the refusal.
    dlg.TxtLatent_New->setText(QStringLiteral("180"));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("SENSIBLE LOAD PER PERSON, [Kcal/h] > CANNOT be MORE than 1000"));
    dlg.CmdOK_Click();
    boxes.verifyDone();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // Both loads must still be the defaults: the valid latent load may not be stored when the
    // sensible one is refused.
    EXPECT_EQ(State().ChamberRec.SensiblePerPerson, 120.0f);
    EXPECT_EQ(State().ChamberRec.LatentPerPerson, 180.0f);
    EXPECT_EQ(State().DataChanged, kFalse);
}

} // namespace
