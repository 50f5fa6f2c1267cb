// The data form together with the dialogs it opens, driven as a user drives
// them: the mouse and the keys reach whatever window lies under them.
#include "tests/support/form_fixture.h"

#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/chamber_dialogs.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/product_selection.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/frm_goto.h"
#include "main/dialogs/frm_vers.h"
#include "platform/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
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

// What the window system does with a mouse event: it goes to the widget
// under the pointer in whichever window is there at that moment.
void MouseAt(QEvent::Type type, const QPoint &global)
{
    QWidget *at = QApplication::widgetAt(global);
    if (!at)
        return;
    const QPointF local = at->mapFromGlobal(global);
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, local, local, QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(at, &e);
    Settle();
}

// A double click as the window system delivers it.
void DoubleClickAt(const QPoint &global)
{
    MouseAt(QEvent::MouseButtonPress, global);
    MouseAt(QEvent::MouseButtonRelease, global);
    MouseAt(QEvent::MouseButtonPress, global);
    MouseAt(QEvent::MouseButtonDblClick, global);
    MouseAt(QEvent::MouseButtonRelease, global);
}

// A key goes to the widget with the focus, else to the active window.
void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window takes the key";
    QTest::keyClick(target, key, mods);
    Settle();
}

ChamberRecord Chamber(int n, int16_t product = kApples)
{
    ChamberRecord r;
    r.RecordNumber = r.SpaceNumber = static_cast<int16_t>(n);
    r.Thema = QStringLiteral("COLD STORES OF THE HARBOUR");
    r.SpaceName = QStringLiteral("Room %1").arg(n);
    r.OutAirDBTemp = 35;
    r.OutAirRH = 50;
    r.SpaceLength = 10;
    r.SpaceWidth = static_cast<float>(n) + 0.5f;
    r.SpaceHeight = 4;
    r.UsageCoef = 1.3f;
    r.SpaceTemp = 2;
    r.SpaceRH = 90;
    r.DailyKG = 5;
    r.ProdInsertTemp = 20;
    r.CoolingTime = 20;
    r.ProdRecNo = product;
    r.ProdName = FixtureProducts()[product - 1].ProdName;
    return r;
}

class FormAndDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAll();
        WriteFixtureFiles(folder);
        SetSettingsFile(folder.file("settings.ini"));
        form = std::make_unique<FrmData>();
        InstallDataFormInput(*form);
        FillCatalogueLists(*form);
        ApplyDefaults(*form);
        form->resize(1250, 760);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        SetModalHandler({});
        form.reset();
        AppHooks() = Hooks{};
        SetSettingsFile(QString());
    }

    void seedChambers(int n, int16_t product = kApples)
    {
        for (int i = 1; i <= n; ++i) {
            WriteChamber(i, Chamber(i, product));
            AirTempsRecord a;
            a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(i);
            a.EnteringAirTemp = 25;
            a.MeanTemp = 35;
            AirTempsWorkFile().write(i, a);
        }
        State().ChamberCount = n;
    }
    void show(int n)
    {
        State().ChamberRec = ReadChamber(n);
        ShowChamber(*form);
        SnapshotChamberFields();
    }
    void focus(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        Settle();
    }

    test::TestProgramFolder folder;
    std::unique_ptr<FrmData> form;
};

// The modal forms shown, by object name.
struct ModalLog
{
    QStringList names;
    std::function<void(QDialog &)> act;
    void install()
    {
        SetModalHandler([this](QDialog &d) {
            names << d.objectName();
            if (act)
                act(d);
        });
    }
};

TEST_F(FormAndDialogs, DoubleClickInTheGoToListOpensTheChamberClickedAndNothingElse)
{
    seedChambers(5);
    show(1);
    test::ScriptedMsgBox boxes; // no box may come
    ModalLog modal;
    modal.act = [&modal](QDialog &d) {
        auto *go = qobject_cast<FrmGoTo *>(&d);
        if (!go)
            return; // the version box would be rejected; the log shows it
        // The dialog lies over the data form, as it does on the screen.
        QListWidget *list = go->LstSpaces;
        ASSERT_EQ(list->currentRow(), 0);
        const QRect item = list->visualItemRect(list->item(3));
        DoubleClickAt(list->viewport()->mapToGlobal(item.center()));
        modal.act = nullptr;
    };
    modal.install();
    EXPECT_TRUE(ShowGoToDialog());
    EXPECT_EQ(State().CurrentChamber, 4);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("Room 4"));
    EXPECT_EQ(modal.names, QStringList{QStringLiteral("FrmGoTo")}) << "the click went on";
}

TEST_F(FormAndDialogs, DialogClosedWithEscapeGivesTheKeysBackToTheForm)
{
    seedChambers(3);
    show(2);
    int goTo = 0;
    int next = 0;
    AppHooks().GoToChamberData = [&goTo] {
        ++goTo;
        ShowGoToDialog();
    };
    AppHooks().NextChamberData = [&next] { ++next; };
    ModalLog modal;
    modal.act = [](QDialog &d) {
        // The user presses Escape once the dialog has the keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    modal.install();
    focus(form->Txt21);
    KeyToFocus(Qt::Key_F5);
    ASSERT_EQ(goTo, 1);
    EXPECT_EQ(QApplication::focusWidget(), form->Txt21);
    KeyToFocus(Qt::Key_PageDown);
    EXPECT_EQ(next, 1);
    KeyToFocus(Qt::Key_F5);
    EXPECT_EQ(goTo, 2);
    EXPECT_EQ(State().CurrentChamber, 2);
}

} // namespace
} // namespace kv
