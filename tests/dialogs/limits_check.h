#pragma once

#include "tests/support/test_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kv::test {

// A value typed into a box of a dialog and what leaving the box shows.
struct LimitsCase
{
    QLineEdit *box;
    QString typed;       // keys, as the user types them
    const char *message; // nullptr: the value is taken
};

inline void SettleEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline void ShowActive(QDialog &dlg)
{
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
}

// Types the case's keys into its box and leaves it for `next`: a value outside
// the box's limits shows its message, the focus comes back and the box keeps
// the text; OK then shows the message again and leaves the dialog open. The
// box is emptied afterwards.
inline void ExpectLimitsOnLeaving(QDialog &dlg, const LimitsCase &c, QWidget *next,
                                  QAbstractButton *ok)
{
    SCOPED_TRACE(c.box->objectName().toStdString() + " = " + c.typed.left(12).toStdString());
    c.box->setFocus(Qt::TabFocusReason);
    SettleEvents();
    c.box->clear();
    QTest::keyClicks(c.box, c.typed);
    {
        ScriptedMsgBox boxes;
        if (c.message)
            boxes.expect(QString::fromUtf8(c.message));
        next->setFocus(Qt::TabFocusReason);
        SettleEvents();
        boxes.verifyDone();
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.first().prompt, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.first().title, QStringLiteral("!!  ATTENTION  !!"));
        }
    }
    if (c.message) {
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_EQ(c.box->text(), c.typed);
        ScriptedMsgBox again;
        again.expect(QString::fromUtf8(c.message));
        QTest::mouseClick(ok, Qt::LeftButton);
        SettleEvents();
        again.verifyDone();
        EXPECT_EQ(again.shown().size(), 1u);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.box);
    }
    c.box->clear();
    next->setFocus(Qt::TabFocusReason);
    SettleEvents();
}

} // namespace kv::test
