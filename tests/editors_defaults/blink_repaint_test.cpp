// Defaults_NIMBO idle: a blink of the text cursor draws the cursor, not the
// group boxes and the form behind the box.
#include "tests/editors_defaults/frm_def_fixture.h"
#include "tests/support/paint_count.h"

#include <QGroupBox>

namespace kv::deftest {
namespace {

class BlinkRepaint : public FormTest
{
protected:
    void TearDown() override
    {
        QApplication::setCursorFlashTime(1000);
        form.reset();
        holder.reset();
        FormTest::TearDown();
    }
    std::unique_ptr<QWidget> holder;
};

// Every entry box of the editor (its group boxes' style sheet makes each a
// box a style sheet draws), with the cursor at the start and at the end of
// its value, blinks alone.
TEST_F(BlinkRepaint, EveryBoxOfTheEditorBlinksAlone)
{
    test::PaintCount count;
    count.watchMade();
    // Made in a holder, so that the form itself is watched as it is made.
    holder = std::make_unique<QWidget>();
    form = std::make_unique<FrmDef>(DefaultsBuild::Standalone, holder.get());
    count.stopWatching();
    ASSERT_TRUE(form->loaded());
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_FALSE(form->findChildren<QGroupBox *>().isEmpty());
    QApplication::setCursorFlashTime(60);
    int boxes = 0;
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        if (!box->isVisible() || !box->isEnabled() || box->isReadOnly() ||
            box->focusPolicy() == Qt::NoFocus)
            continue;
        ++boxes;
        for (const bool atStart : {true, false}) {
            box->setFocus(Qt::OtherFocusReason);
            if (atStart)
                box->home(false);
            else
                box->end(false);
            settle();
            QTest::qWait(100);
            settle();
            count.clear();
            EXPECT_TRUE(QTest::qWaitFor([&] { return count.times.value(box) >= 3; }, 20000))
                << box->objectName().toStdString();
            EXPECT_TRUE(count.drawnOnlyBeneath(box))
                << box->objectName().toStdString() << " " << atStart << ": "
                << count.others(box).toStdString();
        }
    }
    EXPECT_GE(boxes, 10);
}

} // namespace
} // namespace kv::deftest
