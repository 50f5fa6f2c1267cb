// The forms on the smallest screen the start-up check accepts: the main
// window takes 800 x 600, as it does on such a screen.
#include "tests/support/form_fixture.h"

#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/frm_data.h"
#include "main/results/frm_reslt.h"
#include "main/window/mdi_form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using namespace formtest;

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Every control of a form the user types into or clicks.
QList<QWidget *> Controls(QWidget *form)
{
    QList<QWidget *> out;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                             qobject_cast<QAbstractButton *>(w);
        // A list's own line edit is reached with its list.
        if (!control || qobject_cast<QComboBox *>(w->parentWidget()) || !w->isVisibleTo(form))
            continue;
        out << w;
    }
    return out;
}

class SmallScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAll();
        WriteFixtureFiles(folder);
        window = std::make_unique<MDIForm1>();
        window->setGeometry(QRect(0, 0, 800, 600));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        AppHooks() = Hooks{};
    }

    // Scrolls each control into sight and checks that it is wholly in the
    // visible part of the form.
    void expectEveryControlReachable(QWidget *form)
    {
        QScrollArea *holder = window->holderOf(form);
        ASSERT_NE(holder, nullptr);
        const QList<QWidget *> controls = Controls(form);
        ASSERT_GT(controls.size(), 10);
        for (QWidget *w : controls) {
            ScrollIntoSight(holder, w);
            Settle();
            const QRect shown(w->mapTo(holder->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(holder->viewport()->rect().contains(shown))
                << w->objectName().toStdString() << " cannot be brought into sight";
        }
    }

    test::TestProgramFolder folder;
    std::unique_ptr<MDIForm1> window;
};

TEST_F(SmallScreen, MainWindowWithItsFrameFitsTheScreen)
{
    window->fitToScreen();
    Settle();
    const QRect room = window->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    EXPECT_EQ(window->frameGeometry().size(), room.size());
}

TEST_F(SmallScreen, EveryBoxOfTheDataFormIsReachableWithoutScrollingSideways)
{
    auto *form = new FrmData;
    InstallDataFormInput(*form);
    FillCatalogueLists(*form);
    ApplyDefaults(*form);
    window->showChild(form);
    Settle();
    EXPECT_TRUE(form->IsNarrow());
    QScrollArea *holder = window->holderOf(form);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->horizontalScrollBar()->maximum(), 0) << "the form is wider than the window";
    EXPECT_GT(holder->verticalScrollBar()->maximum(), 0);
    expectEveryControlReachable(form);

    // On a large screen the form keeps its three columns.
    form->ArrangeFor(1280);
    EXPECT_FALSE(form->IsNarrow());
    form->ArrangeFor(holder->viewport()->width());
    EXPECT_TRUE(form->IsNarrow());
}

TEST_F(SmallScreen, TheFocusTakesTheFormAlongToABoxOutOfSight)
{
    auto *form = new FrmData;
    InstallDataFormInput(*form);
    FillCatalogueLists(*form);
    ApplyDefaults(*form);
    window->showChild(form);
    Settle();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QScrollArea *holder = window->holderOf(form);
    form->Txt11->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_EQ(holder->verticalScrollBar()->value(), 0);
    // The cool-down time lies near the bottom of the form.
    form->Txt81->setFocus(Qt::OtherFocusReason);
    Settle();
    const QRect shown(form->Txt81->mapTo(holder->viewport(), QPoint(0, 0)), form->Txt81->size());
    EXPECT_TRUE(holder->viewport()->rect().contains(shown));
    EXPECT_GT(holder->verticalScrollBar()->value(), 0);
}

TEST_F(SmallScreen, EveryBoxOfTheResultsFormIsReachable)
{
    auto *form = new FrmReslt;
    window->showChild(form);
    Settle();
    expectEveryControlReachable(form);
    EXPECT_EQ(window->holderOf(form)->horizontalScrollBar()->maximum(), 0)
        << "the results form is wider than the window";
    EXPECT_TRUE(form->Label9->wordWrap());
    // With room enough every caption keeps to one line.
    window->resize(1280, 800);
    Settle();
    EXPECT_FALSE(form->Label9->wordWrap());
    EXPECT_FALSE(form->Lbl22->wordWrap());
}

} // namespace
} // namespace kv
