// Save As from the data side stores the chamber on the data form first.
#include "tests/commands/commands_fixture.h"

#include "main/dataform/entry_validation.h"
#include "main/project/frm_file_os.h"
#include "main/project/frm_open_save.h"
#include "main/project/project_services.h"
#include "main/state/program_end.h"
#include "main/study/stored_study.h"

#include <QAction>
#include <QFileInfo>
#include <QToolButton>

namespace kv::commandstest {
namespace {

class SaveAs : public MainProgram
{
protected:
    // The save-as dialog takes `name`; counts the times it opened.
    void answerSaveAs(const QString &name)
    {
        modal = [this, name](QDialog &d) {
            if (auto *mean = qobject_cast<FrmMeanT *>(&d)) {
                mean->CmdOK->click();
                return;
            }
            if (qobject_cast<FrmOpenSave *>(&d)) {
                ++browsers;
                d.reject();
                return;
            }
            auto *f = qobject_cast<FrmFileOS *>(&d);
            ASSERT_NE(f, nullptr);
            ++dialogs;
            f->TxtFileName->setText(name);
            f->CmdOK_Click();
        };
    }
    QString studyFile(const QString &name) const
    {
        return folder.file(QStringLiteral("KVFiles/") + name + QStringLiteral(".KVT"));
    }
    // Chambers in a stored study's file.
    static qint64 storedChambers(const QString &path)
    {
        return QFileInfo(path).size() / kChamberRecordLength;
    }

    int dialogs = 0;
    int browsers = 0; // the study browser of Open
};

// Every way to Save As from the data side, on a study of three chambers and
// a fourth filled in on the form: the fourth is stored with them.
TEST_F(SaveAs, TheChamberOnTheDataFormIsSavedWithTheStudy)
{
    const struct
    {
        const char *what;
        std::function<void()> press;
    } ways[] = {
        {"toolbar", [this] { main->Cmd_SaveAsD->click(); }},
        {"menu", [this] { form->findChild<QAction *>(QStringLiteral("Arxeia_Dm"))->trigger(); }},
        {"Ctrl+S",
         [this] {
             form->Txt11->setFocus();
             QTest::keyClick(form->Txt11, Qt::Key_S, Qt::ControlModifier);
         }},
        {"Shift+F12",
         [this] {
             form->Txt11->setFocus();
             QTest::keyClick(form->Txt11, Qt::Key_F12, Qt::ShiftModifier);
         }},
    };
    int n = 0;
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        const QString name = QStringLiteral("FOUR%1").arg(++n);
        script();
        NewProject();
        enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO")),
                       fruitStore(QStringLiteral("THREE"))});
        typeChamber(freezer(QStringLiteral("FOUR")));
        form->CmdMean->click();
        ASSERT_EQ(CountChambers(), 3);
        answerSaveAs(name);
        dialogs = 0;
        w.press();
        m_boxes->verifyDone();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(CountChambers(), 4);
        EXPECT_EQ(ReadChamber(4).SpaceName.trimmed(), QStringLiteral("FOUR"));
        EXPECT_EQ(storedChambers(studyFile(name)), 4);
        EXPECT_EQ(State().DataChanged, kFalse);
    }
}

// A chamber its checks refuse is not stored, nothing is saved, and the
// checks' message is shown; a new chamber nothing was put into is left out.
TEST_F(SaveAs, AChamberTheChecksRefuseSavesNothing)
{
    NewProject();
    enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO"))});
    const TypedChamber incomplete = fruitStore(QString());
    typeChamber(incomplete);
    form->CmdMean->click();
    answerSaveAs(QStringLiteral("REFUSED"));
    script().expect(MissingDataText(11));
    main->Cmd_SaveAsD->click();
    m_boxes->verifyDone();
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFileInfo::exists(studyFile(QStringLiteral("REFUSED"))));
    EXPECT_EQ(CountChambers(), 2);
    EXPECT_EQ(State().DataChanged, kTrue);

    // Moved on to an untouched new chamber: the two stored ones are saved.
    type(form->Txt11, QStringLiteral("THREE"));
    NextChamberData();
    ASSERT_EQ(CountChambers(), 3);
    script();
    main->Cmd_SaveAsD->click();
    m_boxes->verifyDone();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(storedChambers(studyFile(QStringLiteral("REFUSED"))), 3);
}

// The commands that give the study up ask "Data has NOT BEEN SAVED"; its Yes
// saves the study with the chamber typed on the data form, checked and stored
// first as Save As does. A chamber the checks refuse saves nothing and the
// command stops, the chamber left on the form as typed.
TEST_F(SaveAs, TheSaveQuestionSavesTheChamberOnTheDataForm)
{
    const struct
    {
        const char *what;
        std::function<void()> press;
        // The command went on: a new study, the program ending, the browser.
        std::function<bool()> wentOn;
    } commands[] = {
        {"new study", [this] { main->Cmd_New->click(); }, [] { return CountChambers() == 0; }},
        {"exit", [this] { main->Cmd_ExitD->click(); }, [] { return ProgramEnding(); }},
        {"open", [this] { main->Cmd_Open->click(); }, [this] { return browsers == 1; }},
    };
    int n = 0;
    for (const auto &c : commands) {
        SCOPED_TRACE(c.what);
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(refused ? "refused" : "complete");
            const QString name = QStringLiteral("ASKED%1").arg(++n);
            ResetProgramEnding();
            newStudy();
            enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO")),
                           fruitStore(QStringLiteral("THREE"))});
            typeChamber(refused ? fruitStore(QString()) : freezer(QStringLiteral("FOUR")));
            form->CmdMean->click();
            ASSERT_EQ(CountChambers(), 3);
            answerSaveAs(name);
            dialogs = 0;
            browsers = 0;
            script().expect(QStringLiteral("Data has NOT BEEN SAVED"), vbYes);
            if (refused)
                m_boxes->expect(MissingDataText(11));
            c.press();
            m_boxes->verifyDone();
            if (refused) {
                EXPECT_EQ(dialogs, 0);
                EXPECT_FALSE(QFileInfo::exists(studyFile(name)));
                EXPECT_FALSE(c.wentOn());
                EXPECT_EQ(CountChambers(), 3);
                EXPECT_EQ(State().CurrentChamber, 4);
                EXPECT_EQ(form->Txt31->text(), QStringLiteral("10"));
                EXPECT_EQ(State().DataChanged, kTrue);
                EXPECT_EQ(Common().AbortFlag, 0);
            } else {
                EXPECT_EQ(dialogs, 1);
                EXPECT_EQ(storedChambers(studyFile(name)), 4);
                EXPECT_TRUE(c.wentOn());
            }
        }
    }
}

// Behind the results the data form is hidden and no chamber is being typed:
// Yes saves the calculated chambers as they are stored.
TEST_F(SaveAs, TheSaveQuestionFromTheResultsSavesTheStoredChambers)
{
    NewProject();
    enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO")),
                   fruitStore(QStringLiteral("THREE"))});
    script().answerAll(vbNo); // the new chamber 4 is not kept
    PrevChamberData();
    script();
    CalculateAllChambers();
    ASSERT_NE(ResultsForm(), nullptr);
    ASSERT_EQ(State().DataChanged, kTrue);
    answerSaveAs(QStringLiteral("RESULTS"));
    script().expect(QStringLiteral("Data has NOT BEEN SAVED"), vbYes);
    main->Cmd_ExitR->click();
    m_boxes->verifyDone();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(ProgramEnding());
    const QString study = studyFile(QStringLiteral("RESULTS"));
    ASSERT_EQ(storedChambers(study), 3);
    ResetProgramEnding();
    ASSERT_TRUE(OpenStudyAt(study));
    int n = 0;
    for (const char *name : {"ONE", "TWO", "THREE"})
        EXPECT_EQ(ReadChamber(++n).SpaceName.trimmed(), QLatin1String(name));
}

} // namespace
} // namespace kv::commandstest
