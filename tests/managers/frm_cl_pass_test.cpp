/*
 * Drives the password dialog FrmCLPass with simulated keys and clicks in its two modes: built with
 * false it asks for the existing password in one box, with true for a new one in two. Text goes
 * into TxtPass, CmdOK accepts or refuses it, and takePassword then hands it out a single time,
 * while okPressed tells an accepted empty answer from a closed dialog. Message boxes are answered
 * from a ScriptedMsgBox that has to exist before the click that raises them. The last case goes
 * through AskListPassword, with ScriptedPasswords filling in the dialogs.
 */
#include "main/managers/forms/frm_cl_pass.h"
#include "main/state/program_state.h"
#include "tests/managers/manager_fixture.h"
#include "tests/managers/password_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mgrtest;

namespace {

using FrmCLPassTest = ManagerTest;

TEST_F(FrmCLPassTest, ExistingModeShowsOneBoxAndThePanel)
{
    FrmCLPass dlg(false);
    // Qt counts a child widget as visible only while its window is shown, so the isVisible checks
    // need this call first.
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("PROJECT MANAGER's Name"));
    EXPECT_EQ(dlg.Label1->text(), QStringLiteral("Give Existing Password (OK if none) :"));
    EXPECT_TRUE(dlg.SSPanel1->isVisible());
    EXPECT_FALSE(dlg.TxtPassOK->isVisible());
    EXPECT_FALSE(dlg.LblOK->isVisible());
    EXPECT_EQ(dlg.CmdOK->text(), QStringLiteral("Ο.Κ."));
    EXPECT_EQ(dlg.TxtPass->echoMode(), QLineEdit::Password);
}

TEST_F(FrmCLPassTest, NewModeAsksTwice)
{
    FrmCLPass dlg(true);
    dlg.show();
    EXPECT_EQ(dlg.Label1->text(), QStringLiteral("New Password :"));
    EXPECT_FALSE(dlg.SSPanel1->isVisible());
    EXPECT_TRUE(dlg.TxtPassOK->isVisible());
    EXPECT_EQ(dlg.LblOK->text(), QStringLiteral("Repeat New Password :"));
}

TEST_F(FrmCLPassTest, OkGivesTheTextAsTypedAndEmptiesTheBox)
{
    struct Case
    {
        const char *what;
        QString typed;
        bool pressOk;
        QString result;
    };
    // The blanks around "owl" come back untouched: the dialog does not trim, that is left to the
    // password check.
    const Case cases[] = {
        {"typed, OK", QStringLiteral(" owl "), true, QStringLiteral(" owl ")},
        {"empty, OK", QString(), true, QString()},
        {"typed, closed", QStringLiteral("owl"), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrmCLPass dlg(false);
        dlg.show();
        QTest::keyClicks(dlg.TxtPass, c.typed);
        if (c.pressOk)
            QTest::mouseClick(dlg.CmdOK, Qt::LeftButton);
        else
            dlg.close();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.okPressed(), c.pressOk);
        EXPECT_TRUE(dlg.TxtPass->text().isEmpty()); // nothing left in the masked box
        EXPECT_EQ(dlg.takePassword(), c.result);
        EXPECT_TRUE(dlg.takePassword().isEmpty()); // handed over once
    }
}

TEST_F(FrmCLPassTest, TakesTwentyCharactersAndNoMore)
{
    FrmCLPass dlg(false);
    dlg.show();
    // Ten letters, ten digits and an X make 21 characters; the X is dropped, as the password field
    // of a list holds 20.
    QTest::keyClicks(dlg.TxtPass, QStringLiteral("abcdefghij0123456789X"));
    EXPECT_EQ(dlg.TxtPass->text(), QStringLiteral("abcdefghij0123456789"));
}

TEST_F(FrmCLPassTest, EnterMovesOn)
{
    FrmCLPass dlg(true);
    dlg.show();
    // hasFocus() is true only inside the active window, so the focus check needs this.
    Activate(&dlg);
    dlg.TxtPass->setFocus();
    QTest::keyClick(dlg.TxtPass, Qt::Key_Return);
    EXPECT_TRUE(dlg.TxtPassOK->hasFocus());
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(FrmCLPassTest, TwoDifferentNewPasswordsConflict)
{
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("... Passwords Conflict ..."));
    FrmCLPass dlg(true);
    dlg.show();
    QTest::keyClicks(dlg.TxtPass, QStringLiteral("abc"));
    QTest::keyClicks(dlg.TxtPassOK, QStringLiteral("abc ")); // compared exactly
    QTest::mouseClick(dlg.CmdOK, Qt::LeftButton);
    boxes.verifyDone();
    EXPECT_TRUE(dlg.isVisible());
    // Just the repeat box is emptied after a conflict, so typing "abc" there once more is enough
    // to pass.
    EXPECT_TRUE(dlg.TxtPassOK->text().isEmpty());
    EXPECT_EQ(dlg.TxtPass->text(), QStringLiteral("abc"));
    QTest::keyClicks(dlg.TxtPassOK, QStringLiteral("abc"));
    QTest::mouseClick(dlg.CmdOK, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.takePassword(), QStringLiteral("abc"));
    EXPECT_EQ(boxes.first().title, QStringLiteral("  ! !   ATTENTION   ! ! "));
    EXPECT_EQ(boxes.first().style, vbOKOnly | vbCritical);
}

TEST_F(FrmCLPassTest, AnEmptyNewPasswordNeedsAYes)
{
    test::ScriptedMsgBox boxes;
    // One answer for each click on OK: No keeps the dialog open, Yes lets the empty password
    // through.
    boxes.expect(QStringLiteral("... No Password for Owners List ..."), vbNo)
        .expect(QStringLiteral("... Are you sure ?? ..."), vbYes);
    FrmCLPass dlg(true);
    dlg.show();
    QTest::mouseClick(dlg.CmdOK, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(State().DialogAnswer.isEmpty());
    QTest::mouseClick(dlg.CmdOK, Qt::LeftButton);
    boxes.verifyDone();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.okPressed());
    EXPECT_TRUE(dlg.takePassword().isEmpty());
    EXPECT_EQ(boxes.first().style, vbYesNo | vbCritical | vbDefaultButton2);
}

TEST_F(FrmCLPassTest, AskListPasswordTellsOkFromClose)
{
    // Both steps type "owl" and differ in the last flag, OK or close. The closed one has to give
    // back nothing, and ok is what tells it from an accepted empty password.
    ScriptedPasswords script(
        {{QStringLiteral("owl"), {}, true}, {QStringLiteral("owl"), {}, false}});
    bool ok = false;
    EXPECT_EQ(AskListPassword(nullptr, false, &ok), QStringLiteral("owl"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(AskListPassword(nullptr, false, &ok).isEmpty());
    EXPECT_FALSE(ok);
    script.verifyDone();
}

} // namespace
