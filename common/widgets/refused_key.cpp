/*
 * Tells the user that a typed character was refused, with a beep and a small note beside the box.
 * Each window has at most one note, found again by its object name and reused for its other boxes;
 * the window owns it. The note goes away when its time is up or when the focus leaves the box.
 */
#include "common/widgets/refused_key.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace kv {

namespace {

constexpr int kNoteShownMs = 4000;
const char *const kNoteName = "RefusedKeyNote";

// The note of one window: a label over its controls, beside the box.
class RefusedNote : public QLabel
{
public:
    explicit RefusedNote(QWidget *window) : QLabel(window)
    {
        setObjectName(QLatin1String(kNoteName));
        setAutoFillBackground(true);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(3);
        setTextFormat(Qt::PlainText); // "< a >" is the character, not a tag
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_timer.setSingleShot(true);
        m_timer.setInterval(kNoteShownMs);
        connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
        // Focus moving to a child of the box, such as the line edit in a combo box, keeps the
        // note. A null widget, when the application loses the focus, hides it.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (m_box && now != m_box && !m_box->isAncestorOf(now))
                hide();
        });
    }

    void tell(QWidget *box, const QString &text)
    {
        m_box = box;
        setText(text);
        QWidget *window = parentWidget();
        // One line a sentence while the window has the room, else wrapped.
        setWordWrap(false);
        // An earlier long text may have left the width fixed, so the limits are lifted before the
        // new text is measured.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        adjustSize();
        const int room = std::max(120, window->width() - 8);
        if (width() > room) {
            setWordWrap(true);
            setFixedWidth(room);
            adjustSize();
        }
        // Under the box, else above it; always inside the window.
        const QPoint at = box->mapTo(window, QPoint(0, box->height() + 2));
        int x = std::clamp(at.x(), 4, std::max(4, window->width() - width() - 4));
        int y = at.y();
        // In a window 200 high, a box at 170 with height 22 would put a note of 40 at 194, ending
        // at 234 and past 196, so it goes above, at 128.
        if (y + height() > window->height() - 4)
            y = box->mapTo(window, QPoint(0, 0)).y() - height() - 2;
        // The inner max keeps the upper bound from falling below 4 in a small window, which
        // std::clamp does not allow.
        y = std::clamp(y, 4, std::max(4, window->height() - height() - 4));
        move(x, y);
        raise();
        show();
        // Starting a running timer begins it anew, so each refusal gets the full time.
        m_timer.start();
    }

private:
    QPointer<QWidget> m_box;
    QTimer m_timer;
};

// Looks among the window's direct children only, and without `make` may return null. The box must
// not be null.
RefusedNote *noteOf(const QWidget *box, bool make)
{
    QWidget *window = box->window();
    auto *note =
        window->findChild<RefusedNote *>(QLatin1String(kNoteName), Qt::FindDirectChildrenOnly);
    if (!note && make)
        note = new RefusedNote(window);
    return note;
}

} // namespace

// A null `decimal` means the box takes no decimal sign, and a length of 0 or less names no limit.
// No minus, a comma and 6 give "This Box takes Digits and the Decimal Sign < , >, 6 Characters at
// most".
QString EntryTakesText(bool minus, QChar decimal, int maxLength)
{
    QString takes;
    if (!minus && decimal.isNull())
        takes = QStringLiteral("Whole Numbers: Digits only");
    else if (minus && decimal.isNull())
        takes = QStringLiteral("Whole Numbers: Digits and the Minus Sign < - >");
    else if (!minus)
        takes = QStringLiteral("Digits and the Decimal Sign < %1 >").arg(decimal);
    else
        takes =
            QStringLiteral("Digits, the Minus Sign < - > and the Decimal Sign < %1 >").arg(decimal);
    if (maxLength > 0)
        takes += QStringLiteral(", %1 Characters at most").arg(maxLength);
    return QStringLiteral("This Box takes ") + takes;
}

void TellRefusedKey(QWidget *box, QChar typed, const QString &takes)
{
    if (!box)
        return;
    QApplication::beep();
    // A null character stands for a box that is full, not for a key that is refused.
    const QString what = typed.isNull()
                             ? QStringLiteral("The Box is FULL: it holds no more Characters")
                             : QStringLiteral("< %1 > is NOT taken here").arg(typed);
    noteOf(box, true)->tell(box, what + QLatin1Char('\n') + takes);
}

// Never makes a note; a hidden one counts as none.
QLabel *RefusedKeyNote(const QWidget *box)
{
    RefusedNote *note = box ? noteOf(box, false) : nullptr;
    return note && note->isVisible() ? note : nullptr;
}

} // namespace kv
