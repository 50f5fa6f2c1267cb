#include "platform/modal.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace kv {

namespace {
ModalHandler &handlerSlot()
{
    static ModalHandler h;
    return h;
}
} // namespace

void SetModalHandler(ModalHandler handler)
{
    handlerSlot() = std::move(handler);
}

bool HasModalHandler()
{
    return static_cast<bool>(handlerSlot());
}

namespace {

bool CanTakeFocus(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && w->window()->isVisible();
}

// The control that had the focus when the dialog opened, else the form the
// dialog was opened from.
QWidget *FocusToRestore(const QPointer<QWidget> &before, const QPointer<QWidget> &opener)
{
    if (CanTakeFocus(before))
        return before;
    if (opener) {
        if (QWidget *last = opener->focusWidget(); CanTakeFocus(last))
            return last;
        if (CanTakeFocus(opener))
            return opener;
    }
    return nullptr;
}

// Puts the focus on `target` in its window, the window made active.
void FocusIn(QWidget *target)
{
    target->window()->activateWindow();
    target->setFocus(Qt::ActiveWindowFocusReason);
}

// Gives the focus back once more when the window system takes it from the
// program a moment after a dialog closed (the closed dialog had it, and with
// no window manager no other window is given it). Lives a short while only.
class FocusKeeper : public QObject
{
public:
    FocusKeeper(QWidget *window, QWidget *target)
        : QObject(window), m_window(window), m_target(target)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now || QApplication::activeWindow() || QApplication::activeModalWidget() ||
                !m_window || !m_window->isVisible())
                return;
            QWidget *last = m_window->focusWidget();
            QWidget *to = CanTakeFocus(last) ? last : m_target.data();
            if (CanTakeFocus(to))
                FocusIn(to);
        });
        QTimer::singleShot(kLifeMs, this, [this] { deleteLater(); });
    }

private:
    static constexpr int kLifeMs = 500;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target;
};

// The focus goes back where the dialog found it, unless the dialog's work
// put it on another control. Without this a dialog closed by Escape can
// leave no window active (there may be no window manager to choose one),
// and the form's keys do nothing until it is clicked.
void GiveFocusBack(const QDialog &dialog, const QPointer<QWidget> &before,
                   const QPointer<QWidget> &opener)
{
    QWidget *target = FocusToRestore(before, opener);
    if (!target)
        return;
    QWidget *now = QApplication::focusWidget();
    if (!now || now->isWindow() || now->window() == &dialog)
        FocusIn(target);
    new FocusKeeper(target->window(), target);
}

} // namespace

int ShowModal(QDialog &dialog)
{
    QPointer<QWidget> before = QApplication::focusWidget();
    if (before && before->window() == &dialog)
        before = nullptr;
    QPointer<QWidget> opener = dialog.parentWidget();
    if (!handlerSlot()) {
        const int result = dialog.exec();
        GiveFocusBack(dialog, before, opener);
        return result;
    }
    // Take a copy: the handler may install another one for nested forms.
    ModalHandler h = handlerSlot();
    dialog.setResult(QDialog::Rejected);
    dialog.setModal(true);
    dialog.show();
    h(dialog);
    if (dialog.isVisible())
        dialog.reject();
    GiveFocusBack(dialog, before, opener);
    return dialog.result();
}

} // namespace kv
