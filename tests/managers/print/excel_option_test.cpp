// The Excel-file option behind Shift+Esc and the project-manager button of
// the print dialog and of the more-than-24-hours print dialog, with the
// project-manager list and its password.

#include "tests/managers/manager_fixture.h"
#include "tests/print/print_dialog_fixture.h"

#include "main/managers/forms/frm_cl_pass.h"
#include "main/managers/forms/frm_client.h"
#include "main/managers/list_password.h"
#include "main/print/frm_print_more24.h"
#include "platform/workbook/xlsx_reader.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace kv::printtest {
namespace {

using mgrtest::OlderList;
using mgrtest::PasswordBytes;

class ExcelOption : public PrintDialogTest
{
protected:
    void SetUp() override
    {
        PrintDialogTest::SetUp();
        WriteStudy(3);
        study = studies + QStringLiteral("Plant 3.KVT");
        State().StudyPath = study;
        FrmPRNR::SetSaveDialogHookForTests([this](const QString &folder, const QString &name) {
            ++saveDialogs;
            proposed = folder + name;
            return saveAnswer;
        });
        // The list password dialog types `typed`; FrmCLient runs `onClient`.
        onOther = [this](QDialog &d) {
            if (auto *p = qobject_cast<FrmCLPass *>(&d)) {
                ++passwordDialogs;
                QTest::keyClicks(p->TxtPass, typed);
                QTest::mouseClick(p->CmdOK, Qt::LeftButton);
                return;
            }
            if (auto *c = qobject_cast<FrmCLient *>(&d)) {
                ++clientDialogs;
                if (onClient)
                    onClient(*c);
                c->Cmd_Exit->click();
                return;
            }
            d.reject();
        };
    }
    void TearDown() override
    {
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
    int clientDialogs = 0;
    std::function<void(FrmCLient &)> onClient;
};

TEST_F(ExcelOption, ShiftEscAsksTheListPasswordBeforeShowingTheBox)
{
    writeList(OlderList({kManager}, QStringLiteral("owl")));
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        typed = QStringLiteral("Owl");
        shiftEsc(d.LstSpc); // whichever control has the focus
        EXPECT_EQ(passwordDialogs, 1);
        EXPECT_TRUE(d.Chk_XL->isHidden());
        EXPECT_TRUE(d.isVisible());

        typed = QStringLiteral("owl");
        shiftEsc(d.LstSpc);
        EXPECT_EQ(passwordDialogs, 2);
        EXPECT_FALSE(d.Chk_XL->isHidden());

        // A second Shift+Esc hides it again, without a question.
        shiftEsc(&d);
        EXPECT_TRUE(d.Chk_XL->isHidden());
        EXPECT_EQ(passwordDialogs, 2);
        EXPECT_TRUE(d.isVisible());
    });
    // The older password was entered right once: it is a hash now.
    EXPECT_EQ(ListLockOf(PasswordBytes(folder.readFile(QStringLiteral("CLIENTS.VLT")), 1),
                         mgrtest::Key()),
              ListLock::Hashed);
    boxes->verifyDone();
}

TEST_F(ExcelOption, AnOpenListShowsTheBoxWithoutAQuestion)
{
    writeList(OlderList({kManager}, QString()));
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        shiftEsc(&d);
        EXPECT_FALSE(d.Chk_XL->isHidden());
    });
    EXPECT_EQ(passwordDialogs, 0);
}

TEST_F(ExcelOption, OnlyWhilePrintingByExcel)
{
    writeList(OlderList({kManager}, QString()));
    State().PrintData = kTrue;
    State().PrintByExcel = kFalse;
    FrmPRNR d;
    shiftEsc(&d);
    EXPECT_TRUE(d.Chk_XL->isHidden());
}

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
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(State().StudyPath, study);
    boxes->verifyDone();
}

TEST_F(ExcelOption, ANamePickedAnywhereSavesInTheReportsFolder)
{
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
    EXPECT_TRUE(QFileInfo(studies + QStringLiteral("ASCII/Report.XLS_R.xlsx")).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/elsewhere")));
    EXPECT_EQ(State().StudyPath, study);

    // An existing workbook of that name: the replace question first.
    boxes->expect(QStringLiteral("file will be Created"), vbYes)
        .expect(QStringLiteral("Report.XLS_R.xlsx >, already EXISTS"), vbNo);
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

TEST_F(ExcelOption, TheManagerButtonOpensTheListBehindThePassword)
{
    // Without the list the button does nothing, so it is off.
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) { EXPECT_FALSE(d.Cmd_Client->isEnabled()); });

    writeList(OlderList({kManager, QStringLiteral("M. NEW")}, QStringLiteral("owl")));
    boxes->expect(QStringLiteral("Project Manager : M. NEW"), vbYes);
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        ASSERT_TRUE(d.Cmd_Client->isEnabled());
        typed = QStringLiteral("wrong");
        d.Cmd_Client->click();
        EXPECT_EQ(clientDialogs, 0);
        typed = QStringLiteral("owl");
        onClient = [](FrmCLient &c) {
            c.Lst_Names->setCurrentRow(1);
            c.Cmd_OK->click();
        };
        d.Cmd_Client->click();
        EXPECT_EQ(clientDialogs, 1);
        EXPECT_EQ(State().ManagerName, QStringLiteral("M. NEW"));
        // The next run stamps the name chosen into the chambers.
        choose(d, {1});
        d.CmdPreview->click();
    });
    EXPECT_EQ(passwordDialogs, 2);
    EXPECT_EQ(ReadChamber(1).Client, QStringLiteral("M. NEW"));
    EXPECT_EQ(ReadChamber(3).Client, QStringLiteral("M. NEW"));
    boxes->verifyDone();
}

class More24Option : public ExcelOption
{
};

TEST_F(More24Option, ShiftEscAndTheManagerButtonUseTheListPassword)
{
    writeList(OlderList({kManager, QStringLiteral("M. NEW")}, QStringLiteral("owl")));
    State().PrintByExcel = kTrue;
    FrmPRINTMore24 d(nullptr);
    d.show();
    EXPECT_TRUE(d.Cmd_Client->isEnabled());
    typed = QStringLiteral("wrong");
    shiftEsc(&d);
    EXPECT_TRUE(d.Chk_XL->isHidden());
    typed = QStringLiteral("owl");
    shiftEsc(d.CmdOK);
    EXPECT_FALSE(d.Chk_XL->isHidden());
    shiftEsc(&d);
    EXPECT_TRUE(d.Chk_XL->isHidden());
    EXPECT_TRUE(d.isVisible());

    boxes->expect(QStringLiteral("Project Manager : M. NEW"), vbYes);
    onClient = [](FrmCLient &c) {
        c.Lst_Names->setCurrentRow(1);
        c.Cmd_OK->click();
    };
    d.Cmd_Client->click();
    EXPECT_EQ(clientDialogs, 1);
    EXPECT_EQ(State().ManagerName, QStringLiteral("M. NEW"));
    EXPECT_EQ(d.sheetInput().managerName, QStringLiteral("M. NEW"));
    EXPECT_EQ(passwordDialogs, 3);
    boxes->verifyDone();

    State().PrintByExcel = kFalse; // the dialog acts only while printing by Excel
    shiftEsc(&d);
    EXPECT_TRUE(d.Chk_XL->isHidden());
}

TEST_F(More24Option, WithoutTheListNothingHappens)
{
    State().PrintByExcel = kTrue;
    FrmPRINTMore24 d(nullptr);
    d.show();
    EXPECT_FALSE(d.Cmd_Client->isEnabled());
    shiftEsc(&d);
    EXPECT_TRUE(d.Chk_XL->isHidden());
    EXPECT_EQ(passwordDialogs, 0);
}

} // namespace
} // namespace kv::printtest
