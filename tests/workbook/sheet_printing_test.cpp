#include "platform/modal.h"
#include "platform/workbook/print/sheet_printing.h"
#include "tests/support/test_folder.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv::xl {
namespace {

// A sheet of ten rows with a manual break before row 6: two pages.
Workbook TwoPages()
{
    Workbook wb;
    // A fresh workbook takes the name; the tests read the sheet it makes.
    static_cast<void>(wb.addSheet(QStringLiteral("Sheet1")));
    for (int r = 1; r <= 10; ++r)
        wb.sheet(0).setValue(r, 1, QStringLiteral("row %1").arg(r));
    wb.sheet(0).addRowBreak(6);
    return wb;
}

int PdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(f.readAll());
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

TEST(SheetPrinting, EveryPrintedPageIsAPageOfThePdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const IoStatus o = PrintSheetToPdf(TwoPages(), 0, pdf);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
}

TEST(SheetPrinting, CopiesAndCollationOnAPrinterThatCannotCopy)
{
    QTemporaryDir dir;
    for (bool collate : {true, false}) {
        SCOPED_TRACE(collate);
        const QString pdf = dir.filePath(QStringLiteral("copies.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            ASSERT_FALSE(printer.supportsMultipleCopies());
            const IoStatus o = PrintSheet(TwoPages(), 0, printer, 3, collate);
            ASSERT_TRUE(o.ok()) << o.message.toStdString();
        }
        EXPECT_EQ(PdfPages(pdf), 6);
    }
    const QString one = dir.filePath(QStringLiteral("one.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(one);
        ASSERT_TRUE(PrintSheet(TwoPages(), 0, printer, 0, true).ok()) << "0 copies print once";
    }
    EXPECT_EQ(PdfPages(one), 2);
}

// With no printer installed the printer stands for a PDF file: one named by
// the user is replaced whole (nothing of ours beside it), and with none named
// the message says so instead of naming an empty file.
TEST(SheetPrinting, APdfPrinterWritesItsFileWholeOrSaysNoneIsNamed)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("named.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const IoStatus o = PrintSheet(TwoPages(), 0, printer, 2, true);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_EQ(PdfPages(pdf), 4);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("named.pdf")});

    printer.setOutputFileName(QString());
    const IoStatus none = PrintSheet(TwoPages(), 0, printer, 1, true);
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.message.contains(QLatin1String("no PDF file is named")))
        << none.message.toStdString();
    EXPECT_FALSE(none.message.contains(QLatin1String("  "))) << none.message.toStdString();
}

// A PDF printed (from the print dialog's PDF printer, or straight into a
// file) into the program folder under the name of a working file of the open
// study, or of another file the programs keep there, is refused with the
// refusal every replace gives before a page is made, and the file stays as
// it was; in any other folder the same name is a PDF like any other.
TEST(SheetPrinting, NoPdfIsPrintedOverAFileTheProgramsKeep)
{
    const test::TestProgramFolder home;
    QTemporaryDir elsewhere;
    for (const QString &name : {QStringLiteral("DATARES.TMP"), QStringLiteral("PROSYSK.TMP"),
                                QStringLiteral("airtemps.tmp"), QStringLiteral("RESULTS.@@@"),
                                QStringLiteral("KELSUM.TMP"), QStringLiteral("PRNFILE.TMP"),
                                QStringLiteral("WALLS.CMB")}) {
        SCOPED_TRACE(name.toStdString());
        home.writeFile(name, "the study");
        for (bool dialog : {true, false}) {
            SCOPED_TRACE(dialog ? "the print dialog's printer" : "straight into the file");
            const FileWork before = FileWorkDone();
            IoStatus o;
            if (dialog) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(home.file(name));
                o = PrintSheet(TwoPages(), 0, printer, 1, true);
            } else {
                o = PrintSheetToPdf(TwoPages(), 0, home.file(name));
            }
            const FileWork after = FileWorkDone();
            EXPECT_FALSE(o.ok());
            EXPECT_EQ(o.cause, IoCause::KeptName);
            EXPECT_TRUE(o.message.contains(QLatin1String("ship or keep")))
                << o.message.toStdString();
            EXPECT_EQ(home.readFile(name), QByteArray("the study"));
            EXPECT_EQ(after.opens, before.opens) << "no page is made, nor read back";
            EXPECT_EQ(after.bytesRead, before.bytesRead);
            EXPECT_EQ(after.bytesWritten, before.bytesWritten);
        }
        const QString other = elsewhere.filePath(name);
        ASSERT_TRUE(PrintSheetToPdf(TwoPages(), 0, other).ok());
        EXPECT_EQ(PdfPages(other), 2);
    }
}

TEST(SheetPrinting, FailuresAreNeverReportedAsPrinted)
{
    QTemporaryDir dir;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
        const IoStatus o = PrintSheet(TwoPages(), 0, printer, 1, true);
        EXPECT_FALSE(o.ok());
        EXPECT_TRUE(o.message.contains(QLatin1String("x.pdf"))) << o.message.toStdString();
    }
    Workbook empty;
    ASSERT_TRUE(empty.addSheet(QStringLiteral("Sheet1")));
    const QString pdf = dir.filePath(QStringLiteral("keep.pdf"));
    ASSERT_TRUE(PrintSheetToPdf(TwoPages(), 0, pdf).ok());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const IoStatus o = PrintSheetToPdf(empty, 0, pdf);
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.message.contains(QLatin1String("nothing to print")));
    EXPECT_EQ(o.error, IoError::Failed) << "no file is to blame";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the older PDF stays";
    EXPECT_FALSE(PrintSheetToPdf(TwoPages(), 3, pdf).ok()) << "no such sheet";

    ReportWorkbook closed;
    QPrinter printer;
    EXPECT_FALSE(PrintActiveSheet(closed, printer, 1, true).ok());
    EXPECT_FALSE(PreviewActiveSheet(closed, nullptr).ok());
}

TEST(SheetPrinting, PreviewShowsThePagesOfTheActiveSheet)
{
    ReportWorkbook report;
    Workbook wb = TwoPages();
    ASSERT_TRUE(wb.addSheet(QStringLiteral("Sheet2")));
    wb.sheet(1).setValue(1, 1, QStringLiteral("one page"));
    report.adopt(wb);
    int shown = 0;
    int pages = -1;
    QString title;
    SetModalHandler([&](QDialog &d) {
        ++shown;
        title = d.windowTitle();
        if (auto *preview = d.findChild<QPrintPreviewWidget *>())
            pages = preview->pageCount();
        // For a person to look at the preview: $KELVARA_RENDER_DIR/preview-*.png.
        const QString dir = qEnvironmentVariable("KELVARA_RENDER_DIR");
        if (!dir.isEmpty())
            d.grab().save(QStringLiteral("%1/preview-%2.png").arg(dir).arg(shown));
        d.reject();
    });
    const IoStatus o = PreviewActiveSheet(report, nullptr, QStringLiteral("Results"));
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(title, QStringLiteral("Results"));

    ASSERT_TRUE(report.activate(QStringLiteral("Sheet2")));
    ASSERT_TRUE(PreviewActiveSheet(report, nullptr).ok());
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, QStringLiteral("Sheet2"));
    SetModalHandler({});
}

// Printed from the preview into a PDF file that is a link: the link is
// replaced by the pages, the file it led to stays; a file that cannot be put
// in place is told by the preview's result.
TEST(SheetPrinting, PrintedFromThePreviewIntoAPdfTheFileIsReplacedWhole)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("other.pdf"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not ours");
    }
    const QString named = dir.filePath(QStringLiteral("print.pdf"));
    ASSERT_TRUE(QFile::link(other, named));
    const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString &target : {named, folder}) {
        SCOPED_TRACE(target.toStdString());
        SetModalHandler([&](QDialog &d) {
            // As the preview's print button does once a PDF file is chosen.
            auto *preview = d.findChild<QPrintPreviewWidget *>();
            ASSERT_TRUE(preview);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            emit static_cast<QPrintPreviewDialog &>(d).paintRequested(&printer);
            d.accept();
        });
        const IoStatus o = PreviewSheet(TwoPages(), 0, nullptr);
        SetModalHandler({});
        if (target == named) {
            ASSERT_TRUE(o.ok()) << o.message.toStdString();
            EXPECT_FALSE(QFileInfo(named).isSymLink());
            EXPECT_EQ(PdfPages(named), 2);
            QFile f(other);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("not ours"));
        } else {
            EXPECT_FALSE(o.ok());
            EXPECT_TRUE(o.message.contains(folder)) << o.message.toStdString();
        }
    }
}

} // namespace
} // namespace kv::xl
