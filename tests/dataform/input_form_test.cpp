/*
 * Drives a shown data form with simulated keys and clicks, then checks its texts, focus, caption
 * frames, message boxes, stored chambers and the program state. The fixture clears the global
 * state and hooks, builds and installs a new form and waits until its window is active, because
 * keys and focus mean nothing before that. Checks run when a box is left, so a test scripts the
 * messages it expects before it presses the key that leaves the box, and looks at the focus once
 * the event loop has run. State(), Common() and AppHooks() are shared with the form, which lets a
 * test set a situation directly and read the outcome back.
 */
#include "common/common_state.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/data_form_menus.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/launcher.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "tests/support/test_folder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Readable failures.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kv {
namespace {

// Several passes, because handling one event can post another, such as a focus change asked for by
// a check. A test that looked at the form after a single pass could see a state halfway.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Names the widget that has the focus in a form that compares well in a test. The parent is taken
// only when it is a combo box and the widget's own name does not start with "Txt", so the edit
// part of Cmb43 is reported as "Cmb43".
QString FocusName()
{
    QWidget *w = QApplication::focusWidget();
    // An editable list's line edit stands for the list.
    if (w && !w->objectName().startsWith(QLatin1String("Txt")) &&
        qobject_cast<QComboBox *>(w->parentWidget()))
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

// Gives a test its own folder, settings file and form. The helpers focus() and key() end with
// Settle(), so the form is at rest when they return; type() settles after the focus moves but not
// after the keys, which QTest delivers directly.
class InputForm : public ::testing::Test
{
protected:
    // The order matters: state, hooks and settings file are put in place before the form is built,
    // so that nothing of an earlier test reaches it. A fatal failure in here keeps the test body
    // from running, while TearDown() still runs.
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        // Has to come before the form is built and installed. Later tests find CheckMissingData,
        // FillCatalogueLists and others already set without setting them, so clearing the hooks
        // afterwards would lose them.
        AppHooks() = Hooks{};
        // Settings that a test writes, such as the manual viewer, land in its own folder and go
        // with it.
        SetSettingsFile(folder.file("settings.ini"));
        // A box no script answers fails the test instead of waiting for a user.
        SetModalHandler([](QDialog &d) { d.reject(); });
        // A modal window runs an event loop of its own and holds up the test that opened it. The
        // timer still fires inside that loop, so every 200 ms it can record a failure and close
        // the window, and the run goes on.
        watchdog.setInterval(200);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "unexpected modal window " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        watchdog.start();
        form = std::make_unique<FrmData>();
        InstallDataFormInput(*form);
        form->resize(1200, 760);
        form->show();
        QApplication::setActiveWindow(form.get());
        // QApplication::focusWidget() is null while no window of the program is active, so every
        // focus check below depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // A known starting point: the first focus() or type() of a test then always leaves Txt11.
        focus(form->Txt11);
    }
    // Tests install hooks, probes and modal handlers that capture their local variables by
    // reference. Those variables are gone once the test body ends, so everything global is dropped
    // here before another test could call it.
    void TearDown() override
    {
        form.reset();
        AppHooks() = Hooks{};
        SetDataFormActionProbe({});
        SetModalHandler({});
        SetLaunchRecorder(false);
        SetSettingsFile(QString());
    }

    // Moves the focus as the Tab key would. The box left before runs its check during this call,
    // so a message it raises must already be scripted, and a refused value may take the focus
    // back.
    void focus(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        Settle();
    }
    // Types into a box as the user does, from an empty box.
    void type(QLineEdit *box, const QString &keys)
    {
        // Cleared before the focus moves, so this box is already empty when the checks of the box
        // left before run. A test that needs the old text at the moment of focusing must not use
        // type().
        box->clear();
        focus(box);
        QTest::keyClicks(box, keys);
    }
    // The key is sent to the widget named, whether or not it has the focus. To act as a user
    // would, pass the widget that has it.
    void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w, k, mods);
        Settle();
    }
    // Makes chamber 1 count as stored without writing a record, with 26 empty strings as its
    // remembered values. Tests then fill the positions they need: 2 for Txt11, 5 for Cmb21, 14 for
    // Txt52 and 21 for Txt61.
    void storedChamberSnapshot()
    {
        State().ChamberCount = 1;
        State().CurrentChamber = 1;
        State().OriginalFieldValues = QStringList(26, QString());
    }

    // Declared before the form, so it is destroyed after it, and the files the form works on
    // outlast it.
    test::TestProgramFolder folder;
    QTimer watchdog;
    std::unique_ptr<FrmData> form;
};

// A key that a box does not take is dropped without a message and the rest goes on. The minus
// passes in the temperature boxes but not in humidity or height, whole-number boxes drop the
// decimal sign, and the length limit counts the sign too: "9.5" in the two-character Txt81 ends as
// "9.".
TEST_F(InputForm, KeyFiltersAndLengths)
{
    const struct
    {
        const char *box;
        const char *keys;
        // The decimal sign in force while the keys are typed; the other one is dropped, so "3.5"
        // becomes "35" when the sign is a comma.
        char decimal;
        const char *shown;
    } cases[] = {
        {"Txt21", "a-1.5x", '.', "-1.5"},
        {"Txt22", "-60.5%", '.', "60.5"},
        {"Txt31", "3,5", ',', "3,5"},
        {"Txt31", "3.5", ',', "35"},
        {"Txt33", "-4", '.', "4"},
        {"Txt51", "1.5", '.', "15"},
        {"Txt52", "1,500.5", '.', "1500.5"},
        {"Txt61", "2.500", '.', "2500"},
        {"Txt62", "-18.5", '.', "-18"}, // three characters at most
        {"Txt71", "-25.5", '.', "-25.5"},
        {"Txt54", "123", '.', "12"},
        {"Txt81", "9.5", '.', "9."},
        {"Txt11", "Apples & Pears, 1.5 deg", '.', "Apples & Pears, 1.5 deg"},
        {"Txt100", "Depot 1.5, Volos", '.', "Depot 15, Volos"},
        {"Txt100", "Depot 1,5", ',', "Depot 15"},
    };
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbOK); // leaving the boxes checks them on the way
    for (const auto &c : cases) {
        // Set before typing, since the filter goes by the sign in Common(). Each case sets it
        // again, so a comma from one row does not carry over to the next.
        Common().DecimalSign = c.decimal;
        auto *box = form->findChild<QLineEdit *>(c.box);
        ASSERT_TRUE(box) << c.box;
        type(box, QString::fromUtf8(c.keys));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.box << " typing " << c.keys;
    }
}

// The limits, 48 characters for the name and 78 for the title, hold for typed keys. Text set by
// code passes them by, as the 77 characters put in here and the "12.5" in a two-character box
// show.
TEST_F(InputForm, LongTextsStopAtTheirLimit)
{
    type(form->Txt11, QString(60, 'n'));
    EXPECT_EQ(form->Txt11->text().length(), 48);
    form->Txt100->setText(QString(77, 't'));
    focus(form->Txt100);
    // A line edit reached with Tab selects its whole text, so the first key would replace all 77
    // characters. This drops the selection and puts the cursor at the end.
    form->Txt100->end(false);
    QTest::keyClicks(form->Txt100, "uv"); // the 79th character is refused
    EXPECT_EQ(form->Txt100->text(), QString(77, 't') + "u");
    key(form->Txt100, Qt::Key_Backspace); // Backspace always passes
    EXPECT_EQ(form->Txt100->text(), QString(77, 't'));
    // Code may show a longer text than the user may type.
    form->Txt54->setText("12.5");
    EXPECT_EQ(form->Txt54->text(), "12.5");
}

// The list's edit part has a number filter as well: from "12a-.5" the letter and the minus go and
// the decimal point stays, leaving "12.5".
TEST_F(InputForm, EditableWallThicknessIsFiltered)
{
    ASSERT_TRUE(form->Cmb43->isEditable());
    form->Cmb43->setEditText(QString());
    focus(form->Cmb43);
    QTest::keyClicks(form->Cmb43, "12a-.5");
    EXPECT_EQ(form->Cmb43->currentText(), "12.5");
}

// Enter runs the box's check and moves on only if the value passes. 25 hours is over the limit of
// 24, so the focus stays; 24 is the limit itself and passes. Both the main Enter key and the one
// on the number pad count.
TEST_F(InputForm, EnterMovesOnOrChecksFirst)
{
    type(form->Txt11, "Apples");
    key(form->Txt11, Qt::Key_Return);
    EXPECT_EQ(FocusName(), "Txt21");

    {
        test::ScriptedMsgBox boxes;
        boxes.expect("!! Peoples Presence in Chamber, MUST NOT EXCEED 24 Hours !!");
        type(form->Txt54, "25");
        key(form->Txt54, Qt::Key_Return);
        boxes.verifyDone();
        EXPECT_EQ(FocusName(), "Txt54");
        EXPECT_EQ(form->Txt54->text(), "25"); // the value typed stays
        // The missing-data check sets this flag to -1 when it finds a gap; a refused entry leaves
        // it at 0.
        EXPECT_EQ(Common().AbortFlag, 0);
    }
    {
        test::ScriptedMsgBox boxes; // no message now
        // The box takes two characters and still holds "25", so without the selection the new
        // digits would be refused.
        form->Txt54->selectAll();
        QTest::keyClicks(form->Txt54, "24");
        key(form->Txt54, Qt::Key_Enter);
        boxes.verifyDone();
        // The order of the form is not that of the names: Txt52 follows Txt54.
        EXPECT_EQ(FocusName(), "Txt52");
    }
    {
        test::ScriptedMsgBox boxes;
        type(form->Txt100, "Depot");
        key(form->Txt100, Qt::Key_Return); // ignored by the title box
        EXPECT_EQ(FocusName(), "Txt100");
        EXPECT_EQ(form->Txt100->text(), "Depot");
    }
}

TEST_F(InputForm, LeavingAWrongValueKeepsTheFocus)
{
    test::ScriptedMsgBox boxes;
    boxes.expect("!! Chamber Lights Operating Time, MUST NOT EXCEED 24 Hours !!");
    type(form->Txt55, "30");
    // Tab runs the same kind of check as Enter. The focus is back in the box only after the event
    // loop has run, which key() sees to.
    key(form->Txt55, Qt::Key_Tab);
    boxes.verifyDone();
    EXPECT_EQ(FocusName(), "Txt55");
    // The frame of its caption is back with the focus; the next box has none.
    EXPECT_NE(form->Lbl15->frameStyle(), int(QFrame::NoFrame));
    EXPECT_EQ(form->Lbl16->frameStyle(), int(QFrame::NoFrame));
}

TEST_F(InputForm, TwoWrongBoxesDoNotBounceTheFocus)
{
    // The ambient below the chamber and an empty humidity: leaving the
    // ambient reports it once, the humidity box is not "left" meanwhile.
    form->Txt71->setText("10");
    test::ScriptedMsgBox boxes;
    boxes.expect("!! This temperature must be GREATER that that of the Chamber !!");
    type(form->Txt21, "5");
    key(form->Txt21, Qt::Key_Tab);
    // More passes of the event loop, so that a late second message or another jump of the focus
    // would come up before the checks below.
    Settle();
    boxes.verifyDone();
    EXPECT_EQ(FocusName(), "Txt21");
}

TEST_F(InputForm, CaptionFramedWhileInTheBox)
{
    focus(form->Txt31);
    EXPECT_NE(form->Lbl5->frameStyle(), int(QFrame::NoFrame));
    key(form->Txt31, Qt::Key_Tab);
    EXPECT_EQ(form->Lbl5->frameStyle(), int(QFrame::NoFrame));
    EXPECT_NE(form->Lbl6->frameStyle(), int(QFrame::NoFrame));
    // The ambient's caption goes as well.
    form->Txt71->setText("0");
    // 30 lies above the chamber's 0, so the check passes and the focus really leaves. A refused
    // value would bring both the focus and the frame back to this box.
    type(form->Txt21, "30");
    key(form->Txt21, Qt::Key_Tab);
    EXPECT_EQ(form->Lbl2->frameStyle(), int(QFrame::NoFrame));
}

// Both ends of the range belong to it: -40 and 15 are taken, -41 and 16 are refused. A refused
// temperature is wiped from the box, unlike the hours boxes, which keep what was typed.
TEST_F(InputForm, ChamberTemperatureRange)
{
    // An ambient well above every value tried here, so that the comparison of ambient and chamber
    // adds no message of its own.
    form->Txt21->setText("35");
    const struct
    {
        const char *typed;
        bool refused;
    } cases[] = {{"16", true}, {"-41", true}, {"15", false}, {"-40", false}};
    for (const auto &c : cases) {
        test::ScriptedMsgBox boxes;
        if (c.refused)
            boxes.expect("... Permissible Chambers Temperatures : -40 °C έως +15 °C");
        form->CboTin->setCurrentIndex(form->CboTin->count() - 1); // 40 °C, no air message
        Settle();
        type(form->Txt71, c.typed);
        key(form->Txt71, Qt::Key_Tab);
        boxes.verifyDone();
        if (c.refused) {
            EXPECT_EQ(boxes.shown().at(0).style, 16) << c.typed;
            EXPECT_EQ(boxes.shown().at(0).title, "...!! ATTENTION !!...");
            EXPECT_TRUE(form->Txt71->text().isEmpty()) << c.typed;
            EXPECT_EQ(FocusName(), "Txt71") << c.typed;
        } else {
            EXPECT_EQ(form->Txt71->text(), c.typed);
            EXPECT_EQ(FocusName(), "Txt81") << c.typed;
        }
    }
}

// The entering air may not be colder than the chamber. The list holds whole degrees, so a chamber
// at 10.4 lifts the air from 8 to 11 and not to the nearest 10, which would still be too cold. Air
// that is equal or warmer stays as it is.
TEST_F(InputForm, EnteringAirIsRaisedToTheChamber)
{
    form->Txt21->setText("35");
    const struct
    {
        const char *chamber;
        // The entering air chosen before the chamber temperature is typed, in whole degrees as the
        // list shows it.
        int airBefore;
        const char *message; // nullptr: none
        const char *airAfter;
    } cases[] = {
        {"10", 8, "BE EQUALIZED with the one of the Chamber", "10"},
        {"10.4", 8, "BE ALMOST EQUAL to the one of the Chamber", "11"},
        {"10.7", 8, "BE ALMOST EQUAL to the one of the Chamber", "11"},
        {"10", 10, nullptr, "10"},
        {"-20", 25, nullptr, "25"},
    };
    for (const auto &c : cases) {
        // Emptied first, so that choosing the new air temperature is not measured against the
        // chamber of the case before.
        form->Txt71->clear();
        form->CboTin->setCurrentIndex(form->CboTin->findText(QString::number(c.airBefore)));
        Settle();
        test::ScriptedMsgBox boxes;
        if (c.message)
            boxes.expect(c.message);
        type(form->Txt71, c.chamber);
        key(form->Txt71, Qt::Key_Tab);
        boxes.verifyDone();
        EXPECT_EQ(form->CboTin->currentText(), c.airAfter) << c.chamber;
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u) << c.chamber;
            EXPECT_EQ(boxes.first().style, 48);
            // The prompt's lines are parted by carriage returns (code 13), so splitting there
            // counts them: four.
            EXPECT_EQ(boxes.first().prompt.split(QChar(13)).size(), 4);
        }
    }
}

// The area follows each change of width or depth: 2.5 x 3.3 gives 8.25, and an empty side counts
// as 0. It shows at most three decimals here, 1.2345 going up to 1.235.
TEST_F(InputForm, FloorArea)
{
    type(form->Txt31, "2.5");
    type(form->Txt32, "3.3");
    EXPECT_EQ(form->TxtArea->text(), "8.25");
    form->Txt32->clear();
    EXPECT_EQ(form->TxtArea->text(), "0");
    // The event lock silences the change tracking, but the area must still be worked out while a
    // chamber is loaded.
    State().EventLock = kTrue; // also while code fills the form
    form->Txt31->setText("1.2345");
    form->Txt32->setText("1");
    EXPECT_EQ(form->TxtArea->text(), "1.235");
}

// The text is rewritten when the box is left: thousands are grouped, a single digit gets a leading
// zero, and 0 leaves the box empty.
TEST_F(InputForm, LoadingIsShownGrouped)
{
    const struct
    {
        const char *typed;
        const char *shown;
    } cases[] = {{"1500", "1,500"}, {"5", "05"}, {"0", ""}, {"", ""}};
    for (const auto &c : cases) {
        type(form->Txt61, c.typed);
        key(form->Txt61, Qt::Key_Tab);
        EXPECT_EQ(form->Txt61->text(), c.shown) << c.typed;
    }
}

// Humidity and title belong to the whole study, so leaving either box writes its value into every
// stored chamber. The 150 that fails its check is written too, which is why the 65 typed next has
// to reach both records as well.
TEST_F(InputForm, StudyWideValuesReachEveryChamber)
{
    ChamberRecord a;
    a.RecordNumber = a.SpaceNumber = 1;
    ChamberRecord b = a;
    b.RecordNumber = b.SpaceNumber = 2;
    ASSERT_TRUE(WriteChamber(1, a));
    ASSERT_TRUE(WriteChamber(2, b));
    test::ScriptedMsgBox boxes;
    boxes.expect("Relative Humidity CANNOT BE BIGGER THAN 100");
    type(form->Txt22, "150");
    key(form->Txt22, Qt::Key_Tab); // written even though the check failed
    type(form->Txt22, "65");
    key(form->Txt22, Qt::Key_Tab);
    // The outer blanks are cut off before the title is kept and written.
    type(form->Txt100, "  Depot Volos ");
    key(form->Txt100, Qt::Key_Tab);
    boxes.verifyDone();
    EXPECT_EQ(State().ProjectTitle, "Depot Volos");
    // The test sets no count itself; it has to match the two records written above.
    EXPECT_EQ(State().ChamberCount, 2);
    for (int n : {1, 2}) {
        const ChamberRecord rec = ReadChamber(n);
        EXPECT_EQ(rec.OutAirRH, 65.0f) << n;
        EXPECT_EQ(rec.Thema, "Depot Volos") << n;
        // The rewrite touches the shared values only, and each record keeps its own number.
        EXPECT_EQ(rec.SpaceNumber, n);
    }
}

// Differs from the 150 of the test before: that is too high but still a number and gets written,
// while 400 digits overflow any floating-point type. Nothing may be written then, so the record
// keeps its 65.
TEST_F(InputForm, AHumidityTooLargeToReadIsWrittenIntoNoChamber)
{
    ChamberRecord a;
    a.RecordNumber = a.SpaceNumber = 1;
    a.OutAirRH = 65;
    ASSERT_TRUE(WriteChamber(1, a));
    test::ScriptedMsgBox boxes;
    boxes.expect("Relative Humidity CANNOT BE BIGGER THAN 100");
    focus(form->Txt22);
    // insert() puts the text in without key events, so the filter for typed keys does not see it.
    form->Txt22->insert(QString(400, QLatin1Char('9')));
    key(form->Txt22, Qt::Key_Tab);
    boxes.verifyDone();
    EXPECT_EQ(ReadChamber(1).OutAirRH, 65.0f);
}

// Limits are inclusive: a width of 1000 is taken while a depth of 1000.5 is refused. A refused
// value stays in its box with the focus on it, and one message is shown, not one per check.
TEST_F(InputForm, ValuesNoChamberCanHaveAreRefusedWhenTheBoxIsLeft)
{
    // About 1e47: too large for a float, whose range ends near 3.4e38, yet still within a double.
    // It tests the step between the two, where digits400 overflows both.
    const QString digits47(47, QLatin1Char('9'));
    const QString digits400(400, QLatin1Char('9')); // beyond any number a box reads
    const struct
    {
        const char *box;
        QString typed;
        const char *message; // nullptr: taken
    } cases[] = {
        {"Txt31", digits47, "!! < Mean Width, in [m] > CANNOT be MORE than 1000 !!"},
        {"Txt31", digits400, "!! < Mean Width, in [m] > CANNOT be MORE than 1000 !!"},
        {"Txt31", "1000", nullptr},
        {"Txt32", "1000.5", "!! < Mean Depth, in [m] > CANNOT be MORE than 1000 !!"},
        {"Txt33", "101", "!! < Mean Height, in [m] > CANNOT be MORE than 100 !!"},
        {"Txt21", "61", "!! < Maximum Ambient Temperature, [°C] > CANNOT be MORE than 60 !!"},
        {"Txt21", "-41", "!! < Maximum Ambient Temperature, [°C] > CANNOT be LESS than -40 !!"},
        {"Cmb43", "501", "!! < Wall Thickness, [cm] > CANNOT be MORE than 500 !!"},
        {"Cmb44", "100155", "!! < Insulation Thickness, [mm] > CANNOT be MORE than 1000 !!"},
        {"Cmb44", "1000", nullptr},
        {"Txt51", "1001", "!! < Number of People in Cold Room > CANNOT be MORE than 1000 !!"},
        {"Txt52", "10000001",
         "!! < Power of Lights , in [Watts] > CANNOT be MORE than 10,000,000 !!"},
        {"Txt53", digits400,
         "!! < Appliances Power, in [Watts] > CANNOT be MORE than 10,000,000 !!"},
        {"Txt55", digits400,
         "!! < Lights Operation Time (Daily), [Hours] > CANNOT be MORE than 24 !!"},
        {"Txt61", "100000001",
         "!! < Mean Daily Product Loading, in [Kg] > CANNOT be MORE than 100,000,000 !!"},
        {"Txt62", "-61", "!! < Product Entering Temperature, in [°C] > CANNOT be LESS than -60 !!"},
        {"Txt62", "-60", nullptr},
        {"Txt81", digits400,
         "!! < Time to Cool Down the Product, in [h] > CANNOT be MORE than 24 !!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed.left(12).toStdString());
        auto *w = form->findChild<QWidget *>(QLatin1String(c.box));
        ASSERT_NE(w, nullptr);
        auto *combo = qobject_cast<QComboBox *>(w);
        // A list takes its text through its inner line edit, so from here on a list and a plain
        // box are handled alike.
        QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(w);
        ASSERT_NE(edit, nullptr);
        test::ScriptedMsgBox boxes;
        if (c.message)
            boxes.expect(QString::fromUtf8(c.message));
        focus(w);
        edit->selectAll();
        edit->insert(c.typed); // pasted: some boxes take no more than two keys
        key(edit, Qt::Key_Tab);
        boxes.verifyDone();
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            // Scripts elsewhere in these tests name only a part of a message; here the whole
            // prompt counts, with the field's words and the limit.
            EXPECT_EQ(boxes.first().prompt, QString::fromUtf8(c.message));
            EXPECT_EQ(FocusName(), QLatin1String(c.box)); // to be mended
            EXPECT_EQ(edit->text(), c.typed);
        } else {
            EXPECT_NE(FocusName(), QLatin1String(c.box));
        }
        // A refused text left in place would raise its message again as soon as the next case
        // moves the focus away.
        edit->clear();
    }
    // A chamber temperature too large to read is outside its range as well.
    test::ScriptedMsgBox boxes;
    boxes.expect("... Permissible Chambers Temperatures : -40 °C έως +15 °C");
    focus(form->Txt71);
    form->Txt71->insert(digits400);
    key(form->Txt71, Qt::Key_Tab);
    boxes.verifyDone();
    // The chamber temperature is wiped when refused, while the boxes in the table above keep their
    // text.
    EXPECT_TRUE(form->Txt71->text().isEmpty());
}

// Records store names in a code page that has Greek but neither Japanese characters nor the letter
// ü. The message lists the characters that do not fit, parted by blanks, and until the name is
// changed the box keeps it and no record is touched.
TEST_F(InputForm, NamesTheRecordsCannotHoldAreRefusedWhenEntered)
{
    ChamberRecord a;
    a.RecordNumber = a.SpaceNumber = 1;
    a.Thema = QStringLiteral("DEPOT");
    ASSERT_TRUE(WriteChamber(1, a));
    const struct
    {
        QLineEdit *box;
        const char *words;
        const char *next; // where the focus goes once the name fits
    } cases[] = {{form->Txt11, "< Chamber's Name >", "Command1"}, // the button beside it
                 {form->Txt100, "< SUBJECT - TITLE OF CURRENT PROJECT >", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words);
        {
            test::ScriptedMsgBox boxes;
            boxes.expect(QLatin1String(c.words) + QStringLiteral(" CANNOT be Stored as typed"));
            // Pasted: the test's key clicks carry ASCII only.
            c.box->clear();
            focus(c.box);
            c.box->insert(QStringLiteral("山田 太郎 Müller"));
            key(c.box, Qt::Key_Tab);
            boxes.verifyDone();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.first().prompt.contains(QStringLiteral("< 山 田 太 郎 ü >")))
                << boxes.first().prompt.toStdString();
            EXPECT_EQ(boxes.first().title, "!!  ATTENTION  !!");
            EXPECT_EQ(FocusName(), c.box->objectName());
            EXPECT_EQ(c.box->text(), QStringLiteral("山田 太郎 Müller")); // kept to be mended
            EXPECT_EQ(ReadChamber(1).Thema, "DEPOT");                     // nothing written
        }
        test::ScriptedMsgBox quiet; // Greek letters are in the code page
        // The refused name is still in the box, so it is selected for the new one to replace it.
        c.box->selectAll();
        c.box->insert(QStringLiteral("ΨΥΓΕΙΟ Muller"));
        key(c.box, Qt::Key_Tab);
        quiet.verifyDone();
        if (c.next) {
            EXPECT_EQ(FocusName(), QLatin1String(c.next));
        }
    }
    // The second case put this here: the title is written into the stored chamber once it passes.
    EXPECT_EQ(ReadChamber(1).Thema, "ΨΥΓΕΙΟ Muller");
}

// With no chamber stored, leaving the ambient box copies its value to the mean temperature. Once a
// chamber exists the mean stays at 33 although the ambient becomes 36.
TEST_F(InputForm, AmbientSetsTheMeanOnlyBeforeTheFirstChamber)
{
    // A chamber temperature below both ambients and a valid humidity keep the checks quiet as the
    // focus passes through these boxes.
    form->Txt71->setText("0");
    form->Txt22->setText("60");
    type(form->Txt21, "33");
    key(form->Txt21, Qt::Key_Tab);
    EXPECT_EQ(form->TxtMean->text(), "33");
    ASSERT_TRUE(WriteChamber(1, ChamberRecord{}));
    focus(form->Txt21);
    // type() would empty the box before the focus arrives, and the value remembered on focus would
    // no longer be 33. Selecting the text and typing over it keeps that value intact.
    form->Txt21->selectAll();
    QTest::keyClicks(form->Txt21, "36");
    key(form->Txt21, Qt::Key_Tab);
    EXPECT_EQ(form->TxtMean->text(), "33");
    EXPECT_EQ(State().AmbientOnFocus, 33.0f); // the value when the box got the focus
}

TEST_F(InputForm, MissingDataRequestsInFormOrder)
{
    // Filled one field after another, the request moves on to the next.
    const struct
    {
        QLineEdit *FrmData::*box;
        const char *value;
        // The field the check reports once this box is filled, by the number in the box's name.
        // The title is the exception, reported as 1, and 0 means that nothing is missing.
        int missingAfter;
    } steps[] = {
        {&FrmData::Txt11, "Apples", 21}, {&FrmData::Txt21, "35", 22},
        {&FrmData::Txt22, "60", 31},     {&FrmData::Txt31, "10", 32},
        {&FrmData::Txt32, "8", 33},      {&FrmData::Txt33, "4", 61},
        {&FrmData::Txt61, "5000", 62},   {&FrmData::Txt62, "20", 71},
        {&FrmData::Txt71, "0", 81},      {&FrmData::Txt81, "24", 1},
        {&FrmData::Txt100, "Depot", 0},
    };
    // The test never sets these two hooks; they come with the form the fixture builds.
    ASSERT_TRUE(AppHooks().CheckMissingData);
    ASSERT_TRUE(AppHooks().MessagesMissingData);
    State().FieldId = 0;
    Common().AbortFlag = 0;
    AppHooks().CheckMissingData();
    EXPECT_EQ(State().FieldId, 11);
    for (const auto &s : steps) {
        (form.get()->*(s.box))->setText(s.value);
        // Cleared by hand, so that what is read after the call was set by this check and not left
        // over from the step before.
        State().FieldId = 0;
        Common().AbortFlag = 0;
        AppHooks().CheckMissingData();
        EXPECT_EQ(State().FieldId, s.missingAfter) << s.value;
        EXPECT_EQ(Common().AbortFlag, s.missingAfter ? -1 : 0) << s.value;
        if (s.missingAfter) {
            test::ScriptedMsgBox boxes;
            boxes.expect(MissingDataText(s.missingAfter));
            // Works from the field number the check has just left in State(), so nothing may reset
            // it between the two calls.
            AppHooks().MessagesMissingData();
            boxes.verifyDone();
        }
    }
}

// The two lists hold the same products in a different order. The shown list leads, and the hidden
// one is matched by trimmed text and not by position: "APPLES  " at 1 is found as "APPLES" at 0.
TEST_F(InputForm, MissingDataBringsTheProductListsTogether)
{
    // Filling a list and setting its index would otherwise run the choice of a product, with all
    // it changes on the form.
    State().SuppressProductClick = kTrue;
    form->Cmb61->addItems({"ROOM - LOW TEMPERATURE AC", "APPLES  "});
    form->Cmb61S->addItems({"APPLES", "ROOM - LOW TEMPERATURE AC"});
    form->Cmb61->setCurrentIndex(1);
    form->Cmb61S->setCurrentIndex(1);
    State().SuppressProductClick = kFalse;
    form->Cmb61->show();
    form->Cmb61S->hide();
    AppHooks().CheckMissingData();
    EXPECT_EQ(form->Cmb61S->currentIndex(), 0); // the same product, trimmed
    // The check moves the hidden list's index and still has to leave this flag off; otherwise the
    // user's next choice would be ignored.
    EXPECT_EQ(State().SuppressProductClick, kFalse);
    // The A-to-Z list shown: the by-category list follows it, and a
    // low-temperature room needs no loading or product temperature.
    form->Cmb61S->show();
    form->Cmb61->hide();
    State().SuppressProductClick = kTrue;
    form->Cmb61S->setCurrentIndex(1);
    State().SuppressProductClick = kFalse;
    // Txt61 and Txt62 are left out on purpose: the check must accept both as empty for this
    // product.
    for (QLineEdit *b : {form->Txt11, form->Txt21, form->Txt22, form->Txt31, form->Txt32,
                         form->Txt33, form->Txt71, form->Txt81, form->Txt100})
        b->setText("7");
    State().FieldId = 0;
    Common().AbortFlag = 0;
    AppHooks().CheckMissingData();
    EXPECT_EQ(form->Cmb61->currentIndex(), 0);
    EXPECT_EQ(State().FieldId, 0);
    EXPECT_EQ(Common().AbortFlag, 0);
}

// An edit sets DataChanged when the event lock is off, the current chamber is a stored one and the
// new text differs from the remembered value. The test clears the flag by hand between steps, so
// each step shows its own effect.
TEST_F(InputForm, ChangeTrackingAgainstTheSnapshot)
{
    storedChamberSnapshot();
    State().OriginalFieldValues[2] = "Apples";
    State().OriginalFieldValues[14] = "1500";
    State().OriginalFieldValues[5] = "8";
    // Stands for code that loads a chamber: texts set under the lock are not edits.
    State().EventLock = kTrue;
    form->Txt11->setText("Apples");
    form->Txt52->setText("1500");
    State().EventLock = kFalse;
    ASSERT_EQ(State().DataChanged, kFalse);

    focus(form->Txt11);
    form->Txt11->end(false);
    // Leaves "Apple", which differs from the remembered "Apples".
    key(form->Txt11, Qt::Key_Backspace);
    EXPECT_EQ(State().DataChanged, kTrue) << "a stored chamber edited";
    State().DataChanged = kFalse;
    QTest::keyClicks(form->Txt11, "s");
    EXPECT_EQ(State().DataChanged, kFalse) << "back to exactly the stored name";

    form->Txt52->setText("1,500");
    EXPECT_EQ(State().DataChanged, kFalse) << "separators do not count";
    form->Txt52->setText("1,600");
    EXPECT_EQ(State().DataChanged, kTrue);

    // The flag is only ever set here, never cleared.
    form->Txt52->setText("1500");
    EXPECT_EQ(State().DataChanged, kTrue);

    State().DataChanged = kFalse;
    State().EventLock = kTrue;
    form->Txt11->setText("Pears");
    form->Txt100->setText("Other");
    EXPECT_EQ(State().DataChanged, kFalse) << "code filling the form";
    State().EventLock = kFalse;
    // The title has no remembered value to compare with here, so every change made with the lock
    // off counts.
    form->Txt100->setText("Other 2");
    EXPECT_EQ(State().DataChanged, kTrue) << "any title change";

    State().DataChanged = kFalse;
    // Above the count of 1, so the chamber is not stored yet and there is nothing it could differ
    // from.
    State().CurrentChamber = 2; // a new chamber, not stored yet
    type(form->Txt11, "Plums");
    form->Txt100->setText("Other 3");
    EXPECT_EQ(State().DataChanged, kFalse) << "a chamber not stored";
}

// Leaving the box changes its text from "5" to "05" with the event lock off, so the tracking does
// see a change. It has to compare the numbers, not the texts, to find that they are equal.
TEST_F(InputForm, ReformattedLoadingIsNoEdit)
{
    storedChamberSnapshot();
    State().OriginalFieldValues[21] = "5";
    State().EventLock = kTrue;
    form->Txt61->setText("5");
    State().EventLock = kFalse;
    focus(form->Txt61);
    key(form->Txt61, Qt::Key_Tab);
    EXPECT_EQ(form->Txt61->text(), "05");
    EXPECT_EQ(State().DataChanged, kFalse);
}

// Lists are tracked like boxes: moving from "9", the remembered value at position 5, to "10" marks
// the study as changed, even when code sets the index, as long as the lock is off.
TEST_F(InputForm, FluctuationClickIsTracked)
{
    form->Cmb21->addItems({"8", "9", "10"});
    storedChamberSnapshot();
    State().OriginalFieldValues[5] = "9";
    State().EventLock = kTrue;
    form->Cmb21->setCurrentIndex(1);
    State().EventLock = kFalse;
    form->Cmb21->setCurrentIndex(2);
    EXPECT_EQ(State().DataChanged, kTrue);
}

// Every key of the keyboard table and every menu shortcut reaches its
// action once, from inside a text box that has keys of its own.
TEST_F(InputForm, HotKeysReachTheirActions)
{
    QStringList probed;
    QStringList hooks;
    // The probe hears an action's name before the action runs. Returning true ends it there, and
    // false lets it go on to its hook. That is why Ctrl+O shows no hook in the table although
    // ShowStudyBrowser is set.
    SetDataFormActionProbe([&probed](const QString &action) {
        probed << action;
        // The study services are not run here.
        return action == "SaveStudyAs" || action == "ShowRecentFiles" || action == "Arxeia_An" ||
               action == "Arxeia_Dm" || action == "Mnu_Files_RecentFiles";
    });
    Hooks &h = AppHooks();
    auto record = [&hooks](const char *name) { return [&hooks, name] { hooks << name; }; };
    h.PrintChamberData = record("PrintChamberData");
    h.CalculateAllChambers = record("CalculateAllChambers");
    h.ExitApplication = record("ExitApplication");
    h.PrevChamberData = record("PrevChamberData");
    h.NextChamberData = record("NextChamberData");
    h.FirstChamberData = record("FirstChamberData");
    h.LastChamberData = record("LastChamberData");
    h.GoToChamberData = record("GoToChamberData");
    h.NewProject = record("NewProject");
    h.DeleteChamberCommand = record("DeleteChamberCommand");
    h.ShowStudyBrowser = record("ShowStudyBrowser");
    // Entries whose hook was empty when the form was installed are disabled; this wakes them now
    // that their targets exist.
    RefreshDataFormEntries(*form);

    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // The name the probe hears, which may differ from the hook behind it: Ctrl+P is
        // "Printing_Data" and ends in PrintChamberData. Ctrl+C and Ctrl+Q are two actions with one
        // hook.
        const char *action;
        const char *hook; // nullptr: none
    } cases[] = {
        {Qt::Key_F12, Qt::ShiftModifier, "SaveStudyAs", nullptr},
        {Qt::Key_L, Qt::ControlModifier, "SetSelected", nullptr},
        {Qt::Key_D, Qt::ControlModifier, "RefreshActiveControlText", nullptr},
        {Qt::Key_P, Qt::ControlModifier, "Printing_Data", "PrintChamberData"},
        {Qt::Key_C, Qt::ControlModifier, "CalculateAllChambers", "CalculateAllChambers"},
        {Qt::Key_X, Qt::ControlModifier, "ExitApplication", "ExitApplication"},
        {Qt::Key_PageUp, Qt::NoModifier, "PrevChamberData", "PrevChamberData"},
        {Qt::Key_PageDown, Qt::ControlModifier, "NextChamberData", "NextChamberData"},
        {Qt::Key_PageDown, Qt::ShiftModifier, "NextChamberData", "NextChamberData"},
        {Qt::Key_Home, Qt::ControlModifier, "FirstChamberData", "FirstChamberData"},
        {Qt::Key_End, Qt::ControlModifier, "LastChamberData", "LastChamberData"},
        {Qt::Key_F5, Qt::NoModifier, "GoToChamberData", "GoToChamberData"},
        {Qt::Key_Escape, Qt::ShiftModifier, "ToggleFileButtons", nullptr},
        {Qt::Key_F2, Qt::AltModifier, "ShowRecentFiles", nullptr},
        {Qt::Key_F2, Qt::ShiftModifier, "ShowRecentFiles", nullptr},
        {Qt::Key_O, Qt::ControlModifier, "Arxeia_An", nullptr},
        {Qt::Key_S, Qt::ControlModifier, "Arxeia_Dm", nullptr},
        {Qt::Key_N, Qt::ControlModifier, "Arxeia_Nea", "NewProject"},
        {Qt::Key_F2, Qt::ControlModifier, "Mnu_Files_RecentFiles", nullptr},
        {Qt::Key_G, Qt::ControlModifier, "PresentData_GoTo", "GoToChamberData"},
        {Qt::Key_Delete, Qt::ShiftModifier, "PresentData_Del", "DeleteChamberCommand"},
        {Qt::Key_Q, Qt::ControlModifier, "Calcul_Spaces", "CalculateAllChambers"},
    };
    for (const auto &c : cases) {
        probed.clear();
        hooks.clear();
        form->Txt11->setText("Apples");
        focus(form->Txt11);
        // With everything selected, a Ctrl+X that reached the box would cut the name. The
        // unchanged text below shows that the form took the key first.
        form->Txt11->selectAll();
        key(form->Txt11, c.key, c.mods);
        // Exactly one entry: a key handled both as a menu shortcut and by the form's own key table
        // would be listed twice.
        EXPECT_EQ(probed, QStringList{c.action}) << c.action;
        EXPECT_EQ(hooks, c.hook ? QStringList{c.hook} : QStringList{}) << c.action;
        EXPECT_EQ(form->Txt11->text(), "Apples") << c.action << ": the box kept its text";
    }

    // Keys without a row reach the box.
    probed.clear();
    // Home alone has no row, while Ctrl+Home has. The cursor going from 3 to 0 shows that the box
    // itself handled the key.
    form->Txt11->setText("Apples");
    form->Txt11->setCursorPosition(3);
    key(form->Txt11, Qt::Key_Home);
    EXPECT_TRUE(probed.isEmpty());
    EXPECT_EQ(form->Txt11->cursorPosition(), 0);
}

// The help box gives the focus back to where it was. Ctrl+L selects as many characters as the
// trimmed text has, here two of the four in "12  ", and Ctrl+D drops the selection without
// touching the text.
TEST_F(InputForm, HotKeyHelpAndSelection)
{
    test::ScriptedMsgBox boxes;
    boxes.expect("  ... < Ctrl+Home > ---> First Chamber ...");
    form->Txt31->setText("12  ");
    focus(form->Txt31);
    // Arriving by Tab has selected the whole text; it is dropped so that the selection checked
    // later comes from Ctrl+L.
    form->Txt31->deselect();
    key(form->Txt31, Qt::Key_F1);
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown().at(0).style, 64);
    EXPECT_EQ(boxes.shown().at(0).title, " ... H O T K E Y S ...");
    EXPECT_EQ(FocusName(), "Txt31");
    key(form->Txt31, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(form->Txt31->selectionStart(), 0);
    EXPECT_EQ(form->Txt31->selectedText(), "12"); // the trimmed length from 0
    key(form->Txt31, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(form->Txt31->hasSelectedText());
    EXPECT_EQ(form->Txt31->text(), "12  ");
}

// Both buttons start hidden and follow the key together, whichever box has the focus.
TEST_F(InputForm, ShiftEscapeTogglesTheFileButtons)
{
    ASSERT_FALSE(FrmData::IsShown(form->CmdFF));
    focus(form->Txt21);
    key(form->Txt21, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(FrmData::IsShown(form->CmdFF));
    EXPECT_TRUE(FrmData::IsShown(form->CmdCopyFiles));
    key(form->Txt21, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(FrmData::IsShown(form->CmdFF));
    EXPECT_FALSE(FrmData::IsShown(form->CmdCopyFiles));
}

// Whether an entry can be used follows from its hook: with the hooks of these entries empty they
// are disabled, while saving and the manual work without one.
TEST_F(InputForm, EntriesWithoutTargetsAreDisabled)
{
    const auto action = [this](const char *name) { return form->findChild<QAction *>(name); };
    for (const char *name : {"Printing_Data", "Calcul_Spaces", "Arxeia_An", "PresentData_Del",
                             "mnuPUForm_PrintD", "mnuPUForm_Open"}) {
        ASSERT_TRUE(action(name)) << name;
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(action("Arxeia_Dm")->isEnabled());
    EXPECT_FALSE(form->CmdDefault->isEnabled());
    EXPECT_FALSE(form->CmdWallIns->isEnabled());
    EXPECT_TRUE(form->CmdManual->isEnabled());
    EXPECT_EQ(form->mnuPUForm->objectName(), "mnuPUForm");

    int printed = 0;
    AppHooks().PrintChamberData = [&printed] { ++printed; };
    // A hook that does nothing is still set, and that is enough to enable the button.
    AppHooks().ShowDefaultsEditor = [] {};
    focus(form->Txt21);
    // No refresh comes before this key, so the form has to look at the hook again by itself when
    // the shortcut arrives.
    key(form->Txt21, Qt::Key_P, Qt::ControlModifier); // the entry wakes up with its target
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(action("Printing_Data")->isEnabled());
    RefreshDataFormEntries(*form);
    EXPECT_TRUE(form->CmdDefault->isEnabled());
}

// Defaults, walls and the load per person may be edited only while no chamber is stored. With one
// record, three clicks give three messages in the order of the clicks, and no editor opens.
TEST_F(InputForm, EditorsRefusedWhileTheStudyHoldsChambers)
{
    int defaults = 0, walls = 0, lists = 0, applied = 0, people = 0;
    Hooks &h = AppHooks();
    h.ShowDefaultsEditor = [&defaults] { ++defaults; };
    h.ShowWallsEditor = [&walls] { ++walls; };
    h.FillCatalogueLists = [&lists] { ++lists; };
    h.ApplyDefaults = [&applied] { ++applied; };
    // The load per person has no hook; its editor is a modal form, told by its class name.
    // endsWith() allows for the namespace in front. The handler replaces the fixture's, so it has
    // to close the dialogs itself.
    SetModalHandler([&people](QDialog &d) {
        if (QString(d.metaObject()->className()).endsWith("FrmPeople"))
            ++people;
        d.reject();
    });
    RefreshDataFormEntries(*form);

    ASSERT_TRUE(WriteChamber(1, ChamberRecord{}));
    {
        test::ScriptedMsgBox boxes;
        boxes.expect("... Default values CANNOT BE CHANGED ...");
        boxes.expect("... YOU CANNOT CHANGE WALLS DATA ...");
        boxes.expect("... YOU CANNOT SET THE LOAD PER PERSON  ...");
        QTest::mouseClick(form->CmdDefault, Qt::LeftButton);
        QTest::mouseClick(form->CmdWallIns, Qt::LeftButton);
        QTest::mouseClick(form->CmdOtherThanDef, Qt::LeftButton);
        boxes.verifyDone();
        EXPECT_EQ(boxes.shown().at(0).title, "A T T E N T I O N");
        EXPECT_EQ(boxes.shown().at(1).title, "!!... ATTENTION ...!!");
        for (const ShownMessage &m : boxes.shown())
            EXPECT_EQ(m.style, 16);
    }
    // One sum covers all five counters, since none of them can go below zero.
    EXPECT_EQ(defaults + walls + people + lists + applied, 0);

    // An empty chamber file: the editors open; the walls editor removes it.
    folder.writeFile("DATARES.TMP", QByteArray());
    test::ScriptedMsgBox none;
    QTest::mouseClick(form->CmdDefault, Qt::LeftButton);
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(form->isVisible()) << "the data form is shown again";
    QTest::mouseClick(form->CmdOtherThanDef, Qt::LeftButton);
    EXPECT_EQ(people, 1);
    QTest::mouseClick(form->CmdWallIns, Qt::LeftButton);
    EXPECT_EQ(walls, 1);
    EXPECT_FALSE(QFile::exists(folder.file("DATARES.TMP")));
    // Three editors have been opened, yet the lists are filled and the defaults applied twice, not
    // three times.
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(applied, 2);
    none.verifyDone();
}

// The answer lives in the global state and outlasts the question it belonged to, so OpenStudy()
// must not take an old "CANCEL" as the answer to its own.
TEST_F(InputForm, OpenIsNotCancelledByAnEarlierAnswer)
{
    int browsed = 0;
    AppHooks().ShowStudyBrowser = [&browsed] { ++browsed; };
    State().DialogAnswer = "CANCEL"; // left by an earlier question
    OpenStudy();
    EXPECT_EQ(browsed, 1);
}

// A viewer that starts but cannot open the manual (xdg-open with no program
// for PDF files ends with a failure code) is told, naming the manual.
TEST_F(InputForm, ManualThatNoViewerOpensIsTold)
{
    // The shell starts well and then ends with code 3. The quoted part has to stay one argument,
    // and the word after it only fills the shell's $0, so the manual's path added behind does no
    // harm.
    EXPECT_TRUE(SetSettingValue(setting::ManualViewer, "sh -c \"exit 3\" viewer"));
    // The manual must exist, because without it the click does nothing and no message would come.
    folder.writeFile("Kelvara.pdf", "%PDF-1.4\n");
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("No PDF viewer could open the manual < ") +
                 folder.file("Kelvara.pdf"));
    // The click returns before the viewer has ended, so the message comes later. The loop below
    // waits for it at most 6000 x 10 ms, one minute.
    QTest::mouseClick(form->CmdManual, Qt::LeftButton);
    // The viewer's end reaches the form through the event loop.
    for (int i = 0; i < 6000 && boxes.shown().empty(); ++i)
        QTest::qWait(10);
    boxes.verifyDone();
}

// A program setting is a whole command line: "sh -c true" is split into the program and its two
// arguments, and for the manual the file's path is added as the last one.
TEST_F(InputForm, ManualAndCalculator)
{
    SetLaunchRecorder(true);
    EXPECT_TRUE(SetSettingValue(setting::ManualViewer, "sh"));
    EXPECT_TRUE(SetSettingValue(setting::Calculator, "sh -c true"));
    QTest::mouseClick(form->CmdManual, Qt::LeftButton); // no manual: nothing happens
    EXPECT_TRUE(RecordedLaunches().isEmpty());
    folder.writeFile("Kelvara.pdf", "%PDF-1.4\n");
    QTest::mouseClick(form->CmdManual, Qt::LeftButton);
    ASSERT_EQ(RecordedLaunches().size(), 1);
    EXPECT_EQ(RecordedLaunches()[0].arguments, QStringList{folder.file("Kelvara.pdf")});

    test::ScriptedMsgBox boxes; // the version box must not come with it
    int modal = 0;
    SetModalHandler([&modal](QDialog &d) {
        ++modal;
        d.reject();
    });
    QTest::mouseDClick(form->Image1, Qt::LeftButton);
    ASSERT_EQ(RecordedLaunches().size(), 2);
    EXPECT_EQ(RecordedLaunches()[1].arguments, QStringList({"-c", "true"}));
    EXPECT_EQ(modal, 0);

    // A calculator that is not there is reported.
    EXPECT_TRUE(SetSettingValue(setting::Calculator, "no-such-calculator-kv"));
    boxes.expect("no-such-calculator-kv");
    QTest::mouseDClick(form->Image1, Qt::LeftButton);
    boxes.verifyDone();
}

// A click on a caption puts the focus in its field. The product caption serves two lists and must
// pick the one that is shown.
TEST_F(InputForm, LabelsFocusTheirFields)
{
    const struct
    {
        QLabel *FrmData::*label;
        const char *field;
    } cases[] = {{&FrmData::Lbl5, "Txt31"},
                 {&FrmData::Lbl22, "Txt81"},
                 {&FrmData::Lbl8, "Cmb41"},
                 {&FrmData::Lbl18, "Txt71"}};
    for (const auto &c : cases) {
        focus(form->Txt11);
        QTest::mouseClick(form.get()->*(c.label), Qt::LeftButton);
        Settle();
        EXPECT_EQ(FocusName(), c.field);
    }
    form->Cmb61->show();
    form->Cmb61S->hide();
    QTest::mouseClick(form->Lbl19, Qt::LeftButton);
    EXPECT_EQ(FocusName(), "Cmb61");
    // A field that cannot take the focus is left alone.
    focus(form->Txt11);
    form->Txt81->setEnabled(false);
    QTest::mouseClick(form->Lbl22, Qt::LeftButton);
    EXPECT_EQ(FocusName(), "Txt11");
}

// A kind can be chosen by its caption or its button, and exactly one of the three is then checked
// and framed. The clicks go 3, 1, 2, 3, so each one also has to clear the choice before it.
TEST_F(InputForm, KindOfUseAndToolbarPosition)
{
    QLabel *labels[] = {form->Lbl91, form->Lbl92, form->Lbl93};
    QRadioButton *options[] = {form->Opt91, form->Opt92, form->Opt93};
    const struct
    {
        QWidget *clicked;
        int chosen; // 1 heavy, 2 medium, 3 light
    } cases[] = {{form->Lbl93, 3}, {form->Opt91, 1}, {form->Lbl92, 2}, {form->Opt93, 3}};
    for (const auto &c : cases) {
        QTest::mouseClick(c.clicked, Qt::LeftButton);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(options[i]->isChecked(), i + 1 == c.chosen) << c.chosen;
            EXPECT_EQ(labels[i]->frameStyle() != int(QFrame::NoFrame), i + 1 == c.chosen)
                << c.chosen;
        }
    }
    QTest::mouseClick(form->Opt_ErgDn, Qt::LeftButton);
    EXPECT_EQ(State().ToolbarAtBottom, kTrue);
    QTest::mouseClick(form->Opt_ErgUp, Qt::LeftButton);
    EXPECT_EQ(State().ToolbarAtBottom, kFalse);
}

// The chosen product survives the swap although its position differs: PEARS is at 0 by category
// and at 1 from A to Z.
TEST_F(InputForm, SortSwapsTheProductLists)
{
    State().SoundsOn = kFalse;
    State().SuppressProductClick = kTrue;
    form->Cmb61->addItems({"PEARS", "APPLES"});
    form->Cmb61S->addItems({"APPLES", "PEARS"});
    form->Cmb61->setCurrentIndex(0);
    State().SuppressProductClick = kFalse;
    form->Cmb61->show();
    form->Cmb61S->hide();
    QTest::mouseClick(form->CmdSORT, Qt::LeftButton);
    EXPECT_TRUE(FrmData::IsShown(form->Cmb61S));
    EXPECT_FALSE(FrmData::IsShown(form->Cmb61));
    EXPECT_EQ(form->Cmb61S->currentText(), "PEARS");
    // The hint tells what the next click will do, so with the A-to-Z list shown it offers sorting
    // by category.
    EXPECT_EQ(form->CmdSORT->toolTip(), " <Click>, for Sorting according to Product Category ");
}

// A person fills a whole chamber from the keyboard: Enter (or Tab on the
// mean-temperature button) walks the form in its order.
TEST_F(InputForm, WholeChamberWithoutTheMouse)
{
    folder.seedAll();
    ASSERT_TRUE(AppHooks().FillCatalogueLists && AppHooks().ApplyDefaults);
    {
        test::ScriptedMsgBox quiet;
        // Messages raised while the lists and defaults are loaded are answered here. The script
        // after this block allows none, so only the user's own walk is held to silence.
        quiet.answerAll(vbOK);
        AppHooks().FillCatalogueLists();
        AppHooks().ApplyDefaults();
    }
    test::ScriptedMsgBox boxes; // no message on the way
    form->Txt11->setFocus(Qt::TabFocusReason);
    Settle();
    // The form's order; a list that the chosen wall disables is skipped.
    const QList<QPair<const char *, const char *>> order = {
        {"Txt11", "Apples 1"}, {"Txt21", "35"}, {"Txt22", "55"},  {"Cmb21", ""},
        {"Txt31", "10"},       {"Txt32", "8"},  {"Txt33", "4.5"}, {"CmdMean", ""},
        {"Cmb41", ""},         {"Cmb42", ""},   {"Cmb43", ""},    {"Cmb44", ""},
        {"Txt51", "2"},        {"Txt54", "8"},  {"Txt52", "500"}, {"Txt55", "8"},
        {"Txt53", "1000"},     {"Txt56", "4"},  {"CboTin", ""},   {"Cmb61", ""},
        {"Txt61", "5000"},     {"Txt62", "20"}, {"Txt71", "0"},   {"Txt81", "24"},
        {"Txt100", ""},
    };
    int at = 0;
    while (at + 1 < order.size()) {
        ASSERT_EQ(FocusName().toStdString(), order[at].first);
        QWidget *w = QApplication::focusWidget();
        // An empty string means that the field keeps the value the defaults gave it.
        if (*order[at].second) {
            // Replaces a default value instead of typing behind it. A list is no line edit, so the
            // cast gives null and its text is left alone.
            if (auto *le = qobject_cast<QLineEdit *>(w))
                le->selectAll();
            QTest::keyClicks(w, order[at].second);
        }
        const bool onButton = qobject_cast<QPushButton *>(w) != nullptr;
        key(w, onButton ? Qt::Key_Tab : Qt::Key_Return);
        // Steps on at least once, then past fields that are disabled. This is asked after the key,
        // because the wall just chosen decides which lists stay enabled. The title, last in the
        // table, has to be enabled, or the search would run past the end.
        do
            ++at;
        while (!form->findChild<QWidget *>(order[at].first)->isEnabled());
    }
    EXPECT_EQ(FocusName(), "Txt100");
    // The loop stops on reaching the last entry without typing into it, so the title is filled
    // here.
    QTest::keyClicks(QApplication::focusWidget(), "Depot Volos");
    boxes.verifyDone();
    EXPECT_EQ(form->Txt100->text(), "Depot Volos");
    EXPECT_EQ(form->TxtArea->text(), "80");
    State().FieldId = 0;
    Common().AbortFlag = 0;
    AppHooks().CheckMissingData();
    EXPECT_EQ(State().FieldId, 0);
    EXPECT_EQ(Common().AbortFlag, 0);
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// Installing twice on one form must not add a second set of actions, key handlers or checks. Each
// would show: a second Arxeia_An, PageDown moving two chambers, or two messages for one wrong
// value.
TEST_F(InputForm, SecondInstallDoesNothing)
{
    InstallDataFormInput(*form);
    EXPECT_EQ(form->findChildren<QAction *>("Arxeia_An").size(), 1);
    int next = 0;
    AppHooks().NextChamberData = [&next] { ++next; };
    focus(form->Txt21);
    key(form->Txt21, Qt::Key_PageDown);
    EXPECT_EQ(next, 1);
    test::ScriptedMsgBox boxes; // one check, one message
    boxes.expect("MUST NOT EXCEED 24 Hours");
    type(form->Txt56, "30");
    key(form->Txt56, Qt::Key_Return);
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace
} // namespace kv
