/*
 * Drives the results form over a small calculated study and compares what its boxes show with what
 * it leaves in the program state, the chamber file and the power store. The fixture writes the
 * defaults, chambers, packaging gains and results first, because Form_Load reads them; a case that
 * needs a unit writes the units file before that call too. Later edits, keys, unit clicks and
 * closes go through the widgets, so the form's own signal and event handling is what runs. Unit
 * flags, hooks, message box answers and the program-ending flag are shared by the whole process,
 * so a case sets them before it acts on the form.
 */
#include "main/calc/load_units.h"
#include "main/results/frm_reslt.h"
#include "main/results/results_totals.h"
#include "main/state/hooks.h"
#include "main/window/startup.h"
#include "platform/modal.h"
#include "platform/sound.h"
#include "tests/results/results_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace kv;
using namespace kv::resultstest;

namespace {

// Two chambers, so that a case can tell the chamber the form works on from one it must leave
// alone. Inside this unnamed namespace the class name hides the function ResultsForm() that
// form_load_recovery_test.cpp calls.
class ResultsForm : public ResultsTest
{
protected:
    // The base set-up has to come first, since the writes below go to its folder. Default items 10
    // and 4 become 10 % and 20 hours: the second is an entry of the hours list, not a number of
    // hours. Only chamber 1 gets a packaging gain, 1200.
    void SetUp() override
    {
        ResultsTest::SetUp();
        // Closing the form can set this flag for the whole process; a flag left from an earlier
        // case would make the checks on ProgramEnding() meaningless.
        ResetProgramEnding();
        WriteDefaultsItems(QStringLiteral("10"), QStringLiteral("4"));
        ChamberRecord c1 = CalculatedChamber(1);
        ChamberRecord c2 = CalculatedChamber(2);
        WriteChambers({c1, c2});
        WritePackagingGains({1200, 0});
        WriteResults(2);
    }
    void TearDown() override
    {
        ResetProgramEnding();
        ResultsTest::TearDown();
    }
    // Takes the raw bytes, quotes and line end included, because the spelling and the quoting
    // decide how the form reads the unit. Call it before Form_Load.
    void unitFile(const QByteArray &contents)
    {
        folder.writeFile(QStringLiteral("EXTRAS.DEF"), contents);
    }
};

TEST_F(ResultsForm, LoadOpensOnTheFirstChamberAndStoresItsSettings)
{
    unitFile("\"Watts\"\r\n");
    // Starts on the other chamber, so that finding 1 after the load proves the load itself moved
    // there.
    State().CurrentChamber = 2;
    FrmReslt form;
    form.Form_Load();
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(form.Txt100->text(), QStringLiteral("COLD STORES OF THE COOPERATIVE"));
    EXPECT_EQ(State().ProjectTitle, QStringLiteral("COLD STORES OF THE COOPERATIVE"));
    EXPECT_EQ(form.Lbl_TOTR->text(), QStringLiteral("2"));

    // Read back from the file, not from the form: loading alone already stores the settings. With
    // 10 % and 20 hours the load is 1.1 * 73200 / 20 = 4026 kcal/h. The factor is a float widened
    // to double; a plain double 1.1 differs by about two parts in a hundred million, which
    // EXPECT_DOUBLE_EQ would reject.
    const ChamberRecord r = ReadChamber(1);
    EXPECT_EQ(r.Percentage, 10);
    EXPECT_EQ(r.CompressorTime, 20);
    // The hourly load counts the packaging.
    EXPECT_DOUBLE_EQ(r.HourlyLoad, static_cast<double>(1.1f) * 73200 / 20);
    EXPECT_EQ(form.Txt104->text(), QStringLiteral("[Watts]"));
    // The power store holds watts while the chamber record holds kcal/h, so the same 4026 appears
    // here as 4682.18.
    EXPECT_NEAR(StoredPowerWatts(1), 4682.18, 1e-9);
    EXPECT_EQ(State().UnitWatts, kTrue);
}

TEST_F(ResultsForm, LoadTakesTheUnitOfTheUnitsFile)
{
    const struct
    {
        const char *contents; // nullptr: no file
        LoadUnit unit;
        const char *caption;
    } cases[] = {
        {"\"Kcal/h\"\r\n", LoadUnit::KcalH, "[Kcal/h]"},
        {"\"Btu/h\"\r\n", LoadUnit::BtuH, "[Btu/h]"},
        {"\"kw\"\r\n", LoadUnit::Watts, "[Watts]"}, // another spelling counts as other
        {nullptr, LoadUnit::Kw, "[KW]"},
    };
    for (const auto &c : cases) {
        // The file of the case before must go, or the case without a file would still read "kw"
        // and show watts. Neighbouring cases expect different units, so flags left unchanged by a
        // load would fail too.
        QFile::remove(folder.file(QStringLiteral("EXTRAS.DEF")));
        if (c.contents)
            unitFile(c.contents);
        FrmReslt form;
        form.Form_Load();
        EXPECT_EQ(DisplayUnit(CurrentUnitFlags()), c.unit) << c.caption;
        EXPECT_EQ(form.Txt104->text(), QString::fromUtf8(c.caption));
    }
}

TEST_F(ResultsForm, EditingPercentageAndHoursRecomputesAndMarksTheStudy)
{
    unitFile("\"Watts\"\r\n");
    FrmReslt form;
    form.Form_Load();
    // The load is done, so a mark found from here on comes from the edits.
    State().DataChanged = kFalse;

    // setText signals a change just as typing does, so the recalculation runs without a key press.
    // 40000 is over the limit and is cut to 32500 both in the box and in the record.
    form.Txt101->setText(QStringLiteral("40000"));
    EXPECT_EQ(form.Txt101->text(), QStringLiteral("32500"));
    EXPECT_EQ(ReadChamber(1).Percentage, 32500);
    EXPECT_EQ(State().DataChanged, kTrue);

    // A half goes to the even neighbour: 12.5 is stored as 12 and 13.5 as 14. Rounding halves up
    // would give 13 for the first.
    form.Txt101->setText(QStringLiteral("12.5"));
    EXPECT_EQ(ReadChamber(1).Percentage, 12);
    form.Txt101->setText(QStringLiteral("13.5"));
    EXPECT_EQ(ReadChamber(1).Percentage, 14);

    // Btu/h with 12 hours: the rounded factor on screen, kcal/h in the record.
    form.Txt101->setText(QStringLiteral("10"));
    // This sets the flags alone; the boxes follow only with the recalculation that the hours list
    // starts below.
    SetUnitFlags(LoadUnit::BtuH);
    form.Cmb102->setCurrentIndex(12);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test has to send
    // it. Entry 12 stands for 12 hours, as entry 4 stood for 20: the list counts down from 24.
    emit form.Cmb102->activated(12);
    const double total = 73200;
    // 1.1 * 73200 / 12 is 6710 kcal/h, and the screen shows it times 4, 26840. The record keeps
    // 6710, so the rounding of the factor never reaches the file.
    EXPECT_EQ(form.Txt103->text(),
              FormatNumberGrouped(static_cast<double>(1.1f) * total * 4 / 12, 2, 2));
    EXPECT_EQ(form.Txt104->text(), QStringLiteral("[Btu/h]"));
    EXPECT_DOUBLE_EQ(ReadChamber(1).HourlyLoad, static_cast<double>(1.1f) * total / 12);
    EXPECT_EQ(ReadChamber(1).CompressorTime, 12);
}

TEST_F(ResultsForm, FillingTheFormDoesNotRecompute)
{
    unitFile("\"Watts\"\r\n");
    FrmReslt form;
    form.Form_Load();
    State().DataChanged = kFalse;
    // Moves to chamber 2 by hand, whose hours the load left at 0. Filling the boxes changes their
    // contents as an edit would; if that counted as an edit, the study would be marked and hours
    // would be stored in the record.
    State().ChamberRec = ReadChamber(2);
    State().CurrentChamber = 2;
    CalcChamberTotals(form);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_EQ(ReadChamber(2).CompressorTime, 0);
}

TEST_F(ResultsForm, PercentageBoxTakesOnlyNumbers)
{
    FrmReslt form;
    form.show();
    form.Txt101->clear();
    form.Txt101->setFocus();
    // Keys are filtered one at a time: the letters are dropped, while digits, the point and the
    // minus pass wherever they stand. The result "12.5-" is therefore accepted as text though it
    // is no number.
    QTest::keyClicks(form.Txt101, QStringLiteral("1a2.5-x"));
    EXPECT_EQ(form.Txt101->text(), QStringLiteral("12.5-"));
}

TEST_F(ResultsForm, HotKeysStartTheirCommands)
{
    QStringList ran;
    // The name is captured by value, since the parameter is gone when the hook runs; the list is
    // captured by reference, so that all hooks write into the same one.
    auto hook = [&ran](const char *name) { return [&ran, name] { ran << QLatin1String(name); }; };
    AppHooks().FirstChamberResults = hook("first");
    AppHooks().PrevChamberResults = hook("prev");
    AppHooks().NextChamberResults = hook("next");
    AppHooks().LastChamberResults = hook("last");
    AppHooks().GoToChamberResults = hook("goto");
    AppHooks().BackToData = hook("back");
    AppHooks().SelectMachinery = hook("machinery");
    AppHooks().ExitApplication = hook("exit");
    FrmReslt form;
    form.show();
    // Home, B and M need Ctrl, as their bare presses show, while Page Up works with and without
    // it. The expected lists are compared whole, so a command run twice fails as well.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *expected; // "" = nothing runs
    } cases[] = {
        {Qt::Key_Home, Qt::ControlModifier, "first"},
        {Qt::Key_Home, Qt::NoModifier, ""},
        {Qt::Key_PageUp, Qt::NoModifier, "prev"},
        {Qt::Key_PageUp, Qt::ControlModifier, "prev"},
        {Qt::Key_PageDown, Qt::ShiftModifier, "next"},
        {Qt::Key_End, Qt::ControlModifier, "last"},
        {Qt::Key_F5, Qt::AltModifier, "goto"},
        {Qt::Key_B, Qt::ControlModifier, "back"},
        {Qt::Key_M, Qt::ControlModifier, "machinery"},
        {Qt::Key_M, Qt::NoModifier, ""},
        {Qt::Key_X, Qt::ControlModifier, "exit"},
        {Qt::Key_P, Qt::ControlModifier, ""}, // printing is not installed
    };
    for (const auto &c : cases) {
        ran.clear();
        // The key goes to the percentage box; the form sees it first.
        QTest::keyClick(form.Txt101, c.key, c.mods);
        const QStringList want =
            *c.expected ? QStringList{QLatin1String(c.expected)} : QStringList{};
        EXPECT_EQ(ran, want) << c.expected << int(c.key);
    }
    // Entries whose command is missing are disabled.
    FrmReslt other;
    // This form is neither loaded nor shown, so its entries are already enabled or disabled by
    // construction. Hooks therefore have to be installed before a form is made.
    EXPECT_TRUE(other.PresentR_First->isEnabled());
    EXPECT_FALSE(other.FilesPrint_Prn->isEnabled());
    EXPECT_FALSE(other.CmdStat->isEnabled());
    EXPECT_FALSE(other.Cmd_Sums->isEnabled());
}

TEST_F(ResultsForm, F1ShowsTheHotKeys)
{
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("< Ctrl+S > -----------> Save File As ..."));
    FrmReslt form;
    form.show();
    QTest::keyClick(&form, Qt::Key_F1);
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.first().title, QStringLiteral(" ... H O T K E Y S ..."));
    // Sixteen line breaks fix the length of the list, so a hot key added to the text needs a new
    // count here.
    EXPECT_EQ(boxes.first().prompt.count(QLatin1Char('\n')), 16);
    EXPECT_FALSE(boxes.first().prompt.contains(QLatin1String("Ctrl+M")));
}

TEST_F(ResultsForm, UnitMenuFocusesItsButton)
{
    FrmReslt form;
    form.Form_Load();
    form.show();
    // QApplication::focusWidget() gives a widget only while a window of the program is active, so
    // the form is activated before the focus is checked.
    QApplication::setActiveWindow(&form);
    form.PresentR_KC->trigger();
    EXPECT_EQ(State().UnitKcalH, kTrue);
    EXPECT_EQ(QApplication::focusWidget(), form.Command12);
    form.PresentR_KW->trigger();
    EXPECT_EQ(State().UnitKw, kTrue);
    EXPECT_EQ(QApplication::focusWidget(), form.Command10);
}

// What the screen shows once the event loop runs again after a unit click:
// the new unit, with nothing handled while the boxes still held the old one.
TEST_F(ResultsForm, UnitButtonsAndMenusShowTheNewUnitAtOnce)
{
    unitFile("\"Watts\"\r\n");
    // The click sound as the program has it: loaded and switched on.
    folder.seed({QStringLiteral("echo.wav")});
    OpenAlertSound();
    State().SoundsOn = kTrue;
    FrmReslt form;
    form.resize(1100, 700);
    form.Form_Load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const ChamberRecord rec = ReadChamber(1);
    const double hourly = rec.HourlyLoad;

    // The order matters: no case asks for the unit already shown, starting from the watts of the
    // units file. A click that did nothing would leave the old numbers and fail.
    const struct
    {
        QPushButton *button; // clicked with the mouse, or
        QAction *menu;       // the menu entry triggered
        LoadUnit unit;
    } cases[] = {
        {form.Command12, nullptr, LoadUnit::KcalH},  {form.Command10, nullptr, LoadUnit::Kw},
        {form.Command13, nullptr, LoadUnit::RT},     {form.Command14, nullptr, LoadUnit::BtuH},
        {form.Command11, nullptr, LoadUnit::Watts},  {nullptr, form.PresentR_KC, LoadUnit::KcalH},
        {nullptr, form.PresentR_BT, LoadUnit::BtuH}, {nullptr, form.PresentR_KW, LoadUnit::Kw},
        {nullptr, form.PresentR_RT, LoadUnit::RT},   {nullptr, form.PresentR_W, LoadUnit::Watts},
    };
    for (const auto &c : cases) {
        const QString what = c.button ? c.button->text() : c.menu->text();
        SCOPED_TRACE(what.toStdString());
        auto shown = [&form] {
            return (form.Txt91->text() + u'|' + form.Txt103->text()).toStdString();
        };
        const std::string want = (FormatNumberGrouped(ToUnitExact(rec.WallHeatGain, c.unit), 2, 2) +
                                  u'|' + FormatNumberGrouped(ToUnitExact(hourly, c.unit), 2, 2))
                                     .toStdString();
        // The first event handled after the click sees the boxes as painted next.
        std::string seenByNextEvent;
        // Queued before the click, so it fires as soon as events are handled again. If the click's
        // handling, its sound included, let events run before the boxes were refilled, this would
        // record the old numbers.
        QTimer::singleShot(0, &form, [&] { seenByNextEvent = shown(); });
        if (c.button)
            QTest::mouseClick(c.button, Qt::LeftButton);
        else
            c.menu->trigger();
        EXPECT_EQ(shown(), want);
        EXPECT_EQ(DisplayUnit(CurrentUnitFlags()), c.unit);
        // Runs the event loop, which lets the queued check fire and the pending repaint reach the
        // screen before the pixels are taken.
        QTest::qWait(30);
        EXPECT_EQ(seenByNextEvent, want);

        // And the screen shows them: the box as painted equals the box drawn afresh.
        const QRect inner = QRect(QPoint(0, 0), form.Txt91->size()).adjusted(3, 3, -3, -3);
        const QPoint at = form.Txt91->mapTo(&form, inner.topLeft());
        const QImage painted =
            form.windowHandle()
                ->screen()
                ->grabWindow(form.winId(), at.x(), at.y(), inner.width(), inner.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        // grab() renders the box anew, whereas grabWindow above copies what is on the screen. Both
        // are brought to one pixel format because images of different formats do not compare
        // equal.
        const QImage fresh =
            form.Txt91->grab(inner).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(painted, fresh);
    }
    CloseAlertSound();
}

TEST_F(ResultsForm, ClosingByTheProgramAsksNothing)
{
    // With unsaved data a user's close would ask; UnloadingResults tells the form that the program
    // is closing it, so the question, the end of the program and the removal of the working files
    // are all left out.
    State().DataChanged = kTrue;
    FrmReslt *form = new FrmReslt;
    form->show();
    State().UnloadingResults = kTrue;
    form->close();
    EXPECT_FALSE(ProgramEnding());
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("DATARES.TMP"))));
    delete form;
}

TEST_F(ResultsForm, ClosingAnUnchangedStudyEndsTheProgram)
{
    FrmReslt form;
    form.show();
    form.close();
    EXPECT_TRUE(ProgramEnding());
    // Nothing is unsaved, so the close removes the chamber working file without asking.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("DATARES.TMP"))));
}

// A unit file that is there but cannot be taken is said as the form opens,
// naming it, never taken for a folder with no unit set.
TEST_F(ResultsForm, AUnitFileThatCannotBeTakenIsTold)
{
    // The closing quote is missing, which makes the file damaged instead of merely naming another
    // unit.
    folder.writeFile(QStringLiteral("EXTRAS.DEF"), "\"Btu/h\r\n");
    test::ScriptedMsgBox boxes;
    boxes.expect(folder.file(QStringLiteral("EXTRAS.DEF")) + QStringLiteral(" is damaged"));
    FrmReslt form;
    form.Form_Load();
    boxes.verifyDone();
}

// The close asks the one question before a study is left: a new chamber
// typed on the data form and not stored yet counts as unsaved data there
// too, also before any chamber is stored.
TEST_F(ResultsForm, ClosingAsksTheOneQuestionBeforeAStudyIsLeft)
{
    State().DataChanged = kTrue;
    // With no chamber file and the hook answering true, the typed chamber is the unsaved data this
    // case is about.
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("DATARES.TMP"))));
    const auto before = AppHooks().NoteTypedNewChamber;
    AppHooks().NoteTypedNewChamber = [] { return true; };
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Data has NOT BEEN SAVED"), vbNo);
    FrmReslt form;
    form.show();
    form.close();
    // Put back before the checks, because a failing ASSERT leaves the test at once and would carry
    // the hook into later cases.
    AppHooks().NoteTypedNewChamber = before;
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The low four bits of a message box style hold its set of buttons; the mask drops the icon
    // and default-button bits.
    EXPECT_EQ(boxes.first().style & 0xF, vbYesNo) << "the program quits: no Cancel";
    EXPECT_TRUE(ProgramEnding());
}

TEST_F(ResultsForm, ClosingAfterAFailedSaveKeepsTheStudy)
{
    State().DataChanged = kTrue;
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Data has NOT BEEN SAVED"), vbYes)
        .expect(QStringLiteral("DATA WILL NOT BE SAVED"));
    // The save-as dialog is cancelled, so the save does not complete.
    SetModalHandler([](QDialog &d) { d.reject(); });
    FrmReslt form;
    form.show();
    form.close();
    SetModalHandler({});
    boxes.verifyDone();
    EXPECT_TRUE(ProgramEnding());
    // The working files stay, so the next start offers the study again.
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("DATARES.TMP"))));
}

} // namespace
