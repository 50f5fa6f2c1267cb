/*
 * Gives print tests a fixture in which no dialog waits for a user. SetUp installs a made-up
 * printer list, a printer dialog hook and a modal handler, all of which work on the fixture's
 * members. A test sets those members, opens the print dialog through withPrintDialog, and then
 * reads the counters and titles left behind. TearDown removes the hooks before the base class
 * cleans up, as they point into the fixture.
 */
#pragma once

// The print dialogs driven through the modal-form hook: the print dialog,
// the preview and the printer dialog are answered by the test.

#include "tests/print/print_fixture.h"

#include "main/print/frm_pr_sel.h"
#include "main/print/frm_prnr.h"
#include "platform/printers.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>

#include <memory>

namespace kv::printtest {

class PrintDialogTest : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        SetPrinterSourceForTests(
            [] {
                return QStringList{QStringLiteral("Office Laser"), QStringLiteral("Plotter")};
            },
            [] { return QStringLiteral("Office Laser,winspool,Ne01:"); });
        // The printer dialog: the plotter, printing into a PDF file.
        SetPrinterDialogHook([this](QPrinter &printer, QString &chosen) {
            // Counted before the refusal below, so a cancelled printer dialog counts too. The
            // members are read at each call, which lets a test change `copies` or `acceptPrinter`
            // between two prints.
            ++printerDialogs;
            if (!acceptPrinter)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setCopyCount(copies);
            printer.setCollateCopies(collate);
            chosen = QStringLiteral("Plotter");
            return true;
        });
        pdf = folder.file(QStringLiteral("printed.pdf"));
        boxes = std::make_unique<test::ScriptedMsgBox>();
        SetModalHandler([this](QDialog &d) { onModal(d); });
    }
    void TearDown() override
    {
        SetModalHandler({});
        boxes.reset();
        SetPrinterDialogHook({});
        SetPrinterSourceForTests({}, {});
        PrintTest::TearDown();
    }

    void onModal(QDialog &d)
    {
        if (auto *p = qobject_cast<FrmPRNR *>(&d)) {
            ++printDialogs;
            if (onPrint)
                onPrint(*p);
            return;
        }
        // The preview is known by its object name; it is closed after `onPreview` has looked at
        // it.
        if (d.objectName() == QLatin1String("SheetPreview")) {
            ++previews;
            previewTitle = d.windowTitle();
            if (onPreview)
                onPreview(d);
            d.reject();
            return;
        }
        if (onOther)
            onOther(d);
        else
            d.reject();
    }

    // Selects the chambers (1-based) in the print dialog's list.
    static void choose(FrmPRNR &d, const QList<int> &chambers)
    {
        d.LstSpc->clearSelection();
        // List rows start at 0, so chambers {1, 3} select rows 0 and 2.
        for (int n : chambers)
            d.LstSpc->item(n - 1)->setSelected(true);
    }

    // Opens the print dialog for a report and runs `steps` while it is open.
    void withPrintDialog(ReportKind kind, const std::function<void(FrmPRNR &)> &steps)
    {
        ProgramState &s = State();
        s.PrintByExcel = kTrue;
        s.PrintData = kind == ReportKind::Data ? kTrue : kFalse;
        // Summary sets both PrintResults and PrintSummary, Results only the first, and Data
        // neither.
        s.PrintResults = kind == ReportKind::Data ? kFalse : kTrue;
        s.PrintSummary = kind == ReportKind::Summary ? kTrue : kFalse;
        onPrint = steps;
        ShowPrintDialog();
        // Cleared because `steps` often refers to the test's local variables and must not run for
        // a later dialog.
        onPrint = {};
    }

    int printDialogs = 0;
    int previews = 0;
    int printerDialogs = 0;
    QString previewTitle;
    bool acceptPrinter = true;
    int copies = 1;
    bool collate = true;
    QString pdf;
    std::function<void(FrmPRNR &)> onPrint;
    std::function<void(QDialog &)> onPreview;
    std::function<void(QDialog &)> onOther;
    std::unique_ptr<test::ScriptedMsgBox> boxes;
};

} // namespace kv::printtest
