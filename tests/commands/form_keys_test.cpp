// The keys of a form work from the moment it is in front, with no click: the
// results form after Calculate and after its print dialog, the data form
// after Back to Data. Each key is sent where a user's key goes, to the
// control that has the focus.
#include "main/dataform/data_form_menus.h"
#include "main/print/frm_pr_sel.h"
#include "tests/commands/commands_fixture.h"

#include <QScrollArea>
#include <QToolButton>

using namespace kv;
using namespace kv::commandstest;

namespace {

class FormKeys : public MainProgram
{
protected:
    // Two stored chambers, the first on the form, nothing changed since.
    void twoChambers()
    {
        enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO"))});
        script().answerAll(vbNo); // the new chamber after them is not kept
        FirstChamberData();
        script();
        ASSERT_EQ(State().CurrentChamber, 1);
    }

    // A key pressed as a user presses it: to the control with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << "no control has the focus";
        QTest::keyClick(focused, key, mods);
        QApplication::processEvents();
    }

    // The focus is on the form or a control of it.
    static bool focusIn(const QWidget *form)
    {
        const QWidget *w = QApplication::focusWidget();
        return form && w && (w == form || form->isAncestorOf(w));
    }
};

TEST_F(FormKeys, TheResultsFormAndTheDataFormTakeTheirKeysAsTheyAreShown)
{
    const struct
    {
        const char *how;
        bool prepared; // the results form made ahead while idle
        bool byKey;    // Ctrl+C on the data form, else a click on Calculate
    } cases[] = {
        {"made ahead, clicked", true, false},
        {"made ahead, Ctrl+C", true, true},
        {"made at the click", false, false},
        {"made at Ctrl+C", false, true},
    };
    twoChambers();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(form->isVisible());
        if (c.prepared) {
            // Made while the program is idle, as when no results were shown.
            State().UnloadingResults = kTrue;
            UnloadResultsForm();
            State().UnloadingResults = kFalse;
            QApplication::processEvents();
            PrepareResultsForm();
            ASSERT_TRUE(ResultsFormPrepared());
        }
        if (c.byKey)
            press(Qt::Key_C, Qt::ControlModifier);
        else
            QTest::mouseClick(main->Cmd_Calc, Qt::LeftButton);
        FrmReslt *results = ResultsForm();
        ASSERT_TRUE(results);
        ASSERT_TRUE(results->isVisible());
        EXPECT_TRUE(focusIn(results));
        // PgDn: the next chamber's results.
        press(Qt::Key_PageDown);
        EXPECT_EQ(State().CurrentChamber, 2);
        EXPECT_EQ(results->Txt11->text().trimmed(), QStringLiteral("TWO"));
        // Ctrl+B: back to the data form, on that chamber.
        press(Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(form->isVisible());
        EXPECT_FALSE(results->isVisible());
        EXPECT_TRUE(focusIn(form));
        EXPECT_EQ(form->Txt11->text().trimmed(), QStringLiteral("TWO"));
        // PgUp on the data form: the chamber before.
        press(Qt::Key_PageUp);
        EXPECT_EQ(State().CurrentChamber, 1);
        EXPECT_EQ(form->Txt11->text().trimmed(), QStringLiteral("ONE"));
    }
}

TEST_F(FormKeys, TheResultsFormTakesItsKeysAfterItsPrintDialog)
{
    twoChambers();
    QTest::mouseClick(main->Cmd_Calc, Qt::LeftButton);
    FrmReslt *results = ResultsForm();
    ASSERT_TRUE(results);
    // Ctrl+P: the print selection, then the print dialog, closed unprinted.
    press(Qt::Key_P, Qt::ControlModifier);
    FrmPrSel *selection = PrintSelectionDialog();
    ASSERT_TRUE(selection);
    selection->SSCommand1->click();
    QApplication::processEvents();
    EXPECT_EQ(PrintSelectionDialog(), nullptr);
    EXPECT_TRUE(focusIn(results));
    press(Qt::Key_PageDown);
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(results->Txt11->text().trimmed(), QStringLiteral("TWO"));
}

// A click on the results form beside its boxes gives the form the focus,
// and its keys work: the focus had gone to the window's holder of the form.
TEST_F(FormKeys, AClickBesideTheResultsFormsBoxesGivesItItsKeys)
{
    twoChambers();
    QTest::mouseClick(main->Cmd_Calc, Qt::LeftButton);
    FrmReslt *results = ResultsForm();
    ASSERT_TRUE(results);
    ASSERT_TRUE(results->isVisible());
    QScrollArea *holder = main->holderOf(results);
    ASSERT_TRUE(holder);
    holder->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_FALSE(focusIn(results));
    // A point of the form with no control on it.
    QPoint beside(-1, -1);
    for (int y = 4; y < results->height() && beside.x() < 0; y += 6)
        for (int x = 4; x < results->width(); x += 6)
            if (!results->childAt(x, y) && holder->viewport()->rect().contains(
                                               results->mapTo(holder->viewport(), QPoint(x, y)))) {
                beside = QPoint(x, y);
                break;
            }
    ASSERT_GE(beside.x(), 0) << "the form shows no point beside its controls";
    QTest::mouseClick(results, Qt::LeftButton, Qt::NoModifier, beside);
    QApplication::processEvents();
    EXPECT_TRUE(focusIn(results));
    press(Qt::Key_PageDown);
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(results->Txt11->text().trimmed(), QStringLiteral("TWO"));
}

// The defaults editor is shown with the data form hidden; the form shown
// again takes its keys (F1, the hot-key help).
TEST_F(FormKeys, TheDataFormTakesItsKeysAfterTheDefaultsEditor)
{
    AppHooks().ShowDefaultsEditor = [] {
        QDialog editor(MainWindow());
        ShowModal(editor);
    };
    RefreshDataFormEntries(*form);
    QTest::mouseClick(form->CmdDefault, Qt::LeftButton);
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(focusIn(form));
    script().answerAll(vbOK);
    press(Qt::Key_F1);
    EXPECT_EQ(m_boxes->shown().size(), 1u);
}

} // namespace
