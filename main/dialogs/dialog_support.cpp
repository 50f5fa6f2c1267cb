#include "main/dialogs/dialog_support.h"

#include "common/widgets/sunken_edge.h"
#include "main/dialogs/frm_vers.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "platform/sound.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>

namespace kv {

QString CentredUnder(const QString &first, const QString &second)
{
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
            QTimer::singleShot(0, m_box, [box = m_box] { box->selectAll(); });
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(m_box, &tab);
                return true;
            }
            const QString text = key->text();
            if (!text.isEmpty() && text[0].isPrint()) {
                for (QChar c : text)
                    if (!c.isDigit() && !m_extra.contains(c))
                        return true;
            }
        }
        return QObject::eventFilter(watched, event);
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

} // namespace kv
