// The Excel-file option of the print dialog once Shift+Esc has shown it
// behind the project-manager list: the workbook's name and where it goes.
// Shift+Esc and the manager button themselves are in shared_dialogs_test.cpp.

#include "tests/managers/manager_fixture.h"
#include "tests/print/print_dialog_fixture.h"

#include "main/managers/forms/frm_cl_pass.h"
#include "platform/workbook/xlsx_reader.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace kv::printtest {
namespace {

using mgrtest::OlderList;

// Drives the print dialog through its Excel option with the save dialog replaced by a scripted
// hook, then checks the workbook on disk and the program-wide state left behind. Each test writes
// a manager list, opens the dialog, sends Shift+Esc and ticks the option. The tick calls the hook,
// which records the proposed path and returns `saveAnswer`; Preview then writes the workbook or
// previews. Answers must therefore be set before the click that uses them.
class ExcelOption : public PrintDialogTest
{
protected:
    void SetUp() override
    {
        // Runs first because the lines below use the base fixture's `studies` folder.
        PrintDialogTest::SetUp();
        WriteStudy(3);
        study = studies + QStringLiteral("Plant 3.KVT");
        State().StudyPath = study;
        // The hook reads `saveAnswer` when it is called, so a test can set it after set-up. An
        // empty answer stands for a cancelled dialog.
        FrmPRNR::SetSaveDialogHookForTests([this](const QString &folder, const QString &name) {
            ++saveDialogs;
            proposed = folder + name;
            return saveAnswer;
        });
        // The list password dialog types `typed`.
        onOther = [this](QDialog &d) {
            if (auto *p = qobject_cast<FrmCLPass *>(&d)) {
                ++passwordDialogs;
                QTest::keyClicks(p->TxtPass, typed);
                QTest::mouseClick(p->CmdOK, Qt::LeftButton);
                return;
            }
            // Dialogs other than the password one are dismissed, so that none is left waiting for
            // input.
            d.reject();
        };
    }
    void TearDown() override
    {
        // The hook holds `this`, so it must go before the fixture does.
        FrmPRNR::SetSaveDialogHookForTests({});
        PrintDialogTest::TearDown();
    }

    void writeList(const QByteArray &bytes)
    {
        folder.writeFile(QStringLiteral("CLIENTS.VLT"), bytes);
    }
    static void shiftEsc(QWidget *w) { QTest::keyClick(w, Qt::Key_Escape, Qt::ShiftModifier); }

    QString study;
    QString typed;
    QString saveAnswer;
    QString proposed;
    int saveDialogs = 0;
    int passwordDialogs = 0;
};

// The answer carries no suffix: a Data report adds "_D.xlsx", so "Plant 3" becomes "Plant
// 3_D.xlsx", while `OutputFileName` keeps the bare path.
TEST_F(ExcelOption, TheProposedNameSavesUnderTheStudysName)
{
    writeList(OlderList({kManager}, QStringLiteral("owl")));
    typed = QStringLiteral("owl");
    boxes->expect(QStringLiteral("file will be Created"), vbYes);
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        shiftEsc(&d);
        saveAnswer = studies + QStringLiteral("ASCII/Plant 3");
        d.Chk_XL->click();
        EXPECT_TRUE(d.Chk_XL->isChecked());
        EXPECT_FALSE(d.Label6->isEnabled());
        EXPECT_FALSE(d.Cbo_Printers->isEnabled());
        choose(d, {1});
        d.CmdPreview->click();
    });
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_EQ(proposed, studies + QStringLiteral("ASCII/Plant 3"));
    EXPECT_EQ(PrintVars().OutputFileName, studies + QStringLiteral("ASCII/Plant 3"));
    EXPECT_TRUE(QFileInfo(studies + QStringLiteral("ASCII/Plant 3_D.xlsx")).isFile());
    // With the option ticked, the Preview button writes the file and shows no preview.
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(State().StudyPath, study);
    boxes->verifyDone();
}

TEST_F(ExcelOption, ANamePickedAnywhereSavesInTheReportsFolder)
{
    // An empty password leaves the list open, so `typed` is not needed.
    writeList(OlderList({kManager}, QString()));
    const QString elsewhere = folder.path() + QStringLiteral("/elsewhere/Report.XLS");
    boxes->expect(QStringLiteral("file will be Created"), vbYes);
    withPrintDialog(ReportKind::Results, [&](FrmPRNR &d) {
        shiftEsc(&d);
        saveAnswer = elsewhere;
        d.Chk_XL->click();
        choose(d, {2});
        d.CmdPreview->click();
    });
    // Only the last part of the picked path is kept, and its extension counts as part of the name:
    // "Report.XLS" gives "Report.XLS_R.xlsx".
    EXPECT_TRUE(QFileInfo(studies + QStringLiteral("ASCII/Report.XLS_R.xlsx")).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/elsewhere")));
    EXPECT_EQ(State().StudyPath, study);

    // An existing workbook of that name: the replace question first.
    boxes->expect(QStringLiteral("file will be Created"), vbYes)
        .expect(QStringLiteral("Report.XLS_R.xlsx >, already EXISTS"), vbNo);
    // Read before the second run, so that answering No can be shown to leave the same bytes.
    const QByteArray older = folder.readFile(QStringLiteral("KVFiles/ASCII/Report.XLS_R.xlsx"));
    withPrintDialog(ReportKind::Results, [&](FrmPRNR &d) {
        shiftEsc(&d);
        d.Chk_XL->click();
        choose(d, {1});
        d.CmdPreview->click();
    });
    EXPECT_EQ(folder.readFile(QStringLiteral("KVFiles/ASCII/Report.XLS_R.xlsx")), older);
    boxes->verifyDone();
}

TEST_F(ExcelOption, CancellingTheNameClearsTheTick)
{
    writeList(OlderList({kManager}, QString()));
    // A name from before, which a cancelled dialog must not overwrite.
    PrintVars().OutputFileName = QStringLiteral("Earlier");
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        shiftEsc(&d);
        saveAnswer.clear();
        d.Chk_XL->click();
        EXPECT_FALSE(d.Chk_XL->isChecked());
        EXPECT_TRUE(d.Label6->isEnabled());
        EXPECT_EQ(State().DialogAnswer, QStringLiteral("NoFileAtAll"));
        // Not ticked: Preview previews.
        choose(d, {1});
        d.CmdPreview->click();
    });
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(PrintVars().OutputFileName, QStringLiteral("Earlier"));
    EXPECT_EQ(State().StudyPath, study);
}

} // namespace
} // namespace kv::printtest
