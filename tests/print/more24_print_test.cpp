// The print dialog of the more-than-24-hours sheet, opened from the
// more-than-24-hours form's print button.

#include "tests/print/print_dialog_fixture.h"

#include "main/calc/shown_settings.h"
#include "main/print/frm_print_more24.h"
#include "main/print/print_commands.h"
#include "main/results/frm_res_more_than_24.h"
#include "platform/workbook/xlsx_reader.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace kv::printtest {
namespace {

// Keeps a more-than-24-hours form open over a study of three chambers and opens the print dialog
// through its button. A test gives its steps to printFromForm(), which run inside the dialog while
// the button's click is still under way; counters and `proposed` record what was asked.
class More24Print : public PrintDialogTest
{
protected:
    void SetUp() override
    {
        PrintDialogTest::SetUp();
        InstallPrintHooks({});
        WriteStudy(3);
        study = studies + QStringLiteral("Plant 3.KVT");
        State().StudyPath = study;
        // Stands in for the file dialog: keeps the name proposed and answers with saveAnswer,
        // where an empty string means that the user cancelled.
        FrmPRINTMore24::SetSaveDialogHookForTests(
            [this](const QString &folder, const QString &name) {
                ++saveDialogs;
                proposed = folder + name;
                return saveAnswer;
            });
        form = std::make_unique<FrmResMoreThan24>();
        form->show();
        // The print dialog is handed to the test's steps; a dialog of another kind is rejected, so
        // that it cannot hold up the test.
        onOther = [this](QDialog &d) {
            if (auto *p = qobject_cast<FrmPRINTMore24 *>(&d)) {
                ++sheetDialogs;
                if (onSheet)
                    onSheet(*p);
                return;
            }
            d.reject();
        };
    }
    void TearDown() override
    {
        form.reset();
        // The hook captured this fixture, so it must be gone before the fixture is.
        FrmPRINTMore24::SetSaveDialogHookForTests({});
        PrintDialogTest::TearDown();
    }

    // The note of the form's print button comes first.
    test::ScriptedMsgBox &expectNote()
    {
        // The script is returned so that a test can chain the boxes it expects after this one.
        return boxes->expect(QStringLiteral("Printing concerns ONLY current Chamber"));
    }
    // The form's print button, and then `steps` in the dialog.
    void printFromForm(const std::function<void(FrmPRINTMore24 &)> &steps)
    {
        onSheet = steps;
        // A disabled button ignores click(), and the steps would then be skipped without a word.
        ASSERT_TRUE(form->Cmd_Print->isEnabled());
        form->Cmd_Print->click();
        // The steps often capture a test's locals by reference, so they must not outlive this
        // call.
        onSheet = {};
    }

    static void reveal(FrmPRINTMore24 &d)
    {
        // The option is hidden when the dialog opens, and a hidden one does not count even if
        // ticked. The click, unlike setChecked(), also brings up the save dialog.
        d.Chk_XL->show();
        d.Chk_XL->click();
    }

    std::unique_ptr<FrmResMoreThan24> form;
    std::function<void(FrmPRINTMore24 &)> onSheet;
    int sheetDialogs = 0;
    int saveDialogs = 0;
    // Set it before reveal(), which asks for the name at once.
    QString saveAnswer;
    QString proposed;
    QString study;
};

TEST_F(More24Print, OpensForTheChamberTheFormShows)
{
    expectNote();
    // From chamber 1 to chamber 2, so that a dialog that took the first chamber regardless would
    // be found out.
    form->Cmd_NextD->click();
    printFromForm([&](FrmPRINTMore24 &d) {
        EXPECT_EQ(
            d.windowTitle(),
            QStringLiteral("PRINTING RESULTS - Time for Cooling the Product : MORE than 24 Hours"));
        EXPECT_EQ(d.LblWhich2->text(), QStringLiteral("2"));
        // The proposed name is the study's own without its extension, in the ASCII folder: Plant
        // 3.KVT gives ASCII/Plant 3.
        EXPECT_EQ(d.Txt21->text(), studies + QStringLiteral("ASCII/Plant 3"));
        EXPECT_FALSE(d.Txt21->isEnabled());
        EXPECT_EQ(d.Cbo_Printers->currentText(), QStringLiteral("Office Laser"));
        EXPECT_TRUE(d.Chk_XL->isHidden());
        EXPECT_FALSE(d.Cmd_Client->isEnabled());
        const Sheet24Input in = d.sheetInput();
        EXPECT_EQ(in.chamber.SpaceNumber, 2);
        // The walls, people and air energy beyond the first day, as the form shows it.
        EXPECT_DOUBLE_EQ(in.restEnergy, 86002.0 + 12002.0 + 6002.0);
        EXPECT_EQ(in.increment, 10);
        EXPECT_EQ(in.hours, 44);
        EXPECT_EQ(in.air.MeanTemp, 28.5f);
        EXPECT_EQ(in.managerName, kManager);
        // The values of the moment the button is pressed.
        form->TxtPerCnt->setText(QStringLiteral("15"));
        // sheetInput() reads the form's fields at each call: the dialog opened with 10 and 44, and
        // now gives 15 and 60 without being reopened.
        form->TxtHours->setText(QStringLiteral("60"));
        EXPECT_EQ(d.sheetInput().increment, 15);
        EXPECT_EQ(d.sheetInput().hours, 60);
    });
    EXPECT_EQ(sheetDialogs, 1);
    // The flag that lets OK and Preview act is down again once the dialog is done.
    EXPECT_EQ(State().PrintByExcel, kFalse);
    boxes->verifyDone();
}

TEST_F(More24Print, PreviewsAndPrintsOnePage)
{
    expectNote();
    copies = 2;
    bool stillOpen = false;
    printFromForm([&](FrmPRINTMore24 &d) {
        d.CmdPreview->click();
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(State().PrintMode, PrintMode::Preview);
        EXPECT_EQ(printerDialogs, 0);
        d.CmdOK->click();
        // Noted straight after OK: printing leaves the dialog open for another print.
        stillOpen = d.isVisible();
        EXPECT_TRUE(d.LblWait->isHidden());
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_EQ(State().PrintMode, PrintMode::Print);
    if (!Tool("pdfinfo").isEmpty()) {
        // One page in two copies makes two pages in the PDF. Counted only where pdfinfo is
        // installed.
        EXPECT_EQ(PdfPages(pdf), 2);
    }
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Office Laser"));
    boxes->verifyDone();
}

TEST_F(More24Print, OkAndPreviewActOnlyWhileThePrintIsAsked)
{
    FrmPRINTMore24 d(form.get());
    // Cleared after the dialog is built, so the handlers find it false whatever the constructor
    // did. They are called directly, without going through the buttons.
    State().PrintByExcel = kFalse;
    d.CmdPreview_Click();
    d.CmdOK_Click();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(printerDialogs, 0);
}

TEST_F(More24Print, TheChosenNameIsTheSavedName)
{
    saveAnswer = folder.file(QStringLiteral("elsewhere/Report.xlsx"));
    expectNote().expect(QStringLiteral("A file of < Microsoft Excel > will be created"), vbYes);
    printFromForm([&](FrmPRINTMore24 &d) {
        reveal(d);
        EXPECT_EQ(saveDialogs, 1);
        EXPECT_EQ(proposed, studies + QStringLiteral("ASCII/Plant 3"));
        EXPECT_TRUE(d.Chk_XL->isChecked());
        EXPECT_FALSE(d.Cbo_Printers->isEnabled());
        EXPECT_TRUE(d.Cmd3->isEnabled());
        // The field shows the name as chosen; the _BSheet suffix is put before the extension only
        // in the saved file, so Report.xlsx becomes Report_BSheet.xlsx.
        EXPECT_EQ(d.Txt21->text(), saveAnswer);
        d.CmdOK->click();
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(State().PrintMode, PrintMode::Save);
    // OK goes through the printer dialog once even when the outcome is a saved workbook.
    EXPECT_EQ(printerDialogs, 1);
    const QString saved = folder.file(QStringLiteral("elsewhere/Report_BSheet.xlsx"));
    const Result<xl::Workbook> back = xl::ReadXlsx(saved);
    ASSERT_TRUE(back) << back.message().toStdString();
    const xl::Sheet &s = back->sheet(0);
    EXPECT_EQ(s.value(1, 1), xl::CellValue(QStringLiteral("Project Manager : ") + kManager));
    // Chamber 1 this time, as the form was not moved: 86 001 + 12 001 + 6 001 = 104 003.
    EXPECT_EQ(s.value(46, 3), xl::CellValue(86001.0 + 12001.0 + 6001.0));
    EXPECT_EQ(s.value(58, 1), xl::CellValue(QStringLiteral("File Name : Plant 3.KVT")));
    EXPECT_TRUE(s.protection().enabled);
    // Choosing a file for the sheet must not turn it into the study's file.
    EXPECT_EQ(State().StudyPath, study);
    boxes->verifyDone();
}

// The printout is the calculation it is titled: its total energy load and
// the power needed are the form's, in the printed pages and the saved sheet.
TEST_F(More24Print, TheSheetCarriesTheFormsTotalAndPower)
{
    // The chamber of the walk: 2 x (250 000 + 40 000 + 50 000) + 90 000 of
    // product + 3 247.89 of packaging.
    ChamberRecord rec = ReadChamber(1);
    rec.WallHeatGain = 250000;
    rec.PLEHeatGain = 40000;
    rec.AirHeatGain = 50000;
    rec.ProHeatGain = 90000;
    ASSERT_TRUE(WriteChamber(1, rec));
    PackagingRecord pack = PrintPackaging(1);
    pack.PackagingHeatGain = 3247.89;
    ASSERT_TRUE(PackagingWorkFile().write(1, pack));
    // Going to chamber 2 and back makes the form load chamber 1 again; until then its labels show
    // the figures from before the records were changed.
    form->Cmd_NextD->click();
    form->Cmd_FirstD->click();
    struct Shown
    {
        const QLabel *label;
        int row;      // on the sheet, column C
        int decimals; // as the sheet's cell shows it
        const char *walk;
    };
    // The figures agree with one another: 773,247.89 over 40 hours is 19,331 kcal/h, and times
    // 1.163 that is 22,482 W, or 22.5 kW.
    const Shown shown[] = {{form->LblTOTEnergy, 48, 2, "773,247.89"},
                           {form->LblKW, 53, 1, "22.5"},
                           {form->LblWatts, 54, 0, "22,482"},
                           {form->LblKCALH, 55, 0, "19,331"},
                           {form->LblBTUH, 56, 0, "76,706"}};
    for (const Shown &s : shown)
        ASSERT_EQ(s.label->text(), QLatin1String(s.walk));

    saveAnswer = folder.file(QStringLiteral("elsewhere/Walk.xlsx"));
    expectNote().expect(QStringLiteral("A file of < Microsoft Excel > will be created"), vbYes);
    printFromForm([&](FrmPRINTMore24 &d) {
        // Printed first, while the workbook option is still hidden. Only the save asks whether to
        // create a file, so one such box is scripted for the two clicks.
        d.CmdOK->click(); // printed
        reveal(d);
        d.CmdOK->click(); // saved
    });
    const Result<xl::Workbook> back =
        xl::ReadXlsx(folder.file(QStringLiteral("elsewhere/Walk_BSheet.xlsx")));
    ASSERT_TRUE(back) << back.message().toStdString();
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.walk);
        const std::optional<double> v = xl::NumberOf(back->sheet(0).value(s.row, 3));
        ASSERT_TRUE(v);
        // The cell's number is formatted to the decimals of its row before it is compared, so that
        // the sheet and the label are held to the same text.
        EXPECT_EQ(FormatNumberGrouped(*v, s.decimals, s.decimals), QLatin1String(s.walk));
    }
    if (!Tool("pdftotext").isEmpty()) {
        QProcess p;
        // The dash makes pdftotext write to standard output, where the test reads it.
        p.start(Tool("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(-1));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("TOTAL ENERGY LOAD FROM ANY SOURCE")));
        EXPECT_TRUE(text.contains(QStringLiteral("CHAMBER'S POWER NEEDED")));
        for (const Shown &s : shown)
            EXPECT_TRUE(text.contains(QLatin1String(s.walk))) << s.walk;
    }
    boxes->verifyDone();
}

TEST_F(More24Print, CancelledSaveDialogKeepsTheStudyPath)
{
    expectNote();
    saveAnswer.clear();
    printFromForm([&](FrmPRINTMore24 &d) {
        // The click ticks the box, the save dialog gives no name, and the box unticks itself
        // before reveal() returns.
        reveal(d);
        EXPECT_EQ(saveDialogs, 1);
        // Nothing chosen: the option is off again and the study keeps its file.
        EXPECT_FALSE(d.Chk_XL->isChecked());
        EXPECT_TRUE(d.Cbo_Printers->isEnabled());
        EXPECT_FALSE(d.Cmd3->isEnabled());
        EXPECT_EQ(d.Txt21->text(), studies + QStringLiteral("ASCII/Plant 3"));
        EXPECT_EQ(State().DialogAnswer, QStringLiteral("NoFileAtAll"));
    });
    EXPECT_EQ(State().StudyPath, study);
    boxes->verifyDone();
}

TEST_F(More24Print, SavesUnderTheStudysNameAndAsksBeforeReplacing)
{
    saveAnswer = studies + QStringLiteral("ASCII/Plant 3.xlsx");
    const QString target = studies + QStringLiteral("ASCII/Plant 3_BSheet.xlsx");
    // Two saves ask to create the file, and the second also asks to replace it. The third press
    // prints a preview and asks nothing.
    expectNote()
        .expect(QStringLiteral("will be created"), vbYes)
        .expect(QStringLiteral("will be created"), vbYes)
        .expect(QStringLiteral("already exists"), vbNo);
    QByteArray first;
    printFromForm([&](FrmPRINTMore24 &d) {
        reveal(d);
        d.CmdPreview->click();
        EXPECT_EQ(State().PrintMode, PrintMode::Save);
        first = folder.readFile(QStringLiteral("KVFiles/ASCII/Plant 3_BSheet.xlsx"));
        EXPECT_FALSE(first.isEmpty());
        // A second save asks; No keeps the file.
        form->TxtPerCnt->setText(QStringLiteral("20"));
        d.CmdPreview->click();
        // Hidden again, the ticked box prints instead.
        d.Chk_XL->hide();
        d.CmdPreview->click();
    });
    EXPECT_EQ(folder.readFile(QStringLiteral("KVFiles/ASCII/Plant 3_BSheet.xlsx")), first);
    // Only the last press, with the option hidden, reached the preview.
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(QFileInfo(target).isFile());
    boxes->verifyDone();
}

// Once the box is unticked, the dialog no longer says a workbook is made,
// not even while the sheet is then printed.
TEST_F(More24Print, TheWorkbookWordsGoWithTheTick)
{
    saveAnswer = folder.file(QStringLiteral("elsewhere/Report.xlsx"));
    expectNote().expect(QStringLiteral("A file of < Microsoft Excel > will be created"), vbYes);
    QString whilePrinting = QStringLiteral("(no printer dialog)");
    printFromForm([&](FrmPRINTMore24 &d) {
        reveal(d);
        d.CmdOK->click(); // saves
        ASSERT_TRUE(
            QFileInfo(folder.file(QStringLiteral("elsewhere/Report_BSheet.xlsx"))).isFile());
        d.Chk_XL->click();
        ASSERT_FALSE(d.Chk_XL->isChecked());
        EXPECT_TRUE(d.LblWait->isHidden()) << d.LblWait->text().toStdString();
        // Takes the place of the fixture's hook to look at the label in the middle of printing.
        // Only a visible label counts, since a hidden one may keep its old text.
        SetPrinterDialogHook([&](QPrinter &printer, QString &chosen) {
            whilePrinting = d.LblWait->isVisible() ? d.LblWait->text() : QString();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            chosen = QStringLiteral("Plotter");
            return true;
        });
        d.CmdOK->click();
    });
    EXPECT_FALSE(whilePrinting.contains(QLatin1String("Microsoft Excel")))
        << whilePrinting.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    boxes->verifyDone();
}

TEST_F(More24Print, AStudyNeverStoredSavesUnderTheSuffixAlone)
{
    State().StudyPath.clear();
    // This name must not be used: the box is ticked with setChecked(), which emits no clicked
    // signal, and the file goes into the study folder's ASCII folder.
    saveAnswer = QStringLiteral("/tmp/ignored.xlsx");
    expectNote().expect(QStringLiteral("will be created"), vbYes);
    printFromForm([&](FrmPRINTMore24 &d) {
        EXPECT_TRUE(d.Txt21->text().isEmpty());
        d.Chk_XL->show();
        d.Chk_XL->setChecked(true);
        d.CmdPreview->click();
    });
    // With no study path the base name is empty, which leaves _BSheet.xlsx, and the sheet's file
    // name cell stays empty too.
    const Result<xl::Workbook> back = xl::ReadXlsx(studies + QStringLiteral("ASCII/_BSheet.xlsx"));
    ASSERT_TRUE(back) << back.message().toStdString();
    EXPECT_TRUE(xl::IsEmpty(back->sheet(0).value(58, 1)));
    boxes->verifyDone();
}

TEST_F(More24Print, AFailedSaveIsToldAndTheDialogStays)
{
    // A plain file where the ASCII folder belongs makes the save fail for root as well, which a
    // read-only folder would not.
    folder.writeFile(QStringLiteral("KVFiles/ASCII"), "in the way");
    saveAnswer = studies + QStringLiteral("ASCII/Plant 3.xlsx");
    expectNote()
        .expect(QStringLiteral("will be created"), vbYes)
        .expect(QStringLiteral("has NOT been Saved"));
    printFromForm([&](FrmPRINTMore24 &d) {
        d.Chk_XL->show();
        d.Chk_XL->setChecked(true);
        d.CmdPreview->click();
        EXPECT_TRUE(d.isVisible());
        // After the failure the dialog is ready for another try, with the wait label gone and OK
        // enabled.
        EXPECT_TRUE(d.LblWait->isHidden());
        EXPECT_TRUE(d.CmdOK->isEnabled());
    });
    boxes->verifyDone();
}

TEST_F(More24Print, AMissingTemplateIsTold)
{
    // Removed before the dialog opens. The message then comes in place of the preview, whose count
    // stays 0, and the dialog remains open.
    QFile::remove(folder.file(QStringLiteral("Kelvara_Sheet.xlsx")));
    expectNote().expect(QStringLiteral("... A critical file is MISSING ..."));
    printFromForm([&](FrmPRINTMore24 &d) {
        d.CmdPreview->click();
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(previews, 0);
    boxes->verifyDone();
}

} // namespace
} // namespace kv::printtest
