// What an idle program draws: a blink of the text cursor draws the cursor,
// and a tick of the clock its label, nothing around them.
#include "tests/support/form_fixture.h"

#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/frm_data.h"
#include "main/window/mdi_form1.h"

#include "common/widgets/drawing_cache.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using namespace formtest;

// The widgets drawn, each with the region it drew. It watches each widget
// given before any other watcher of its paint events is installed, so that
// it sees only the paint events that reach the widget's own drawing.
class PaintCount : public QObject
{
public:
    void watch(QWidget *top)
    {
        top->installEventFilter(this);
        for (QWidget *w : top->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    void clear()
    {
        painted.clear();
        times.clear();
    }
    QMap<QWidget *, QRegion> painted;
    QMap<QWidget *, int> times;

    QString others(const QWidget *except) const
    {
        QStringList out;
        for (auto it = painted.begin(); it != painted.end(); ++it)
            if (it.key() != except)
                out << QStringLiteral("%1 (%2) %3x%4")
                           .arg(it.key()->objectName(),
                                QString::fromLatin1(it.key()->metaObject()->className()))
                           .arg(it.value().boundingRect().width())
                           .arg(it.value().boundingRect().height());
        return out.join(u", ");
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            painted[w] += static_cast<QPaintEvent *>(e)->region();
            ++times[w];
        }
        return false;
    }
};

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class IdleRepaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallDrawingCache();
        ResetAll();
        WriteFixtureFiles(folder);
        window = std::make_unique<MDIForm1>();
        window->setGeometry(QRect(0, 0, 1280, 800));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setCursorFlashTime(60);
    }
    void TearDown() override
    {
        QApplication::setCursorFlashTime(1000);
        window.reset();
        AppHooks() = Hooks{};
    }

    test::TestProgramFolder folder;
    std::unique_ptr<MDIForm1> window;
};

// Each blink of the text cursor in an entry box of the data form draws the
// cursor's few pixels of the box, not the group box behind it nor the
// captions beside it; each tick of the clock draws its label only.
TEST_F(IdleRepaint, ABlinkDrawsTheCursorAndATickTheClock)
{
    PaintCount count;
    count.watch(window.get());
    auto *form = new FrmData;
    count.watch(form);
    InstallDataFormInput(*form);
    FillCatalogueLists(*form);
    ApplyDefaults(*form);
    window->showChild(form);
    window->showToolbar(WhichToolbar::Data);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit *box = form->Txt21;
    box->setFocus();
    Settle();
    QTest::qWait(200);
    Settle();

    // Blinks come by the box's timer: wait for a few, the clock stopped.
    window->Timer1->stop();
    count.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return count.times.value(box) >= 4; }, 20000));
    EXPECT_EQ(count.painted.size(), 1) << count.others(box).toStdString();
    // The cursor's rectangle, with the few pixels Qt draws on each side.
    const QRect drawn = count.painted.value(box).boundingRect();
    EXPECT_LE(drawn.width(), 12) << drawn.width();
    EXPECT_LT(drawn.height(), box->height());

    // What the blinks left on the screen is the form drawn whole: the
    // cursor stays on once the blinking stops.
    QApplication::setCursorFlashTime(0);
    Settle();
    const QImage blinked = window->screen()->grabWindow(window->winId()).toImage();
    ASSERT_EQ(blinked.size(), window->size() * window->devicePixelRatio());
    window->repaint();
    Settle();
    EXPECT_EQ(blinked, window->screen()->grabWindow(window->winId()).toImage());

    // The clock ticks at each second's turn: wait for a tick.
    box->clearFocus();
    window->Timer1_Timer();
    Settle();
    count.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return count.times.value(window->LblWatch_D) >= 2; }, 20000));
    EXPECT_EQ(count.painted.size(), 1) << count.others(window->LblWatch_D).toStdString();
}

} // namespace
} // namespace kv
