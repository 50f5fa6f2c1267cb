/*
 * Checks the installed hook that opens the defaults form from the main program, first called
 * directly and then from the data form's button. A modal handler stands in for the user: it gets
 * the dialog, edits and stores from inside the call, and the tests read the result once the call
 * returns. The program state and the hooks are shared, so the fixture clears them for each test.
 */
#include "editors/defaults/install/install_defaults_editor.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/data_form_menus.h"
#include "main/dataform/frm_data.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "tests/editors_defaults/frm_def_fixture.h"
#include "tests/support/form_fixture.h"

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

    // Raised beforehand, so that finding it false inside the handler shows the load lowered it.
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

TEST_F(MainProgramDialog, DataFormReloadsWhatTheDialogStored)
{
    formtest::WriteFixtureFiles(folder);
    InstallDefaultsEditor();
    FrmData data;
    InstallDataFormInput(data);
    data.show();
    AppHooks().FillCatalogueLists();
    AppHooks().ApplyDefaults();
    RefreshDataFormEntries(data);
    ASSERT_TRUE(data.CmdDefault->isEnabled());
    EXPECT_EQ(data.Txt52->text(), "400");

    bool dataHidden = false;
    SetModalHandler([&](QDialog &d) {
        auto *f = qobject_cast<FrmDef *>(&d);
        ASSERT_TRUE(f);
        // Read here, while the dialog is open; by the time the button's click returns the data
        // form is back.
        dataHidden = !data.isVisible();
        f->Txt23->setText("650");
        test::ScriptedMsgBox none;
        QTest::mouseClick(f->CmdMakeDef, Qt::LeftButton);
    });
    QTest::mouseClick(data.CmdDefault, Qt::LeftButton);
    EXPECT_TRUE(dataHidden) << "the data form hides while the editor is open";
    EXPECT_TRUE(data.isVisible());
    // The 400 shown before gives way to 650 without a restart, so the data form takes up the
    // stored defaults when the dialog ends.
    EXPECT_EQ(data.Txt52->text(), "650") << "the lights' power of a new chamber";

    // With a chamber stored the button is refused and no dialog opens.
    ASSERT_TRUE(WriteChamber(1, ChamberRecord{}));
    // Counts dialogs and rejects one that opens by mistake, so the test fails on the count and
    // does not go on with an open dialog.
    int opened = 0;
    SetModalHandler([&](QDialog &d) {
        ++opened;
        d.reject();
    });
    test::ScriptedMsgBox boxes;
    boxes.expect("... Default values CANNOT BE CHANGED ...");
    QTest::mouseClick(data.CmdDefault, Qt::LeftButton);
    boxes.verifyDone();
    EXPECT_EQ(opened, 0);
}

} // namespace
} // namespace kv::deftest
