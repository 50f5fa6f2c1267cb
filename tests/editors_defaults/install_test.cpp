#include "editors/defaults/install/install_defaults_editor.h"
#include "tests/editors_defaults/frm_def_fixture.h"

#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/modal.h"

namespace kv::deftest {
namespace {

class MainProgramDialog : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        ResetState();
        AppHooks() = Hooks{};
    }
    void TearDown() override
    {
        SetModalHandler({});
        AppHooks() = Hooks{};
        FormTest::TearDown();
    }
};

TEST_F(MainProgramDialog, DefaultsButtonOpensTheEnglishFormModally)
{
    EXPECT_FALSE(AppHooks().ShowDefaultsEditor) << "the button is disabled until installed";
    InstallDefaultsEditor();
    ASSERT_TRUE(AppHooks().ShowDefaultsEditor);

    State().LoadsCalculated = kTrue;
    int shown = 0;
    SetModalHandler([&](QDialog &d) {
        auto *f = qobject_cast<FrmDef *>(&d);
        ASSERT_TRUE(f);
        ++shown;
        EXPECT_TRUE(f->isModal());
        EXPECT_EQ(f->build(), DefaultsBuild::MainProgram);
        EXPECT_EQ(f->CmdQuit->text(), "Close Form");
        EXPECT_EQ(f->LblUpd1->text(), "!! DEFAULT VALUS FILES HAVE BEEN UPDATED !!");
        EXPECT_EQ(f->Txt23->text(), "500");
        EXPECT_EQ(State().LoadsCalculated, kFalse) << "lowered at the end of the load";
        f->Txt23->setText("750");
        test::ScriptedMsgBox none;
        QTest::mouseClick(f->CmdMakeDef, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << "Make Defaults closes the dialog";
    });
    AppHooks().ShowDefaultsEditor();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(storedDefaults().at(4), "750");
}

} // namespace
} // namespace kv::deftest
