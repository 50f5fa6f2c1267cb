// The forms on the smallest screen the start-up check accepts: the main
// window takes 800 x 600, as it does on such a screen.
#include "tests/support/at_ratio.h"
#include "tests/support/form_fixture.h"

#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/frm_data.h"
#include "main/results/frm_res_more_than_24.h"
#include "main/results/frm_reslt.h"
#include "main/window/frm_old_study.h"
#include "main/window/mdi_form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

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

// One notch of the wheel with the pointer over a control, as the window
// system delivers it (notify: sendEvent would make it the program's own).
void TurnWheelOver(QWidget *over, int notches)
{
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(over, &wheel);
    Settle();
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

    // A data form with its lists and defaults, shown in the main window.
    FrmData *showDataForm()
    {
        auto *form = new FrmData;
        InstallDataFormInput(*form);
        FillCatalogueLists(*form);
        ApplyDefaults(*form);
        window->showChild(form);
        Settle();
        return form;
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
    FrmData *form = showDataForm();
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
    FrmData *form = showDataForm();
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

// Scrolling the form with the wheel passes over lists: they keep their
// choice unless the user went into them.
TEST_F(SmallScreen, TheWheelScrollsTheFormOverListsWithoutTheFocus)
{
    FrmData *form = showDataForm();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    test::ScriptedMsgBox boxes; // none expected
    QScrollArea *holder = window->holderOf(form);
    form->Txt11->setFocus(Qt::TabFocusReason);
    Settle();
    const QString coolDown = form->Txt81->text();
    for (QComboBox *list : {form->visibleProductList(), form->Cmb43, form->Cmb41, form->Cmb21}) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_GT(list->count(), 2);
        holder->verticalScrollBar()->setValue(0);
        const QString chosen = list->currentText();
        TurnWheelOver(list, -1);
        TurnWheelOver(list, 1);
        TurnWheelOver(list, -1);
        EXPECT_EQ(list->currentText(), chosen);
        EXPECT_GT(holder->verticalScrollBar()->value(), 0) << "the form did not scroll";
        EXPECT_EQ(QApplication::focusWidget(), form->Txt11);
    }
    EXPECT_EQ(form->Txt81->text(), coolDown);

    // In the list, the wheel is the list's.
    QComboBox *product = form->visibleProductList();
    product->setFocus(Qt::TabFocusReason);
    Settle();
    const QString chosen = product->currentText();
    TurnWheelOver(product, -1);
    EXPECT_NE(product->currentText(), chosen);
}

TEST_F(SmallScreen, TheWheelOverTheRunningHoursOfTheResultsScrollsTheForm)
{
    auto *form = new FrmReslt;
    window->showChild(form);
    Settle();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    if (form->Cmb102->count() < 3)
        form->Cmb102->addItems({QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18")});
    form->Cmb102->setCurrentIndex(1);
    int clicks = 0;
    QObject::connect(form->Cmb102, &QComboBox::activated, [&clicks] { ++clicks; });
    form->setFocus();
    TurnWheelOver(form->Cmb102, -1);
    EXPECT_EQ(form->Cmb102->currentIndex(), 1);
    EXPECT_EQ(clicks, 0);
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

// The more-than-24-hours form opens with its four power figures, the go-to
// list and its commands in sight: on the 800 x 600 screen it lays itself
// out narrower instead of holding them to the right, off the screen.
TEST_F(SmallScreen, TheMoreThan24HoursFormOpensWithItsFiguresAndCommandsInSight)
{
    FrmResMoreThan24 form(window.get());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Settle();
    auto *scroll = form.findChild<QScrollArea *>(QStringLiteral("FormScroll"));
    ASSERT_NE(scroll, nullptr);
    const auto expectInSight = [&](const char *size, bool onTheScreen) {
        const QRect room = form.screen()->availableGeometry();
        for (QWidget *w : std::initializer_list<QWidget *>{
                 form.LblKW, form.LblWatts, form.LblKCALH, form.LblBTUH, form.CmbGoTo,
                 form.Cmd_FirstD, form.Cmd_LastD, form.Cmd_Print, form.CmdClose}) {
            SCOPED_TRACE(std::string(size) + " " + w->objectName().toStdString());
            const QRect inView(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
                << inView.x() << "," << inView.y() << " " << inView.width() << "x"
                << inView.height() << " in " << scroll->viewport()->width() << "x"
                << scroll->viewport()->height();
            if (onTheScreen) {
                EXPECT_TRUE(room.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
            }
        }
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << size;
    };
    ASSERT_LE(form.screen()->availableGeometry().width(), 800);
    if (const QString out = qEnvironmentVariable("KV_SHOT_DIR"); !out.isEmpty())
        form.grab().save(out + QStringLiteral("/more24_%1.png").arg(form.screen()->size().width()));
    EXPECT_TRUE(form.IsNarrow());
    expectInSight("800 x 600", true);
    // Given the room, the form keeps its captions and commands on one line.
    form.resize(1240, 760);
    Settle();
    EXPECT_FALSE(form.IsNarrow());
    expectInSight("1240 x 760", false);
    if (const QString out = qEnvironmentVariable("KV_SHOT_DIR"); !out.isEmpty())
        form.grab().save(out + QStringLiteral("/more24_wide.png"));
}

// The start's question of an old study, on the smallest screen at every
// ratio: "" when the dialog, its YES and NO and every line of the question
// lie on the screen (at 800 x 600 and 150 % it was 1188 px wide, its NO
// off the screen).
QString OldStudyQuestionOnTheScreen()
{
    FrmOldStudy q;
    q.show();
    if (!QTest::qWaitForWindowExposed(&q))
        return QStringLiteral("not shown");
    Settle();
    const QRect room = q.screen()->availableGeometry();
    const auto onScreen = [&](const QWidget *w) {
        return room.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    };
    if (!room.contains(q.frameGeometry()))
        return QStringLiteral("the dialog is %1 px wide on a screen of %2")
            .arg(q.frameGeometry().width())
            .arg(room.width());
    for (const QWidget *w : {static_cast<QWidget *>(q.Command1), static_cast<QWidget *>(q.Command2),
                             static_cast<QWidget *>(q.Label2), static_cast<QWidget *>(q.Label3)})
        if (!onScreen(w))
            return w->objectName() + QStringLiteral(" is off the screen");
    const QFontMetrics fm(q.List1->font());
    for (int i = 0; i < q.List1->count(); ++i) {
        QString line = q.List1->item(i)->text();
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        const QRect at = q.List1->visualItemRect(q.List1->item(i));
        if (fm.horizontalAdvance(line) > q.List1->viewport()->width() ||
            !q.List1->viewport()->rect().contains(at.topLeft()) ||
            at.bottom() > q.List1->viewport()->rect().bottom())
            return QStringLiteral("line %1 is not wholly in sight").arg(i + 1);
    }
    if (const QString out = qEnvironmentVariable("KV_SHOT_DIR"); !out.isEmpty())
        q.grab().save(out + QStringLiteral("/old_study_%1.png")
                                .arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"))));
    return {};
}

TEST(SmallScreenQuestion, TheOldStudyQuestionFitsTheScreenAtEveryRatio)
{
    for (const char *ratio : {"1", "1.5"})
        test::ExpectFaultlessAtRatio(ratio, [] {
            ResetAll();
            return OldStudyQuestionOnTheScreen();
        });
}

} // namespace
} // namespace kv
