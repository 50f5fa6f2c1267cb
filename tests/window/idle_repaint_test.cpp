// What an idle program draws: a blink of the text cursor draws the cursor,
// and a tick of the clock its label, nothing around them.
#include "tests/support/form_fixture.h"
#include "tests/support/paint_count.h"

#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/frm_data.h"
#include "main/window/mdi_form1.h"

#include "common/widgets/drawing_cache.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using namespace formtest;
using test::PaintCount;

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

// The events of some kinds that a widget was sent.
class EventCount : public QObject
{
public:
    EventCount(QObject *watched, QEvent::Type type) : m_type(type)
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// The data form as the program shows it, its entry boxes wired.
FrmData *ShowDataForm(MDIForm1 &window, PaintCount &count)
{
    count.watch(&window);
    auto *form = new FrmData;
    count.watch(form);
    InstallDataFormInput(*form);
    FillCatalogueLists(*form);
    ApplyDefaults(*form);
    window.showChild(form);
    window.showToolbar(WhichToolbar::Data);
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return form;
}

// Waits for a few blinks of the focused `box`'s cursor and tells whether
// anything else was drawn.
::testing::AssertionResult BlinksAlone(PaintCount &count, QLineEdit *box)
{
    Settle();
    QTest::qWait(100);
    Settle();
    count.clear();
    if (!QTest::qWaitFor([&] { return count.times.value(box) >= 3; }, 20000))
        return ::testing::AssertionFailure() << "no blink";
    if (!count.drawnOnlyBeneath(box))
        return ::testing::AssertionFailure() << count.others(box).toStdString();
    // The cursor's rectangle, with the few pixels Qt draws on each side.
    const QRect drawn = count.painted.value(box).boundingRect();
    if (drawn.width() > 12 || drawn.height() >= box->height())
        return ::testing::AssertionFailure() << drawn.width() << "x" << drawn.height();
    return ::testing::AssertionSuccess();
}

// Each blink of the text cursor in an entry box of the data form draws the
// cursor's few pixels of the box, not the group box behind it nor the
// captions beside it: in the chamber's name box, empty and with the focus
// as the form starts, as in a box with its value; each tick of the clock
// draws its label and what lies beneath it only, and lays nothing out
// again.
TEST_F(IdleRepaint, ABlinkDrawsTheCursorAndATickTheClock)
{
    PaintCount count;
    FrmData *form = ShowDataForm(*window, count);
    // Blinks come by the box's timer: the clock stopped.
    window->Timer1->stop();
    ASSERT_TRUE(form->Txt11->text().isEmpty());
    for (QLineEdit *box : {form->Txt11, form->Txt21}) {
        box->setFocus();
        EXPECT_TRUE(BlinksAlone(count, box)) << box->objectName().toStdString();
    }
    QLineEdit *box = form->Txt21;

    // What the blinks left on the screen is the form drawn whole: the
    // cursor stays on once the blinking stops.
    QApplication::setCursorFlashTime(0);
    Settle();
    const QImage blinked = window->screen()->grabWindow(window->winId()).toImage();
    ASSERT_EQ(blinked.size(), window->size() * window->devicePixelRatio());
    window->repaint();
    Settle();
    EXPECT_EQ(blinked, window->screen()->grabWindow(window->winId()).toImage());

    // The clock ticks at each second's turn: wait for a few ticks. The
    // toolbar keeps its layout: no tick asks it to lay itself out again.
    box->clearFocus();
    window->Timer1_Timer();
    Settle();
    QToolBar *toolbar = qobject_cast<QToolBar *>(window->LblWatch_D->parentWidget());
    ASSERT_TRUE(toolbar);
    const QRect place = window->LblWatch_D->geometry();
    const EventCount layouts(toolbar, QEvent::LayoutRequest);
    count.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return count.times.value(window->LblWatch_D) >= 2; }, 20000));
    Settle();
    // The clock and the toolbar beneath its panel, nothing else.
    // The clock, and what lies beneath its panel (the toolbar, the
    // window): nothing beyond the clock's place.
    const QRect clockPlace(window->LblWatch_D->mapTo(window.get(), QPoint()),
                           window->LblWatch_D->size());
    EXPECT_TRUE(count.painted.contains(window->LblWatch_D));
    for (auto it = count.painted.cbegin(); it != count.painted.cend(); ++it) {
        const QRect drawn =
            it.value().boundingRect().translated(it.key()->mapTo(window.get(), QPoint()));
        EXPECT_TRUE(clockPlace.contains(drawn)) << count.others(window->LblWatch_D).toStdString();
    }
    EXPECT_EQ(layouts.count, 0);
    EXPECT_EQ(window->LblWatch_D->geometry(), place);
}

// Under each built-in style every entry box of the data form, empty or
// with a value and the cursor at its start, blinks alone.
TEST_F(IdleRepaint, EveryBoxOfTheDataFormBlinksAloneUnderEachStyle)
{
    const QString shipped = DrawingStyleName(*QApplication::style());
    window.reset();
    for (const char *name : {"Fusion", "Windows"}) {
        QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(name)));
        InstallDrawingCache();
        window = std::make_unique<MDIForm1>();
        window->setGeometry(QRect(0, 0, 1280, 800));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Timer1->stop();
        // The form without its handlers: the boxes are changed and left
        // with values no chamber has.
        PaintCount count;
        count.watch(window.get());
        auto *form = new FrmData;
        count.watch(form);
        window->showChild(form);
        window->showToolbar(WhichToolbar::Data);
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->Timer1->stop();
        int boxes = 0;
        for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly() ||
                box->focusPolicy() == Qt::NoFocus)
                continue;
            ++boxes;
            for (const QString &text : {QString(), QStringLiteral("12.5")}) {
                box->setText(text);
                box->setFocus();
                box->home(false);
                EXPECT_TRUE(BlinksAlone(count, box))
                    << name << " " << box->objectName().toStdString() << " '" << text.toStdString()
                    << "'";
            }
        }
        EXPECT_GE(boxes, 15) << name;
        window.reset();
    }
    QApplication::setStyle(QStyleFactory::create(shipped));
    InstallDrawingCache();
}

// The style beneath, but for toolbars painted green.
class GreenToolbars : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_ToolBar)
            painter->fillRect(option->rect, QColor(60, 150, 70));
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// With a palette whose inactive colours differ, the clock of an inactive
// window shows the inactive toolbar behind its digits, as the toolbar is
// beside it.
TEST_F(IdleRepaint, TheClockShowsTheToolbarOfTheWindowsState)
{
    PaintCount count;
    ShowDataForm(*window, count);
    window->Timer1->stop();
    QPalette palette = window->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
        palette.setColor(QPalette::Active, role, QColor(220, 200, 120));
        palette.setColor(QPalette::Inactive, role, QColor(120, 160, 220));
    }
    window->setPalette(palette);
    window->Timer1_Timer();
    window->Timer1->stop();
    Settle();
    ClockLabel *clock = window->LblWatch_D;
    QToolBar *toolbar = qobject_cast<QToolBar *>(clock->parentWidget());
    ASSERT_TRUE(toolbar);
    // A pixel of the clock's inside away from its digits, and the toolbar's
    // own past its last button at the same height.
    QPoint inside, beside;
    auto shown = [&] {
        Settle();
        inside = clock->mapTo(window.get(), QPoint(3, clock->height() / 2));
        beside =
            QPoint(toolbar->mapTo(window.get(), QPoint(toolbar->width() - 4, 0)).x(), inside.y());
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    const QImage active = shown();
    EXPECT_EQ(active.pixel(inside), active.pixel(beside));

    QWidget other;
    other.setGeometry(0, 0, 50, 50);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window->isActiveWindow());
    window->Timer1_Timer();
    window->Timer1->stop();
    const QImage inactive = shown();
    EXPECT_NE(inactive.pixel(beside), active.pixel(beside)) << "the fixture's palettes differ";
    EXPECT_EQ(inactive.pixel(inside), inactive.pixel(beside));

    // A toolbar given another style of its own, its palette and size kept:
    // a proxy style, as the application's is, with no name of its own.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto green = std::make_unique<GreenToolbars>(DrawingStyleName(*QApplication::style()));
    toolbar->setStyle(green.get());
    clock->setStyle(QApplication::style());
    window->Timer1_Timer();
    window->Timer1->stop();
    const QImage restyled = shown();
    EXPECT_EQ(restyled.pixel(inside), restyled.pixel(beside));
    EXPECT_NE(restyled.pixel(beside), active.pixel(beside)) << "the styles draw the toolbar apart";
    toolbar->setStyle(nullptr);
}

} // namespace
} // namespace kv
