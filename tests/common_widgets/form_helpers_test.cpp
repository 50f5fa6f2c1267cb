/*
 * Checks helpers that place forms, select text and size lists, using real Qt widgets and pixel
 * positions. Offsets go in as twips, 15 to the pixel, so the expected numbers are the twips
 * divided by 15. The toolbar query outlives the call that installs it, so the test that sets it
 * also clears it. The selection helpers take no widget and work on the one with the focus, so
 * their test has to activate a window first.
 */
#include "common/widgets/form_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(CenterForm, PlacesDialogsBelowTheCentreByToolbarPosition)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QDialog dialog;
    dialog.resize(300, 200);
    struct Case
    {
        bool atBottom;
        int dy;
        int dx;
        int expectedTop;  // pixels below the centred top
        int expectedLeft; // pixels right of the centred left
    };
    // With the toolbar at the top, 150 twips add 10 px to the 20 below centre; at the bottom they
    // take 10 px from the 40. Both end at 30, so the flag decides the sign of the offset as well
    // as the base.
    const Case cases[] = {
        {false, 0, 0, 20, 0},   // 300 twips
        {true, 0, 0, 40, 0},    // 600 twips
        {false, 150, 0, 30, 0}, // a positive offset lowers ...
        {true, 150, 0, 30, 0},  // ... or raises
        {false, 0, 300, 20, 20},
    };
    const int centredTop = (screen.height() - 200) / 2;
    const int centredLeft = (screen.width() - 300) / 2;
    for (const Case &c : cases) {
        CenterForm(&dialog, c.atBottom, c.dy, c.dx);
        EXPECT_EQ(dialog.pos().y() - screen.top(), centredTop + c.expectedTop)
            << c.atBottom << " " << c.dy;
        EXPECT_EQ(dialog.pos().x() - screen.left(), centredLeft + c.expectedLeft)
            << c.atBottom << " " << c.dx;
    }

    // The installed query tells where the toolbars are.
    SetToolbarAtBottomQuery([] { return true; });
    CenterForm(&dialog);
    EXPECT_EQ(dialog.pos().y() - screen.top(), centredTop + 40);
    // An empty query takes the installed one away, and the default is the toolbar at the top again
    // (20 px). Left in place, the lambda would shift forms centred by later tests.
    SetToolbarAtBottomQuery({});
    CenterForm(&dialog);
    EXPECT_EQ(dialog.pos().y() - screen.top(), centredTop + 20);
    CenterForm(nullptr); // ignored
}

TEST(CenterForm, AChildOfTheMainWindowIsRaisedByItsOffset)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QMdiArea area;
    area.resize(screen.size());
    auto *form = new QWidget;
    QMdiSubWindow *sub = area.addSubWindow(form);
    sub->resize(400, 300);
    const int toolbarTwips = 450; // 30 px
    CenterForm(form, toolbarTwips, 0);
    // The offset is taken off twice before halving, which raises the window by its full 30 px: on
    // a screen 1080 high, (1080 - 60 - 300) / 2 = 360 instead of 390. The subwindow moves, not the
    // form inside it.
    EXPECT_EQ(sub->pos().y(), (screen.height() - 30 * 2 - 300) / 2);
    EXPECT_EQ(sub->pos().x(), (screen.width() - 400) / 2);
}

TEST(SetSelected, SelectsTheTrimmedLengthFromTheStart)
{
    QWidget form;
    auto *box = new QLineEdit(&form);
    box->setText(QStringLiteral("  12  "));
    form.show();
    QApplication::setActiveWindow(&form);
    box->setFocus();
    QApplication::processEvents();
    // Without the focus the calls below would have no box to act on, so the test stops here.
    ASSERT_EQ(QApplication::focusWidget(), box);
    SetSelected();
    EXPECT_EQ(box->selectionStart(), 0);
    // The length comes from the trimmed text but the selection starts at character 0, so the two
    // leading blanks are selected here, not the digits.
    EXPECT_EQ(box->selectedText().size(), 2);

    int changes = 0;
    QObject::connect(box, &QLineEdit::textChanged, [&changes] { ++changes; });
    RefreshActiveControlText();
    EXPECT_EQ(box->text(), QStringLiteral("  12  "));
    EXPECT_FALSE(box->hasSelectedText());
    // QLineEdit signals only a real change of text, so two signals with the same final text mean
    // it was changed and then put back.
    EXPECT_EQ(changes, 2);
}

TEST(ListAndComboWidths, WidenOnlyWhenTheItemsNeedIt)
{
    QComboBox empty;
    EXPECT_FALSE(SetComboDropWidth(&empty));
    EXPECT_FALSE(SetComboDropWidth(nullptr));

    QComboBox combo;
    combo.resize(60, 24);
    combo.addItem(QStringLiteral("ΠΟΛΥΟΥΡΕΘΑΝΗ ΑΦΡΟΣ ΠΥΚΝΟΤΗΤΑΣ 40 kg/m3"));
    combo.addItem(QStringLiteral("short"));
    ASSERT_TRUE(SetComboDropWidth(&combo));
    const int widened = combo.view()->minimumWidth();
    EXPECT_GT(widened, 60);
    // The expected width is the widest item's text plus 20 px; item 0 is the longer of the two.
    const int widest = combo.fontMetrics().horizontalAdvance(combo.itemText(0)) + 20;
    EXPECT_EQ(widened, widest);

    QComboBox wide;
    wide.resize(900, 24);
    wide.addItem(QStringLiteral("a"));
    EXPECT_TRUE(SetComboDropWidth(&wide)); // already wider: unchanged
    EXPECT_EQ(wide.view()->minimumWidth(), 0);

    QListWidget list;
    list.addItems({QStringLiteral("a"), QStringLiteral("a much longer entry of the list")});
    EXPECT_TRUE(SetListHScroll(&list));
    const int extent = list.property("horizontalExtent").toInt();
    // The longest entry has 31 characters and the extent is that of 32 letters W, so it follows
    // the character count, not the drawn text.
    EXPECT_EQ(extent, list.fontMetrics().horizontalAdvance(QString(32, u'W')));
    list.item(1)->setText(QStringLiteral("b")); // narrower now: the extent stays
    EXPECT_TRUE(SetListHScroll(&list));
    EXPECT_EQ(list.property("horizontalExtent").toInt(), extent);
    EXPECT_FALSE(SetListHScroll(nullptr));
}

TEST(SetComboDropHeight, TheListReachesTowardsTheFormBottom)
{
    QWidget form;
    form.resize(400, 400);
    QComboBox high(&form), low(&form);
    for (int i = 0; i < 100; ++i) {
        high.addItem(QString::number(i));
        low.addItem(QString::number(i));
    }
    high.setGeometry(10, 20, 150, 24);
    low.setGeometry(10, 300, 150, 24);
    SetComboDropHeight(&form, &high);
    SetComboDropHeight(&form, &low);
    EXPECT_GT(high.maxVisibleItems(), low.maxVisibleItems());
    EXPECT_GE(low.maxVisibleItems(), 1);
    const int row = high.view()->sizeHintForRow(0);
    // 375 px is the room from the combo's top to the form's bottom less 5 px. With 100 items in
    // each list, the room and not the item count sets the limit.
    EXPECT_LE(high.maxVisibleItems() * row, 400 - 20 - 5);
    SetComboDropHeight(nullptr, &high); // ignored
}

TEST(RemoveMaximizeBox, ClearsTheMaximizeButton)
{
    QWidget form;
    form.setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    RemoveMaximizeBox(&form);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
}

} // namespace
} // namespace kv
