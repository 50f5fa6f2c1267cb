/*
 * Turns the wheel over list boxes, a spin box and a slider inside a scrolled form, to show that
 * such a control changes by the wheel only while it has the focus and that the form scrolls
 * otherwise. The fixture builds and activates the form, and controls() pairs each control with a
 * reader of its value so that one loop serves all four. TurnWheel delivers the events as if they
 * came from the window system, since the focus rules under test depend on that.
 */
#include "common/widgets/wheel_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

#include <gtest/gtest.h>

namespace kv {
namespace {

// One notch of the wheel over a control, delivered as the window system
// delivers it: the focus policy and the passing on to the parents apply.
void TurnWheel(QWidget *over, int notches)
{
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    // Qt counts 120 units to a notch, and a negative angle turns the wheel towards the user, which
    // scrolls down.
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(over, &wheel); // sendEvent would make it a program's own event
}

// A form taller than its scroll area, as the data form is on a small screen,
// with a box to hold the focus and the controls the wheel turns.
class ScrolledForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs for each test, so within one process the guard may be installed several
        // times.
        InstallWheelGuard();
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        box = new QLineEdit(form);
        combo = new QComboBox(form);
        editable = new QComboBox(form);
        editable->setEditable(true);
        for (QComboBox *c : {combo, editable})
            c->addItems(
                {QStringLiteral("APPLES"), QStringLiteral("APRICOTS"), QStringLiteral("BANANAS")});
        spin = new QSpinBox(form);
        // Starting at 10 of 0 to 100 leaves room to move either way, so an unchanged value cannot
        // be the effect of a limit.
        spin->setRange(0, 100);
        spin->setValue(10);
        slider = new QSlider(Qt::Horizontal, form);
        slider->setRange(0, 100);
        slider->setValue(10);
        layout->addWidget(box);
        for (QWidget *w : {static_cast<QWidget *>(combo), static_cast<QWidget *>(editable),
                           static_cast<QWidget *>(spin), static_cast<QWidget *>(slider)})
            layout->addWidget(w);
        // The spacing makes the form far taller than the 200 px area; without it there would be
        // nothing to scroll.
        layout->addSpacing(2000);
        area.setWidget(form);
        area.resize(300, 200);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        QApplication::setActiveWindow(&area);
        // A widget gets the keyboard focus only in an active window, so the tests cannot start
        // before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        // Away from the top, a notch upwards can scroll too.
        area.verticalScrollBar()->setValue(100);
    }

    struct Turned
    {
        const char *name;
        QWidget *control;
        std::function<int()> value;
    };
    // Built on request because SetUp makes the controls. The readers capture the fixture, so the
    // list must not outlive it.
    QList<Turned> controls()
    {
        return {{"combo", combo, [this] { return combo->currentIndex(); }},
                {"editable combo", editable, [this] { return editable->currentIndex(); }},
                {"spin box", spin, [this] { return spin->value(); }},
                {"slider", slider, [this] { return slider->value(); }}};
    }

    // The area owns the form set into it, and the form owns the controls, so the plain pointers
    // below need no delete.
    QScrollArea area;
    QLineEdit *box = nullptr;
    QComboBox *combo = nullptr;
    QComboBox *editable = nullptr;
    QSpinBox *spin = nullptr;
    QSlider *slider = nullptr;
};

TEST_F(ScrolledForm, WithoutTheFocusTheWheelScrollsTheFormAndChangesNothing)
{
    for (const Turned &t : controls()) {
        SCOPED_TRACE(t.name);
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(box->hasFocus());
        const int before = t.value();
        const int scrolled = area.verticalScrollBar()->value();
        // Three turns leave one notch down over: a control that took the wheel would end on
        // another value, and a form that scrolled ends lower.
        TurnWheel(t.control, -1);
        TurnWheel(t.control, 1);
        TurnWheel(t.control, -1);
        EXPECT_EQ(t.value(), before);
        EXPECT_GT(area.verticalScrollBar()->value(), scrolled) << "the form did not scroll";
        EXPECT_TRUE(box->hasFocus()) << "the wheel took the focus";
        // Over the list's own edit field as well.
        if (t.control == editable) {
            TurnWheel(editable->lineEdit(), -1);
            EXPECT_EQ(t.value(), before);
        }
    }
}

TEST_F(ScrolledForm, WithTheFocusTheWheelTurnsTheControlAndTheFormStays)
{
    for (const Turned &t : controls()) {
        SCOPED_TRACE(t.name);
        t.control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(t.control->hasFocus());
        const int before = t.value();
        const int scrolled = area.verticalScrollBar()->value();
        // Downwards, because the combos stand on their first entry and could not go further up.
        TurnWheel(t.control, -1);
        EXPECT_NE(t.value(), before);
        EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
    }
}

TEST_F(ScrolledForm, TheListsAndBoxesTakeTheFocusByClickOrTabOnly)
{
    for (const Turned &t : controls()) {
        SCOPED_TRACE(t.name);
        // WheelFocus is StrongFocus plus the wheel bit. Masking with it and getting StrongFocus
        // shows that click and tab remain and the wheel bit is gone.
        EXPECT_EQ(t.control->focusPolicy() & Qt::WheelFocus, Qt::StrongFocus);
    }
    // The scroll bars keep the wheel.
    box->setFocus();
    const int scrolled = area.verticalScrollBar()->value();
    TurnWheel(area.verticalScrollBar(), -1);
    EXPECT_GT(area.verticalScrollBar()->value(), scrolled);
}

} // namespace
} // namespace kv
