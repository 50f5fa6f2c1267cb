// The print commands of the main program: from the data form, the results
// form, the toolbars, the menus and the hot keys.

#include "tests/commands/commands_fixture.h"

#include "main/print/frm_pr_sel.h"
#include "main/print/frm_print_more24.h"
#include "main/print/frm_prnr.h"
#include "main/results/frm_res_more_than_24.h"
#include "platform/printers.h"
#include "tests/print/print_fixture.h"

#include <QAction>
#include <QListWidget>
#include <QPrinter>
#include <QToolButton>

namespace kv::printtest {
namespace {

// Every modal dialog the program opens lands in the handler set up here, which notes its object
// name in `shown` and then presses the buttons a user would, so a test checks a whole command by
// the order of the names. Tests step in through `onPrint` and `onMore`, which run while their
// dialog is still open.
class PrintCommands : public commandstest::MainProgram
{
protected:
    void SetUp() override
    {
        ResetPrintState();
        SetPrinterSourceForTests([] { return QStringList{QStringLiteral("Office Laser")}; },
                                 [] { return QStringLiteral("Office Laser"); });
        pdf = folder.file(QStringLiteral("printed.pdf"));
        // The lambda reads `pdf` when the printer is asked for, not now. Returning true stands for
        // an accepted printer dialog, and the output goes to a file instead of a device.
        SetPrinterDialogHook([this](QPrinter &printer, QString &) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setCopyCount(1);
            return true;
        });
        MainProgram::SetUp();
        modal = [this](QDialog &d) {
            // Answered before the name is noted, so pressing CmdMean while typing a chamber leaves
            // no entry in `shown`.
            if (auto *mean = qobject_cast<FrmMeanT *>(&d)) {
                mean->CmdOK->click();
                return;
            }
            shown.append(d.objectName());
            if (auto *p = qobject_cast<FrmPRNR *>(&d)) {
                // Copied while the dialog is open, because the tests check these values after the
                // command has returned.
                listed = p->LstSpc->count();
                caption = p->windowTitle();
                if (onPrint)
                    onPrint(*p);
                return;
            }
            if (auto *more = qobject_cast<FrmResMoreThan24 *>(&d)) {
                if (onMore)
                    onMore(*more);
                return;
            }
            if (auto *sheet = qobject_cast<FrmPRINTMore24 *>(&d)) {
                sheetChamber = sheet->LblWhich2->text();
                sheet->CmdPreview->click();
                return;
            }
            // Any other dialog, the sheet preview among them, is closed at once, with its name
            // already noted.
            d.reject();
        };
    }
    void TearDown() override
    {
        // The selection dialog is not modal, so a test can end with it still open.
        ClosePrintSelection();
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        SetPrinterDialogHook({});
        SetPrinterSourceForTests({}, {});
        MainProgram::TearDown();
        ResetPrintState();
    }

    QStringList shown;
    // Stays -1 until a FrmPRNR is shown, which tells "no dialog" from an empty list.
    int listed = -1;
    QString caption;
    QString sheetChamber;
    QString pdf;
    std::function<void(FrmPRNR &)> onPrint;
    std::function<void(FrmResMoreThan24 &)> onMore;
};

TEST_F(PrintCommands, ThePrintButtonsAreEnabled)
{
    EXPECT_TRUE(main->Cmd_PrintD->isEnabled());
    EXPECT_TRUE(main->Cmd_PrintR->isEnabled());
    EXPECT_TRUE(AppHooks().PrintMoreThan24Sheet);
}

TEST_F(PrintCommands, PrintDataStoresTheNewChamberAndListsIt)
{
    typeChamber(fruitStore(QStringLiteral("ONE")));
    form->CmdMean->click();
    State().PrintSummary = kTrue; // left from an earlier selection
    main->Cmd_PrintD->click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("FrmPRNR")});
    // The test only typed the chamber, so the count of 1 comes from the program storing it.
    EXPECT_EQ(CountChambers(), 1);
    EXPECT_EQ(listed, 1);
    // The summary flag set above does not change the caption: a data print stays "PRINT Data".
    EXPECT_EQ(caption, QStringLiteral("PRINT Data"));
    EXPECT_EQ(State().PrintData, kTrue);
    EXPECT_EQ(State().PrintResults, kFalse);
    EXPECT_EQ(State().PrintByExcel, kTrue);

    // The hot key and the menu entry run the same command.
    shown.clear();
    QTest::keyClick(form->Txt11, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(shown, QStringList{QStringLiteral("FrmPRNR")});
    shown.clear();
    form->findChild<QAction *>(QStringLiteral("Printing_Data"))->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("FrmPRNR")});
}

TEST_F(PrintCommands, PrintDataWithAMissingFieldOpensNoDialog)
{
    type(form->Txt11, QStringLiteral("ONLY A NAME"));
    // An emptied field makes the chamber incomplete, so the command stops before storing it and
    // the count stays 0.
    form->Txt31->clear();
    script().answerAll(vbOK);
    main->Cmd_PrintD->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(CountChambers(), 0);
}

TEST_F(PrintCommands, ResultsArePrintedFromTheResultsForm)
{
    enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO"))});
    script().answerAll(vbNo); // the new chamber after them is not kept
    PrevChamberData();
    CalculateAllChambers();
    ASSERT_NE(ResultsForm(), nullptr);
    script();

    main->Cmd_PrintR->click();
    FrmPrSel *sel = PrintSelectionDialog();
    ASSERT_TRUE(sel);
    EXPECT_TRUE(sel->isVisible());
    // Not modal: a second press brings the same dialog forward.
    QTest::keyClick(ResultsForm(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(PrintSelectionDialog(), sel);
    // The selection dialog does not pass through the modal handler, so `shown` is still empty
    // although the dialog is on screen.
    EXPECT_TRUE(shown.isEmpty());

    bool closed = false;
    // Must be set before SSCommand1 is clicked, since the print dialog opens and is answered
    // within that click.
    onPrint = [&](FrmPRNR &d) {
        d.CmdALL->click();
        d.CmdOK->click();
        closed = !d.isVisible();
    };
    sel->SSCommand1->click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("FrmPRNR")});
    EXPECT_EQ(caption, QStringLiteral("PRINT Results"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    if (!Tool("pdfinfo").isEmpty()) {
        // Two chambers with one page each make 2 pages; without pdfinfo only the file's size is
        // checked.
        EXPECT_EQ(PdfPages(pdf), 2);
    }
    // The stamp of the study's manager went into every chamber.
    EXPECT_EQ(ReadChamber(2).Client, ReadChamber(1).Client);
}

TEST_F(PrintCommands, TheMoreThan24HoursSheetIsPrintedFromItsForm)
{
    enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO"))});
    script().answerAll(vbNo); // the new chamber after them is not kept
    PrevChamberData();
    CalculateAllChambers();
    ASSERT_NE(ResultsForm(), nullptr);
    script().expect(QStringLiteral("Printing concerns ONLY current Chamber, No : 2"));
    // One press of Cmd_NextD brings the form to chamber 2, the number found in the expected
    // message and in `sheetChamber`. A failed ASSERT_TRUE leaves only this lambda, not the test.
    onMore = [&](FrmResMoreThan24 &f) {
        f.Cmd_NextD->click();
        ASSERT_TRUE(f.Cmd_Print->isEnabled());
        f.Cmd_Print->click();
    };
    ResultsForm()->CmdCompoundCalc->click();
    // The dialogs open one inside the other: the form's print button opens the sheet dialog, and
    // the handler's click on CmdPreview opens the preview.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("FrmResMoreThan24"), QStringLiteral("FrmPRINTMore24"),
                           QStringLiteral("SheetPreview")}));
    EXPECT_EQ(sheetChamber, QStringLiteral("2"));
}

} // namespace
} // namespace kv::printtest
