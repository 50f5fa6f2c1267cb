/*
 * Runs one edit from a button click on the data form to the combo boxes that show its result. A
 * hook ties the button to the dialog, and the modal handler plays the user inside it: it types a
 * wall into the grid and presses exit. The checks after the click then read the data form, so the
 * form must outlive the dialog.
 */
#include "tests/support/form_fixture.h"

#include "editors/walls/frm_plinth.h"
#include "main/dataform/catalogue_lists.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/data_form_menus.h"
#include "main/dataform/frm_data.h"
#include "platform/spread_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using namespace formtest;

// Handling one event can post others, hence several passes; the count is fixed, so this does not
// wait for timers still to fire.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The main program's Walls & Insulation button opens the editor modally
// while the study holds no chamber, and the data form's lists follow what
// the editor saved.
TEST(WallsEditorOfTheMainProgram, OpensFromTheDataFormAndTheListsFollow)
{
    ResetAll();
    test::TestProgramFolder folder;
    WriteFixtureFiles(folder);
    auto form = std::make_unique<FrmData>();
    InstallDataFormInput(*form);
    FillCatalogueLists(*form);
    // Set before the refresh below, since the button is disabled while the hook is empty. The
    // lambda refers to the local form, so it must not run after the form is reset.
    AppHooks().ShowWallsEditor = [&form] { ShowWallsEditorDialog(form.get()); };
    RefreshDataFormEntries(*form);
    ASSERT_TRUE(form->CmdWallIns->isEnabled());
    form->show();

    test::ScriptedMsgBox boxes;
    boxes.expect("!! Thera are Changes in WALLS Data, that will be lost !!", vbYes);
    int shown = 0;
    SetModalHandler([&](QDialog &d) {
        auto *editor = qobject_cast<FrmPlinth *>(&d);
        // A failed assert leaves only this handler, with shown still 0.
        ASSERT_NE(editor, nullptr);
        ++shown;
        EXPECT_EQ(editor->build(), PlinthBuild::Kelvara);
        EXPECT_EQ(editor->SSTab1->tabText(1), "INSULATION KINDS");
        SpreadGrid *walls = editor->fpSpread1;
        const int next = walls->lastRowWithText() + 1;
        walls->setActiveCell(1, next);
        walls->setFocus();
        // Typed as the user types, row after the last.
        for (const char *text : {"GLASS BLOCK", "8", "0.65"}) {
            // Without an active window there is no focus widget to receive the keys.
            QApplication::setActiveWindow(editor);
            for (const char *c = text; *c; ++c)
                QTest::keyClick(QApplication::focusWidget(), *c);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            Settle();
        }
        QTest::mouseClick(editor->CmdExit, Qt::LeftButton);
        Settle();
    });
    QTest::mouseClick(form->CmdWallIns, Qt::LeftButton);
    Settle();
    EXPECT_EQ(shown, 1);
    boxes.verifyDone();
    const int walls = static_cast<int>(FixtureWalls().size());
    // The new wall comes last: with three fixture walls the count is 4 and its index 3.
    ASSERT_EQ(form->Cmb41->count(), walls + 1);
    EXPECT_EQ(form->Cmb41->itemText(walls), "GLASS BLOCK");
    EXPECT_EQ(form->Cmb43->itemText(walls), "8");
    EXPECT_FALSE(QFile::exists(folder.file("WALLS_OR.CMB")));

    form.reset();
    SetModalHandler({});
    ResetAll();
}

} // namespace
} // namespace kv
