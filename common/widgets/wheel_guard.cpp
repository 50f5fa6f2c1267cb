#include "common/widgets/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

namespace kv {

namespace {

// The controls whose value the wheel turns. Scroll bars are left alone: the
// wheel is theirs.
bool TurnsByWheel(const QObject *o)
{
    if (qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o))
        return true;
    return qobject_cast<const QAbstractSlider *>(o) && !qobject_cast<const QScrollBar *>(o);
}

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // The wheel would give these controls the focus, and so the wheel.
            if (TurnsByWheel(watched)) {
                auto *w = static_cast<QWidget *>(watched);
                if (w->focusPolicy() == Qt::WheelFocus)
                    w->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        case QEvent::Wheel:
            if (TurnsByWheel(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
                // Ignored, the event goes on to the parents: the scroll area.
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

} // namespace

void InstallWheelGuard()
{
    static QPointer<WheelGuard> guard;
    if (guard || !qApp)
        return;
    guard = new WheelGuard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace kv
