#include "tests/support/form_fixture.h"

#include "editors/walls/frm_plinth.h"
#include "editors/walls/install/install_walls_editor.h"
#include "main/state/hooks.h"
#include "platform/modal.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace kv {
namespace {

using namespace formtest;

// The main program's walls editor: the hook is empty (its button disabled)
// until the group is installed; then it shows the editor of the main
// program, modally over the active window.
TEST(WallsEditorInstall, BindsTheHookToTheModalEditorOverTheActiveWindow)
{
    ResetAll();
    test::TestProgramFolder folder;
    WriteFixtureFiles(folder);
    EXPECT_FALSE(AppHooks().ShowWallsEditor);
    InstallWallsEditor();
    ASSERT_TRUE(AppHooks().ShowWallsEditor);

    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    test::ScriptedMsgBox none;
    int shown = 0;
    SetModalHandler([&](QDialog &d) {
        auto *editor = qobject_cast<FrmPlinth *>(&d);
        ASSERT_NE(editor, nullptr);
        ++shown;
        EXPECT_EQ(editor->build(), PlinthBuild::Kelvara);
        EXPECT_EQ(editor->parentWidget(), &owner);
        d.reject();
    });
    AppHooks().ShowWallsEditor();
    EXPECT_EQ(shown, 1);
    none.verifyDone();
    ResetAll();
}

} // namespace
} // namespace kv
