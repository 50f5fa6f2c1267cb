#include "common/code_page.h"
#include "editors/defaults/editor/frm_def.h"
#include "editors/walls/frm_plinth.h"
#include "editors/walls/frm_w_help.h"
#include "tests/support/leftovers.h"
#include "tests/support/lock_holder.h"
#include "tests/support/lock_wait_watch.h"
#include "tests/support/test_folder.h"

#include "common/common_state.h"
#include "common/file_lock.h"
#include "common/quoted_text.h"
#include "editors/defaults/files/defaults_files.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/spread_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace kv {
namespace {

const QByteArray kWalls = "\"COMMON BRICK\",\"25\",\"0.6191\"\r\n"
                          "\"FACE BRICK, RED\",\"12\",\"1.1177\"\r\n"
                          "\"POLYURETHANE PANEL 10 cm\",\"10\",\"0.0215\"\r\n";
const QByteArray kInsulation = "\"POLYURETHANE\",\"0.0215\"\r\n"
                               "\"CORK\",\"0.037\"\r\n";

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCommon();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        folder.writeFile("WALLS.CMB", kWalls);
        folder.writeFile("INSUL.CMB", kInsulation);
        // A modal form that no test answers fails instead of waiting for a user.
        SetModalHandler([](QDialog &d) {
            ADD_FAILURE() << "unexpected form " << d.objectName().toStdString();
            d.reject();
        });
    }
    void TearDown() override
    {
        form.reset();
        SetModalHandler({});
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetCommon();
    }

    void open(PlinthBuild build = PlinthBuild::Plinthor)
    {
        form = std::make_unique<FrmPlinth>(build);
        ASSERT_TRUE(form->loaded());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Settle();
    }
    SpreadGrid *walls() const { return form->fpSpread1; }
    SpreadGrid *insulation() const { return form->fpSpread2; }
    void page(int n)
    {
        form->SSTab1->setCurrentIndex(n - 1);
        Settle();
    }
    void at(SpreadGrid *g, int col, int row)
    {
        g->setActiveCell(col, row);
        g->setFocus();
        Settle();
    }
    // Keys go where the user's keys go: to the widget with the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, mods);
        Settle();
    }
    void type(const QString &text)
    {
        for (QChar c : text) {
            QWidget *w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
        }
        Settle();
    }
    // Types into a cell and ends the edit with Enter.
    void enter(SpreadGrid *g, int col, int row, const QString &text)
    {
        at(g, col, row);
        type(text);
        key(Qt::Key_Return);
    }
    void quit()
    {
        QTest::mouseClick(form->CmdExit, Qt::LeftButton);
        Settle();
    }
    QString label(int n) const
    {
        return (n == 1 ? form->Lbl_HowMany1 : form->Lbl_HowMany2)->text();
    }
    bool exists(const char *name) const { return QFile::exists(folder.file(name)); }

    test::TestProgramFolder folder;
    test::ScriptedMsgBox boxes; // a box no step expects fails the test
    std::unique_ptr<FrmPlinth> form;
};

// Plinthor's start clears what killed programs (any of them) left in the
// program, studies and reports folders and the scratch folders.
TEST_F(Editor, PlinthorStartClearsWhatKilledProgramsLeftEverywhere)
{
    test::Leftovers left(folder.path());
    // Every journal carried out is told.
    boxes.expect("were cleared");
    open(PlinthBuild::Plinthor);
    left.expectSwept();
}

// A journal of a save that its recovery does not carry out is no reason to
// close: the editor opens on the catalogues as they are and says, once,
// that the journal was kept where it is (Plinthor's start says it; the
// editor of the main program says it as it opens); unchanged, it closes,
// and the journal, and the staging file that may be its, stay.
TEST_F(Editor, AJournalThatStaysIsToldAndTheEditorOpens)
{
    const QByteArray planted = "KVSET 2 catalogues\ncommit\nD - DATARES.TMP\n";
    for (const PlinthBuild build : {PlinthBuild::Plinthor, PlinthBuild::Kelvara}) {
        SCOPED_TRACE(build == PlinthBuild::Plinthor ? "Plinthor" : "the main program's");
        folder.writeFile("WALLS_INSUL.JNL", planted);
        folder.writeFile("WALLS.CMB.kvnew~", "may be the journal's");
        const size_t before = boxes.shown().size();
        boxes.expect("kept where it is");
        open(build);
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_EQ(boxes.shown().back().prompt.count("WALLS_INSUL.JNL"), 1)
            << boxes.shown().back().prompt.toStdString();
        EXPECT_EQ(walls()->text(1, 1), QStringLiteral("COMMON BRICK")) << "the catalogue is shown";
        quit();
        form.reset();
        EXPECT_EQ(folder.readFile("WALLS_INSUL.JNL"), planted);
        EXPECT_TRUE(exists("WALLS.CMB.kvnew~"));
        EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    }
    boxes.verifyDone();
}

TEST_F(Editor, OpensWithBothCataloguesOnTheirSheets)
{
    folder.writeFile("INSUL_OR.CMB", "left by an earlier run");
    open();
    EXPECT_EQ(form->windowTitle(),
              "Cold Storew / Freezers Walls, for use with < Kelvara NIMBO > Program");
    EXPECT_EQ(form->SSTab1->tabText(0), "WALLS KINDS");
    EXPECT_EQ(form->SSTab1->tabText(1), "INSULATIONS KINDS");
    EXPECT_EQ(form->SSTab1->currentIndex(), 0);
    EXPECT_EQ(walls()->columnCount(), 3);
    EXPECT_EQ(insulation()->columnCount(), 2);
    EXPECT_EQ(walls()->rowCount(), 500);
    EXPECT_EQ(insulation()->rowCount(), 500);
    EXPECT_EQ(walls()->text(1, 0), "WALL NAME");
    EXPECT_EQ(walls()->text(2, 0), "WALL\rTHICK-\rNESS,\r[cm]");
    EXPECT_EQ(walls()->text(3, 0), "COEFFI-\rCIENT\r< λ >,\r[Kcal/h.m.°C]");
    EXPECT_EQ(insulation()->text(2, 0), "COEFFI-\rCIENT < λ >,\r[Kcal/h.m.°C]");
    EXPECT_EQ(walls()->text(1, 2), "FACE BRICK, RED"); // a comma inside a name
    EXPECT_EQ(walls()->text(3, 3), "0.0215");
    EXPECT_EQ(insulation()->text(1, 2), "CORK");
    EXPECT_EQ(walls()->item(0, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(walls()->item(0, 2)->textAlignment(), int(Qt::AlignCenter));

    EXPECT_EQ(label(1), "3 Records");
    EXPECT_TRUE(form->Lbl_HowMany1->isVisible());
    EXPECT_EQ(form->WallsCount, 3);
    EXPECT_EQ(form->InsulCount, 2);
    EXPECT_EQ(QApplication::focusWidget(), walls());
    EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL_OR.CMB"), kInsulation);

    page(2);
    EXPECT_EQ(label(2), "2 Records");
    EXPECT_TRUE(form->Lbl_HowMany2->isVisible());
    EXPECT_FALSE(form->Lbl_HowMany1->isVisible());
    EXPECT_EQ(form->shownSheet(), 2);
    EXPECT_EQ(QApplication::focusWidget(), insulation());

    // A page whose caption matches neither makes the commands do nothing.
    form->SSTab1->setTabText(1, "OTHER");
    EXPECT_EQ(form->shownSheet(), 0);
    at(insulation(), 1, 1);
    key(Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(insulation()->text(1, 1), "POLYURETHANE");
}

TEST_F(Editor, CommaMachineShowsCommasAndStillWritesPoints)
{
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    open();
    EXPECT_EQ(Common().DecimalSign, ',');
    EXPECT_EQ(Common().ThousandsSign, '.');
    EXPECT_EQ(walls()->text(3, 1), "0,6191");
    EXPECT_EQ(insulation()->text(2, 2), "0,037");

    // A quit without edits asks nothing and leaves the files byte for byte.
    quit();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);
    EXPECT_FALSE(exists("WALLS_OR.CMB"));
    EXPECT_FALSE(exists("INSUL_OR.CMB"));

    // A typed λ is shown with the local sign and written with ".".
    form.reset();
    folder.writeFile("INSUL.CMB", "\"CORK\",\"0,037\"\r\n"); // written on a comma machine
    open();
    EXPECT_EQ(insulation()->text(2, 1), "0,037");
    page(1);
    enter(walls(), 3, 1, "0,75");
    EXPECT_EQ(walls()->text(3, 1), "0,7500");
    enter(walls(), 3, 2, "1234,5");
    EXPECT_EQ(walls()->text(3, 2), "1.234,5000");
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(folder.readFile("WALLS.CMB"),
              QByteArray("\"COMMON BRICK\",\"25\",\"0.7500\"\r\n"
                         "\"FACE BRICK, RED\",\"12\",\"1234.5000\"\r\n"
                         "\"POLYURETHANE PANEL 10 cm\",\"10\",\"0.0215\"\r\n"));
    EXPECT_EQ(folder.readFile("INSUL.CMB"), QByteArray("\"CORK\",\"0.037\"\r\n"));
}

TEST_F(Editor, EachColumnTakesItsOwnKeys)
{
    open();
    struct Case
    {
        int sheet;
        int col;
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {
        {1, 1, "STEEL \"X\" 2", "STEEL X 2"}, // a double quote is refused in a name
        {1, 1, "A,B.C", "A,B.C"},             // otherwise a name takes every key
        {1, 2, "2x5.5", "255"},               // thickness: digits and "-" only
        {1, 2, "0", "0"},                     // a wall of no thickness
        {1, 2, "-", ""},
        {1, 3, "0a.12345", "0.1235"}, // λ: the decimal sign too; four decimals
        {1, 3, "1234", "1,234.0000"},
        {1, 3, "0,5", "5.0000"}, // "," is no decimal sign here
        {2, 1, "GLASS \"WOOL\"", "GLASS WOOL"},
        {2, 2, "0.04x", "0.0400"},
        {2, 2, "-", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.col));
        page(c.sheet);
        SpreadGrid *g = c.sheet == 1 ? walls() : insulation();
        at(g, c.col, 1);
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Tab);
        EXPECT_EQ(g->text(c.col, 1), QString::fromUtf8(c.shown));
    }
    boxes.verifyDone();
}

TEST_F(Editor, ValuesNoWallCanHaveAreRefusedWhenTheCellIsLeft)
{
    open();
    const struct
    {
        int sheet;
        int col;
        int row;
        QString typed;
        bool pasted;
        const char *message;
    } cases[] = {
        {1, 3, 1, QString(44, QLatin1Char('9')), false,
         "!! < COEFFICIENT < λ >, [Kcal/h.m.°C] of Row 1 > CANNOT be MORE than 10,000 !!"},
        {1, 3, 2, QStringLiteral("1e400"), true,
         "!! < COEFFICIENT < λ >, [Kcal/h.m.°C] of Row 2 > CANNOT be MORE than 10,000 !!"},
        {1, 2, 2, QStringLiteral("501"), false,
         "!! < WALL THICKNESS, [cm] of Row 2 > CANNOT be MORE than 500 !!"},
        {1, 2, 3, QStringLiteral("-5"), false,
         "!! < WALL THICKNESS, [cm] of Row 3 > CANNOT be LESS than 0 !!"},
        {2, 2, 2, QStringLiteral("-0.5"), false,
         "!! < COEFFICIENT < λ >, [Kcal/h.m.°C] of Row 2 > CANNOT be LESS than 0 !!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.left(12).toStdString());
        page(c.sheet);
        SpreadGrid *g = c.sheet == 1 ? walls() : insulation();
        const QString before = g->text(c.col, c.row);
        boxes.expect(QString::fromUtf8(c.message));
        at(g, c.col, c.row);
        if (c.pasted) { // taken at once, as a change of the cell
            QGuiApplication::clipboard()->setText(c.typed);
            key(Qt::Key_V, Qt::ControlModifier);
        } else { // taken when the edit ends
            type(c.typed);
            key(Qt::Key_Tab);
        }
        // The cell is as it was, and the user back in it.
        EXPECT_EQ(g->text(c.col, c.row), before);
        EXPECT_EQ(g->activeCol(), c.col);
        EXPECT_EQ(g->activeRow(), c.row);
    }
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), std::size(cases));
    EXPECT_EQ(boxes.first().title, QStringLiteral("  ! !   ATTENTION   ! ! "));
    // Nothing refused reaches the catalogues.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);
    // A value within the limits is taken as before.
    enter(walls(), 3, 1, "0.75");
    EXPECT_EQ(walls()->text(3, 1), "0.7500");
}

// The catalogues are written in the code page: a name with a letter it lacks
// is refused where it is typed, as the data form's names are.
TEST_F(Editor, ANameTheCodePageCannotHoldIsRefusedWhereTyped)
{
    open();
    const struct
    {
        int sheet;
        int row;
        QString typed;
        bool pasted;
        QString words;
        QString lacking;
    } cases[] = {
        {1, 1, QStringLiteral("BRICK 中"), false, QStringLiteral("WALL NAME of Row 1"),
         QStringLiteral("中")},
        {1, 2, QStringLiteral("Kälte WALL"), true, QStringLiteral("WALL NAME of Row 2"),
         QStringLiteral("ä")},
        {2, 1, QStringLiteral("PUR 日本"), false, QStringLiteral("INSULATION NAME of Row 1"),
         QStringLiteral("日本")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        page(c.sheet);
        SpreadGrid *g = c.sheet == 1 ? walls() : insulation();
        const QString before = g->text(1, c.row);
        boxes.expect(LettersNotStoredText(c.words, c.lacking));
        at(g, 1, c.row);
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(c.typed);
            key(Qt::Key_V, Qt::ControlModifier);
        } else {
            // Typed letter by letter, as a keyboard of those letters gives them.
            for (const QChar ch : c.typed) {
                QWidget *w = QApplication::focusWidget();
                ASSERT_NE(w, nullptr);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(w, &press);
                QApplication::sendEvent(w, &release);
            }
            Settle();
            key(Qt::Key_Tab);
        }
        EXPECT_EQ(g->text(1, c.row), before);
        EXPECT_EQ(g->activeCol(), 1);
        EXPECT_EQ(g->activeRow(), c.row);
    }
    boxes.verifyDone();
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);
    // Greek letters are in the code page and are taken.
    at(walls(), 1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("ΤΟΥΒΛΟ"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(walls()->text(1, 1), QStringLiteral("ΤΟΥΒΛΟ"));
}

TEST_F(Editor, ClipboardKeysCopyAndPasteTheActiveCell)
{
    open();
    at(walls(), 1, 2);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "FACE BRICK, RED");
    at(walls(), 1, 1);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(walls()->text(1, 1), "FACE BRICK, RED");
    // A paste passes the column's rules as typing does.
    QGuiApplication::clipboard()->setText("0.75 W/mK");
    at(walls(), 3, 1);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(walls()->text(3, 1), "0.7500");
    QGuiApplication::clipboard()->setText("STEEL \"A\"");
    at(walls(), 1, 1);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(walls()->text(1, 1), "STEEL A");
    at(walls(), 2, 1);
    key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "25");
}

TEST_F(Editor, EnterAndTabMoveTheActiveCell)
{
    open();
    auto cell = [](SpreadGrid *g) { return QPoint(g->activeCol(), g->activeRow()); };
    at(walls(), 1, 1);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(walls()), QPoint(2, 1)); // Enter moves right
    key(Qt::Key_Return);
    EXPECT_EQ(cell(walls()), QPoint(3, 1));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(walls()), QPoint(1, 2)); // the last column moves on as Tab does
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(walls()), QPoint(2, 2));
    // The same while editing: the edit ends and the cell moves on, not editing.
    type("15");
    key(Qt::Key_Tab);
    EXPECT_EQ(walls()->text(2, 2), "15");
    EXPECT_EQ(cell(walls()), QPoint(3, 2));
    EXPECT_FALSE(walls()->isEditing());
    type("0.9");
    key(Qt::Key_Return);
    EXPECT_EQ(walls()->text(3, 2), "0.9000");
    EXPECT_EQ(cell(walls()), QPoint(1, 3));

    // Cleared, Enter moves down on the walls sheet only.
    QTest::mouseClick(form->Check1, Qt::LeftButton);
    EXPECT_FALSE(form->Check1->isChecked());
    at(walls(), 1, 1);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(walls()), QPoint(1, 2));
    enter(walls(), 2, 1, "30");
    EXPECT_EQ(cell(walls()), QPoint(2, 2));
    page(2);
    at(insulation(), 1, 1);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(insulation()), QPoint(2, 1));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(insulation()), QPoint(1, 2));

    // No further down than the first row after the records.
    at(insulation(), 1, 2);
    key(Qt::Key_Down);
    EXPECT_EQ(cell(insulation()), QPoint(1, 3));
    key(Qt::Key_Down);
    key(Qt::Key_PageDown);
    EXPECT_EQ(cell(insulation()), QPoint(1, 3));
    const QRect far = insulation()->visualItemRect(insulation()->item(0, 0)).translated(0, 200);
    QTest::mouseClick(insulation()->viewport(), Qt::LeftButton, {}, far.center());
    EXPECT_EQ(cell(insulation()), QPoint(1, 3));
    // A record typed there opens the row after it.
    type("FOAM GLASS");
    key(Qt::Key_Return);
    type("0.05");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(insulation()), QPoint(1, 4));
    EXPECT_EQ(label(2), "3 Records");
}

TEST_F(Editor, TypingReplacesOrAppendsOnTheWallsSheet)
{
    open();
    enter(walls(), 1, 1, "CLAY");
    EXPECT_EQ(walls()->text(1, 1), "CLAY");
    QTest::mouseClick(form->SSOption2, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), walls());
    enter(walls(), 1, 1, " TILE");
    EXPECT_EQ(walls()->text(1, 1), "CLAY TILE");
    enter(walls(), 2, 1, "5");
    EXPECT_EQ(walls()->text(2, 1), "255");
    // The insulation sheet keeps replacing.
    page(2);
    enter(insulation(), 1, 1, "PUR");
    EXPECT_EQ(insulation()->text(1, 1), "PUR");
    page(1);
    QTest::mouseClick(form->SSOption1, Qt::LeftButton);
    enter(walls(), 1, 1, "BRICK");
    EXPECT_EQ(walls()->text(1, 1), "BRICK");
}

TEST_F(Editor, F2EditsTheCellAndF1ShowsTheHotKeys)
{
    open();
    at(walls(), 3, 3);
    key(Qt::Key_F2);
    EXPECT_TRUE(walls()->isEditing());
    EXPECT_EQ(walls()->text(3, 3), "0.0215"); // normalised at once
    type("5");
    key(Qt::Key_Return);
    EXPECT_EQ(walls()->text(3, 3), "0.0216"); // appended: 0.02155, four decimals

    int shown = 0;
    SetModalHandler([&](QDialog &d) {
        auto *help = qobject_cast<FrmW_Help *>(&d);
        ASSERT_NE(help, nullptr);
        ++shown;
        EXPECT_EQ(help->windowTitle(), "... HOTKEYS HELP ...");
        ASSERT_EQ(help->LstHelp->count(), 17);
        EXPECT_EQ(help->LstHelp->item(0)->text(), QString(69, u'='));
        EXPECT_EQ(help->LstHelp->item(1)->text(),
                  "  ... < Alt+Insert > ------------> Insert Row ...");
        EXPECT_EQ(help->LstHelp->item(6)->text(), QString(105, u'-'));
        EXPECT_EQ(help->LstHelp->item(13)->text(), QString(41, u' ') + "in < Current > cell ...");
        EXPECT_EQ(help->LstHelp->item(16)->text(), QString(69, u'='));
        QTest::keyClick(help, Qt::Key_Escape);
        EXPECT_FALSE(help->isVisible());
    });
    // The help form's count is refreshed when the form comes back.
    walls()->setText(1, 4, "NEW WALL");
    at(walls(), 1, 1);
    key(Qt::Key_F1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(label(1), "4 Records");
    EXPECT_EQ(form->focusWidget(), walls());
}

TEST_F(Editor, InsertAndDeleteRows)
{
    open();
    at(walls(), 2, 2);
    key(Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(walls()->text(1, 2), "");
    EXPECT_EQ(walls()->text(1, 3), "FACE BRICK, RED");
    EXPECT_EQ(walls()->rowCount(), 501);
    EXPECT_EQ(label(1), "4 Records");
    EXPECT_EQ(form->WallsCount, 4);

    // An empty row goes without a question.
    key(Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(walls()->text(1, 2), "FACE BRICK, RED");
    EXPECT_EQ(walls()->rowCount(), 500);
    EXPECT_EQ(label(1), "3 Records");

    // A row with data asks first, naming its number; No is the default.
    boxes.expect("!! Row No < 2 >, will be DELETED !!", vbNo);
    QTest::mouseClick(form->CmdDelRow, Qt::LeftButton);
    Settle();
    EXPECT_EQ(walls()->text(1, 2), "FACE BRICK, RED");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.first().style, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_EQ(boxes.first().title, "  ! !   ATTENTION   ! ! ");
    EXPECT_TRUE(boxes.first().prompt.contains("Proceed with DELETION ??"));
    boxes.expect("!! Row No < 2 >, will be DELETED !!", vbYes);
    at(walls(), 1, 2);
    key(Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(walls()->text(1, 2), "POLYURETHANE PANEL 10 cm");
    EXPECT_EQ(label(1), "2 Records");
    // Saved at once, the sheet is written as it stands.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(folder.readFile("WALLS.CMB"),
              QByteArray("\"COMMON BRICK\",\"25\",\"0.6191\"\r\n"
                         "\"POLYURETHANE PANEL 10 cm\",\"10\",\"0.0215\"\r\n"));

    // On the insulation sheet, a row holding only a λ asks too.
    page(2);
    insulation()->setText(1, 2, "");
    boxes.expect("!! Row No < 2 >, will be DELETED !!", vbYes);
    at(insulation(), 1, 2);
    key(Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(insulation()->text(2, 2), "");
    EXPECT_EQ(label(2), "1 Records");
    boxes.verifyDone();
}

TEST_F(Editor, SaveWritesBothCataloguesWhole)
{
    open();
    enter(walls(), 1, 4, "GLASS BLOCK");
    type("8");
    key(Qt::Key_Return);
    type("0.65");
    key(Qt::Key_Return);
    page(2);
    enter(insulation(), 2, 2, "0.04");
    QTest::mouseClick(form->CmdSave, Qt::LeftButton);
    Settle();
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls + "\"GLASS BLOCK\",\"8\",\"0.6500\"\r\n");
    EXPECT_EQ(folder.readFile("INSUL.CMB"),
              QByteArray("\"POLYURETHANE\",\"0.0215\"\r\n\"CORK\",\"0.0400\"\r\n"));
    EXPECT_FALSE(exists("WALLS_S.CMB"));
    EXPECT_FALSE(exists("INSUL_S.CMB"));
    EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), kWalls) << "kept for the quit";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->SaveStatus, 0);
    // A text being typed is saved with the rest.
    at(insulation(), 1, 3);
    type("MINERAL WOOL");
    ASSERT_TRUE(insulation()->isEditing());
    boxes.expect("!! There are < empty > INSULATION Records !!");
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.shown().back().prompt.contains("Row No < 3 >"));
    EXPECT_EQ(insulation()->text(1, 3), "MINERAL WOOL");
    boxes.verifyDone();
}

TEST_F(Editor, RefusedSavesNameTheRowAndLeaveTheCatalogue)
{
    open();
    // A record with a name and thickness but no λ.
    at(walls(), 1, 2);
    key(Qt::Key_Insert, Qt::AltModifier);
    enter(walls(), 1, 2, "GRANITE");
    type("30");
    key(Qt::Key_Return);
    boxes.expect("!! There are < empty > WALLS Records !!");
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.shown().size(), 1u);
    const ShownMessage &m = boxes.first();
    EXPECT_EQ(m.prompt, QStringLiteral("!! There are < empty > WALLS Records !!\r"
                                       " ... This is NOT PERMISSIBLE ... (File WALLS.CMB)\r"
                                       " ... Row No < 2 > ...\r"));
    EXPECT_EQ(m.style, vbCritical);
    EXPECT_EQ(form->SaveStatus, 0) << "every way of saving sets a refusal back";
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);

    // Fixed, the next save writes both.
    enter(walls(), 3, 2, "2.8");
    page(2);
    enter(insulation(), 2, 1, "0.022");
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(folder.readFile("WALLS.CMB"),
              QByteArray("\"COMMON BRICK\",\"25\",\"0.6191\"\r\n"
                         "\"GRANITE\",\"30\",\"2.8000\"\r\n"
                         "\"FACE BRICK, RED\",\"12\",\"1.1177\"\r\n"
                         "\"POLYURETHANE PANEL 10 cm\",\"10\",\"0.0215\"\r\n"));
    EXPECT_EQ(folder.readFile("INSUL.CMB"),
              QByteArray("\"POLYURETHANE\",\"0.0220\"\r\n\"CORK\",\"0.037\"\r\n"));

    // A valid walls sheet and an empty insulation λ: walls saved, insulation kept.
    page(1);
    enter(walls(), 3, 1, "0.7");
    page(2);
    insulation()->setText(2, 2, QString());
    boxes.expect("!! There are < empty > INSULATION Records !!");
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(folder.readFile("WALLS.CMB").startsWith("\"COMMON BRICK\",\"25\",\"0.7000\""));
    EXPECT_EQ(folder.readFile("INSUL.CMB"),
              QByteArray("\"POLYURETHANE\",\"0.0220\"\r\n\"CORK\",\"0.037\"\r\n"));
    // The quit saves first: refused, the editor stays.
    boxes.expect("!! There are < empty > INSULATION Records !!");
    quit();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(exists("WALLS_OR.CMB"));
    boxes.verifyDone();
}

TEST_F(Editor, QuitAsksForEachChangedCatalogue)
{
    open();
    enter(walls(), 3, 1, "0.62");
    page(2);
    enter(insulation(), 1, 2, "CORK BOARD");

    // Cancel at the walls question: the insulation question follows and its
    // answer is carried out; the editor stays, its reference copies too.
    boxes.expect("!! Thera are Changes in WALLS Data, that will be lost !!", vbCancel);
    boxes.expect("!! Thera are Changes in INSULATIONS Data, that will be lost !!", vbYes);
    quit();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.first().prompt,
              QStringLiteral("!! Thera are Changes in WALLS Data, that will be lost !!\r"
                             " Save NEW Data ??  (Αρχείο WALLS.CMB)\r"));
    EXPECT_EQ(boxes.first().style, vbYesNoCancel | vbQuestion | vbDefaultButton3);
    EXPECT_EQ(boxes.shown()[1].prompt,
              QStringLiteral("!! Thera are Changes in INSULATIONS Data, that will be lost !!\r"
                             "Save NEW Data ??  (File INSUL.CMB)\r"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->SaveStatus, FrmPlinth::kExitCancelled);
    EXPECT_EQ(form->WallsChanged, -1);
    EXPECT_EQ(form->InsulChanged, -1);
    EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL_OR.CMB"), kInsulation);

    // The next quit compares with the same copies: No restores the walls,
    // Yes keeps the insulation.
    boxes.expect("Changes in WALLS Data", vbNo);
    boxes.expect("Changes in INSULATIONS Data", vbYes);
    quit();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL.CMB"),
              QByteArray("\"POLYURETHANE\",\"0.0215\"\r\n\"CORK BOARD\",\"0.037\"\r\n"));
    EXPECT_FALSE(exists("WALLS_OR.CMB"));
    EXPECT_FALSE(exists("INSUL_OR.CMB"));
    EXPECT_EQ(form->WallsChanged, 0);
    EXPECT_EQ(form->WallsCount, 0);
    boxes.verifyDone();
}

// A quit after a good save, nothing changed since, has nothing to ask: the
// saved catalogues stay. A change after the save is asked about again.
TEST_F(Editor, AQuitAfterAGoodSaveAsksNothingOfWhatWasSaved)
{
    const QByteArray savedWalls = "\"COMMON BRICK\",\"25\",\"0.6200\"\r\n"
                                  "\"FACE BRICK, RED\",\"12\",\"1.1177\"\r\n"
                                  "\"POLYURETHANE PANEL 10 cm\",\"10\",\"0.0215\"\r\n";
    const QByteArray savedInsulation =
        "\"POLYURETHANE\",\"0.0215\"\r\n\"CORK BOARD\",\"0.037\"\r\n";
    for (const bool changedAfter : {false, true}) {
        SCOPED_TRACE(changedAfter ? "a change after the save" : "nothing after the save");
        folder.writeFile("WALLS.CMB", kWalls);
        folder.writeFile("INSUL.CMB", kInsulation);
        open();
        enter(walls(), 3, 1, "0.62");
        page(2);
        enter(insulation(), 1, 2, "CORK BOARD");
        QTest::mouseClick(form->CmdSave, Qt::LeftButton);
        Settle();
        ASSERT_EQ(folder.readFile("WALLS.CMB"), savedWalls);
        if (changedAfter) {
            page(1);
            enter(walls(), 3, 2, "1.2");
            boxes.expect("!! Thera are Changes in WALLS Data, that will be lost !!", vbNo);
        }
        quit();
        EXPECT_FALSE(form->isVisible());
        // No puts back what the editor opened with; what was saved stays.
        EXPECT_EQ(folder.readFile("WALLS.CMB"), changedAfter ? kWalls : savedWalls);
        EXPECT_EQ(folder.readFile("INSUL.CMB"), savedInsulation);
        EXPECT_FALSE(exists("WALLS_OR.CMB"));
        EXPECT_FALSE(exists("INSUL_OR.CMB"));
        boxes.verifyDone();
        form.reset();
    }
}

// A wall of no thickness is a wall the data form takes, and the manual's k
// leaves its layer out: its 0 is kept and saved.
TEST_F(Editor, AWallOfNoThicknessIsSaved)
{
    open();
    enter(walls(), 1, 4, "VAPOUR BARRIER");
    type("0");
    key(Qt::Key_Return);
    EXPECT_EQ(walls()->text(2, 4), QStringLiteral("0"));
    type("0.15");
    key(Qt::Key_Return);
    QTest::mouseClick(form->CmdSave, Qt::LeftButton);
    Settle();
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls + "\"VAPOUR BARRIER\",\"0\",\"0.1500\"\r\n");
    EXPECT_EQ(form->SaveStatus, 0);
    boxes.verifyDone();
}

TEST_F(Editor, QuitKeepingTheNewWallsRestoresTheUnchangedInsulation)
{
    folder.writeFile("INSUL.CMB", "\"CORK\",\"0.037\"\r\n\"PUR\",\".022\"\r\n");
    open();
    enter(walls(), 3, 2, "1.2");
    boxes.expect("Changes in WALLS Data", vbYes);
    quit();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(folder.readFile("WALLS.CMB"),
              QByteArray("\"COMMON BRICK\",\"25\",\"0.6191\"\r\n"
                         "\"FACE BRICK, RED\",\"12\",\"1.2000\"\r\n"
                         "\"POLYURETHANE PANEL 10 cm\",\"10\",\"0.0215\"\r\n"));
    // Saved at the quit as the sheet held it, then put back byte for byte.
    EXPECT_EQ(folder.readFile("INSUL.CMB"),
              QByteArray("\"CORK\",\"0.037\"\r\n\"PUR\",\".022\"\r\n"));
    boxes.verifyDone();
}

// The defaults of a new chamber name the panel and the insulation by their
// places in the catalogues: rows inserted at the top of both sheets move
// them down with their lines when the quit keeps the new catalogues; a quit
// that puts the catalogues back puts the defaults back too.
TEST_F(Editor, DefaultsKeepNamingTheirLinesThroughTheQuit)
{
    auto writeDefaults = [&] {
        QStringList items(20, "8");
        items[9] = items[10] = items[11] = "2"; // POLYURETHANE PANEL 10 cm
        items[12] = items[13] = "0";            // POLYURETHANE
        folder.writeFile("DEFAULT_NIMBO.DEF",
                         ("\"" + items.join("\"\r\n\"") + "\"\r\n").toLatin1());
    };
    auto item = [&](int n) {
        const QList<QByteArray> lines = folder.readFile("DEFAULT_NIMBO.DEF").split('\n');
        return QString::fromLatin1(lines.value(n - 1).trimmed());
    };
    auto insertTopRows = [&] {
        at(walls(), 1, 1);
        key(Qt::Key_Insert, Qt::AltModifier);
        enter(walls(), 1, 1, "BRICK WALL");
        type("20");
        key(Qt::Key_Return);
        type("0.5");
        key(Qt::Key_Return);
        page(2);
        at(insulation(), 1, 1);
        key(Qt::Key_Insert, Qt::AltModifier);
        enter(insulation(), 1, 1, "AAA TEST INSULATION");
        type("0.1");
        key(Qt::Key_Return);
    };
    for (const int answer : {vbYes, vbNo}) {
        SCOPED_TRACE(answer == vbYes ? "kept" : "put back");
        writeDefaults();
        const QByteArray before = folder.readFile("DEFAULT_NIMBO.DEF");
        open();
        insertTopRows();
        boxes.expect("Changes in WALLS Data", answer);
        boxes.expect("Changes in INSULATIONS Data", answer);
        quit();
        ASSERT_FALSE(form->isVisible());
        if (answer == vbYes) {
            for (int n : {10, 11, 12})
                EXPECT_EQ(item(n), "\"3\"") << "item " << n;
            for (int n : {13, 14})
                EXPECT_EQ(item(n), "\"1\"") << "item " << n;
            EXPECT_EQ(item(9), "\"8\"");
        } else {
            EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF"), before);
        }
        EXPECT_FALSE(exists("DEFAULT_NIMBO_OR.DEF"));
        form.reset();
        folder.writeFile("WALLS.CMB", kWalls);
        folder.writeFile("INSUL.CMB", kInsulation);
    }
    boxes.verifyDone();
}

TEST_F(Editor, WindowManagerCloseGoesThroughTheQuit)
{
    open();
    enter(walls(), 1, 1, "BRICK");
    boxes.expect("Changes in WALLS Data", vbCancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Esc does nothing.
    at(walls(), 1, 1);
    key(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    boxes.expect("Changes in WALLS Data", vbNo);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    boxes.verifyDone();
}

TEST_F(Editor, CataloguesLongerThanTheSheetAreKeptWhole)
{
    QByteArray many;
    for (int i = 1; i <= 620; ++i)
        many += "\"WALL " + QByteArray::number(i) + "\",\"" + QByteArray::number(i % 40 + 1) +
                "\",\"0." + QByteArray::number(1000 + i) + "\"\r\n";
    folder.writeFile("WALLS.CMB", many);
    open();
    EXPECT_EQ(walls()->rowCount(), 621);
    EXPECT_EQ(label(1), "620 Records");
    EXPECT_EQ(walls()->text(1, 620), "WALL 620");
    at(walls(), 1, 600);
    key(Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(walls()->text(1, 621), "WALL 620");
    key(Qt::Key_Delete, Qt::AltModifier);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), many);

    // A full sheet of 500 takes one more at the end.
    form.reset();
    QByteArray five;
    for (int i = 1; i <= 500; ++i)
        five += "\"W" + QByteArray::number(i) + "\",\"1\",\"0.5\"\r\n";
    folder.writeFile("WALLS.CMB", five);
    open();
    EXPECT_EQ(walls()->rowCount(), 501);
    enter(walls(), 1, 501, "W501");
    type("2");
    key(Qt::Key_Return);
    type("0.4");
    key(Qt::Key_Return);
    EXPECT_EQ(walls()->rowCount(), 502);
    boxes.expect("Changes in WALLS Data", vbYes);
    quit();
    EXPECT_EQ(folder.readFile("WALLS.CMB"), five + "\"W501\",\"2\",\"0.4000\"\r\n");
    boxes.verifyDone();
}

TEST_F(Editor, EmptyCatalogueIsAnEmptySheet)
{
    folder.writeFile("INSUL.CMB", QByteArray());
    QFile::remove(folder.file("WALLS.CMB")); // a missing one starts empty
    open();
    EXPECT_EQ(label(1), "0 Records");
    page(2);
    EXPECT_EQ(label(2), "0 Records");
    quit();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(folder.readFile("INSUL.CMB"), QByteArray());
    EXPECT_TRUE(exists("WALLS.CMB"));
    EXPECT_EQ(folder.readFile("WALLS.CMB"), QByteArray());
}

TEST_F(Editor, FailedSaveLeavesBothCataloguesAndSaysSo)
{
    open();
    enter(walls(), 3, 1, "0.5");
    page(2);
    enter(insulation(), 2, 1, "0.5");
    ASSERT_TRUE(QDir(folder.path()).mkdir("INSUL.CMB.kvnew~"));
    boxes.expect("!! WALLS & INSULATION Data were NOT SAVED !!");
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(folder.readFile("WALLS.CMB"), kWalls);
    EXPECT_EQ(folder.readFile("INSUL.CMB"), kInsulation);
    EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), kWalls);
    EXPECT_FALSE(exists("WALLS_S.CMB"));
    EXPECT_FALSE(exists("INSUL_S.CMB"));
    EXPECT_EQ(form->SaveStatus, 0);
    // The quit cannot save either: the editor stays, nothing is asked.
    boxes.expect("!! WALLS & INSULATION Data were NOT SAVED !!");
    quit();
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(QDir(folder.path()).rmdir("INSUL.CMB.kvnew~"));
    boxes.expect("Changes in WALLS Data", vbYes);
    boxes.expect("Changes in INSULATIONS Data", vbYes);
    quit();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(folder.readFile("INSUL.CMB").startsWith("\"POLYURETHANE\",\"0.5000\""));
    boxes.verifyDone();
}

TEST_F(Editor, OneEditorAtATimeAndUnreadableCataloguesRefuse)
{
    open();
    boxes.expect("!! WALLS & INSULATION Data are being EDITED by another Program !!");
    FrmPlinth second(PlinthBuild::Kelvara);
    EXPECT_FALSE(second.loaded());
    EXPECT_EQ(folder.readFile("WALLS_OR.CMB"), kWalls) << "the first editor's copies stay";
    quit();
    form.reset();

    QFile::remove(folder.file("INSUL.CMB"));
    QDir(folder.path()).mkdir("INSUL.CMB");
    boxes.expect("!! WALLS & INSULATION Data cannot be OPENED !!");
    FrmPlinth refused;
    EXPECT_FALSE(refused.loaded());
    EXPECT_FALSE(exists("WALLS_OR.CMB"));
    boxes.verifyDone();
}

// A catalogue or a defaults file larger than any of its kind (one byte past
// its bound, the rest a hole) refuses the editor, told as damaged, before a
// byte of it is read; nothing is copied (a start copied a defaults file of
// gigabytes to DEFAULT_NIMBO_OR.DEF), and the file stays as it is.
TEST_F(Editor, AFileLargerThanAnyOfItsKindRefusesTheEditorUnread)
{
    const struct
    {
        const char *name;
        qint64 most;
    } cases[] = {
        {"WALLS.CMB", ReadBound(ReadKind::QuotedText)},
        {"INSUL.CMB", ReadBound(ReadKind::QuotedText)},
        {"DEFAULT_NIMBO.DEF", ReadBound(ReadKind::Defaults)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        folder.writeFile("DEFAULT_NIMBO.DEF", "\"20\"\r\n");
        const QString path = folder.file(c.name);
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.most + 1), 0);
        boxes.expect("!! WALLS & INSULATION Data cannot be OPENED !!");
        const qint64 before = FileWorkDone().bytesRead;
        FrmPlinth refused(PlinthBuild::Kelvara);
        EXPECT_LT(FileWorkDone().bytesRead - before, 64 * 1024);
        EXPECT_FALSE(refused.loaded());
        boxes.verifyDone();
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_TRUE(boxes.shown().back().prompt.contains(
            path + QStringLiteral(" is damaged: it holds %1 bytes").arg(c.most + 1)))
            << boxes.shown().back().prompt.toStdString();
        for (const char *copy : {"WALLS_OR.CMB", "INSUL_OR.CMB", "DEFAULT_NIMBO_OR.DEF"})
            EXPECT_FALSE(exists(copy)) << copy;
        EXPECT_EQ(QFileInfo(path).size(), c.most + 1) << "kept as it is";
        QFile::remove(path);
    }
}

// A defaults editor open on the folder leaves the editor open and saving
// (each holds the defaults only while it writes them); a write of the
// defaults under way holds a save back until it ends, and one that does not
// end leaves the catalogues as they were, said.
TEST_F(Editor, ADefaultsEditorOpenOnTheFolderLeavesItOpen)
{
    FrmDef defaults(DefaultsBuild::MainProgram);
    ASSERT_TRUE(defaults.loaded());
    open();
    enter(walls(), 3, 1, "0.5");
    key(Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = folder.readFile("WALLS.CMB");
    EXPECT_NE(saved, kWalls);
    {
        test::LockHolder writing(DefaultsWriteLockName(), folder.path());
        ASSERT_TRUE(writing.held());
        enter(walls(), 3, 2, "0.7");
        boxes.expect("!! WALLS & INSULATION Data were NOT SAVED !!");
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(folder.readFile("WALLS.CMB"), saved);
        EXPECT_TRUE(boxes.shown().back().prompt.contains("DEFAULT_NIMBO.DEF"))
            << boxes.shown().back().prompt.toStdString();
    }
    boxes.expect("Changes in WALLS Data", vbYes);
    quit();
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(folder.readFile("WALLS.CMB"), saved);
    boxes.verifyDone();
}

// Plinthor's start, with its program folder held by another program, shows
// that it waits, with the wait cursor over a note (no window of it is on the
// screen yet), and then refuses, naming the holder.
TEST_F(Editor, PlinthorsStartShowsItsWaitForAFolderHeldAndNamesTheHolder)
{
    test::LockWaitWatch watch;
    test::LockHolder holder(QStringLiteral(".kvfolder"), folder.path());
    ASSERT_TRUE(holder.held());
    boxes.expect("!! WALLS & INSULATION Data cannot be OPENED !!");
    FrmPlinth refused(PlinthBuild::Plinthor);
    EXPECT_FALSE(refused.loaded());
    EXPECT_TRUE(watch.waitShown(true));
    EXPECT_FALSE(test::LockWaitWatch::CursorIsWait());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(
        test::NamesTheFolderHolder(boxes.shown().back().prompt, folder.path(), holder.pid()));
    boxes.verifyDone();
}

// The catalogues of an editor that was killed are taken over, whoever ran
// it; while it runs, the refusal names it. A folder that cannot be written
// is said as such, not as being edited by another program.
TEST_F(Editor, AKilledEditorsCataloguesAreTakenOverAndAnUnwritableFolderIsSaidSo)
{
    {
        test::LockHolder other(QStringLiteral("WALLS_INSUL"), folder.path());
        ASSERT_TRUE(other.held());
        boxes.expect("!! WALLS & INSULATION Data are being EDITED by another Program !!");
        FrmPlinth refused(PlinthBuild::Plinthor);
        EXPECT_FALSE(refused.loaded());
        EXPECT_FALSE(exists("WALLS_OR.CMB"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        if (QFileInfo::exists("/proc/locks")) {
            EXPECT_TRUE(
                boxes.shown().back().prompt.contains(QStringLiteral("process %1").arg(other.pid())))
                << boxes.shown().back().prompt.toStdString();
        }
        other.kill();
    }
    open();
    quit();
    form.reset();

    for (const int error : {EROFS, EACCES, ENOSPC}) {
        SCOPED_TRACE(error);
        SetLockFolderWriteError(error);
        boxes.expect("!! WALLS & INSULATION Data cannot be EDITED : the Program Folder cannot be "
                     "WRITTEN !!");
        FrmPlinth refused(PlinthBuild::Kelvara);
        SetLockFolderWriteError(0);
        EXPECT_FALSE(refused.loaded());
        EXPECT_FALSE(exists("WALLS_OR.CMB"));
        const QString prompt = boxes.shown().back().prompt;
        EXPECT_TRUE(prompt.contains(folder.path())) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::fromLocal8Bit(std::strerror(error))))
            << prompt.toStdString();
        EXPECT_FALSE(prompt.contains("another Program"));
    }
    boxes.verifyDone();
}

TEST_F(Editor, MainProgramBuild)
{
    open(PlinthBuild::Kelvara);
    EXPECT_EQ(form->SSTab1->tabText(1), "INSULATION KINDS");
    page(2);
    EXPECT_EQ(form->shownSheet(), 2);
    // The header texts wrap inside their cells.
    auto words = [](QString t) { return t.replace(u'\r', u' ').simplified(); };
    EXPECT_EQ(words(walls()->text(2, 0)), "WALL THICK- NESS, [cm]");
    EXPECT_EQ(words(walls()->text(3, 0)), "COEFFI- CIENT < λ >, [Kcal/h.m.°C]");
    EXPECT_GT(walls()->text(2, 0).count(u'\r'), 0);
    enter(insulation(), 2, 1, "0.03");
    boxes.expect("!! Thera are Changes in INSULATION Data, that will be lost !!", vbYes);
    quit();
    EXPECT_FALSE(form->isVisible());
    boxes.verifyDone();
}

} // namespace
} // namespace kv
