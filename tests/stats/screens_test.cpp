#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/frm_sum.h"
#include "platform/printers.h"
#include "tests/stats/stats_fixture.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>

using namespace kv;
using namespace kv::statstest;

namespace {

// The room a form has on the smallest screen the program runs on (800 x 600
// less the window frame and a panel).
const QSize kSmallRoom(776, 552);

class Screens : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        WriteManyChambers(40);
        State().StudyPath = QStringLiteral("/home/eng/KVFiles/Cooperative.KVT");
    }
};

TEST_F(Screens, BothFormsFitTheSmallestScreen)
{
    FrmKelvaraStats stats;
    EXPECT_LE(stats.minimumSizeHint().width(), kSmallRoom.width());
    EXPECT_LE(stats.minimumSizeHint().height(), kSmallRoom.height());
    FrmSum sums;
    EXPECT_LE(sums.minimumSizeHint().width(), kSmallRoom.width());
    EXPECT_LE(sums.minimumSizeHint().height(), kSmallRoom.height());
}

// Pictures of both forms and of a preview of each report, for a person to
// look at: set KELVARA_SCREENSHOTS to a folder to make them.
TEST_F(Screens, FormsAndPreviewsAtBothScreenSizes)
{
    const QString dir = qEnvironmentVariable("KELVARA_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "KELVARA_SCREENSHOTS not set";
    QDir().mkpath(dir);
    const struct
    {
        const char *name;
        QSize screen;
    } screens[] = {{"800x600", {800, 600}}, {"1280x800", {1280, 800}}};
    for (const auto &s : screens) {
        const QSize room = s.screen - QSize(24, 48);
        const QString tag = QString::fromLatin1(s.name);
        const auto grabPreview = [&](const QString &name) {
            SetModalHandler([&, name](QDialog &d) {
                if (qobject_cast<QPrintPreviewDialog *>(&d)) {
                    d.resize(room);
                    QApplication::processEvents();
                    EXPECT_TRUE(d.grab().save(dir + QLatin1Char('/') + name + QStringLiteral("-") +
                                              tag + QStringLiteral(".png")));
                }
                d.reject();
            });
        };
        {
            FrmKelvaraStats f;
            f.resize(QSize(1180, 700).boundedTo(room));
            f.show();
            f.CmdKW_Click();
            QApplication::processEvents();
            EXPECT_TRUE(
                f.grab().save(dir + QStringLiteral("/stats-") + tag + QStringLiteral(".png")));
            grabPreview(QStringLiteral("stats-preview"));
            SetPrinterDialogHook([](QPrinter &, QString &) { return true; });
            f.CmdPreview_Click();
            SetPrinterDialogHook({});
            SetModalHandler({});
        }
        {
            FrmSum f;
            f.setFixedSize(QSize(960, f.height()).boundedTo(room));
            f.show();
            f.CmdALL_Click();
            f.LstSum->item(3)->setSelected(false);
            QApplication::processEvents();
            EXPECT_TRUE(
                f.grab().save(dir + QStringLiteral("/sums-") + tag + QStringLiteral(".png")));
            grabPreview(QStringLiteral("sums-preview"));
            f.Cmd_PrevS_Click();
            SetModalHandler({});
        }
    }
}

} // namespace
