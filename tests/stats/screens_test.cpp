#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/frm_sum.h"
#include "platform/printers.h"
#include "platform/spread_grid.h"
#include "tests/managers/manager_fixture.h"
#include "tests/stats/stats_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>

using namespace kv;
using namespace kv::statstest;

namespace {

// The room a form has on the smallest screen the program runs on (800 x 600
// less the window frame and a panel).
const QSize kSmallRoom(776, 552);

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Every control of a form the user types into, clicks or reads a figure
// from, as shown.
QList<QWidget *> Controls(QWidget *form)
{
    QList<QWidget *> out;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(w);
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                             qobject_cast<QAbstractButton *>(w) ||
                             qobject_cast<QAbstractItemView *>(w) ||
                             (label && !label->text().isEmpty());
        // A list's own line edit and a view's own parts are reached with it.
        if (!control || !w->isVisibleTo(form) || qobject_cast<QComboBox *>(w->parentWidget()) ||
            qobject_cast<QAbstractItemView *>(w->parentWidget()) || qobject_cast<QHeaderView *>(w))
            continue;
        // The wait label lies across the form on purpose, while it works.
        if (w->objectName() == QLatin1String("Lbl_Wait"))
            continue;
        out << w;
    }
    return out;
}

// Each control lies wholly inside the form, gets the room it needs, and is
// not covered by another one; a label shows its whole text.
void ExpectEveryControlReachable(QWidget *form, const QSize &room)
{
    EXPECT_LE(form->width(), room.width());
    EXPECT_LE(form->height(), room.height());
    const QList<QWidget *> controls = Controls(form);
    ASSERT_GT(controls.size(), 10);
    for (QWidget *w : controls) {
        const std::string name =
            (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                       : w->objectName())
                .toStdString();
        const QRect shown(w->mapTo(form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(form->rect().contains(shown)) << name << " lies outside the form";
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name << " is squeezed";
        QWidget *at = form->childAt(shown.center());
        EXPECT_TRUE(at == w || w->isAncestorOf(at))
            << name << " is covered by "
            << (at ? at->metaObject()->className() + std::string(" ") +
                         at->objectName().toStdString()
                   : std::string("nothing"));
        if (const auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap()) {
            // A caption's leader of dots ends where its room ends.
            QString text = label->text();
            while (text.endsWith(u'.'))
                text.chop(1);
            text = text.trimmed();
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(text))
                << name << " cuts its text \"" << text.toStdString() << "\"";
        }
    }
}

class Screens : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        WriteManyChambers(40);
        State().StudyPath = QStringLiteral("/home/eng/KVFiles/Cooperative.KVT");
        // The hidden save controls must fit as well once shown: a list
        // without a password lets them show without a question.
        folder.writeFile(QStringLiteral("CLIENTS.VLT"),
                         mgrtest::OlderList({QStringLiteral("J. PAPAS")}, QString()));
    }
    // Pictures for a person to look at, when KELVARA_SCREENSHOTS names a folder.
    static void keep(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("KELVARA_SCREENSHOTS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        EXPECT_TRUE(w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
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

// Both forms and a preview of each report, at the size each takes on the
// smallest and on a common screen: everything the user needs is there.
TEST_F(Screens, FormsAndPreviewsAtBothScreenSizes)
{
    const struct
    {
        const char *name;
        QSize screen;
    } screens[] = {{"800x600", {800, 600}}, {"1280x800", {1280, 800}}};
    for (const auto &s : screens) {
        SCOPED_TRACE(s.name);
        const QSize room = s.screen - QSize(24, 48);
        const QString tag = QString::fromLatin1(s.name);
        int previews = 0;
        const auto checkPreview = [&](const QString &name) {
            SetModalHandler([&, name](QDialog &d) {
                if (qobject_cast<QPrintPreviewDialog *>(&d)) {
                    ++previews;
                    d.resize(room);
                    d.show();
                    Settle();
                    ExpectEveryControlReachable(&d, room);
                    keep(&d, name + QStringLiteral("-") + tag);
                }
                d.reject();
            });
        };
        {
            FrmKelvaraStats f;
            // As the form sizes itself on that screen.
            f.resize(QSize(1180, 700).boundedTo(room).expandedTo(f.minimumSizeHint()));
            f.show();
            f.CmdKW_Click();
            // The hidden workbook button has its place too.
            f.CmdXL->setVisible(true);
            Settle();
            ExpectEveryControlReachable(&f, room);
            // The table shows several chambers at a time.
            EXPECT_GE(f.fpSpread1->viewport()->height(),
                      5 * f.fpSpread1->verticalHeader()->defaultSectionSize());
            keep(&f, QStringLiteral("stats-") + tag);
            checkPreview(QStringLiteral("stats-preview"));
            SetPrinterDialogHook([](QPrinter &, QString &) { return true; });
            f.CmdPreview_Click();
            SetPrinterDialogHook({});
            SetModalHandler({});
        }
        {
            FrmSum f;
            f.setFixedSize(
                QSize(960, f.sizeHint().height()).boundedTo(room).expandedTo(f.minimumSizeHint()));
            f.show();
            f.CmdALL_Click();
            f.LstSum->item(3)->setSelected(false);
            // The first Shift+Esc hides the save button, the next shows it with the name box.
            QTest::keyClick(f.Txt101, Qt::Key_Escape, Qt::ShiftModifier);
            QTest::keyClick(f.Txt101, Qt::Key_Escape, Qt::ShiftModifier);
            Settle();
            ASSERT_TRUE(f.Txt_FName->isVisible());
            ExpectEveryControlReachable(&f, room);
            EXPECT_GE(f.LstSum->viewport()->height(), 4 * f.LstSum->sizeHintForRow(0));
            keep(&f, QStringLiteral("sums-") + tag);
            checkPreview(QStringLiteral("sums-preview"));
            f.Cmd_PrevS_Click();
            SetModalHandler({});
        }
        EXPECT_EQ(previews, 2);
    }
}

} // namespace
