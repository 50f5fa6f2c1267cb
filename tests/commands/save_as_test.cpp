// Save As from the data side stores the chamber on the data form first.
#include "tests/commands/commands_fixture.h"

#include "main/dataform/entry_validation.h"
#include "main/project/frm_file_os.h"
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

} // namespace
} // namespace kv::commandstest
