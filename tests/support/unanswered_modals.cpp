/*
 * Fails the running test when a modal window is shown that would wait for a user, and closes that
 * window. An event filter on the application looks at show events, lets them through, and queues
 * the rejection of the dialog. RealModalWindows switches the check off through a count shared with
 * the filter.
 */
#include "tests/support/unanswered_modals.h"

#include "platform/modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QProgressDialog>

#include <gtest/gtest.h>

namespace kv::test {

namespace {

// A count, not a flag, so that these objects may nest: of two alive, the first to go leaves 1 and
// the guard stays off.
int g_realAllowed = 0;

class UnansweredModalGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && g_realAllowed == 0)
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
                check(dialog);
        return false;
    }

private:
    static void check(QDialog *dialog)
    {
        if (!dialog->isModal() || qobject_cast<QProgressDialog *>(dialog))
            return;
        // Comes before the handler is asked about, so an installed modal handler does not excuse a
        // message box.
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            ADD_FAILURE() << "message box that no script answers: \"" << box->text().toStdString()
                          << "\" (title \"" << box->windowTitle().toStdString()
                          << "\"); install a ScriptedMsgBox that expects it";
        } else if (!HasModalHandler()) {
            ADD_FAILURE() << "modal form " << dialog->metaObject()->className() << " \""
                          << dialog->objectName().toStdString() << "\" (title \""
                          << dialog->windowTitle().toStdString()
                          << "\") shown with no modal handler; install one with SetModalHandler";
        } else {
            return;
        }
        // The window is being shown and its own event loop is about to start:
        // the close waits for that loop, which ends with it.
        QMetaObject::invokeMethod(
            dialog, [dialog] { dialog->reject(); }, Qt::QueuedConnection);
    }
};

} // namespace

void InstallUnansweredModalGuard()
{
    // The application owns the guard, so it must exist before this call.
    qApp->installEventFilter(new UnansweredModalGuard(qApp));
}

RealModalWindows::RealModalWindows()
{
    ++g_realAllowed;
}

RealModalWindows::~RealModalWindows()
{
    --g_realAllowed;
}

} // namespace kv::test
