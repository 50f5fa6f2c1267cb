// The unsaved-changes question of New Study and Exit after an earlier Save As.
#include "tests/commands/commands_fixture.h"

#include <QToolButton>

namespace kv::commandstest {
namespace {

using SaveQuestion = MainProgram;

TEST_F(SaveQuestion, OnlyASaveStartedByTheQuestionCanStopTheCommand)
{
    const struct
    {
        const char *what;
        bool exit;   // Exit, else New Study
        int answer;  // to "Data has NOT BEEN SAVED"
        bool goesOn; // the study is thrown away
    } cases[] = {
        {"new study, No", false, vbNo, true},
        {"exit, No", true, vbNo, true},
        // Yes opens the save-as dialog, which is cancelled: the save did not complete.
        {"new study, Yes then cancelled", false, vbYes, false},
        {"exit, Yes then cancelled", true, vbYes, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh study of one chamber.
        ResetProgramEnding();
        State().DataChanged = kFalse;
        script();
        NewProject();
        enterChambers({fruitStore(QStringLiteral("ONE"))});
        ASSERT_EQ(CountChambers(), 1);
        ASSERT_EQ(State().DataChanged, kTrue);
        // A Save As given up first (the dialog is cancelled by the modal handler).
        script();
        main->Cmd_SaveAsD->click();
        m_boxes->verifyDone();
        script().expect(QStringLiteral("Data has NOT BEEN SAVED"), c.answer);
        (c.exit ? main->Cmd_ExitD : main->Cmd_New)->click();
        m_boxes->verifyDone();
        EXPECT_EQ(CountChambers(), c.goesOn ? 0 : 1);
        EXPECT_EQ(ProgramEnding(), c.exit && c.goesOn);
        EXPECT_EQ(Common().AbortFlag, 0);
    }
}

} // namespace
} // namespace kv::commandstest
