// What the print dialog, the more-than-24-hours print dialog, the statistics
// and the group sums do alike: Shift+Esc shows their hidden workbook
// controls behind a guard (the project-manager list password; the
// statistics ask their own access code), no second report is started while
// one is made, the manager button opens the list behind its password, and a
// workbook that cannot be saved is told while the dialog stays.

#include "tests/managers/manager_fixture.h"
#include "tests/print/print_dialog_fixture.h"

#include "common/widgets/blk_pbar.h"
#include "main/managers/forms/frm_cl_pass.h"
#include "main/managers/forms/frm_client.h"
#include "main/managers/list_password.h"
#include "main/print/frm_print_more24.h"
#include "main/results/frm_res_more_than_24.h"
#include "main/stats/forms/frm_access_code.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/frm_sum.h"
#include "main/stats/stats_files.h"
#include "platform/settings.h"
#include "platform/spread_grid.h"

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>
#include <vector>

namespace kv::printtest {
namespace {

using mgrtest::OlderList;
using mgrtest::PasswordBytes;

const QString kAccessCode = QStringLiteral("Kv-Stat#7 2,ok!");
const QString kNewManager = QStringLiteral("M. NEW");

// What stands before the hidden controls.
enum class Guard {
    ListPassword, // FrmCLPass over the project-manager list
    AccessCode,   // FrmAccessCode with the statistics' own code
};

// An answer to the guard's question.
struct Answer
{
    QString typed;
    bool ok = true; // false: the dialog is cancelled
};

class SharedDialogs;

// One dialog of the table. Controls are named as the dialog names them.
struct DialogRow
{
    const char *name;
    Guard guard;
    Answer right;
    std::vector<Answer> wrong;
    // Opens the dialog on the study; it is shown by the test.
    std::unique_ptr<QDialog> (*open)(SharedDialogs &t);
    // Shift+Esc shows these and hides them again.
    QStringList revealed;
    // The group sums show their save button (the first of `revealed`) until
    // the first Shift+Esc.
    bool revealedAtOpen;
    // The print dialogs take Shift+Esc only while printing by Excel.
    bool onlyPrintingByExcel;
    // Where the keys are typed: first into this control, the second
    // Shift+Esc into `hideKeysTo` ("" the dialog itself).
    const char *keysTo;
    const char *hideKeysTo;
    // The project-manager button; "" when the dialog has none.
    const char *managerButton;
    // The controls that wait while a report is made.
    QStringList waiting;
    // Whether the dialog says it is making a report, or nullptr.
    bool (*busy)(QDialog &d);
    // Starts a preview of the dialog's report.
    void (*preview)(SharedDialogs &t, QDialog &d);
    // Every road to a second run or to closing the dialog, but the keys.
    void (*again)(QDialog &d);
    // Leads the dialog into a save that fails, with the boxes expected.
    void (*failedSave)(SharedDialogs &t, QDialog &d);
    // What the row checks besides, or nullptr.
    void (*afterShown)(SharedDialogs &t, QDialog &d);
    void (*afterManager)(SharedDialogs &t, QDialog &d);
    void (*whileBusy)(SharedDialogs &t, QDialog &d);
    void (*afterFailedSave)(SharedDialogs &t, QDialog &d);
};

void PrintTo(const DialogRow &row, std::ostream *os)
{
    *os << row.name;
}

class SharedDialogs : public PrintDialogTest, public ::testing::WithParamInterface<DialogRow>
{
public:
    // The rows' steps work on these too.
    using PrintDialogTest::boxes;
    using PrintDialogTest::previews;
    using PrintTest::folder;

    void SetUp() override
    {
        PrintDialogTest::SetUp();
        ResetStats();
        State().SoundsOn = kFalse;
        State().PrintByExcel = kTrue;
        State().PrintData = kTrue;
        folder.seed({QStringLiteral("Kelvara_Stats.xlsx"), QStringLiteral("KVR_SUM.xlsx")});
        EXPECT_TRUE(SetSettingValue(QLatin1String(setting::HiddenModeAccessCode), kAccessCode));
        WriteStudy(3);
        study = studies + QStringLiteral("Plant 3.KVT");
        State().StudyPath = study;
        onOther = [this](QDialog &d) { answerOther(d); };
    }
    void TearDown() override
    {
        dialog.reset();
        source.reset();
        ResetStats();
        PrintDialogTest::TearDown();
    }

    // The guard's dialogs type `typed`; FrmCLient runs `onClient`; a save
    // dialog takes `savePath`.
    void answerOther(QDialog &d)
    {
        if (auto *p = qobject_cast<FrmCLPass *>(&d)) {
            ++guardDialogs;
            QTest::keyClicks(p->TxtPass, answer.typed);
            QTest::mouseClick(p->CmdOK, Qt::LeftButton);
            return;
        }
        if (auto *a = qobject_cast<FrmAccessCode *>(&d)) {
            ++guardDialogs;
            EXPECT_EQ(a->TxtCode->echoMode(), QLineEdit::Password);
            QTest::keyClicks(a->TxtCode, answer.typed);
            QTest::mouseClick(answer.ok ? a->CmdOK : a->CmdCancel, Qt::LeftButton);
            return;
        }
        if (auto *c = qobject_cast<FrmCLient *>(&d)) {
            ++clientDialogs;
            if (onClient)
                onClient(*c);
            c->Cmd_Exit->click();
            return;
        }
        if (auto *f = qobject_cast<QFileDialog *>(&d)) {
            ++saveDialogs;
            auto *name = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(savePath);
            d.accept();
            return;
        }
        ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
        d.reject();
    }

    void writeList(const QString &password)
    {
        folder.writeFile(QStringLiteral("CLIENTS.VLT"),
                         OlderList({kManager, kNewManager}, password));
    }
    QDialog &openDialog()
    {
        dialog = GetParam().open(*this);
        dialog->show();
        return *dialog;
    }
    QWidget *control(const char *name) const
    {
        if (!*name)
            return dialog.get();
        auto *w = dialog->findChild<QWidget *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void shiftEsc(const char *to)
    {
        QTest::keyClick(control(to), Qt::Key_Escape, Qt::ShiftModifier);
    }
    // The hidden controls shown (or hidden), each of them.
    void expectRevealed(bool shown)
    {
        for (const QString &name : GetParam().revealed) {
            QWidget *w = dialog->findChild<QWidget *>(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            EXPECT_EQ(w->isHidden(), !shown) << name.toStdString();
            EXPECT_EQ(w->isVisible(), shown) << name.toStdString();
        }
    }
    void expectWaiting(bool waiting)
    {
        for (const QString &name : GetParam().waiting) {
            QWidget *w = dialog->findChild<QWidget *>(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            EXPECT_EQ(w->isEnabled(), !waiting) << name.toStdString();
        }
    }
    void chooseNewManager()
    {
        onClient = [](FrmCLient &c) {
            c.Lst_Names->setCurrentRow(1);
            c.Cmd_OK->click();
        };
    }

    std::unique_ptr<FrmResMoreThan24> source; // the form the sheet dialog prints from
    std::unique_ptr<QDialog> dialog;
    QString study;
    Answer answer;
    QString savePath;
    int guardDialogs = 0;
    int clientDialogs = 0;
    int saveDialogs = 0;
    std::function<void(FrmCLient &)> onClient;
};

// The steps of the table's rows.

std::unique_ptr<QDialog> OpenPrint(SharedDialogs &)
{
    return std::make_unique<FrmPRNR>();
}

std::unique_ptr<QDialog> OpenMore24(SharedDialogs &t)
{
    t.source = std::make_unique<FrmResMoreThan24>();
    t.source->show();
    return std::make_unique<FrmPRINTMore24>(t.source.get());
}

std::unique_ptr<QDialog> OpenStats(SharedDialogs &)
{
    return std::make_unique<FrmKelvaraStats>();
}

std::unique_ptr<QDialog> OpenSums(SharedDialogs &)
{
    return std::make_unique<FrmSum>();
}

FrmPRNR &Print(QDialog &d)
{
    return static_cast<FrmPRNR &>(d);
}
FrmPRINTMore24 &More24(QDialog &d)
{
    return static_cast<FrmPRINTMore24 &>(d);
}
FrmKelvaraStats &StatsForm(QDialog &d)
{
    return static_cast<FrmKelvaraStats &>(d);
}
FrmSum &Sums(QDialog &d)
{
    return static_cast<FrmSum &>(d);
}

void ChooseAll(FrmPRNR &d)
{
    for (int i = 0; i < d.LstSpc->count(); ++i)
        d.LstSpc->item(i)->setSelected(true);
}

const DialogRow kRows[] = {
    {
        "PrintDialog",
        Guard::ListPassword,
        {QStringLiteral("owl")},
        {{QStringLiteral("Owl")}, {QStringLiteral("wrong")}},
        OpenPrint,
        {QStringLiteral("Chk_XL")},
        false,
        true,
        "LstSpc", // whichever control has the focus
        "",
        "Cmd_Client",
        {QStringLiteral("CmdOK"), QStringLiteral("CmdPreview"), QStringLiteral("CmdCANCEL"),
         QStringLiteral("Frame1"), QStringLiteral("LstSpc")},
        [](QDialog &d) { return Print(d).busy(); },
        [](SharedDialogs &, QDialog &d) {
            ChooseAll(Print(d));
            Print(d).CmdPreview->click();
        },
        [](QDialog &d) {
            Print(d).CmdPreview_Click();
            Print(d).CmdOK_Click();
            Print(d).CmdCANCEL_Click();
        },
        [](SharedDialogs &t, QDialog &d) {
            t.folder.writeFile(QStringLiteral("KVFiles/ASCII"),
                               "a file where the folder should be");
            t.boxes->expect(QStringLiteral("file will be Created"), vbYes)
                .expect(QStringLiteral("has NOT been Saved"));
            // The results per chamber (the report is the one the flags name at the run).
            State().PrintData = kFalse;
            State().PrintResults = kTrue;
            Print(d).Chk_XL->show();
            Print(d).Chk_XL->setChecked(true);
            Print(d).LstSpc->item(0)->setSelected(true);
            Print(d).CmdPreview->click();
        },
        nullptr,
        [](SharedDialogs &t, QDialog &d) {
            // The next run stamps the name chosen into the chambers.
            Print(d).LstSpc->item(0)->setSelected(true);
            Print(d).CmdPreview->click();
            EXPECT_EQ(t.previews, 1);
            EXPECT_EQ(ReadChamber(1).Client, kNewManager);
            EXPECT_EQ(ReadChamber(3).Client, kNewManager);
        },
        [](SharedDialogs &, QDialog &d) {
            // The chambers stay written while the report is made.
            EXPECT_TRUE(QFile::exists(PrintFilePath()));
            EXPECT_EQ(Print(d).BLKpbar1->Max(), 3);
        },
        [](SharedDialogs &, QDialog &) { EXPECT_FALSE(QFile::exists(PrintFilePath())); },
    },
    {
        "More24PrintDialog",
        Guard::ListPassword,
        {QStringLiteral("owl")},
        {{QStringLiteral("wrong")}},
        OpenMore24,
        {QStringLiteral("Chk_XL")},
        false,
        true,
        "CmdOK",
        "",
        "Cmd_Client",
        {QStringLiteral("CmdOK"), QStringLiteral("CmdPreview"), QStringLiteral("CmdCANCEL"),
         QStringLiteral("Frame2")},
        [](QDialog &d) { return More24(d).busy(); },
        [](SharedDialogs &, QDialog &d) { More24(d).CmdPreview->click(); },
        [](QDialog &d) {
            More24(d).CmdPreview_Click();
            More24(d).CmdOK_Click();
            More24(d).CmdCANCEL_Click();
        },
        [](SharedDialogs &t, QDialog &d) {
            t.folder.writeFile(QStringLiteral("KVFiles/ASCII"), "in the way");
            t.boxes->expect(QStringLiteral("will be created"), vbYes)
                .expect(QStringLiteral("has NOT been Saved"));
            More24(d).Chk_XL->show();
            More24(d).Chk_XL->setChecked(true);
            More24(d).CmdPreview->click();
        },
        nullptr,
        [](SharedDialogs &, QDialog &d) {
            EXPECT_EQ(More24(d).sheetInput().managerName, kNewManager);
        },
        nullptr,
        [](SharedDialogs &, QDialog &d) { EXPECT_TRUE(More24(d).LblWait->isHidden()); },
    },
    {
        "Statistics",
        // Their own access code, a setting, whatever the list says.
        Guard::AccessCode,
        {kAccessCode},
        {{QStringLiteral("kv-stat#7 2,ok!")}, // letter case counts
         {QStringLiteral("Kv-Stat#7 2,ok")},
         {QString()},
         {kAccessCode, false}}, // cancelled
        OpenStats,
        {QStringLiteral("CmdXL")},
        false,
        false,
        "fpSpread1",
        "CmdExit",
        "", // no manager button
        {QStringLiteral("CmdPreview"), QStringLiteral("CmdPrint"), QStringLiteral("CmdXL"),
         QStringLiteral("CmdExit")},
        nullptr,
        [](SharedDialogs &, QDialog &d) { StatsForm(d).CmdPreview->click(); },
        [](QDialog &d) {
            StatsForm(d).CmdPreview_Click();
            StatsForm(d).CmdPrint_Click();
            StatsForm(d).CmdXL_Click();
            StatsForm(d).CmdExit_Click();
        },
        [](SharedDialogs &t, QDialog &d) {
            t.folder.writeFile(QStringLiteral("blocked"), "a file where the folder should be");
            t.savePath = t.folder.file(QStringLiteral("blocked/Statistics.xlsx"));
            t.boxes->expect(QStringLiteral("The Report could not be made"));
            StatsForm(d).CmdXL->show();
            StatsForm(d).CmdXL->click();
        },
        nullptr,
        nullptr,
        nullptr,
        [](SharedDialogs &t, QDialog &) {
            EXPECT_EQ(t.saveDialogs, 1);
            EXPECT_FALSE(QFile::exists(t.savePath));
        },
    },
    {
        "GroupSums",
        Guard::ListPassword,
        {QStringLiteral("owl")},
        {{QStringLiteral("Owl")}},
        OpenSums,
        {QStringLiteral("Cmd_XL"), QStringLiteral("Txt_FName"), QStringLiteral("Cmd_FName")},
        true,
        false,
        "Txt101",
        "Txt101",
        "Cmd_Client",
        {QStringLiteral("Cmd_PrevS"), QStringLiteral("Cmd_PrintS"), QStringLiteral("Cmd_XL"),
         QStringLiteral("Cmd_FName"), QStringLiteral("Cmd_Exit"), QStringLiteral("Cmd_Stat")},
        nullptr,
        [](SharedDialogs &, QDialog &d) {
            Sums(d).CmdALL_Click();
            Sums(d).Cmd_PrevS->click();
        },
        [](QDialog &d) {
            Sums(d).Cmd_PrevS_Click();
            Sums(d).Cmd_PrintS_Click();
            Sums(d).Cmd_XL_Click();
            Sums(d).Cmd_Exit_Click();
        },
        [](SharedDialogs &t, QDialog &d) {
            t.folder.writeFile(QStringLiteral("blocked"), "a file where the folder should be");
            t.savePath = t.folder.file(QStringLiteral("blocked/Plant_SUMS.xlsx"));
            t.boxes->expect(QStringLiteral("The Report could not be made"));
            Sums(d).CmdALL_Click();
            Sums(d).Txt_FName->setText(t.folder.file(QStringLiteral("blocked/Plant")));
            Sums(d).Cmd_XL->click();
        },
        [](SharedDialogs &, QDialog &d) {
            // The name box starts with the study's path.
            EXPECT_EQ(Sums(d).Txt_FName->text(), State().StudyPath);
        },
        nullptr,
        nullptr,
        [](SharedDialogs &t, QDialog &) {
            EXPECT_EQ(t.saveDialogs, 0); // the name typed needs no dialog
            EXPECT_FALSE(QFile::exists(t.savePath));
        },
    },
};

TEST_P(SharedDialogs, ShiftEscShowsTheHiddenControlsOnlyPastTheGuard)
{
    const DialogRow &row = GetParam();
    writeList(QStringLiteral("owl"));
    openDialog();
    if (row.revealedAtOpen) {
        // Shown as the dialog opens: the first Shift+Esc hides it, asking nothing.
        EXPECT_TRUE(control(row.revealed.first().toLatin1().constData())->isVisible());
        shiftEsc(row.keysTo);
        expectRevealed(false);
        EXPECT_EQ(guardDialogs, 0);
    }
    int asked = 0;
    for (const Answer &wrong : row.wrong) {
        SCOPED_TRACE(wrong.typed.toStdString());
        answer = wrong;
        shiftEsc(row.keysTo);
        EXPECT_EQ(guardDialogs, ++asked);
        expectRevealed(false);
        EXPECT_TRUE(dialog->isVisible());
    }
    answer = row.right;
    shiftEsc(row.keysTo);
    EXPECT_EQ(guardDialogs, ++asked);
    expectRevealed(true);
    if (row.afterShown)
        row.afterShown(*this, *dialog);

    // A second Shift+Esc hides them again, without a question.
    shiftEsc(row.hideKeysTo);
    expectRevealed(false);
    EXPECT_EQ(guardDialogs, asked);
    EXPECT_TRUE(dialog->isVisible());

    if (row.guard == Guard::ListPassword) {
        // The older password was entered right once: it is a hash now.
        EXPECT_EQ(ListLockOf(PasswordBytes(folder.readFile(QStringLiteral("CLIENTS.VLT")), 1),
                             mgrtest::Key()),
                  ListLock::Hashed);
    }
    boxes->verifyDone();
}

TEST_P(SharedDialogs, WithoutTheListNothingShowsAndAnOpenListAsksNothing)
{
    const DialogRow &row = GetParam();
    if (row.guard != Guard::ListPassword)
        GTEST_SKIP() << row.name << " ask their own access code, list or not";
    openDialog();
    if (row.revealedAtOpen)
        shiftEsc(row.keysTo);
    // No list: the guard holds without a question, and the manager button is off.
    shiftEsc(row.keysTo);
    expectRevealed(false);
    EXPECT_EQ(guardDialogs, 0);
    EXPECT_FALSE(control(row.managerButton)->isEnabled());
    dialog.reset();

    // A list without a password: no question.
    folder.writeFile(QStringLiteral("CLIENTS.VLT"), OlderList({kManager}, QString()));
    openDialog();
    if (row.revealedAtOpen)
        shiftEsc(row.keysTo);
    shiftEsc(row.keysTo);
    expectRevealed(true);
    EXPECT_EQ(guardDialogs, 0);

    if (row.onlyPrintingByExcel) {
        // Only while printing by Excel, however the dialog was opened.
        shiftEsc("");
        State().PrintByExcel = kFalse;
        shiftEsc(row.keysTo);
        expectRevealed(false);
        dialog.reset();
        openDialog();
        shiftEsc(row.keysTo);
        expectRevealed(false);
    }
    EXPECT_EQ(guardDialogs, 0);
}

TEST_P(SharedDialogs, TheManagerButtonOpensTheListBehindThePassword)
{
    const DialogRow &row = GetParam();
    if (!*row.managerButton)
        GTEST_SKIP() << row.name << " have no manager button";
    writeList(QStringLiteral("owl"));
    boxes->expect(QStringLiteral("Project Manager : M. NEW"), vbYes);
    openDialog();
    auto *button = qobject_cast<QPushButton *>(control(row.managerButton));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    answer = {QStringLiteral("wrong")};
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(guardDialogs, 1);
    EXPECT_EQ(clientDialogs, 0);
    answer = {QStringLiteral("owl")};
    chooseNewManager();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(guardDialogs, 2);
    EXPECT_EQ(clientDialogs, 1);
    EXPECT_EQ(State().ManagerName, kNewManager);
    if (row.afterManager)
        row.afterManager(*this, *dialog);
    EXPECT_EQ(guardDialogs, 2);
    boxes->verifyDone();
}

TEST_P(SharedDialogs, TakesNoCommandWhileAReportIsMade)
{
    const DialogRow &row = GetParam();
    writeList(QString());
    openDialog();
    if (row.revealedAtOpen)
        shiftEsc(row.keysTo); // hidden before the run, so Shift+Esc would show them
    bool checked = false;
    onPreview = [&](QDialog &) {
        checked = true;
        expectWaiting(true);
        if (row.busy) {
            EXPECT_TRUE(row.busy(*dialog));
        }
        if (row.whileBusy)
            row.whileBusy(*this, *dialog);
        const int printers = printerDialogs;
        // A click, a second run or closing the window: nothing happens.
        row.again(*dialog);
        dialog->close();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        shiftEsc(row.keysTo);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(printerDialogs, printers);
        EXPECT_EQ(guardDialogs, 0);
        expectRevealed(false);
    };
    row.preview(*this, *dialog);
    EXPECT_TRUE(checked);
    EXPECT_EQ(previews, 1);
    expectWaiting(false);
    if (row.busy) {
        EXPECT_FALSE(row.busy(*dialog));
    }
    EXPECT_TRUE(dialog->isVisible());
    boxes->verifyDone();
}

TEST_P(SharedDialogs, AFailedSaveIsToldAndTheDialogStays)
{
    const DialogRow &row = GetParam();
    openDialog();
    row.failedSave(*this, *dialog);
    EXPECT_TRUE(dialog->isVisible());
    expectWaiting(false);
    if (row.busy) {
        EXPECT_FALSE(row.busy(*dialog));
    }
    EXPECT_EQ(previews, 0);
    if (row.afterFailedSave)
        row.afterFailedSave(*this, *dialog);
    boxes->verifyDone();
}

INSTANTIATE_TEST_SUITE_P(FourDialogs, SharedDialogs, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<DialogRow> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace kv::printtest
