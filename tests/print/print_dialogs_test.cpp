// The print selection dialog and the print dialog: what they set, list and
// write, and how a report run ends, well or badly.

#include "tests/print/print_dialog_fixture.h"

#include "common/widgets/blk_pbar.h"
#include "platform/workbook/xlsx_reader.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace kv::printtest {
namespace {

using PrintSelection = PrintDialogTest;
using PrintDialog = PrintDialogTest;

TEST_F(PrintSelection, SetsThePrintFlagsAndHandsOver)
{
    WriteStudy(2);
    ShowPrintSelection();
    FrmPrSel *sel = PrintSelectionDialog();
    ASSERT_TRUE(sel);
    EXPECT_EQ(sel->windowTitle(), QStringLiteral("PRINTING SELECTIONS"));
    EXPECT_TRUE(sel->Option1->isChecked());
    EXPECT_FALSE(sel->Check1->isChecked());
    EXPECT_TRUE(sel->Lbl1->isHidden());
    ProgramState &s = State();
    EXPECT_EQ(s.PrintResults, kTrue);
    EXPECT_EQ(s.PrintData, kFalse);
    EXPECT_EQ(s.PrintSummary, kFalse);

    // A second print command brings the same dialog forward.
    ShowPrintSelection();
    EXPECT_EQ(PrintSelectionDialog(), sel);

    // The summary, then the data: the data sheet wins although the box stays ticked.
    sel->Check1->click();
    EXPECT_EQ(s.PrintSummary, kTrue);
    sel->Option2->click();
    EXPECT_EQ(s.PrintData, kTrue);
    EXPECT_EQ(s.PrintResults, kFalse);
    EXPECT_EQ(s.PrintSummary, kFalse);
    EXPECT_TRUE(sel->Check1->isChecked());
    // Back to the results: the summary stays off until the box is clicked again.
    sel->Option1->click();
    EXPECT_EQ(s.PrintResults, kTrue);
    EXPECT_EQ(s.PrintSummary, kFalse);
    sel->Check1->click();
    sel->Check1->click();
    EXPECT_EQ(s.PrintSummary, kTrue);

    QString caption;
    onPrint = [&](FrmPRNR &d) {
        caption = d.windowTitle();
        EXPECT_EQ(PrintSelectionDialog(), nullptr);
        EXPECT_EQ(FrmPRNR::ReportOfFlags(), ReportKind::Summary);
    };
    sel->SSCommand1->click();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(caption, QStringLiteral("PRINT (Summary) Results"));
    EXPECT_EQ(PrintSelectionDialog(), nullptr);
}

TEST_F(PrintSelection, TheCaptionOfThePrintDialogFollowsTheFlags)
{
    WriteStudy(1);
    struct Case
    {
        int16_t data, results, summary;
        QString caption;
        ReportKind kind;
    };
    const Case cases[] = {
        {kFalse, kTrue, kFalse, QStringLiteral("PRINT Results"), ReportKind::Results},
        {kFalse, kTrue, kTrue, QStringLiteral("PRINT (Summary) Results"), ReportKind::Summary},
        {kTrue, kFalse, kFalse, QStringLiteral("PRINT Data"), ReportKind::Data},
        // The data sheet, whatever the summary flag says.
        {kTrue, kFalse, kTrue, QStringLiteral("PRINT Data"), ReportKind::Data},
    };
    for (const Case &c : cases) {
        ProgramState &s = State();
        s.PrintData = c.data;
        s.PrintResults = c.results;
        s.PrintSummary = c.summary;
        FrmPRNR d;
        EXPECT_EQ(d.windowTitle(), c.caption);
        EXPECT_EQ(FrmPRNR::ReportOfFlags(), c.kind);
    }
}

TEST_F(PrintDialog, ListsTheChambersAndTheDefaultPrinter)
{
    WriteStudy(3);
    ChamberRecord neg = PrintChamber(3);
    neg.SpaceNumber = -3;
    ASSERT_TRUE(WriteChamber(3, neg));
    State().PrintData = kTrue;
    FrmPRNR d;
    ASSERT_EQ(d.LstSpc->count(), 3);
    EXPECT_EQ(d.LstSpc->item(0)->text(), QStringLiteral("  Chamber Νο < 1 > : CHAMBER 1"));
    EXPECT_EQ(d.LstSpc->item(1)->text(), QStringLiteral("  Chamber Νο < 2 >"));
    EXPECT_TRUE(
        d.LstSpc->item(2)->text().startsWith(QStringLiteral("  Chamber Νο <-3 > : A VERY")));
    EXPECT_TRUE(d.LstSpc->selectedItems().isEmpty());
    EXPECT_EQ(State().ChamberCount, 3);
    // The default printer, up to its first comma, in a box that is not a choice.
    EXPECT_EQ(d.Cbo_Printers->currentText(), QStringLiteral("Office Laser"));
    EXPECT_FALSE(d.Cbo_Printers->isEnabled());
    EXPECT_EQ(Platform().ChosenPrinterName, QStringLiteral("Office Laser"));
    // Later features: there, but not yet usable.
    EXPECT_TRUE(d.Chk_XL->isHidden());
    EXPECT_FALSE(d.Cmd_Client->isEnabled());
    EXPECT_TRUE(d.LblWait->isHidden());
    // The manager is the one stored with the study.
    EXPECT_EQ(State().ManagerName, kManager);

    d.CmdALL->click();
    EXPECT_EQ(d.LstSpc->selectedItems().size(), 3);
    d.CmdNONE->click();
    EXPECT_TRUE(d.LstSpc->selectedItems().isEmpty());
}

TEST_F(PrintDialog, PreviewWritesTheChosenChambersAndStampsTheManager)
{
    WriteStudy(3);
    ChamberRecord other = PrintChamber(2);
    other.Client = QStringLiteral("SOMEONE ELSE");
    ASSERT_TRUE(WriteChamber(2, other));
    QByteArray printFile;
    onPreview = [&](QDialog &) { printFile = folder.readFile(kPrintFileName); };
    bool stillOpen = false;
    withPrintDialog(ReportKind::Results, [&](FrmPRNR &d) {
        choose(d, {1, 3});
        d.CmdPreview->click();
        stillOpen = d.isVisible();
    });
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(previewTitle, QStringLiteral("PRINT Results - Preview"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(printerDialogs, 0);
    ASSERT_EQ(printFile.size(), 1176);
    const ChamberRecord second = DecodeChamberRecord(printFile.mid(588, 588));
    EXPECT_EQ(second.SpaceNumber, 3);
    EXPECT_EQ(second.RecordNumber, 3);
    // The builder deletes the print file when it is done.
    EXPECT_FALSE(QFile::exists(PrintFilePath()));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(ReadChamber(n).Client, kManager) << n;
    EXPECT_EQ(State().PrintMode, PrintMode::Preview);
    boxes->verifyDone();
}

TEST_F(PrintDialog, NothingChosenIsSaidForPreviewAndPrint)
{
    WriteStudy(2);
    boxes->expect(QStringLiteral("YOU HAVE NOT SELECTED ANY CHAMBER TO PRINT"))
        .expect(QStringLiteral("YOU HAVE NOT SELECTED ANY CHAMBER TO PRINT"));
    const QByteArray before = folder.readFile(QStringLiteral("DATARES.TMP"));
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        d.CmdPreview->click();
        d.CmdOK->click();
    });
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(printerDialogs, 0);
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), before);
    EXPECT_FALSE(QFile::exists(PrintFilePath()));
    boxes->verifyDone();
}

TEST_F(PrintDialog, ACancelledPrinterDialogPrintsNothing)
{
    WriteStudy(2);
    acceptPrinter = false;
    bool waitHidden = false;
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        choose(d, {1});
        d.CmdOK->click();
        waitHidden = d.LblWait->isHidden();
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_TRUE(waitHidden);
    EXPECT_EQ(Common().AbortFlag, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    // The chosen chambers stay written until the next run or Cancel.
    EXPECT_EQ(QFileInfo(PrintFilePath()).size(), 588);
}

TEST_F(PrintDialog, PrintsOnTheChosenPrinterWithItsCopies)
{
    if (Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed: scripts/test installs poppler-utils";
    WriteStudy(4);
    copies = 3;
    collate = false;
    bool stillOpen = false;
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        choose(d, {2, 4});
        d.CmdOK->click();
        stillOpen = d.isVisible();
    });
    // The data sheet: the dialog stays open for another print.
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(State().PrintMode, PrintMode::Print);
    EXPECT_EQ(PdfPages(pdf), 2 * 3);
    EXPECT_FALSE(QFile::exists(PrintFilePath()));
    // The program prints on its default again; the system's default is untouched.
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Office Laser"));
    EXPECT_EQ(DefaultPrinterName(), QStringLiteral("Office Laser,winspool,Ne01:"));
}

TEST_F(PrintDialog, PrintedResultsCloseTheDialog)
{
    if (Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed: scripts/test installs poppler-utils";
    for (ReportKind kind : {ReportKind::Results, ReportKind::Summary}) {
        WriteStudy(31);
        QFile::remove(pdf);
        bool stillOpen = true;
        withPrintDialog(kind, [&](FrmPRNR &d) {
            d.CmdALL->click();
            d.CmdOK->click();
            stillOpen = d.isVisible();
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        EXPECT_FALSE(stillOpen);
        // One page block a chamber; the summary holds 29 on a page.
        EXPECT_EQ(PdfPages(pdf), kind == ReportKind::Results ? 31 : 2);
    }
}

TEST_F(PrintDialog, ZeroCopiesPrintOnce)
{
    if (Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed: scripts/test installs poppler-utils";
    WriteStudy(2);
    ASSERT_TRUE(
        ReplaceKeptFileContents(PrintFilePath(), folder.readFile(QStringLiteral("DATARES.TMP"))));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintJob job;
    job.mode = PrintMode::Print;
    job.printer = &printer;
    job.copies = 0;
    EXPECT_EQ(RunChamberReport(ReportKind::Results, job, {}), ReportOutcome::Done);
    EXPECT_EQ(job.copies, 1);
    EXPECT_EQ(PdfPages(pdf), 2);
}

TEST_F(PrintDialog, APrinterThatRefusesIsNeverReportedAsPrinted)
{
    WriteStudy(2);
    pdf = folder.file(QStringLiteral("no such folder/printed.pdf"));
    boxes->expect(QStringLiteral("... The Report has NOT been Printed ..."));
    bool stillOpen = false;
    withPrintDialog(ReportKind::Results, [&](FrmPRNR &d) {
        choose(d, {1, 2});
        d.CmdOK->click();
        stillOpen = d.isVisible();
        EXPECT_TRUE(d.LblWait->isHidden());
        EXPECT_TRUE(d.CmdOK->isEnabled());
    });
    // The results were not printed, so the dialog stays for another try.
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(QFile::exists(PrintFilePath()));
    ASSERT_EQ(boxes->shown().size(), 1u);
    // A printer, not a spreadsheet program, refused.
    EXPECT_EQ(boxes->first().title, QStringLiteral("PRINTING IS NOT POSSIBLE"));
    boxes->verifyDone();
}

// The PDF file the printer dialog names, printed from the print dialog: a
// link there is replaced by the pages, never painted through (the file it
// led to stays as it was); the manual's name in the program folder, where
// the manual is, is refused and the manual stays, while the same name in a
// folder where the programs keep nothing is a name like any other.
TEST_F(PrintDialog, ThePdfFileIsNeverPaintedThroughALinkNorOverTheManual)
{
    if (Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed: scripts/test installs poppler-utils";
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString other = elsewhere.filePath(QStringLiteral("other.pdf"));
    const QString manual = folder.file(QStringLiteral("Kelvara.pdf"));
    for (const QString &f : {other, manual}) {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not ours");
    }
    const QString linked = folder.file(QStringLiteral("linked.pdf"));
    ASSERT_TRUE(QFile::link(other, linked));
    const struct
    {
        const char *what;
        QString pdf;
        bool printed;
    } cases[] = {
        {"a link", linked, true},
        {"the manual, where it is", manual, false},
        {"the manual, reached by another path", folder.path() + QStringLiteral("/./Kelvara.pdf"),
         false},
        {"the manual's name elsewhere", elsewhere.filePath(QStringLiteral("Kelvara.pdf")), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteStudy(2);
        pdf = c.pdf;
        if (!c.printed)
            boxes->expect(QStringLiteral("... The Report has NOT been Printed ..."));
        withPrintDialog(ReportKind::Results, [&](FrmPRNR &d) {
            choose(d, {1, 2});
            d.CmdOK->click();
        });
        boxes->verifyDone();
        if (c.printed) {
            EXPECT_FALSE(QFileInfo(c.pdf).isSymLink());
            EXPECT_EQ(PdfPages(c.pdf), 2);
        }
        for (const QString &f : {other, manual}) {
            QFile in(f);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), QByteArray("not ours")) << f.toStdString();
        }
    }
    EXPECT_EQ(
        QDir(folder.path()).entryList({QStringLiteral("*.kvnew~")}, QDir::Files | QDir::Hidden),
        QStringList());
}

TEST_F(PrintDialog, TemplateProblemsAreTold)
{
    WriteStudy(2);
    // Missing: said, and the print file stays.
    QFile::remove(folder.file(QStringLiteral("Kelvara_RS.xlsx")));
    boxes->expect(QStringLiteral("... a Critical File is MISSING ..."));
    withPrintDialog(ReportKind::Results, [&](FrmPRNR &d) {
        choose(d, {1});
        d.CmdPreview->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.LblWait->isHidden());
    });
    EXPECT_TRUE(QFile::exists(PrintFilePath()));
    // Unreadable: said, the print file goes.
    folder.writeFile(QStringLiteral("Kelvara_RS.xlsx"), "damaged");
    boxes->expect(QStringLiteral("could NOT be Opened"));
    withPrintDialog(ReportKind::Results, [&](FrmPRNR &d) {
        choose(d, {1});
        d.CmdPreview->click();
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_FALSE(QFile::exists(PrintFilePath()));
    EXPECT_EQ(previews, 0);
    boxes->verifyDone();
}

TEST_F(PrintDialog, CancelAndEscDeleteThePrintFile)
{
    WriteStudy(1);
    for (bool esc : {false, true}) {
        ASSERT_TRUE(ReplaceKeptFileContents(PrintFilePath(), QByteArray(588, '\0')));
        withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
            if (esc)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.CmdCANCEL->click();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_FALSE(QFile::exists(PrintFilePath())) << esc;
    }
    // Shift+Esc is kept for the Excel-file option: it closes nothing and shows nothing yet.
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        QTest::keyClick(&d, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.Chk_XL->isHidden());
    });
}

TEST_F(PrintDialog, ClosingPutsBackTheProgramsPrinter)
{
    WriteStudy(1);
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        QString name;
        SelectPrinterByName(&d, name);
        EXPECT_EQ(Platform().PrinterChanged, -1);
        EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Plotter"));
        d.CmdCANCEL->click();
    });
    EXPECT_EQ(Platform().PrinterChanged, 0);
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Office Laser"));
}

// The Excel-file option is revealed with the project-manager list; its runs
// already save the workbook.
class PrintToFile : public PrintDialogTest
{
protected:
    void reveal(FrmPRNR &d)
    {
        d.Chk_XL->show();
        d.Chk_XL->setChecked(true);
    }
};

TEST_F(PrintToFile, SavesTheWorkbookUnderTheStudysName)
{
    WriteStudy(3);
    const QString study = studies + QStringLiteral("Plant 3.KVT");
    State().StudyPath = study;
    const QString target = studies + QStringLiteral("ASCII/Plant 3_D.xlsx");
    boxes->expect(QStringLiteral("A < Microsoft Excel > file will be Created"), vbYes);
    bool stillOpen = false;
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        reveal(d);
        choose(d, {1, 3});
        d.CmdPreview->click();
        stillOpen = d.isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(State().PrintMode, PrintMode::Save);
    EXPECT_EQ(State().StudyPath, study);
    const Result<xl::Workbook> saved = xl::ReadXlsx(target);
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(saved->sheet(0).value(48 + 6, 1), xl::CellValue(QStringLiteral("Chamber Νο < 3 >")));
    EXPECT_TRUE(saved->sheet(0).protection().enabled);
    EXPECT_FALSE(QFile::exists(PrintFilePath()));

    // Saving again asks first; No leaves every file as it was.
    const QByteArray data = folder.readFile(QStringLiteral("DATARES.TMP"));
    const QByteArray older = folder.readFile(QStringLiteral("KVFiles/ASCII/Plant 3_D.xlsx"));
    boxes->expect(QStringLiteral("A < Microsoft Excel > file will be Created"), vbYes)
        .expect(QStringLiteral("already EXISTS"), vbNo);
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        reveal(d);
        choose(d, {2});
        d.CmdPreview->click();
    });
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), data);
    EXPECT_EQ(folder.readFile(QStringLiteral("KVFiles/ASCII/Plant 3_D.xlsx")), older);
    EXPECT_FALSE(QFile::exists(PrintFilePath()));
    // A hidden box counts as not ticked.
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        d.Chk_XL->setChecked(true);
        choose(d, {2});
        d.CmdPreview->click();
    });
    EXPECT_EQ(previews, 1);
    boxes->verifyDone();
}

// The words that a workbook is made go with the tick: once the box is
// unticked, nothing on the dialog says a workbook is made, neither at once
// nor while the next report is printed.
TEST_F(PrintToFile, TheWorkbookWordsGoWithTheTick)
{
    WriteStudy(2);
    PrintVars().OutputFileName = QStringLiteral("Cold");
    boxes->expect(QStringLiteral("A < Microsoft Excel > file will be Created"), vbYes);
    QString whilePrinting = QStringLiteral("(no printer dialog)");
    withPrintDialog(ReportKind::Data, [&](FrmPRNR &d) {
        reveal(d);
        d.CmdALL->click();
        d.CmdPreview->click();
        ASSERT_TRUE(QFileInfo(studies + QStringLiteral("ASCII/Cold_D.xlsx")).isFile());
        d.Chk_XL->click();
        ASSERT_FALSE(d.Chk_XL->isChecked());
        EXPECT_TRUE(d.LblWait->isHidden()) << d.LblWait->text().toStdString();
        SetPrinterDialogHook([&](QPrinter &printer, QString &chosen) {
            whilePrinting = d.LblWait->isVisible() ? d.LblWait->text() : QString();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            chosen = QStringLiteral("Plotter");
            return true;
        });
        d.CmdOK->click();
        d.CmdCANCEL->click();
    });
    EXPECT_FALSE(whilePrinting.contains(QLatin1String("Microsoft Excel")))
        << whilePrinting.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    boxes->verifyDone();
}

// More chambers than a workbook holds are refused before anything is
// asked or written, and the dialog stays for another choice.
TEST_F(PrintToFile, MoreChambersThanAWorkbookHoldsAreRefusedAtOnce)
{
    WriteStudy(1025);
    PrintVars().OutputFileName = QStringLiteral("Cold");
    const QByteArray data = folder.readFile(QStringLiteral("DATARES.TMP"));
    boxes->expect(QStringLiteral("... A < Microsoft Excel > file holds at most 1,024 Chambers, one "
                                 "on each Page ...\n... 1,025 Chambers are Selected : NO file has "
                                 "been Created ..."),
                  vbOK);
    withPrintDialog(ReportKind::Results, [&](FrmPRNR &d) {
        reveal(d);
        d.CmdALL->click();
        d.CmdOK->click();
        EXPECT_EQ(printerDialogs, 0);
        EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), data);
        EXPECT_FALSE(QFile::exists(PrintFilePath()));
        EXPECT_TRUE(d.isVisible());
        d.CmdCANCEL->click();
    });
    boxes->verifyDone();
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(QFileInfo::exists(studies + QStringLiteral("ASCII/Cold_R.xlsx")));
}

TEST_F(PrintToFile, OkAsksForThePrinterFirst)
{
    WriteStudy(2);
    PrintVars().OutputFileName = QStringLiteral("Cold");
    boxes->expect(QStringLiteral("file will be Created"), vbYes)
        .expect(QStringLiteral("file will be Created"), vbYes);
    acceptPrinter = false;
    withPrintDialog(ReportKind::Summary, [&](FrmPRNR &d) {
        reveal(d);
        d.CmdALL->click();
        d.CmdOK->click();
        EXPECT_FALSE(QFile::exists(studies + QStringLiteral("ASCII/Cold_RS.xlsx")));
        acceptPrinter = true;
        d.CmdOK->click();
        // Saved, not printed: the dialog stays.
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(printerDialogs, 2);
    EXPECT_TRUE(QFileInfo(studies + QStringLiteral("ASCII/Cold_RS.xlsx")).isFile());
    EXPECT_FALSE(QFile::exists(pdf));
    boxes->verifyDone();
}

} // namespace
} // namespace kv::printtest
