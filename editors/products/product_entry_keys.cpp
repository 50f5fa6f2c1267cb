/*
 * Restricts what can be typed in the boxes of the products form and marks the control that has the
 * focus. A key press passes a box's BoxKeys filter first; what that lets through is then judged,
 * like pasted text, by the box's validator. FocusMark works apart from both, framing the label and
 * having the text selected. The helpers are children of the control they serve, so they are
 * deleted with it.
 */
#include "editors/products/product_entry_keys.h"

#include "common/code_page.h"
#include "common/common_state.h"
#include "common/widgets/form_helpers.h"
#include "editors/products/catalogue/product_record.h"
#include "editors/products/product_work_files.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace kv {

namespace {

bool FitsCodePage(const QString &text)
{
    // Text fits when it survives the trip to the code page and back unchanged; a character the
    // page lacks comes back different.
    return FromCodePage(ToCodePage(text, ProductsCodePage()), ProductsCodePage()) == text;
}

QChar DecimalSignChar()
{
    // Read at each call, so a changed Common().DecimalSign counts from the next key on.
    return QChar(static_cast<char16_t>(Common().DecimalSign));
}

bool ValueChar(QChar c, bool allowMinus)
{
    return (c >= u'0' && c <= u'9') || c == DecimalSignChar() || (allowMinus && c == u'-');
}

class NameValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return FitsCodePage(input) ? Acceptable : Invalid;
    }
};

class ValueValidator : public QValidator
{
public:
    ValueValidator(bool allowMinus, QObject *parent) : QValidator(parent), m_minus(allowMinus) {}
    State validate(QString &input, int &) const override
    {
        // Judges single characters, not whether they form a number; an empty box passes, as the
        // optional values need.
        for (QChar c : input)
            if (!ValueChar(c, m_minus))
                return Invalid;
        return Acceptable;
    }

private:
    bool m_minus;
};

class BoxKeys : public QObject
{
public:
    BoxKeys(QLineEdit *box, bool value, bool allowMinus)
        : QObject(box), m_value(value), m_minus(allowMinus)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter is swallowed in name and value boxes alike.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
        const QString text = key->text();
        // Keys without printable text, such as Backspace or the arrows, go on to the box.
        if (!m_value || text.isEmpty() || !text[0].isPrint())
            return QObject::eventFilter(watched, event);
        for (QChar c : text)
            if (!ValueChar(c, m_minus))
                return true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_value;
    bool m_minus;
};

class FocusMark : public QObject
{
public:
    FocusMark(QWidget *control, QLabel *label) : QObject(control), m_label(label) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (m_label)
                m_label->setFrameShape(QFrame::Box);
            if (qobject_cast<QLineEdit *>(watched))
                // After the click that gave the focus has placed the cursor.
                QTimer::singleShot(0, watched, [w = QPointer<QObject>(watched)] {
                    // By the time the timer runs the box may be deleted, which makes w null, or
                    // the focus may have moved on.
                    if (w && static_cast<QWidget *>(w.data())->hasFocus())
                        SetSelected();
                });
        } else if (event->type() == QEvent::FocusOut) {
            if (m_label)
                m_label->setFrameShape(QFrame::NoFrame);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QLabel> m_label;
};

} // namespace

void InstallNameKeys(QLineEdit *box)
{
    box->setMaxLength(kProductNameWidth);
    box->setValidator(new NameValidator(box));
    box->installEventFilter(new BoxKeys(box, false, false));
}

void InstallValueKeys(QLineEdit *box, bool allowMinus)
{
    box->setMaxLength(kValueBoxLength);
    box->setValidator(new ValueValidator(allowMinus, box));
    box->installEventFilter(new BoxKeys(box, true, allowMinus));
}

void InstallFocusMark(QWidget *control, QLabel *label)
{
    control->installEventFilter(new FocusMark(control, label));
}

} // namespace kv
