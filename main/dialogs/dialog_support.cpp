/*
 * Behaviour shared by the dialogs: warning sounds, a dialog with a sunken edge, and checks on
 * entry boxes. The checks are event filters owned by the box they watch: EntryKeys refuses
 * characters as they are typed, and LimitsCheck tests the finished value. A value is tested once
 * when the focus leaves the box and again when BoxesWithinLimits is called, both through
 * LimitsCheck::holds, so the message and the return of the focus are the same.
 */
#include "main/dialogs/dialog_support.h"

#include "common/number_text.h"
#include "common/widgets/refused_key.h"
#include "common/widgets/sunken_edge.h"
#include "main/dialogs/frm_vers.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cstdlib>

namespace kv {

QString CentredUnder(const QString &first, const QString &second)
{
    // Half the difference in length goes in front: a line of 10 characters under one of 20 gets 5
    // spaces.
    return QString(std::abs(first.size() - second.size()) / 2, QLatin1Char(' ')) + second;
}

void WarningBeeps()
{
    DoubleBeep();
    Beeps(2);
}

void ClickSound()
{
    if (State().SoundsOn)
        PlayAlertSound();
}

SunkenEdgeDialog::SunkenEdgeDialog(QWidget *parent) : QDialog(parent)
{
}

void SunkenEdgeDialog::paintEvent(QPaintEvent *e)
{
    // The base class paints first, so the edge is drawn on top of it.
    QDialog::paintEvent(e);
    DrawSunkenEdge(this);
}

void SunkenEdgeDialog::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (!m_version) {
        QDialog::mouseDoubleClickEvent(e);
        return;
    }
    FrmVers vers(this);
    ShowModal(vers);
}

namespace {

class EntryKeys : public QObject
{
public:
    EntryKeys(QLineEdit *box, QString extra) : QObject(box), m_box(box), m_extra(std::move(extra))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Selecting waits until the focus event and the click that may have caused it are
            // handled, since a mouse press sets the cursor and would drop the selection. With
            // m_box as context the call lapses if the box is destroyed first.
            QTimer::singleShot(0, m_box, [box = m_box] { box->selectAll(); });
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter moves on to the next box like Tab. The made-up Tab passes this same
                // filter, but it has no text and goes through; returning true keeps Enter from
                // reaching the dialog's default button.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(m_box, &tab);
                return true;
            }
            const QString text = key->text();
            // Keys without printable text, such as Backspace or the arrows, are passed on
            // unchecked.
            if (!text.isEmpty() && text[0].isPrint()) {
                // isDigit also accepts digits of other scripts, so the test below 128 narrows it
                // to 0 to 9.
                for (QChar c : text)
                    if (!(c.isDigit() && c.unicode() < 128) && !m_extra.contains(c)) {
                        // Refused where it is typed, with what the box takes.
                        TellRefusedKey(m_box, c, takes());
                        return true;
                    }
            }
        }
        return QObject::eventFilter(watched, event);
    }

public:
    QString takes() const
    {
        QChar decimal;
        // `m_extra` holds the characters allowed besides digits. With "-." the minus is reported
        // as allowed and the point becomes the decimal sign; with only "-" the decimal stays a
        // null character.
        for (QChar c : m_extra)
            if (c != QLatin1Char('-'))
                decimal = c;
        return EntryTakesText(m_extra.contains(QLatin1Char('-')), decimal);
    }

private:
    QLineEdit *m_box;
    QString m_extra;
};

} // namespace

void InstallEntryKeys(QLineEdit *box, const QString &extra)
{
    box->installEventFilter(new EntryKeys(box, extra));
}

namespace {

// True while a refused box takes the focus back: the box it passes through
// is not left by the user.
bool g_refocusing = false;

class LimitsCheck : public QObject
{
public:
    LimitsCheck(QLineEdit *box, QString what, const ValueLimits &limits)
        : QObject(box), m_box(box), m_what(std::move(what)), m_limits(limits)
    {
        // BoxesWithinLimits finds the check by this name. The class has no Q_OBJECT, so a search
        // by type alone would match other child objects as well.
        setObjectName(QStringLiteral("LimitsCheck"));
    }

    // Shows the message of a value outside the limits and brings the focus
    // back; false then.
    bool holds()
    {
        const QString message = OutsideLimitsText(m_what, TypedNumber(m_box->text()), m_limits);
        if (message.isEmpty())
            return true;
        WarningBeeps();
        MsgBox(message, vbOKOnly | vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
        g_refocusing = true;
        m_box->setFocus(Qt::OtherFocusReason);
        g_refocusing = false;
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each path returns false: the filter only watches, and the box still handles its own
        // focus event.
        if (watched != m_box || event->type() != QEvent::FocusOut || g_refocusing)
            return false;
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return false; // a menu or another window: the box is not left
        default:
            break;
        }
        // Checked once the focus has settled, so that Cancel (which stores
        // nothing) and OK (which checks the boxes itself) go their own way.
        QTimer::singleShot(0, this, [this, guard = QPointer<QLineEdit>(m_box)] {
            // Nothing is checked when the box is gone, hidden with its dialog, or has the focus
            // again.
            if (!guard || !guard->isVisible() || guard->hasFocus())
                return;
            const QWidget *now = QApplication::focusWidget();
            // The Cancel button is known only by "cancel" in its object name, in upper or lower
            // case; a button named otherwise would bring up the message.
            if (now && now->objectName().contains(QLatin1String("cancel"), Qt::CaseInsensitive))
                return;
            holds();
        });
        return false;
    }

private:
    QLineEdit *m_box;
    QString m_what;
    ValueLimits m_limits;
};

} // namespace

void InstallLimitsCheck(QLineEdit *box, const QString &what, const ValueLimits &limits)
{
    box->installEventFilter(new LimitsCheck(box, what, limits));
}

bool BoxesWithinLimits(std::initializer_list<QLineEdit *> boxes)
{
    for (QLineEdit *box : boxes) {
        auto *check = box->findChild<LimitsCheck *>(QStringLiteral("LimitsCheck"),
                                                    Qt::FindDirectChildrenOnly);
        // The first box outside its limits ends the loop, so one message appears and the focus
        // stays on that box. Boxes without a check count as within limits.
        if (check && !check->holds())
            return false;
    }
    return true;
}

} // namespace kv
