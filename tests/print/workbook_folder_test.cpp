// The Save As dialog of the print dialogs' workbook option opens in the
// reports folder, also the first time, when that folder is not there yet.

#include "tests/print/print_dialog_fixture.h"

#include "main/print/frm_print_more24.h"
#include "main/print/reports/report_kinds.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kv::printtest {
namespace {

class WorkbookFolder : public PrintDialogTest
{
protected:
    void SetUp() override
    {
        PrintDialogTest::SetUp();
        WriteStudy(2);
        State().StudyPath = studies + QStringLiteral("Plant 3.KVT");
        State().PrintByExcel = kTrue;
        // The real Save As dialog; the test notes where it opens and cancels.
        onOther = [this](QDialog &d) {
            if (auto *f = qobject_cast<QFileDialog *>(&d))
                opened.append(f->directory().absolutePath());
            d.reject();
        };
    }

    QString reports() const { return QDir(studies + QStringLiteral("ASCII")).absolutePath(); }

    QStringList opened;
};

TEST_F(WorkbookFolder, TheSaveAsOpensInTheReportsFolderEveryTime)
{
    struct Case
    {
        const char *what;
        std::function<void()> askTwice;
    };
    const Case cases[] = {
        {"the print dialog's option",
         [this] {
             withPrintDialog(ReportKind::Results, [](FrmPRNR &d) {
                 d.Chk_XL->show();
                 d.Chk_XL->click();
                 EXPECT_FALSE(d.Chk_XL->isChecked()); // cancelled
                 d.Chk_XL->click();
             });
         }},
        {"the more-than-24-hours sheet's option",
         [] {
             FrmPRINTMore24 d(nullptr);
             d.show();
             d.Chk_XL->show();
             d.Chk_XL->click();
             EXPECT_FALSE(d.Chk_XL->isChecked()); // cancelled
             d.Chk_XL->click();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(reports()).removeRecursively());
        ASSERT_FALSE(QFileInfo::exists(reports()));
        opened.clear();
        c.askTwice();
        // Made when missing, so the first dialog opens in it as the later ones do.
        EXPECT_TRUE(QFileInfo(reports()).isDir());
        EXPECT_EQ(opened, (QStringList{reports(), reports()}));
    }
    boxes->verifyDone();
}

// A reports folder that cannot be made (a file of that name in its place)
// opens the Save As dialog in the studies folder above it, never wherever
// the program runs.
TEST_F(WorkbookFolder, TheSaveAsOpensAboveAReportsFolderThatCannotBeMade)
{
    ASSERT_TRUE(QDir(reports()).removeRecursively());
    QFile file(reports());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FrmPRINTMore24 d(nullptr);
    d.show();
    d.Chk_XL->show();
    d.Chk_XL->click();
    EXPECT_FALSE(d.Chk_XL->isChecked()); // cancelled
    EXPECT_EQ(opened, (QStringList{QDir(studies).absolutePath()}));
    ASSERT_TRUE(QFile::remove(reports()));
}

} // namespace
} // namespace kv::printtest
