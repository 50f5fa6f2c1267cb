#include "platform/modal.h"
#include "platform/msgbox.h"
#include "tests/support/test_folder.h"
#include "tests/support/unanswered_modals.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kv {
namespace {

// Runs `show` with a net under it: should a modal window still be open once
// the events posted before it ran, the net records that and closes it, so
// that a guard that fails to close it fails this test without hanging it.
template <typename Show> int WithNet(Show show)
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // One turn later: after what the window's showing posted.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    if (QWidget *open = QApplication::activeModalWidget()) {
                        ADD_FAILURE() << "the modal window was left open";
                        open->close();
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    const int answer = show();
    QCoreApplication::processEvents();
    return answer;
}

int g_answer = 0;

void ShowUnscriptedBox(int style)
{
    g_answer = WithNet([style] {
        return MsgBox(QStringLiteral("Overwrite the study?"), style,
                      QStringLiteral("!!  ATTENTION  !!"));
    });
}

void ShowUnhandledForm()
{
    g_answer = WithNet([] {
        QDialog form;
        form.setObjectName(QStringLiteral("FrmProbe"));
        form.setWindowTitle(QStringLiteral("Probe"));
        return ShowModal(form);
    });
}

// A box or a form that nothing answers fails the test, names the window, and
// is closed as its close box would close it, so the test program goes on.
TEST(UnansweredModals, FailTheTestAndClose)
{
    ASSERT_FALSE(HasMsgBoxHandler());
    ASSERT_FALSE(HasModalHandler());
    g_answer = 0;
    EXPECT_NONFATAL_FAILURE(ShowUnscriptedBox(vbYesNoCancel + vbQuestion),
                            "message box that no script answers: \"Overwrite the study?\"");
    EXPECT_EQ(g_answer, vbCancel);
    g_answer = 0;
    EXPECT_NONFATAL_FAILURE(ShowUnscriptedBox(vbOKOnly), "(title \"!!  ATTENTION  !!\")");
    EXPECT_EQ(g_answer, vbOK);
    g_answer = -1;
    EXPECT_NONFATAL_FAILURE(ShowUnhandledForm(), "modal form QDialog \"FrmProbe\"");
    EXPECT_EQ(g_answer, QDialog::Rejected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

void ShowRealBox()
{
    test::RealModalWindows real;
    g_answer = WithNet([] { return MsgBox(QStringLiteral("A picture of me"), vbOKCancel); });
}

// A test that shows real windows on purpose lets them wait for it.
TEST(UnansweredModals, RealWindowsWaitWhereATestAllowsThem)
{
    EXPECT_NONFATAL_FAILURE(ShowRealBox(), "the modal window was left open");
    EXPECT_EQ(g_answer, vbCancel);
}

// With a handler installed nothing fails: the handler answers.
TEST(UnansweredModals, AnsweredOnesPass)
{
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Overwrite"), vbYes);
    EXPECT_EQ(MsgBox(QStringLiteral("Overwrite the study?"), vbYesNo), vbYes);
    boxes.verifyDone();

    SetModalHandler([](QDialog &d) { d.accept(); });
    QDialog form;
    EXPECT_EQ(ShowModal(form), QDialog::Accepted);
    SetModalHandler({});
}

} // namespace
} // namespace kv
