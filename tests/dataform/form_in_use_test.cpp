// The data form together with the dialogs it opens, driven as a user drives
// them: the mouse and the keys reach whatever window lies under them.
#include "tests/support/form_fixture.h"

#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/chamber_dialogs.h"
#include "main/dataform/data_form_input.h"
#include "main/dataform/data_form_menus.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/product_selection.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/frm_goto.h"
#include "main/dialogs/frm_sysk.h"
#include "main/dialogs/frm_vers.h"
#include "platform/settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using namespace formtest;

// The object names of the captions that are framed.
QStringList FramedCaptions(const QList<QLabel *> &captions)
{
    QStringList on;
    for (QLabel *l : captions)
        if (IsCaptionFramed(l))
            on << l->objectName();
    return on;
}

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

class FormInUse : public ::testing::Test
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
            EXPECT_TRUE(WriteChamber(i, Chamber(i, product)));
            AirTempsRecord a;
            a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(i);
            a.EnteringAirTemp = 25;
            a.MeanTemp = 35;
            EXPECT_TRUE(AirTempsWorkFile().write(i, a));
        }
        State().ChamberCount = n;
    }
    void show(int n)
    {
        State().ChamberRec = ReadChamber(n);
        ShowChamber(*form);
        SnapshotChamberFields();
    }
    // The chamber stored as the form shows it, then shown again: its record
    // and the form agree field by field.
    void showStored(int n)
    {
        show(n);
        EXPECT_TRUE(SaveCurrentChamber(*form));
        show(n);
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

TEST_F(FormInUse, DoubleClickInTheGoToListOpensTheChamberClickedAndNothingElse)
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

TEST_F(FormInUse, DialogClosedWithEscapeGivesTheKeysBackToTheForm)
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

// Only the control that has the focus shows its caption framed, however the
// focus left the one before; and a frame never moves a box.
TEST_F(FormInUse, OnlyTheBoxWithTheFocusHasItsCaptionFramed)
{
    const QList<QLabel *> captions = {form->Lbl1,  form->Lbl2,  form->Lbl4,  form->Lbl5,
                                      form->Lbl8,  form->Lbl13, form->Lbl14, form->Lbl19,
                                      form->Lbl23, form->Lbl20, form->Lbl22};
    const auto framed = [&captions] { return FramedCaptions(captions); };
    int moves = 0;
    AppHooks().FirstChamberData = [this, &moves] {
        ++moves;
        form->Txt11->setFocus(); // as the navigation commands end
    };
    RefreshDataFormEntries(*form);

    focus(form->Txt21);
    EXPECT_EQ(framed(), QStringList{"Lbl2"});
    // Into a list with the mouse.
    form->Cmb41->setFocus(Qt::MouseFocusReason);
    Settle();
    EXPECT_EQ(framed(), QStringList{"Lbl8"});
    // Into a product list: its caption alone.
    form->Cmb61->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_EQ(framed(), QStringList{"Lbl19"});

    // Through a menu whose command moves the focus elsewhere.
    focus(form->Txt54);
    EXPECT_EQ(framed(), QStringList{"Lbl13"});
    QAction *first = form->findChild<QAction *>("PresentData_First");
    ASSERT_NE(first, nullptr);
    auto *menu = qobject_cast<QMenu *>(first->parent());
    ASSERT_NE(menu, nullptr);
    menu->popup(form->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    Settle();
    EXPECT_EQ(framed(), QStringList{"Lbl13"}) << "a menu open leaves the box's frame on";
    first->trigger();
    menu->close();
    Settle();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(framed(), QStringList{"Lbl1"});

    // A command (a toolbar button takes no focus) that moves the focus.
    focus(form->Txt81);
    EXPECT_EQ(framed(), QStringList{"Lbl22"});
    AppHooks().FirstChamberData();
    Settle();
    EXPECT_EQ(framed(), QStringList{"Lbl1"});

    // The focus moved while another window had the keys (a message box of
    // a check, a dialog): the box left never hears of it.
    focus(form->Txt54);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->Txt52->setFocus(Qt::OtherFocusReason);
    other.hide();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), form->Txt52);
    EXPECT_EQ(framed(), QStringList{"Lbl14"});
}

// A click on a product list from a box opens its drop-down; the product
// name alone is framed then, and after Escape closes the drop-down.
TEST_F(FormInUse, AClickOnAProductListFramesOnlyItsCaption)
{
    const QList<QLabel *> captions = {form->Lbl2,  form->Lbl11, form->Lbl18,
                                      form->Lbl19, form->Lbl22, form->Lbl23};
    const auto framed = [&captions] { return FramedCaptions(captions); };
    for (QComboBox *list : {form->Cmb61, form->Cmb61S}) {
        for (QWidget *from :
             {static_cast<QWidget *>(form->Txt71), static_cast<QWidget *>(form->Txt21),
              static_cast<QWidget *>(form->Cmb44)}) {
            SCOPED_TRACE(list->objectName().toStdString() + " from " +
                         from->objectName().toStdString());
            form->Cmb61->setVisible(list == form->Cmb61);
            form->Cmb61S->setVisible(list == form->Cmb61S);
            focus(from);
            ASSERT_EQ(framed().size(), 1);
            const QPoint arrow(list->width() - 6, list->height() / 2);
            QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, arrow);
            Settle();
            EXPECT_EQ(list->window()->focusWidget(), list);
            EXPECT_EQ(framed(), QStringList{"Lbl19"}) << "drop-down open";
            KeyToFocus(Qt::Key_Escape);
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            Settle();
            EXPECT_EQ(framed(), QStringList{"Lbl19"}) << "after Escape";
        }
    }
}

TEST_F(FormInUse, FramingACaptionMovesNothing)
{
    QList<QWidget *> watched;
    for (QWidget *w : form->Frame5->findChildren<QWidget *>())
        watched << w;
    for (QWidget *w : form->Frame1->findChildren<QWidget *>())
        watched << w;
    focus(form->Txt100);
    QList<QRect> before;
    for (QWidget *w : watched)
        before << w->geometry();
    auto textRect = [](const QLabel *l) {
        const int m = l->margin();
        return l->contentsRect().adjusted(m, m, -m, -m);
    };
    const QRect textBefore = textRect(form->Lbl13);
    for (QLineEdit *box : {form->Txt54, form->Txt11, form->Txt56}) {
        focus(box);
        for (int i = 0; i < watched.size(); ++i)
            EXPECT_EQ(watched[i]->geometry(), before[i])
                << watched[i]->objectName().toStdString() << " moved with "
                << box->objectName().toStdString();
    }
    focus(form->Txt54);
    EXPECT_TRUE(IsCaptionFramed(form->Lbl13));
    EXPECT_EQ(textRect(form->Lbl13), textBefore) << "the caption's text moved";
}

// A loading under 10 kg shows as "05" once its box is left; that is the
// same loading, not an edit.
TEST_F(FormInUse, LoadingShownWithTwoDigitsIsNoChange)
{
    seedChambers(2);
    showStored(1);
    ASSERT_EQ(form->Txt61->text(), QStringLiteral("5"));
    State().DataChanged = kFalse;
    focus(form->Txt61);
    QTest::keyClick(form->Txt61, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(form->Txt61->text(), QStringLiteral("05"));
    EXPECT_EQ(State().DataChanged, kFalse);
    // The check made when the chamber is left compares values too.
    State().CurrentChamber = 2;
    IsChamberChanged(*form);
    EXPECT_EQ(State().DataChanged, kFalse);

    // A real edit still counts.
    show(1);
    State().DataChanged = kFalse;
    form->Txt61->setText(QStringLiteral("06"));
    EXPECT_EQ(State().DataChanged, kTrue);
}

TEST_F(FormInUse, ChamberShownWithoutAirFileMarksTheStudyOnlyWhenItsAirWasNeverSet)
{
    seedChambers(2);
    show(1); // the entering air of chamber 1 is read: 25
    QFile::remove(AirTempsWorkFile().path());
    State().DataChanged = kFalse;
    show(2);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_EQ(form->CboTin->currentText(), QStringLiteral("35")) << "the ambient temperature";

    // A form that never had an entering air: the study is marked.
    form.reset();
    form = std::make_unique<FrmData>();
    InstallDataFormInput(*form);
    FillCatalogueLists(*form);
    State().DataChanged = kFalse;
    show(2);
    EXPECT_EQ(State().DataChanged, kTrue);
}

TEST_F(FormInUse, FloorAreaShowsWithTheChamberAlsoWhenTheBoxesKeepTheirText)
{
    seedChambers(2);
    show(2);
    EXPECT_EQ(form->TxtArea->text(), QStringLiteral("25"));
    // Opened again: the dimension boxes get the texts they already hold.
    form->TxtArea->clear();
    show(2);
    EXPECT_EQ(form->TxtArea->text(), QStringLiteral("25"));
}

// A stored chamber whose product the catalogue no longer has keeps it through
// the sort button's swaps: no list hands it the first product in its place.
TEST_F(FormInUse, SortingKeepsAProductTheCatalogueHasNot)
{
    seedChambers(2);
    ChamberRecord r = ReadChamber(2);
    r.ProdName = QStringLiteral("DRAGON FRUIT");
    r.CoolingTime = 30;
    r.SpaceRH = 70;
    EXPECT_TRUE(WriteChamber(2, r));
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("< DRAGON FRUIT > is NOT in the Products Catalogue"));
        show(2);
        boxes.verifyDone();
    }
    test::ScriptedMsgBox none; // no choice of a product runs
    for (int swap = 0; swap < 2; ++swap) {
        QTest::mouseClick(form->CmdSORT, Qt::LeftButton);
        Settle();
        EXPECT_EQ(form->Cmb61S->currentIndex(), -1);
        EXPECT_EQ(form->Cmb61->currentIndex(), -1);
    }
    ASSERT_TRUE(FrmData::IsShown(form->Cmb61));
    EXPECT_EQ(form->Cmb61->placeholderText(), QStringLiteral("DRAGON FRUIT"));
    // What a product's choice would set is the chamber's still.
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("30"));
    EXPECT_EQ(form->LblRH->text(), QStringLiteral("70"));
    EXPECT_TRUE(SaveCurrentChamber(*form));
    EXPECT_EQ(ReadChamber(2).ProdName, QStringLiteral("DRAGON FRUIT"));
    EXPECT_EQ(ReadChamber(2).CoolingTime, 30.0f);
}

// While the A-to-Z list is shown, the by-category list may still hold the
// product of an earlier chamber: the packaging button goes by the list seen.
TEST_F(FormInUse, PackagingGoesByTheProductListShown)
{
    seedChambers(2);
    PackagingRecord wood;
    wood.ChamberNo = 2;
    wood.Material = QStringLiteral("Wood");
    wood.SpecificHeat = 0.4512;
    wood.Weight = 120;
    EXPECT_TRUE(PackagingWorkFile().write(2, wood));
    {
        test::ScriptedMsgBox boxes;
        boxes.answerAll(vbOK);
        form->Cmb61->setCurrentIndex(kPreChamber - 1);
    }
    form->CmdSORT->click(); // the A-to-Z list
    ASSERT_TRUE(FrmData::IsShown(form->Cmb61S));
    show(2);
    ASSERT_TRUE(form->Cmb61->currentText().contains(QLatin1String("PRE-CHAMBER")));
    ASSERT_EQ(form->Cmb61S->currentText().trimmed(), QStringLiteral("APPLES"));

    ModalLog modal;
    modal.install();
    form->Cmd_Sysk->click();
    EXPECT_EQ(modal.names, QStringList{QStringLiteral("FrmSysk")});
    EXPECT_EQ(PackagingWorkFile().read(2), wood) << "the packaging was written over";
}

} // namespace
} // namespace kv
