/*
 * Drives the defaults form with Qt key, mouse and focus events and checks its controls, its
 * messages and the files in a test folder. A test writes its catalogue and default files first,
 * because the form reads them while it is being constructed, and scripts the message boxes it
 * expects before the step that raises them. Entries pass three gates: the key rules while typing,
 * the range check when a box is left, and the checks of the command buttons. Comparing files()
 * before and after shows that a refused entry wrote nothing.
 */
#include "tests/editors_defaults/frm_def_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>

namespace kv::deftest {
namespace {

class Form : public FormTest
{
};

// Loads changed defaults and a leftover marker file in one go, building the form by hand instead
// of through open() so that the third constructor argument can record what it is told.
TEST_F(Form, LoadPutsTheStoredDefaultsIntoTheControls)
{
    // Lies there before the load, so that its absence afterwards shows the load deleted it.
    folder.writeFile("FOCUS.FCS", "51\r\n");
    QStringList d = FixtureDefaults();
    d[10] = "99"; // beyond the thickness list: selects nothing, and is said
    writeFixture(d);
    test::ScriptedMsgBox box;
    box.expect("... Walls Thickness : its Line is NO LONGER in WALLS.CMB ...");
    bool raised = false;
    std::vector<bool> flag;
    // The vector keeps the order of the calls and the bool the last state: {true, false} rules out
    // a load that never raises the flag, raises it twice or leaves it up.
    form = std::make_unique<FrmDef>(DefaultsBuild::MainProgram, nullptr, [&](bool on) {
        flag.push_back(on);
        raised = on;
    });
    EXPECT_EQ(flag, std::vector<bool>({true, false})) << "raised while filling, lowered at the end";
    EXPECT_FALSE(raised);
    EXPECT_FALSE(QFile::exists(folder.file("FOCUS.FCS")));

    EXPECT_EQ(form->Txt11->text(), "35");
    EXPECT_EQ(form->Txt12->text(), "50");
    EXPECT_EQ(form->Cmb11->currentText(), "10");
    EXPECT_EQ(form->Txt21->text(), "2");
    EXPECT_EQ(form->Txt23->text(), "500");
    EXPECT_EQ(form->Txt22->text(), "4");
    EXPECT_EQ(form->Txt81->text(), "24");
    EXPECT_EQ(form->Txt85->text(), "12");
    EXPECT_EQ(form->Cmb51->currentText(), "50");
    EXPECT_EQ(form->Cmb84->currentText(), "18");
    EXPECT_EQ(form->CboUnits->currentText(), "Kcal/h");
    EXPECT_EQ(FrmDef::ChosenPosition(form->Cmb32), -1);
    EXPECT_EQ(form->Cmb32->currentText(), "");
    EXPECT_EQ(form->Cmb31->count(), 6);
    EXPECT_EQ(form->Cmb42->itemText(2), "0.037");
    EXPECT_TRUE(form->EditLocked);
    EXPECT_FALSE(form->BusyWriting);
    EXPECT_FALSE(form->CmdRemove->isVisible());
    EXPECT_EQ(form->windowTitle(), "SETTING DEFAULT VALUES Of PROGRAM < Kelvara NIMBO >");
    EXPECT_EQ(form->CmdQuit->text(), "Close Form");
    EXPECT_EQ(form->CmdUpdate->text(), "Files Update");
    box.verifyDone();
}

// Defaults whose catalogue lines the walls editor found gone are shown
// empty and said, in both programs; no other line takes their place.
TEST_F(Form, DefaultsWhoseLinesAreGoneAreSaid)
{
    QStringList d = FixtureDefaults();
    // Entries 9 to 13 hold the five wall and insulation picks that walls() reports, so the whole
    // group is marked gone at once.
    for (int i : {9, 10, 11, 12, 13})
        d[i] = QString::number(kDefaultsEntryGone);
    writeFixture(d);
    for (DefaultsBuild build : {DefaultsBuild::MainProgram, DefaultsBuild::Standalone}) {
        test::ScriptedMsgBox box;
        box.expect("!! Default Values of DEFAULT_NIMBO.DEF NO LONGER EXIST !!");
        open(build);
        box.verifyDone();
        // Five gone lines share one message box, so the heading is scripted once and the five
        // lines are then looked up in its single prompt.
        ASSERT_EQ(box.shown().size(), 1u);
        const QString told = box.first().prompt;
        for (const QString &line :
             {DefaultsGoneLine("Kind of Walls", "WALLS.CMB"),
              DefaultsGoneLine("Walls Thickness", "WALLS.CMB"),
              DefaultsGoneLine(QStringLiteral("Coefficient λ of Walls"), "WALLS.CMB"),
              DefaultsGoneLine("Insulation Kind", "INSUL.CMB"),
              DefaultsGoneLine(QStringLiteral("Coefficient λ of Insulation"), "INSUL.CMB")})
            EXPECT_TRUE(told.contains(line)) << line.toStdString();
        EXPECT_EQ(box.first().title, "!!  ATTENTION  !!");
        EXPECT_EQ(walls(), (std::vector<int>{-1, -1, -1, -1, -1}));
    }
    // Defaults that name their lines say nothing.
    writeFixture();
    test::ScriptedMsgBox none;
    open();
}

TEST_F(Form, MissingFilesGiveTheEditorsOwnLists)
{
    for (const char *f :
         {"FLUCT.CMB", "INSMM.CMB", "COMPH.CMB", "DEFAULT_NIMBO.DEF", "EXTRAS.DEF", "WALLS.CMB"})
        QFile::remove(folder.file(f));
    open(DefaultsBuild::Standalone);
    EXPECT_EQ(form->Cmb11->count(), 8);
    // Positions count from 0: 8 is at 0, 9 at 1 and 10 at 2, and 8 to 15 makes the count of 8
    // checked above.
    EXPECT_EQ(form->Cmb11->currentText(), "10") << "position 2 of 8 to 15";
    EXPECT_EQ(form->Cmb51->count(), 21);
    // This list runs downwards, 24 at index 0 and 1 at index 23, so an index is not the number of
    // hours: index 0 means 24, not 0.
    EXPECT_EQ(form->Cmb84->itemText(0), "24");
    EXPECT_EQ(form->Cmb84->itemText(23), "1");
    EXPECT_EQ(form->Cmb31->count(), 0);
    EXPECT_EQ(form->CboUnits->currentText(), "Watts");
    EXPECT_EQ(form->Txt12->text(), "");
    EXPECT_EQ(form->Cmb51->currentText(), "");
    EXPECT_EQ(form->CmdQuit->text(), "Έξοδος");
    EXPECT_EQ(form->Label16->text(), "Επιθυμητός Χρόνος Ψύξης Προθαλάμου, [Ώρες] : ");
    // Loading creates none of the files.
    EXPECT_FALSE(QFile::exists(folder.file("FLUCT.CMB")));
    EXPECT_FALSE(QFile::exists(folder.file("INSMM.CMB")));
}

// Takes seven files in turn and puts a directory in place of each, then expects both builds to
// refuse the load with one message that names the file, leaving the folder as it was.
TEST_F(Form, AFileThatCannotBeReadIsSaidAndKept)
{
    for (const char *name : {"DEFAULT_NIMBO.DEF", "EXTRAS.DEF", "INSMM.CMB", "FLUCT.CMB",
                             "COMPH.CMB", "WALLS.CMB", "INSUL.CMB"}) {
        SCOPED_TRACE(name);
        form.reset();
        writeFixture();
        // There, but no file that can be read.
        ASSERT_TRUE(QFile::remove(folder.file(name)));
        // A directory of that name exists but cannot be opened as a file, and unlike removed
        // permissions this also holds when the tests run as root.
        ASSERT_TRUE(QDir(folder.path()).mkdir(name));
        // Taken after the swap, so the comparison below covers what the two refused loads did and
        // not the swap itself.
        const auto before = files();
        for (DefaultsBuild build : {DefaultsBuild::MainProgram, DefaultsBuild::Standalone}) {
            test::ScriptedMsgBox boxes;
            boxes.expect("!! The Files of DEFAULT VALUES cannot be OPENED !!");
            FrmDef refused(build);
            boxes.verifyDone();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.first().prompt.contains(QLatin1String(name)));
            EXPECT_FALSE(refused.loaded());
        }
        EXPECT_EQ(files(), before);
        EXPECT_TRUE(QFileInfo(folder.file(name)).isDir());
        // The refusal holds no lock: with the file back, the form opens.
        ASSERT_TRUE(QDir(folder.path()).rmdir(name));
        writeFixture();
        open();
    }
}

// Follows numbers both ways: a point in the file becomes a comma in the box on loading, and the
// comma typed becomes a point in the file on storing.
TEST_F(Form, DecimalCommaInBoxesPointInFiles)
{
    Common().DecimalSign = ',';
    Common().ThousandsSign = '.';
    QStringList d = FixtureDefaults();
    d[0] = "35.5";
    d[16] = "-2.5";
    writeFixture(d);
    open();
    EXPECT_EQ(form->Txt11->text(), "35,5");
    EXPECT_EQ(form->Txt82->text(), "-2,5");
    EXPECT_EQ(form->Cmb33->itemText(0), "0,6191") << "wall λ with the locale's sign";
    EXPECT_EQ(form->Cmb42->itemText(0), "0.0215") << "insulation λ as stored";
    type(form->Txt81, "12,5");
    EXPECT_EQ(form->Txt81->text(), "12,5");
    test::ScriptedMsgBox none;
    click(form->CmdMakeDef);
    const QStringList stored = storedDefaults();
    EXPECT_EQ(stored.at(0), "35.5");
    EXPECT_EQ(stored.at(15), "12.5");
    EXPECT_EQ(stored.at(16), "-2.5");
    none.verifyDone();
}

TEST_F(Form, KeyRulesByBox)
{
    open();
    // Refused characters drop out one by one and the rest stays: "1a:;2.5" loses a, : and ; and
    // leaves 12.5. The rules differ by box: Txt82 keeps the minus of "-1.5:" while Txt83 turns
    // "-10.5" into 10.5, and Cmb11 keeps the point of 7.5 while Cmb51 makes 555 of "55.5:".
    const struct
    {
        QWidget *w;
        QString keys;
        QString shown;
    } cases[] = {
        {form->Txt11, "1a:;2.5", "12.5"},
        {form->Txt12, "8:.5;", "85"},
        {form->Txt21, "3 x-", "3"},
        {form->Txt23, "1500", "1500"},
        {form->Txt25, "2;0", "20"},
        {form->Txt22, "8h", "8"},
        {form->Txt24, "1-2", "12"},
        {form->Txt26, "6.", "6"},
        {form->Txt81, "2.5h", "2.5"},
        {form->Txt82, "-1.5:", "-1.5"},
        {form->Txt83, "-10.5", "10.5"},
        {form->Txt85, "1\"2 h", "12 h"},
        {form->Cmb11, "7.5;", "7.5"},
        {form->Cmb51, "55.5:", "555"},
        {form->CboUnits, "k\"W", "kW"},
        // Locked catalogue lists take nothing; the running hours never.
        {form->Cmb31, "ABC", ""},
        {form->Cmb32, "12", ""},
        {form->Cmb33, "1.5", ""},
        {form->Cmb41, "X", ""},
        {form->Cmb42, "0.02", ""},
        {form->Cmb84, "12", ""},
    };
    for (const auto &c : cases) {
        type(c.w, c.keys);
        // qobject_cast gives null for the wrong class, so this picks currentText() for a combo box
        // and text() for a line edit.
        const QString shown = qobject_cast<QComboBox *>(c.w)
                                  ? qobject_cast<QComboBox *>(c.w)->currentText()
                                  : qobject_cast<QLineEdit *>(c.w)->text();
        EXPECT_EQ(shown, c.shown) << c.w->objectName().toStdString();
    }
    // Enter adds nothing and presses no button.
    type(form->Txt21, "4");
    // A QDialog hands Return to its default button, so the form staying visible shows that the key
    // closed nothing.
    QTest::keyClick(form->Txt21, Qt::Key_Return);
    EXPECT_EQ(form->Txt21->text(), "4");
    EXPECT_TRUE(form->isVisible());

    // Unlocked, the lists take what their rule lets in.
    QTest::mouseDClick(form->Image1, Qt::RightButton);
    ASSERT_FALSE(form->EditLocked);
    type(form->Cmb31, "NEW \"WALL\"");
    EXPECT_EQ(form->Cmb31->currentText(), "NEW WALL");
    type(form->Cmb32, "12.5x:");
    EXPECT_EQ(form->Cmb32->currentText(), "12.5");
    type(form->Cmb84, "5");
    EXPECT_EQ(form->Cmb84->currentText(), "");
}

// Of the gestures tried here, the right double-click alone opens the lock, and a single click of
// either button closes it; the three dots are on screen while it is open.
TEST_F(Form, LockImageLocksOnAClickAndOpensOnARightDoubleClick)
{
    open();
    auto dots = [this] {
        return form->Shp1->isVisible() && form->Shp2->isVisible() && form->Shp3->isVisible();
    };
    EXPECT_FALSE(dots());
    QTest::mouseDClick(form->Image1, Qt::LeftButton);
    EXPECT_TRUE(form->EditLocked) << "a left double-click leaves the form locked";
    EXPECT_EQ(form->LockImageButton, 1);
    QTest::mouseDClick(form->Image1, Qt::RightButton);
    EXPECT_FALSE(form->EditLocked);
    EXPECT_EQ(form->LockImageButton, 2);
    EXPECT_TRUE(dots());
    QTest::mouseClick(form->Image1, Qt::RightButton);
    EXPECT_TRUE(form->EditLocked);
    EXPECT_FALSE(dots());
    QTest::mouseDClick(form->Image1, Qt::RightButton);
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    EXPECT_TRUE(form->EditLocked);
}

// Tries each refused value twice: first by leaving the box, then by pressing a command while the
// box still holds the value. A case without a message has to pass silently.
TEST_F(Form, ValuesNoChamberCanHaveAreRefusedWhenTheBoxIsLeft)
{
    open();
    const auto before = files();
    // About 1e44, past the largest 32-bit float (about 3.4e38) yet within a double, so the limit
    // must hold for input far beyond what single precision can take.
    const QString digits44(44, QLatin1Char('9'));
    const struct
    {
        QWidget *box;
        QString keys;
        const char *message; // nullptr: taken
    } cases[] = {
        {form->Cmb51, "100155", "!! < Insulation Thickness, [mm] > CANNOT be MORE than 1000 !!"},
        {form->Cmb51, "250", nullptr},
        {form->Txt11, "61", "!! < Dry Bulb (DB) Temperature, [°C] > CANNOT be MORE than 60 !!"},
        {form->Txt12, "101", "Ambient Relative Humidity CANNOT be ZERO or BIGGER than 100"},
        {form->Txt21, "1001", "!! < Number of People in Chamber > CANNOT be MORE than 1000 !!"},
        {form->Txt23, digits44,
         "!! < Power of Lights in Chamber, [Watts] > CANNOT be MORE than 10,000,000 !!"},
        {form->Txt22, "25",
         "!! < Daily Presence of People in Chamber, [Hours] > CANNOT be MORE than 24 !!"},
        {form->Txt81, "24.5", "!! < Time to Cool the Product, in [h] > CANNOT be MORE than 24 !!"},
        {form->Txt82, "-41",
         "!! < Default Target Temperature for Chambers, [°C] > CANNOT be LESS than -40 !!"},
        {form->Txt83, "40000", "!! < Percentage Load Increase, % > CANNOT be MORE than 32,500 !!"},
        {form->Txt85, "30",
         "!! < Pre-Chamber's Target Cooling Down Time, [Hours] > CANNOT be MORE than 24 !!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " = " + c.keys.left(12).toStdString());
        auto *list = qobject_cast<QComboBox *>(c.box);
        // A combo box is typed into through its inner line edit, so that is where the old text is
        // read and put back.
        QLineEdit *edit = list ? list->lineEdit() : qobject_cast<QLineEdit *>(c.box);
        const QString old = edit->text();
        type(c.box, c.keys);
        test::ScriptedMsgBox boxes;
        if (c.message)
            boxes.expect(QString::fromUtf8(c.message));
        focus(form->Txt26); // left for another box
        boxes.verifyDone();
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.first().title, WrongEntryTitle());
            // For an editable combo box the focus may be reported on the box or on its inner line
            // edit, so a parent that is the box counts as well.
            EXPECT_EQ(QApplication::focusWidget() == c.box ||
                          QApplication::focusWidget()->parentWidget() == c.box,
                      true);
            // Nor does a command take it.
            test::ScriptedMsgBox again;
            again.expect(QString::fromUtf8(c.message));
            focus(c.box);
            click(form->CmdMakeDef);
            again.verifyDone();
            EXPECT_TRUE(form->isVisible());
        }
        // Put back before the focus moves on, or leaving the box would raise the refusal again
        // with nothing scripted for it.
        edit->setText(old);
        focus(form->Txt26);
    }
    EXPECT_EQ(files(), before);
}

TEST_F(Form, AThicknessNoChamberCanHaveIsNotAddedToTheList)
{
    open();
    const auto before = files();
    form->Cmb51->lineEdit()->setText(QStringLiteral("100155")); // not left: the command checks
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! < Insulation Thickness, [mm] > CANNOT be MORE than 1000 !!"));
    click(form->CmdUpdate);
    boxes.verifyDone();
    EXPECT_EQ(files(), before);
}

TEST_F(Form, WrongEntriesNameTheBoxAndWriteNothing)
{
    open();
    const auto before = files();
    // Empty text and ".." count as zero here, so they get the same message as a typed 0.
    const struct
    {
        QLineEdit *box;
        QString value;
        QString message;
    } cases[] = {
        {form->Txt12, "0", "Ambient Relative Humidity CANNOT be ZERO or BIGGER than 100"},
        {form->Txt12, "101", "Ambient Relative Humidity CANNOT be ZERO or BIGGER than 100"},
        {form->Txt12, "", "Ambient Relative Humidity CANNOT be ZERO or BIGGER than 100"},
        {form->Txt81, "0", "Product's Cooling Down Time CANNOT be ZERO"},
        {form->Txt81, "", "Product's Cooling Down Time CANNOT be ZERO"},
        {form->Txt85, "0", "Pre-Chamer's Cooling Down Time CANNOT be ZERO"},
        {form->Txt85, "..", "Pre-Chamer's Cooling Down Time CANNOT be ZERO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " = " + c.value.toStdString());
        const QString old = c.box->text();
        // Set where the box is not left: leaving it would refuse it first.
        focus(form->Txt21);
        c.box->setText(c.value);
        {
            test::ScriptedMsgBox boxes;
            boxes.expect(c.message);
            click(form->CmdMakeDef);
            boxes.verifyDone();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.first().title, "  ! !   ATTENTION : WRONG ENTERING   ! ! ");
            EXPECT_EQ(boxes.first().style, vbOKOnly | vbCritical);
            EXPECT_TRUE(boxes.first().prompt.endsWith(QChar(13)));
        }
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->BusyWriting);
        c.box->setText(old);
    }
    EXPECT_EQ(files(), before);

    // 100 % passes.
    form->Txt12->setText("100");
    test::ScriptedMsgBox none;
    click(form->CmdMakeDef);
    // Txt12 is stored as entry 1. The limit itself is allowed: 100 is stored, while 101 was
    // refused above.
    EXPECT_EQ(storedDefaults().at(1), "100");
    none.verifyDone();
}

TEST_F(Form, FocusBookkeepingAndTheFocusMarker)
{
    open(DefaultsBuild::Standalone);
    focus(form->Txt81);
    EXPECT_EQ(form->LastFocusId, 810);
    EXPECT_EQ(form->Txt81->selectedText(), "24") << "the whole text is selected";
    focus(form->Txt85);
    EXPECT_EQ(form->LastFocusId, 810) << "Txt85 keeps the id";
    focus(form->Cmb11);
    EXPECT_EQ(form->LastFocusId, 110);
    focus(form->Cmb51);
    EXPECT_EQ(form->LastFocusId, 51);
    // On entering Cmb51 only the code is set; the file comes with the move to Txt21, which writes
    // "51" with its line end and sets the code back to 0.
    EXPECT_EQ(form->FocusOnCode, 51);
    EXPECT_FALSE(QFile::exists(folder.file("FOCUS.FCS")));
    focus(form->Txt21);
    EXPECT_EQ(form->LastFocusId, 21);
    EXPECT_EQ(form->FocusOnCode, 0);
    EXPECT_EQ(folder.readFile("FOCUS.FCS"), QByteArray("51\r\n"));

    // The close box keeps the marker; Close deletes it.
    form->close();
    EXPECT_TRUE(QFile::exists(folder.file("FOCUS.FCS")));
    open(DefaultsBuild::Standalone);
    EXPECT_FALSE(QFile::exists(folder.file("FOCUS.FCS"))) << "the load deletes it";
    // The load has just deleted the marker, so Cmb51 is entered and left again to give the Close
    // button one to delete.
    focus(form->Cmb51);
    focus(form->Txt21);
    ASSERT_TRUE(QFile::exists(folder.file("FOCUS.FCS")));
    click(form->CmdQuit);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QFile::exists(folder.file("FOCUS.FCS")));
}

TEST_F(Form, RemoveButtonShownAndHiddenByDoubleClicks)
{
    open();
    EXPECT_FALSE(form->CmdRemove->isVisible());
    // Three labels and the thickness list's inner line edit each bring the button up; a
    // double-click on the form itself hides and disables it, which readies the next round.
    for (QWidget *w : std::initializer_list<QWidget *>{form->Label14, form->Label16, form->Label17,
                                                       form->Cmb51->lineEdit()}) {
        QTest::mouseDClick(w, Qt::LeftButton);
        EXPECT_TRUE(form->CmdRemove->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(form->CmdRemove->isEnabled());
        QTest::mouseDClick(form.get(), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_FALSE(form->CmdRemove->isVisible());
        EXPECT_FALSE(form->CmdRemove->isEnabled());
    }
}

TEST_F(Form, FitsTheSmallestScreen)
{
    for (DefaultsBuild b : {DefaultsBuild::MainProgram, DefaultsBuild::Standalone}) {
        open(b);
        // frameGeometry() counts the window frame and title bar, so the whole window has to fit
        // 800 by 600.
        EXPECT_LE(form->frameGeometry().width(), 800);
        EXPECT_LE(form->frameGeometry().height(), 600);
        // No label is cut: every one gets the width it asks for.
        for (QLabel *l : form->findChildren<QLabel *>()) {
            if (!l->text().isEmpty()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            }
        }
    }
}

} // namespace
} // namespace kv::deftest
