#include "main/project/dialog_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kv {

namespace {
// The title bar and borders a window manager adds around the dialog.
const QSize kFrameRoom(16, 48);

QScreen *ScreenOf(const QWidget &dialog)
{
    const QWidget *parent = dialog.parentWidget();
    QScreen *screen = parent ? parent->screen() : dialog.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

void FitDialogToScreen(QWidget &dialog, QSize preferred)
{
    QScreen *screen = ScreenOf(dialog);
    if (!screen) {
        dialog.resize(preferred);
        return;
    }
    const QSize room = screen->availableGeometry().size() - kFrameRoom;
    dialog.resize(preferred.boundedTo(room));
}

void KeepDialogOnScreen(QWidget &dialog)
{
    QScreen *screen = ScreenOf(dialog);
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    // The frame is not known before the dialog is shown: leave room for it.
    const QSize outer = dialog.size() + kFrameRoom;
    QPoint at = dialog.pos();
    at.setX(qMax(avail.left(), qMin(at.x(), avail.right() + 1 - outer.width())));
    at.setY(qMax(avail.top(), qMin(at.y(), avail.bottom() + 1 - outer.height())));
    if (at != dialog.pos())
        dialog.move(at);
}

} // namespace kv
