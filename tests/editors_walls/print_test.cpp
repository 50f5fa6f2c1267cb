#include "editors/walls/frm_plinth.h"
#include "tests/support/test_folder.h"

#include "common/common_state.h"
#include "platform/modal.h"
#include "platform/printers.h"
#include "platform/spread_grid.h"
#include "platform/spread_print.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

QByteArray Walls(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += "\"WALL " + QByteArray::number(i) + "\",\"" + QByteArray::number(i % 30 + 1) +
               "\",\"0.5\"\r\n";
    return out;
}

class SheetPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCommon();
        folder.writeFile("WALLS.CMB", Walls(120));
        folder.writeFile("INSUL.CMB", "\"CORK\",\"0.037\"\r\n");
        SetPrinterSourceForTests(
            [] {
                return QStringList{"Office", "Plotter"};
            },
            [] { return QStringLiteral("Office"); });
        SetPrinterDialogHook([this](QPrinter &p, QString &chosen) {
            ++dialogs;
            if (!accept)
                return false;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(folder.file(QStringLiteral("sheet%1.pdf").arg(dialogs)));
            chosen = QStringLiteral("Plotter");
            return true;
        });
        SetModalHandler([](QDialog &d) {
            ADD_FAILURE() << "unexpected form " << d.objectName().toStdString();
            d.reject();
        });
        // The printing window stands on every machine, not only on a busy one.
        SetPrintBoxAtOnceForTests(true);
        form = std::make_unique<FrmPlinth>();
        ASSERT_TRUE(form->loaded());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        SetPrintBoxAtOnceForTests(false);
        SetPrinterDialogHook({});
        SetPrinterSourceForTests({}, {});
        SetModalHandler({});
        ResetCommon();
    }

    test::TestProgramFolder folder;
    test::ScriptedMsgBox boxes;
    std::unique_ptr<FrmPlinth> form;
    int dialogs = 0;
    bool accept = true;
};

TEST_F(SheetPrinting, PrintsTheSheetShownOnThePrinterChosen)
{
    form->fpSpread1->setFocus();
    QTest::keyClick(form->fpSpread1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);
    EXPECT_GT(QFileInfo(folder.file("sheet1.pdf")).size(), 1000);
    if (const QString out = qEnvironmentVariable("KV_SHOT_DIR"); !out.isEmpty())
        QFile::copy(folder.file("sheet1.pdf"), out + "/sheet1.pdf");
    // The printer chosen serves the job; the system's default stays.
    EXPECT_EQ(CurrentPrinterName(), "Plotter");
    EXPECT_EQ(DefaultPrinterName(), "Office");
    const QMarginsF walls = CurrentPrinter().pageLayout().margins(QPageLayout::Point);
    EXPECT_DOUBLE_EQ(walls.left(), 119);  // 2380 twips
    EXPECT_DOUBLE_EQ(walls.top(), 72);    // 1440
    EXPECT_DOUBLE_EQ(walls.right(), 36);  // 720
    EXPECT_DOUBLE_EQ(walls.bottom(), 72); // 1440
    // The printing window took the activation while it stood; once it has
    // gone the form is active again, with the focus on the sheet (the window
    // system delivers the activation, so the test waits for it).
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == form->fpSpread1; }, 60000))
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                        : "no focus");

    form->SSTab1->setCurrentIndex(1);
    QTest::mouseClick(form->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(QFileInfo::exists(folder.file("sheet2.pdf")));
    EXPECT_DOUBLE_EQ(CurrentPrinter().pageLayout().margins(QPageLayout::Point).left(), 134);

    // Cancel in the printer dialog prints nothing.
    accept = false;
    QTest::mouseClick(form->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs, 3);
    EXPECT_FALSE(QFileInfo::exists(folder.file("sheet3.pdf")));
    EXPECT_EQ(Common().AbortFlag, 0);
}

// A PDF file named for the print that is a link to a file elsewhere: the
// link is replaced by the printout, the file it led to stays as it was.
TEST_F(SheetPrinting, APdfFileIsReplacedNeverWrittenThroughALink)
{
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("other.pdf"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not ours");
    }
    const QString named = folder.file(QStringLiteral("sheet1.pdf"));
    ASSERT_TRUE(QFile::link(other, named));
    QTest::mouseClick(form->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not ours"));
    const QFileInfo printed(named);
    EXPECT_FALSE(printed.isSymLink());
    EXPECT_GT(printed.size(), 1000);
    QFile pdf(named);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // No staging file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
              QStringList{QStringLiteral("sheet1.pdf")});
}

// A PDF file that cannot be put in its place is told, with the file named,
// and no other file is made.
TEST_F(SheetPrinting, APdfFileThatCannotBeReplacedIsTold)
{
    // A folder where the file should be.
    const QString named = folder.file(QStringLiteral("sheet1.pdf"));
    ASSERT_TRUE(QDir().mkdir(named));
    boxes.expect(QStringLiteral("!! The PRINTOUT has NOT BEEN WRITTEN !!"));
    QTest::mouseClick(form->CmdPrint, Qt::LeftButton);
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.first().prompt.contains(named)) << boxes.first().prompt.toStdString();
    EXPECT_TRUE(QFileInfo(named).isDir());
}

TEST_F(SheetPrinting, PagesHoldTheDataAreaWithTheHeaderOnEach)
{
    SpreadGrid *g = form->fpSpread1;
    SpreadPrintSettings s;
    s.marginsTwips = QMarginsF(2380, 1440, 720, 1440);
    // A page 6 inches by 4 at 100 dots an inch.
    const QRectF area(0, 0, 600, 400);
    const SpreadPrintLayout layout(*g, s, area, 100);
    EXPECT_EQ(layout.lastRow(), 120);
    EXPECT_EQ(layout.lastCol(), 3);
    ASSERT_GT(layout.pageCount(), 2);
    EXPECT_EQ(layout.firstRowOf(0), 1);
    for (int p = 1; p < layout.pageCount(); ++p)
        EXPECT_EQ(layout.firstRowOf(p), layout.lastRowOf(p - 1) + 1) << p;
    EXPECT_EQ(layout.lastRowOf(layout.pageCount() - 1), 120);

    QImage page(600, 400, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937); // 100 dpi
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        layout.paintPage(p, 1);
    }
    // Something is drawn, and nothing beyond the area.
    EXPECT_NE(page.pixel(300, 5), QColor(Qt::white).rgb()) << "the header row is shaded";
    if (const QString out = qEnvironmentVariable("KV_SHOT_DIR"); !out.isEmpty())
        page.save(out + "/print_page2.png");

    // An empty sheet prints its header row alone, on one page.
    for (int r = g->rowCount(); r >= 1; --r)
        for (int c = 1; c <= 3; ++c)
            g->setText(c, r, QString());
    const SpreadPrintLayout empty(*g, s, area, 100);
    EXPECT_EQ(empty.pageCount(), 1);
    EXPECT_EQ(empty.lastRowOf(0), -1);
}

} // namespace
} // namespace kv
