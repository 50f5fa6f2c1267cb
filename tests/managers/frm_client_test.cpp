/*
 * Checks the dialog that edits the list of project managers against the list file itself. A case
 * typically writes a list, builds FrmCLient, works its buttons and boxes, then reads the file back
 * and compares its names and password field with what the dialog and State().ManagerName show. The
 * list and ManagerName have to be set before the dialog is built, because its constructor already
 * loads the names and selects a row. Message boxes and password dialogs are answered from scripts,
 * which must be in place before the click that raises them.
 */
#include "main/managers/forms/frm_client.h"
#include "main/managers/forms/manager_guard.h"
#include "main/managers/list_password.h"
#include "main/managers/manager_list.h"
#include "main/state/program_state.h"
#include "tests/managers/manager_fixture.h"
#include "tests/managers/password_dialogs.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mgrtest;

namespace {

// The counter case at the end relies on this name having 8 characters.
const QString A = QStringLiteral("A. Alpha");
const QString B = QStringLiteral("B. Beta");
const QString C = QStringLiteral("C. Gamma");
const QString D = QStringLiteral("D. Delta");

class FrmCLientTest : public ManagerTest
{
protected:
    // Reads the names from the widget, not from the file, so that a case can compare the two.
    QStringList shownNames(const FrmCLient &dlg) const
    {
        QStringList out;
        for (int i = 0; i < dlg.Lst_Names->count(); ++i)
            out.append(dlg.Lst_Names->item(i)->text());
        return out;
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Puts a directory where a file of that name would be written. A directory cannot be opened
    // for writing as a file, so storing the list fails while the list itself stays readable.
    // ASSERT_TRUE needs a function that returns void, and a failure here leaves this helper, not
    // the calling test.
    void blockWrites() const { ASSERT_TRUE(QDir().mkpath(listPath() + QStringLiteral(".kvnew~"))); }
    // The password field of record 1. The records repeat the password, so cases that rewrite it
    // compare record 2 with this one.
    QByteArray field() const { return PasswordBytes(list(), 1); }
    // Reads the file again at each call, so it tells what is stored now and not what the dialog
    // remembers.
    bool locksWith(const QString &password) const
    {
        return ListPasswordMatches(field(), password, Key());
    }
};

TEST_F(FrmCLientTest, LoadSelectsTheLastEntryOfTheCurrentName)
{
    // A stands at rows 0 and 2, and the current name below has a blank in front. Row 2 is selected
    // only if the name is trimmed and the last match wins.
    writeList(OlderList({A, B, A, C}, QStringLiteral("owl")));
    State().ManagerName = QStringLiteral(" ") + A;
    FrmCLient dlg;
    ASSERT_TRUE(dlg.hasList());
    EXPECT_EQ(shownNames(dlg), (QStringList{A, B, A, C}));
    EXPECT_EQ(dlg.Lst_Names->currentRow(), 2);
    EXPECT_EQ(dlg.Txt_Client->text(), A);
    EXPECT_EQ(dlg.SSPanel1->text(), A);
    EXPECT_TRUE(dlg.Txt_Client->isReadOnly());
    // This yellow goes with the read-only state; an open entry turns the box green, as the adding
    // case checks.
    EXPECT_EQ(dlg.Txt_Client->palette().color(QPalette::Base), QColor(255, 255, 128));
    // The password box shows that the list is locked, never the password.
    EXPECT_TRUE(dlg.Txt_Pass->isReadOnly());
    EXPECT_FALSE(dlg.Txt_Pass->text().isEmpty());
    EXPECT_NE(dlg.Txt_Pass->text(), QStringLiteral("owl"));
    EXPECT_EQ(dlg.Txt_Pass->echoMode(), QLineEdit::Password);

    // A current name that is not in the list falls back to row 0.
    State().ManagerName = QStringLiteral("Nobody");
    FrmCLient other;
    EXPECT_EQ(other.Lst_Names->currentRow(), 0);
}

TEST_F(FrmCLientTest, WithoutTheListNothingOpens)
{
    int shown = 0;
    // Counts the dialogs that would be run. Without a list file not even the password dialog may
    // come up.
    SetModalHandler([&](QDialog &) { ++shown; });
    ShowProjectManagers(nullptr);
    EXPECT_EQ(shown, 0);
    FrmCLient dlg;
    EXPECT_FALSE(dlg.hasList());
    dlg.show();
    // Lets the event loop run, so that a close which is posted rather than done inside show() has
    // taken place before the check.
    QTest::qWait(20);
    EXPECT_FALSE(dlg.isVisible()); // closes at once
}

TEST_F(FrmCLientTest, AnEmptyListOffersOnlyANewName)
{
    // A file of no bytes is still a list, unlike the missing file of the case above: the dialog
    // stays usable and Cmd_New is the way in.
    writeList(QByteArray());
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("... Add NEW Name in List ?? ..."), vbYes);
    FrmCLient dlg;
    dlg.show();
    EXPECT_EQ(dlg.Lst_Names->count(), 0);
    EXPECT_TRUE(dlg.Txt_Pass->text().isEmpty());
    EXPECT_FALSE(dlg.Cmd_COR->isEnabled());
    EXPECT_FALSE(dlg.Cmd_Del->isEnabled());
    EXPECT_FALSE(dlg.Cmd_OK->isEnabled());
    EXPECT_TRUE(dlg.Cmd_New->isEnabled());
    click(dlg.Cmd_New);
    // No row is selected, yet OK is enabled: an open entry is enough for it.
    EXPECT_TRUE(dlg.Cmd_OK->isEnabled());
    QTest::keyClicks(dlg.Txt_Client, A);
    click(dlg.Cmd_OK);
    boxes.verifyDone();
    EXPECT_EQ(RefNames(list()), QStringList{A});
    // A record starts with its number in two bytes, low byte first, so record 1 begins with 01 00.
    EXPECT_EQ(list().mid(0, 2), QByteArray("\x01\x00", 2));
    EXPECT_EQ(ListLockOf(field(), Key()), ListLock::None);
    EXPECT_TRUE(dlg.Cmd_COR->isEnabled());
}

TEST_F(FrmCLientTest, AddingANameWritesItAtOnce)
{
    writeList(OlderList({A, B}, QString()));
    test::ScriptedMsgBox boxes;
    // The first answer has to leave the file with two names; the second attempt then stores the
    // third.
    boxes.expect(QStringLiteral("Add NEW Name"), vbNo)
        .expect(QStringLiteral("Add NEW Name"), vbYes);
    State().ManagerName = B;
    FrmCLient dlg;
    dlg.show();
    // Cmd_New is disabled by the focus being in the entry box, and a widget has focus only in the
    // active window.
    Activate(&dlg);

    click(dlg.Cmd_New);
    EXPECT_EQ(dlg.Lbl_Client->text(), QStringLiteral("NAME OF NEW PROJECT MANAGER"));
    EXPECT_FALSE(dlg.Txt_Client->isReadOnly());
    EXPECT_EQ(dlg.Txt_Client->palette().color(QPalette::Base), QColor(128, 255, 128));
    EXPECT_FALSE(dlg.Cmd_Del->isEnabled());
    EXPECT_FALSE(dlg.Cmd_COR->isEnabled());
    EXPECT_FALSE(dlg.Cmd_New->isEnabled()); // the entry box has the focus
    QTest::keyClicks(dlg.Txt_Client, C);
    click(dlg.Cmd_OK); // No
    EXPECT_EQ(RefNames(list()), (QStringList{A, B}));

    click(dlg.Cmd_New);
    // The two blanks in front and the one behind are trimmed before the name is stored, so the
    // file gets plain C.
    QTest::keyClicks(dlg.Txt_Client, QStringLiteral("  ") + C + QStringLiteral(" "));
    click(dlg.Cmd_OK); // Yes
    boxes.verifyDone();
    EXPECT_EQ(RefNames(list()), (QStringList{A, B, C}));
    EXPECT_EQ(shownNames(dlg), (QStringList{A, B, C}));
    // The new row is selected, but the text box goes back to B: adding a name does not make it the
    // current manager.
    EXPECT_EQ(dlg.Lst_Names->currentRow(), 2);
    EXPECT_EQ(dlg.Txt_Client->text(), B); // back to the current name
    EXPECT_TRUE(dlg.Txt_Client->isReadOnly());
    EXPECT_EQ(State().ManagerName, B);
    EXPECT_TRUE(State().DialogAnswer.isEmpty());
}

TEST_F(FrmCLientTest, ANameTheListCannotHoldIsRefusedAsItIsEntered)
{
    // Five letters do not fit the list: the four Chinese characters and ü. The message names just
    // those, in the order typed, while M, l, e and r pass. The second text keeps Greek and plain
    // Latin letters, which the list can hold.
    const QString typed = QStringLiteral("山田 太郎 Müller");
    const QString fits = QStringLiteral("ΓΙΑΜΑΝΤΑ Muller");
    // The same refusal is tried on both ways into the entry box. A new name ends up behind A and
    // B, a correction takes the place of A in row 0.
    const struct
    {
        const char *what;
        bool correcting;
        QStringList after;
    } cases[] = {{"new name", false, {A, B, fits}}, {"correction", true, {fits, B}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each pass, since the pass before has stored a name.
        writeList(OlderList({A, B}, QString()));
        const QByteArray before = list();
        State().ManagerName = B;
        FrmCLient dlg;
        dlg.show();
        Activate(&dlg);
        dlg.Lst_Names->setCurrentRow(0);
        click(c.correcting ? dlg.Cmd_COR : dlg.Cmd_New);
        // The text box may hold a name already, as it does in a correction; with it selected, the
        // typed text replaces it instead of joining it.
        dlg.Txt_Client->selectAll();
        {
            test::ScriptedMsgBox boxes;
            boxes.expect(
                QStringLiteral("The Name of the PROJECT MANAGER CANNOT be Stored as typed"));
            // QTest::keyClicks passes each character through Latin-1, which has no Greek or
            // Chinese letters, so such texts go through TypeText.
            TypeText(dlg.Txt_Client, typed);
            click(dlg.Cmd_OK);
            boxes.verifyDone();
            // One box means that the refusal came alone, without the question that normally
            // precedes storing.
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.first().prompt.contains(QStringLiteral("< 山 田 太 郎 ü >")))
                << boxes.first().prompt.toStdString();
        }
        // Nothing stored; the entry stays open with what was typed.
        EXPECT_EQ(list(), before);
        EXPECT_EQ(dlg.Txt_Client->text(), typed);
        EXPECT_FALSE(dlg.Txt_Client->isReadOnly());
        test::ScriptedMsgBox boxes;
        // The question is worded differently for a new name and for a correction, so whatever is
        // asked gets a Yes.
        boxes.answerAll(vbYes);
        dlg.Txt_Client->selectAll();
        TypeText(dlg.Txt_Client, fits);
        click(dlg.Cmd_OK);
        EXPECT_EQ(RefNames(list()), c.after);
    }
}

TEST_F(FrmCLientTest, AnEmptyNewNameStoresAndAsksNothing)
{
    writeList(OlderList({A}, QString()));
    const QByteArray before = list();
    test::ScriptedMsgBox boxes; // no box expected
    FrmCLient dlg;
    dlg.show();
    click(dlg.Cmd_New);
    QTest::keyClicks(dlg.Txt_Client, QStringLiteral("   "));
    click(dlg.Cmd_OK);
    EXPECT_EQ(list(), before);
    // Cmd_Del is disabled while an entry is open, so this shows that OK has closed the entry
    // although it stored nothing.
    EXPECT_TRUE(dlg.Cmd_Del->isEnabled());
}

TEST_F(FrmCLientTest, ALongNameIsStoredWhole)
{
    writeList(OlderList({A}, QString()));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Add NEW Name"), vbYes);
    FrmCLient dlg;
    dlg.show();
    click(dlg.Cmd_New);
    // 70 N's and 8 Greek letters make 78 characters, the most the box takes, so the Z behind them
    // is dropped. The Greek letters stand at the end because they take two bytes each in UTF-8: a
    // limit counted in such bytes would cut them off.
    const QString n78 = QString(70, QLatin1Char('N')) + QStringLiteral("ΩΨΧΦΥΤΣΡ");
    TypeText(dlg.Txt_Client, n78 + QStringLiteral("Z"));
    EXPECT_EQ(dlg.Txt_Client->text(), n78);
    EXPECT_EQ(dlg.LblNoChars->text(), QStringLiteral("< 78 > Characters"));
    click(dlg.Cmd_OK);
    EXPECT_EQ(RefName(list(), 2), n78);
}

TEST_F(FrmCLientTest, CorrectingTheCurrentNameMovesTheCurrentNameToo)
{
    writeList(OlderList({A, B, C}, QStringLiteral("owl")));
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbYes);
    State().ManagerName = B;
    FrmCLient dlg;
    dlg.show();
    // Kept as raw bytes. The list holds the older text form, so a correction that set the password
    // again, even to the same word, would change them.
    const QByteArray password = field();

    // Another name: the current one stays.
    dlg.Lst_Names->setCurrentRow(0);
    // Row 0 is A while the current manager is B, so the correction must change the file and leave
    // ManagerName alone.
    click(dlg.Cmd_COR);
    EXPECT_EQ(dlg.Lbl_Client->text(), QStringLiteral("CORRECT PROJECT MANAGER's NAME"));
    EXPECT_FALSE(dlg.Cmd_Exit->isEnabled());
    EXPECT_FALSE(dlg.Cmd_New->isEnabled());
    EXPECT_FALSE(dlg.Cmd_Del->isEnabled());
    dlg.Txt_Client->selectAll();
    QTest::keyClicks(dlg.Txt_Client, QStringLiteral("A. Alpha-Omega"));
    click(dlg.Cmd_OK);
    EXPECT_EQ(RefNames(list()), (QStringList{QStringLiteral("A. Alpha-Omega"), B, C}));
    EXPECT_EQ(State().ManagerName, B);
    EXPECT_EQ(dlg.Lst_Names->currentRow(), 0);
    EXPECT_TRUE(dlg.Cmd_Exit->isEnabled());

    // The current name: ManagerName and the panel follow.
    dlg.Lst_Names->setCurrentRow(1);
    click(dlg.Cmd_COR);
    dlg.Txt_Client->selectAll();
    QTest::keyClicks(dlg.Txt_Client, QStringLiteral("B. Beta-Zeta"));
    click(dlg.Cmd_OK);
    EXPECT_EQ(RefNames(list()),
              (QStringList{QStringLiteral("A. Alpha-Omega"), QStringLiteral("B. Beta-Zeta"), C}));
    EXPECT_EQ(State().ManagerName, QStringLiteral("B. Beta-Zeta"));
    EXPECT_EQ(dlg.SSPanel1->text(), QStringLiteral("B. Beta-Zeta"));
    EXPECT_EQ(field(), password); // the password is kept
    // One question for each of the two corrections, and none about the password.
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.first().prompt.contains(QStringLiteral("Proceed with Correction")));
    EXPECT_EQ(boxes.first().title,
              QStringLiteral("... ADD CORRECTED PROJECT MANAGER's NAME IN LISTH ..."));
}

TEST_F(FrmCLientTest, RemovingANameRewritesTheRest)
{
    writeList(OlderList({A, B, C}, QStringLiteral("owl")));
    test::ScriptedMsgBox boxes;
    // No has to keep the three names; the same click answered Yes then takes B out.
    boxes.expect(QStringLiteral("DELETION"), vbNo).expect(QStringLiteral("DELETION"), vbYes);
    FrmCLient dlg;
    dlg.show();
    dlg.Lst_Names->setCurrentRow(1);
    click(dlg.Cmd_Del);
    EXPECT_EQ(RefNames(list()), (QStringList{A, B, C}));
    click(dlg.Cmd_Del);
    boxes.verifyDone();
    EXPECT_EQ(RefNames(list()), (QStringList{A, C}));
    // Byte 100 is where record 2 starts. C was record 3 and now carries number 2, so the records
    // are renumbered and not just closed up.
    EXPECT_EQ(list().mid(100, 2), QByteArray("\x02\x00", 2));
    EXPECT_TRUE(locksWith(QStringLiteral("owl")));
    // The record that moved up still carries the same password bytes as the first.
    EXPECT_EQ(PasswordBytes(list(), 2), field());
    EXPECT_EQ(dlg.Lst_Names->currentRow(), 0);
    // With vbDefaultButton2 a bare Enter answers No, so a name is not removed by accident.
    EXPECT_EQ(boxes.first().style, vbYesNo | vbCritical | vbDefaultButton2);
}

TEST_F(FrmCLientTest, TheOneAndOnlyNameStays)
{
    writeList(OlderList({A}, QString()));
    const QByteArray before = list();
    test::ScriptedMsgBox boxes;
    // The refusal comes in place of the DELETION question, and the file keeps its bytes.
    boxes.expect(QStringLiteral("... CANNOT Delete the one and only Record ..."));
    FrmCLient dlg;
    dlg.show();
    click(dlg.Cmd_Del);
    boxes.verifyDone();
    EXPECT_EQ(list(), before);
}

TEST_F(FrmCLientTest, AfterARemovalTheFirstAcceptOnlyReturns)
{
    writeList(OlderList({A, B, C}, QString()));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("DELETION"), vbYes)
        .expect(QStringLiteral("... Project Manager : C. Gamma ...\n... YOU AGREE ??? ..."), vbYes);
    FrmCLient dlg;
    dlg.show();
    dlg.Lst_Names->setCurrentRow(0);
    click(dlg.Cmd_Del);
    // With A gone the list is B, C, so row 1 now means C.
    dlg.Lst_Names->setCurrentRow(1);
    click(dlg.Cmd_OK); // asks nothing
    // The one box so far is the deletion. The click on OK was used up by leaving the removal, so
    // the manager is chosen by the next click, which does ask.
    EXPECT_EQ(boxes.shown().size(), 1u);
    click(dlg.Cmd_OK);
    boxes.verifyDone();
    EXPECT_EQ(State().ManagerName, C);
    EXPECT_EQ(dlg.SSPanel1->text(), C);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("... SELECT PROJECT MANAGER's NAME ..."));
    EXPECT_EQ(boxes.shown()[1].style, vbYesNo | vbQuestion | vbDefaultButton2);
}

TEST_F(FrmCLientTest, DecliningTheOfferedNameLeavesNoManager)
{
    writeList(OlderList({A, B}, QString()));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Project Manager : B. Beta"), vbNo);
    State().ManagerName = A;
    FrmCLient dlg;
    dlg.show();
    dlg.Lst_Names->setCurrentRow(1);
    click(dlg.Cmd_OK);
    boxes.verifyDone();
    // No does not fall back to the former manager A: the current name is emptied, and the panel
    // with it, while the text box still shows the selected B.
    EXPECT_TRUE(State().ManagerName.isEmpty());
    EXPECT_TRUE(dlg.SSPanel1->text().isEmpty());
    EXPECT_EQ(dlg.Txt_Client->text(), B);
    EXPECT_TRUE(dlg.SelectedProjectManager.isEmpty());
    EXPECT_TRUE(State().DialogAnswer.isEmpty());
}

TEST_F(FrmCLientTest, DraggingReordersTheFile)
{
    writeList(OlderList({A, B, C, D}, QStringLiteral("owl")));
    FrmCLient dlg;
    dlg.show();
    // Item views take their mouse events on the viewport, and visualItemRect gives positions in
    // its coordinates.
    QWidget *vp = dlg.Lst_Names->viewport();
    const QPoint first = dlg.Lst_Names->visualItemRect(dlg.Lst_Names->item(0)).center();
    const QPoint third = dlg.Lst_Names->visualItemRect(dlg.Lst_Names->item(2)).center();
    // Pressing on row 0 and releasing on row 2 takes A out and puts it back at row 2; B and C move
    // up, D stays: A B C D becomes B C A D.
    QTest::mousePress(vp, Qt::LeftButton, {}, first);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, third);
    EXPECT_EQ(shownNames(dlg), (QStringList{B, C, A, D}));
    EXPECT_EQ(RefNames(list()), (QStringList{B, C, A, D}));
    // The selection follows the dragged name, so the correction below works on A.
    EXPECT_EQ(dlg.Lst_Names->currentRow(), 2);
    EXPECT_TRUE(locksWith(QStringLiteral("owl")));

    // A correction after the drag corrects the name shown, not the one that
    // used to be at that place in the file.
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbYes);
    click(dlg.Cmd_COR);
    dlg.Txt_Client->selectAll();
    QTest::keyClicks(dlg.Txt_Client, QStringLiteral("A. Prime"));
    click(dlg.Cmd_OK);
    EXPECT_EQ(RefNames(list()), (QStringList{B, C, QStringLiteral("A. Prime"), D}));
}

TEST_F(FrmCLientTest, ACopyOfTheCurrentNameIsStoredAtOnce)
{
    writeList(OlderList({A}, QString()));
    // The current name need not be in the list: B is missing from the file, and the copy appends
    // it. No message box is scripted, as copying asks nothing.
    State().ManagerName = B;
    FrmCLient dlg;
    dlg.show();
    click(dlg.Cmd_Copy);
    EXPECT_EQ(shownNames(dlg), (QStringList{A, B}));
    EXPECT_EQ(RefNames(list()), (QStringList{A, B}));

    // Emptied before the second dialog is built. A copy of nothing must not add a blank record, so
    // the file still has two names.
    State().ManagerName.clear();
    FrmCLient empty;
    empty.show();
    click(empty.Cmd_Copy); // no current name: nothing to copy
    EXPECT_EQ(RefNames(list()), (QStringList{A, B}));
}

TEST_F(FrmCLientTest, EditRemoveAndAcceptNeedASelection)
{
    writeList(OlderList({A, B}, QString()));
    FrmCLient dlg;
    dlg.show();
    EXPECT_TRUE(dlg.Cmd_COR->isEnabled());
    // Row -1 is how Qt says that no row is current.
    dlg.Lst_Names->setCurrentRow(-1);
    EXPECT_FALSE(dlg.Cmd_COR->isEnabled());
    EXPECT_FALSE(dlg.Cmd_Del->isEnabled());
    EXPECT_FALSE(dlg.Cmd_OK->isEnabled());
    dlg.Lst_Names->setCurrentRow(1);
    EXPECT_TRUE(dlg.Cmd_OK->isEnabled());
    EXPECT_TRUE(dlg.Cmd_Del->isEnabled());
}

TEST_F(FrmCLientTest, ChangingThePasswordAsksTheOldOneFirst)
{
    writeList(OlderList({A, B}, QStringLiteral("owl")));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! WRONG Password !!"));
    FrmCLient dlg;
    dlg.show();
    {
        // The capital O makes the password wrong. The script has a single step because a wrong
        // answer ends the change before a new password is asked for.
        ScriptedPasswords script({PassStep(QStringLiteral("Owl"))});
        const QByteArray before = list();
        click(dlg.Cmd_Lock);
        script.verifyDone();
        EXPECT_EQ(list(), before);
    }
    {
        // The first step answers the dialog for the existing password, the second types the new
        // one into both boxes.
        ScriptedPasswords script(
            {{QStringLiteral("owl")}, {QStringLiteral("hawk 2"), QStringLiteral("hawk 2")}});
        click(dlg.Cmd_Lock);
        script.verifyDone();
        // The mode of each dialog in the order shown: false for the existing password, true for
        // the new one.
        EXPECT_EQ(script.modes(), (std::vector<bool>{false, true}));
    }
    boxes.verifyDone();
    // The list started with the older text form; setting a password stores a hash.
    EXPECT_EQ(ListLockOf(field(), Key()), ListLock::Hashed);
    EXPECT_TRUE(locksWith(QStringLiteral("hawk 2")));
    EXPECT_FALSE(locksWith(QStringLiteral("owl")));
    EXPECT_EQ(PasswordBytes(list(), 2), field());
    EXPECT_EQ(RefNames(list()), (QStringList{A, B}));
}

TEST_F(FrmCLientTest, ClosingTheNewPasswordDialogKeepsTheOldPassword)
{
    writeList(OlderList({A}, QStringLiteral("owl")));
    FrmCLient dlg;
    dlg.show();
    // The second dialog is filled in and then closed, so "x" must not become the password although
    // both boxes agree.
    ScriptedPasswords script(
        {{QStringLiteral("owl")}, {QStringLiteral("x"), QStringLiteral("x"), false}});
    click(dlg.Cmd_Lock);
    script.verifyDone();
    // Still "owl", now as a hash.
    EXPECT_EQ(ListLockOf(field(), Key()), ListLock::Hashed);
    EXPECT_TRUE(locksWith(QStringLiteral("owl")));
    EXPECT_FALSE(dlg.Txt_Pass->text().isEmpty());
}

// The hash of the code page text is rewritten as the current hash when the
// old password is entered right, as the text form is. A list locked so with
// "日本語" holds the hash of "???": a text with letters outside the code page
// never opens it, and "???" is what is rewritten.
TEST_F(FrmCLientTest, ClosingTheNewPasswordDialogRewritesACodePageHash)
{
    writeList(ListWithPasswordField({A}, CodePageHashField(QStringLiteral("日本語"))));
    EXPECT_FALSE(locksWith(QStringLiteral("中文字")));
    EXPECT_FALSE(locksWith(QStringLiteral("日本語")));
    ASSERT_TRUE(locksWith(QStringLiteral("???")));
    FrmCLient dlg;
    dlg.show();
    ScriptedPasswords script(
        {{QStringLiteral("???")}, {QStringLiteral("x"), QStringLiteral("x"), false}});
    click(dlg.Cmd_Lock);
    script.verifyDone();
    // The field is now in the current form, made from the text just accepted, so the same three
    // question marks still open it.
    EXPECT_FALSE(ListPasswordIsOlderForm(field(), Key()));
    EXPECT_TRUE(locksWith(QStringLiteral("???")));
    EXPECT_FALSE(locksWith(QStringLiteral("日本語")));
    EXPECT_FALSE(locksWith(QStringLiteral("中文字")));
    EXPECT_EQ(RefNames(list()), QStringList{A});
    EXPECT_FALSE(dlg.Txt_Pass->text().isEmpty());
}

// A stranger's text is a wrong password for an older list: said, and the
// list keeps its older password.
TEST_F(FrmCLientTest, AStrangersTextNeverRewritesAnOlderPassword)
{
    writeList(OlderList({A}, QStringLiteral("a?c")));
    const QByteArray before = list();
    FrmCLient dlg;
    dlg.show();
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("WRONG Password"), vbOK);
    // Put into the code page, 中 would become a question mark and give exactly the stored "a?c". It
    // still has to count as wrong, or the list would be rewritten for someone who does not know
    // the password.
    ScriptedPasswords script({PassStep{QStringLiteral("a中c")}});
    click(dlg.Cmd_Lock);
    script.verifyDone();
    EXPECT_EQ(list(), before);
}

TEST_F(FrmCLientTest, AnOpenListIsLockedAndOpenedAgain)
{
    writeList(OlderList({A}, QString()));
    FrmCLient dlg;
    dlg.show();
    {
        // The old password is asked for even when the list has none, and the empty answer is the
        // right one.
        ScriptedPasswords script({{QString()}, {QStringLiteral("owl"), QStringLiteral("owl")}});
        click(dlg.Cmd_Lock);
        script.verifyDone();
    }
    EXPECT_TRUE(locksWith(QStringLiteral("owl")));
    EXPECT_FALSE(dlg.Txt_Pass->text().isEmpty());
    {
        test::ScriptedMsgBox boxes;
        // Taking the password away has to be confirmed, and it leaves the open form below, not a
        // hash of an empty text.
        boxes.expect(QStringLiteral("No Password for Owners List"), vbYes);
        ScriptedPasswords script({{QStringLiteral("owl")}, {QString(), QString()}});
        click(dlg.Cmd_Lock);
        script.verifyDone();
    }
    EXPECT_EQ(ListLockOf(field(), Key()), ListLock::None);
    EXPECT_TRUE(dlg.Txt_Pass->text().isEmpty());
}

TEST_F(FrmCLientTest, AnOpenListIgnoresATextTypedEarlierForSomethingElse)
{
    writeList(OlderList({A}, QString()));
    {
        // The same dialog asked for something else first.
        ScriptedPasswords earlier({PassStep(QStringLiteral("Kv-Stat#7 2,ok!"))});
        // The answer is handed to this caller alone; if it were remembered, the checks below would
        // compare it with the open list and fail.
        EXPECT_FALSE(AskListPassword(nullptr, false).isEmpty());
    }
    // The guard lets the list open without a question ...
    int asked = 0;
    // Counts password dialogs and ignores other ones.
    SetModalHandler([&](QDialog &d) {
        if (qobject_cast<FrmCLPass *>(&d))
            ++asked;
    });
    EXPECT_TRUE(PassListPassword(nullptr));
    EXPECT_EQ(asked, 0);
    // ... and the change of password takes the empty answer as right.
    FrmCLient dlg;
    dlg.show();
    test::ScriptedMsgBox boxes; // no "WRONG Password"
    ScriptedPasswords script({{QString()}, {QStringLiteral("owl"), QStringLiteral("owl")}});
    click(dlg.Cmd_Lock);
    script.verifyDone();
    EXPECT_TRUE(locksWith(QStringLiteral("owl")));
}

TEST_F(FrmCLientTest, AFailedWriteIsReportedAndChangesNothing)
{
    writeList(OlderList({A, B, C}, QStringLiteral("owl")));
    const QByteArray before = list();
    State().ManagerName = B;
    FrmCLient dlg;
    dlg.show();
    // Blocked after the dialog has loaded the list, so the failure hits the storing and not the
    // reading.
    blockWrites();
    const QString failed = QStringLiteral("could not be stored");
    struct Step
    {
        const char *what;
        std::function<void()> act;
        int boxes; // questions answered Yes before the failure
    };
    // The steps share one dialog and run in this order. Each has to leave the dialog as it found
    // it, or the next would start from a wrong list.
    const Step steps[] = {
        {"add",
         [&] {
             click(dlg.Cmd_New);
             QTest::keyClicks(dlg.Txt_Client, D);
             click(dlg.Cmd_OK);
         },
         1},
        {"correct",
         [&] {
             dlg.Lst_Names->setCurrentRow(1);
             click(dlg.Cmd_COR);
             // Whatever the x does to the name is enough, as this step needs just a changed text
             // to store.
             QTest::keyClicks(dlg.Txt_Client, QStringLiteral("x"));
             click(dlg.Cmd_OK);
         },
         1},
        {"remove",
         [&] {
             dlg.Lst_Names->setCurrentRow(0);
             click(dlg.Cmd_Del);
         },
         1},
        {"copy", [&] { click(dlg.Cmd_Copy); }, 0},
        {"drag", [&] { dlg.MoveName(0, 2); }, 0},
        {"password",
         [&] {
             ScriptedPasswords script(
                 {{QStringLiteral("owl")}, {QStringLiteral("new"), QStringLiteral("new")}});
             click(dlg.Cmd_Lock);
         },
         0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        test::ScriptedMsgBox boxes;
        for (int i = 0; i < s.boxes; ++i)
            boxes.expect(QStringLiteral("??"), vbYes);
        boxes.expect(failed);
        s.act();
        boxes.verifyDone();
        // File, shown names and current manager are compared together: a step that changed the
        // widget or ManagerName before a failed write has to take it back.
        EXPECT_EQ(list(), before);
        EXPECT_EQ(shownNames(dlg), (QStringList{A, B, C}));
        EXPECT_EQ(State().ManagerName, B);
        EXPECT_TRUE(boxes.shown().back().prompt.contains(QStringLiteral("CLIENTS.VLT")));
    }
}

TEST_F(FrmCLientTest, TheButtonAsksForThePasswordBeforeTheList)
{
    writeList(OlderList({A, B}, QStringLiteral("owl")));
    std::vector<QString> shown;
    // The handler captures this by reference, so changing it later changes what is typed into the
    // next password dialog.
    QString answer = QStringLiteral("wrong");
    SetModalHandler([&](QDialog &d) {
        shown.push_back(d.objectName());
        if (auto *p = qobject_cast<FrmCLPass *>(&d)) {
            QTest::keyClicks(p->TxtPass, answer);
            QTest::mouseClick(p->CmdOK, Qt::LeftButton);
        }
    });
    ShowProjectManagers(nullptr);
    // After the wrong password the list dialog must not follow; with the right one it comes
    // second.
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("FrmCLPass")});
    shown.clear();
    answer = QStringLiteral("owl");
    ShowProjectManagers(nullptr);
    EXPECT_EQ(shown,
              (std::vector<QString>{QStringLiteral("FrmCLPass"), QStringLiteral("FrmCLient")}));
}

TEST_F(FrmCLientTest, DoubleClickOnAFrameTogglesTheCounter)
{
    writeList(OlderList({A}, QString()));
    FrmCLient dlg;
    dlg.show();
    EXPECT_FALSE(dlg.LblNoChars->isVisible());
    // The counter starts hidden. A double click on the frame shows it with the length of "A.
    // Alpha", and one on the dialog itself hides it again.
    QTest::mouseDClick(dlg.SSFrame1, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(dlg.LblNoChars->isVisible());
    EXPECT_EQ(dlg.LblNoChars->text(), QStringLiteral("< 8 > Characters"));
    QTest::mouseDClick(&dlg, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(dlg.LblNoChars->isVisible());
}

} // namespace
