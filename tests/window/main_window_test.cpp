/*
 * Drives a main window through its command and sound buttons, closing, child forms, toolbars and
 * clock, and checks the effect on the widgets, the shared state and the working files. Each test
 * begins with reset state and a new window, and the shared hook table is emptied afterwards. The
 * data and results toolbars carry twin sound buttons and clock labels, which have to agree. Tests
 * that depend on real visibility show the window first, because Qt reports a child of a hidden
 * window as not visible.
 */
#include "tests/support/form_fixture.h"

#include "main/dataform/frm_data.h"
#include "main/window/mdi_form1.h"

#include "common/program_folder.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using namespace formtest;

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the window is built, so that its constructor meets fresh state
        // and not what the last test left.
        ResetAll();
        window = std::make_unique<MDIForm1>();
    }
    void TearDown() override
    {
        window.reset();
        // The hook table outlives the window, so entries left in it would enable buttons in the
        // next test.
        AppHooks() = Hooks{};
    }
    // Declared before the window and therefore destroyed after it: the folder is still there while
    // the window goes.
    test::TestProgramFolder folder;
    std::unique_ptr<MDIForm1> window;
};

using HookMember = std::function<void()> Hooks::*;

TEST_F(MainWindowTest, CommandButtonsRunTheirHooksAndWaitForThem)
{
    MDIForm1 &w = *window;
    // Each button is paired with a pointer to its member of the hook table, so one loop can fill,
    // run and empty them all. Both exit buttons share one hook.
    const std::pair<QToolButton *, HookMember> buttons[] = {
        {w.Cmd_New, &Hooks::NewProject},
        {w.Cmd_PrintD, &Hooks::PrintChamberData},
        {w.Cmd_FirstD, &Hooks::FirstChamberData},
        {w.Cmd_PrevD, &Hooks::PrevChamberData},
        {w.Cmd_NextD, &Hooks::NextChamberData},
        {w.Cmd_LastD, &Hooks::LastChamberData},
        {w.Cmd_GoToD, &Hooks::GoToChamberData},
        {w.Cmd_Del, &Hooks::DeleteChamberCommand},
        {w.Cmd_Calc, &Hooks::CalculateAllChambers},
        {w.Cmd_ExitD, &Hooks::ExitApplication},
        {w.Cmd_Back, &Hooks::BackToData},
        {w.Cmd_PrintR, &Hooks::PrintChamberResults},
        {w.Cmd_FirstR, &Hooks::FirstChamberResults},
        {w.Cmd_PrevR, &Hooks::PrevChamberResults},
        {w.Cmd_NextR, &Hooks::NextChamberResults},
        {w.Cmd_LastR, &Hooks::LastChamberResults},
        {w.Cmd_GoToR, &Hooks::GoToChamberResults},
        {w.Cmd_Mach, &Hooks::SelectMachinery},
        {w.Cmd_ExitR, &Hooks::ExitApplication},
    };
    // Filling or emptying a hook is a plain assignment that tells the window nothing; this call
    // brings the buttons in line with the table.
    w.refreshCommandButtons();
    for (const auto &[b, hook] : buttons)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " without its command";

    QStringList ran;
    for (const auto &[b, hook] : buttons) {
        const QString name = b->objectName();
        // The name is captured by value because it ends with this round, while the list is shared
        // by all of them.
        AppHooks().*hook = [&ran, name] { ran << name; };
        w.refreshCommandButtons();
        // Clicking a disabled button does nothing in Qt, so this is settled before the click is
        // judged.
        ASSERT_TRUE(b->isEnabled()) << name.toStdString();
        ran.clear();
        b->click();
        EXPECT_EQ(ran, QStringList{name});
        // With one hook filled at a time, a button wired to the wrong one cannot log its name.
        AppHooks().*hook = nullptr;
    }
    // Last chamber disables itself until the chamber name gets the focus.
    AppHooks().LastChamberData = [] {};
    w.refreshCommandButtons();
    w.Cmd_LastD->click();
    EXPECT_FALSE(w.Cmd_LastD->isEnabled());
    // Saving needs no command: it is always there.
    EXPECT_TRUE(w.Cmd_SaveAsD->isEnabled());
    EXPECT_TRUE(w.Cmd_SaveAsR->isEnabled());
}

TEST_F(MainWindowTest, SoundButtonsShowTheStateOnBothToolbars)
{
    MDIForm1 &w = *window;
    struct Step
    {
        QToolButton *MDIForm1::*clicked;
        int16_t soundsAfter;
    };
    // A button shows the present state and a click on it turns that over: "On" clicked while
    // sounds are on gives kFalse. Rows two and five click the button that is not shown, which
    // click() permits, and the state must stay as it is.
    const Step steps[] = {
        {&MDIForm1::CmdSounds_On, kFalse},
        {&MDIForm1::CmdSounds_On, kFalse}, // "On" while off: nothing
        {&MDIForm1::Cmd_Sounds_On, kFalse},
        {&MDIForm1::Cmd_Sounds_Off, kTrue},
        {&MDIForm1::CmdSounds_Off, kTrue}, // "Off" while on: nothing
        {&MDIForm1::Cmd_Sounds_On, kFalse},
        {&MDIForm1::CmdSounds_Off, kTrue},
    };
    State().SoundsOn = kTrue;
    // The state was written directly, so the buttons have to be told before the first click.
    w.showSoundState();
    for (const Step &s : steps) {
        (w.*s.clicked)->click();
        const bool on = s.soundsAfter == kTrue;
        EXPECT_EQ(State().SoundsOn, s.soundsAfter);
        // The window is not shown in this test, so isVisible() would be false for every button;
        // isButtonShown gives the answer apart from that.
        EXPECT_EQ(w.isButtonShown(w.CmdSounds_On), on);
        EXPECT_EQ(w.isButtonShown(w.Cmd_Sounds_On), on);
        EXPECT_EQ(w.isButtonShown(w.CmdSounds_Off), !on);
        EXPECT_EQ(w.isButtonShown(w.Cmd_Sounds_Off), !on);
    }
}

TEST_F(MainWindowTest, ClosingDeletesWorkingFilesOnlyOfAStudySavedOrGivenUp)
{
    struct Case
    {
        const char *what;
        int16_t changed;
        int answer; // to the unsaved-data question; 0 = no question
        bool closes;
    };
    // In the last row the question is answered Yes, but the save-as dialog is then rejected.
    // Nothing was saved, so the window must stay open and both working files must remain.
    const Case cases[] = {
        {"nothing changed", kFalse, 0, true},
        {"changes given up", kTrue, vbNo, true},
        {"cancelled", kTrue, vbCancel, false},
        {"save not completed", kTrue, vbYes, false},
    };
    for (const Case &c : cases) {
        ResetAll();
        // In the first round the window from SetUp still exists and is destroyed once this one is
        // built; later rounds start with none.
        window = std::make_unique<MDIForm1>();
        ChamberRecord r;
        r.SpaceNumber = 1;
        EXPECT_TRUE(WriteChamber(1, r));
        EXPECT_TRUE(AirTempsWorkFile().write(1, AirTempsRecord{}));
        // Set after the reset, which would otherwise wipe it out.
        State().DataChanged = c.changed;
        // The save-as dialog, when one comes, is cancelled.
        SetModalHandler([](QDialog &d) { d.reject(); });
        test::ScriptedMsgBox box;
        if (c.answer)
            box.expect(QStringLiteral("NOT BEEN SAVED"), c.answer);
        box.answerAll(vbOK);
        window->show();
        // close() returns false when the window refuses the close event, as after Cancel.
        EXPECT_EQ(window->close(), c.closes) << c.what;
        EXPECT_EQ(QFile::exists(ProgramFile(kChamberFileName)), !c.closes) << c.what;
        EXPECT_EQ(QFile::exists(ProgramFile(kAirTempsFileName)), !c.closes) << c.what;
        if (c.closes) {
            EXPECT_EQ(State().DataChanged, kFalse) << c.what;
        }
        // Whatever the outcome, the answer and the abort flag must be cleared, or a cancelled
        // close would influence what is asked or run next.
        EXPECT_TRUE(State().DialogAnswer.isEmpty()) << c.what;
        EXPECT_EQ(Common().AbortFlag, 0) << c.what;
        SetModalHandler({});
        window.reset();
    }
}

TEST_F(MainWindowTest, ChildFormsShareTheCentralArea)
{
    auto *data = new FrmData;
    auto *other = new QWidget;
    other->setObjectName(QStringLiteral("FrmReslt"));
    window->showChild(data);
    EXPECT_EQ(window->currentChild(), data);
    // Showing another form must leave the first one alive, since it is shown again below.
    window->showChild(other);
    EXPECT_EQ(window->currentChild(), other);
    window->showChild(data);
    EXPECT_EQ(window->currentChild(), data);
    // Removing a form that is not the current one leaves the current one in place. The removed
    // widget is the caller's again and is deleted here.
    window->removeChild(other);
    delete other;
    EXPECT_EQ(window->currentChild(), data);
}

TEST_F(MainWindowTest, DataToolbarGoesToTheBottomAndBack)
{
    window->setDataToolbarAtBottom(true);
    EXPECT_EQ(window->toolBarArea(window->findChild<QToolBar *>(QStringLiteral("Toolbar1"))),
              Qt::BottomToolBarArea);
    EXPECT_EQ(State().ToolbarAtBottom, kTrue);
    window->setDataToolbarAtBottom(false);
    EXPECT_EQ(window->toolBarArea(window->findChild<QToolBar *>(QStringLiteral("Toolbar1"))),
              Qt::TopToolBarArea);
    EXPECT_EQ(State().ToolbarAtBottom, kFalse);
}

// The toolbar shown in each mode: one at a time, or none under a results
// dialog; from any toolbar to any other.
TEST_F(MainWindowTest, ShowsOneToolbarAtATime)
{
    window->show();
    QToolBar *data = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QToolBar *results = window->findChild<QToolBar *>(QStringLiteral("Toolbar2"));
    ASSERT_TRUE(data && results);
    const WhichToolbar all[] = {WhichToolbar::Data, WhichToolbar::Results, WhichToolbar::None};
    // All nine pairs are tried, including a mode followed by itself, which must not hide its own
    // toolbar.
    for (WhichToolbar from : all)
        for (WhichToolbar to : all) {
            window->showToolbar(from);
            window->showToolbar(to);
            const int f = static_cast<int>(from), t = static_cast<int>(to);
            EXPECT_EQ(data->isVisible(), to == WhichToolbar::Data) << f << " -> " << t;
            EXPECT_EQ(results->isVisible(), to == WhichToolbar::Results) << f << " -> " << t;
        }
}

TEST_F(MainWindowTest, ResultsToolbarGoesToTheBottomAndBackShownAsItWas)
{
    window->show();
    QToolBar *results = window->findChild<QToolBar *>(QStringLiteral("Toolbar2"));
    QToolBar *data = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_TRUE(data && results);
    window->showToolbar(WhichToolbar::Results);
    // Given a known value so that the check below can tell that moving the results toolbar leaves
    // it alone, whereas moving the data toolbar sets it.
    State().ToolbarAtBottom = kFalse;
    window->setResultsToolbarAtBottom(true);
    EXPECT_EQ(window->toolBarArea(results), Qt::BottomToolBarArea);
    EXPECT_EQ(window->toolBarArea(data), Qt::TopToolBarArea);
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(State().ToolbarAtBottom, kFalse) << "the results form keeps the setting";
    window->setResultsToolbarAtBottom(false);
    EXPECT_EQ(window->toolBarArea(results), Qt::TopToolBarArea);
    EXPECT_TRUE(results->isVisible());
}

TEST_F(MainWindowTest, ToolbarHeightsAreThoseOfTheToolbarsShownOrNot)
{
    window->show();
    window->showToolbar(WhichToolbar::Data);
    QToolBar *data = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QToolBar *results = window->findChild<QToolBar *>(QStringLiteral("Toolbar2"));
    ASSERT_TRUE(data && results);
    EXPECT_GT(window->toolbarHeight(WhichToolbar::Data), 0);
    EXPECT_EQ(window->toolbarHeight(WhichToolbar::Data), data->height());
    // The results toolbar is hidden at this point, yet its own height is expected and not 0.
    EXPECT_EQ(window->toolbarHeight(WhichToolbar::Results), results->height());
    EXPECT_EQ(window->toolbarHeight(WhichToolbar::None), 0);
}

TEST_F(MainWindowTest, ClockShowsTheTimeOnBothToolbars)
{
    window->Timer1_Timer();
    EXPECT_FALSE(window->LblWatch_D->text().isEmpty());
    // One tick must write both labels, so the texts match even though neither toolbar is on the
    // screen.
    EXPECT_EQ(window->LblWatch_D->text(), window->LblWatch_R->text());
}

// The clock shows whole seconds: it ticks once as each second turns, and not
// at all while no clock is on the screen, so that an idle program sleeps.
TEST_F(MainWindowTest, ClockTicksEachSecondOnlyWhileAClockIsShown)
{
    QTimer *timer = window->Timer1;
    // A tick is set for the next turn of the second: at 250 ms past, about 750 ms remain. The
    // interval may not be 0, which would fire at once, and 10 ms of slack is allowed above a full
    // second.
    const auto ticksAtTheNextSecond = [timer] {
        return timer->isActive() && timer->isSingleShot() && timer->interval() > 0 &&
               timer->interval() <= 1000 + 10;
    };
    window->Timer1_Timer();
    EXPECT_FALSE(timer->isActive()) << "the window is not shown";

    // Wide enough for the clock: a narrow window keeps it in the toolbar's
    // extension, hidden, where it does not tick either.
    window->resize(1600, 700);
    window->show();
    window->showToolbar(WhichToolbar::Data);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->LblWatch_D->isVisible());
    EXPECT_TRUE(ticksAtTheNextSecond()) << "the data toolbar's clock";

    window->showToolbar(WhichToolbar::None);
    // The timer may still be running for the clock just hidden. A tick that finds no clock on the
    // screen must leave it stopped, so one is made by hand.
    window->Timer1_Timer();
    EXPECT_FALSE(timer->isActive()) << "no toolbar shown";
    window->showToolbar(WhichToolbar::Results);
    // No tick is made by hand here: showing a clock has to start the timer by itself, or the time
    // would stand still.
    EXPECT_TRUE(ticksAtTheNextSecond()) << "the results toolbar's clock, shown again";

    window->showMinimized();
    window->Timer1_Timer();
    EXPECT_FALSE(timer->isActive()) << "minimized";
    window->showNormal();
    // Restoring the window must start the timer again in the same way, without a call from the
    // test.
    EXPECT_TRUE(ticksAtTheNextSecond()) << "restored";
}

} // namespace
} // namespace kv
