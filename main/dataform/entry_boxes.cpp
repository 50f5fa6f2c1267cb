#include "main/dataform/entry_boxes.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/record_file.h"
#include "common/widgets/form_helpers.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/show_chamber.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace kv {

const QList<EntryBoxRule> &EntryBoxRules()
{
    using K = KeyFilter;
    using E = EnterAction;
    static const QList<EntryBoxRule> rules = {
        {"Txt11", "Lbl1", K::Any, 48, E::MoveOn, 0, 2, false},
        {"Txt21", "Lbl2", K::DigitsMinusDecimal, 0, E::Check, 21, 3, false},
        {"Txt22", "Lbl3", K::DigitsDecimal, 0, E::Check, 22, 4, false},
        {"Cmb21", "Lbl4", K::ListOnly, 0, E::MoveOn, 0, 5, false},
        {"Txt31", "Lbl5", K::DigitsDecimal, 0, E::MoveOn, 0, 6, false},
        {"Txt32", "Lbl6", K::DigitsDecimal, 0, E::MoveOn, 0, 7, false},
        {"Txt33", "Lbl7", K::DigitsDecimal, 0, E::MoveOn, 0, 8, false},
        {"Cmb41", "Lbl8", K::ListOnly, 0, E::MoveOn, 0, 9, false},
        {"Cmb42", "Lbl9", K::ListOnly, 0, E::MoveOn, 0, 10, false},
        {"Cmb43", "Lbl10", K::DigitsDecimal, 0, E::MoveOn, 0, 11, false},
        {"Cmb44", "Lbl11", K::DigitsDecimal, 0, E::MoveOn, 0, 12, false},
        {"Txt51", "Lbl12", K::Digits, 0, E::MoveOn, 0, 13, true},
        {"Txt54", "Lbl13", K::DigitsDecimal, 2, E::Check, 54, 16, false},
        {"Txt52", "Lbl14", K::DigitsDecimal, 0, E::MoveOn, 0, 14, true},
        {"Txt55", "Lbl15", K::DigitsDecimal, 2, E::Check, 55, 17, false},
        {"Txt53", "Lbl16", K::DigitsDecimal, 0, E::MoveOn, 0, 15, true},
        {"Txt56", "Lbl17", K::DigitsDecimal, 2, E::Check, 56, 18, false},
        {"CboTin", nullptr, K::ListOnly, 0, E::MoveOn, 0, 0, false},
        {"Txt61", "Lbl20", K::Digits, 0, E::MoveOn, 0, 21, true},
        {"Txt62", "Lbl21", K::DigitsMinusDecimal, 3, E::MoveOn, 0, 22, true},
        {"Txt71", "Lbl18", K::DigitsMinusDecimal, 0, E::Check, 71, 23, false},
        {"Txt81", "Lbl22", K::DigitsDecimal, 2, E::Check, 81, 25, false},
        {"Txt100", nullptr, K::Title, 78, E::Ignored, 0, -1, false},
    };
    return rules;
}

const EntryBoxRule *FindEntryBoxRule(const QString &control)
{
    for (const EntryBoxRule &r : EntryBoxRules())
        if (control == QLatin1String(r.control))
            return &r;
    return nullptr;
}

bool KeyPasses(KeyFilter filter, QChar typed, QChar decimalSign, const QString &text)
{
    const ushort c = typed.unicode();
    if (filter == KeyFilter::Any || filter == KeyFilter::ListOnly)
        return true;
    if (filter == KeyFilter::Title) {
        if (c == 8)
            return true;
        if (c < 32 || typed == decimalSign)
            return false;
        return text.trimmed().length() <= 77;
    }
    if (c == 8 || c == 13)
        return true;
    if (typed.isDigit() && c < 128)
        return true;
    if (typed == decimalSign)
        return filter != KeyFilter::Digits;
    if (c == '-')
        return filter == KeyFilter::DigitsMinusDecimal;
    return false;
}

QString FloorAreaText(double length, double width)
{
    return TrimStr(std::floor(length * 1000.0 * width + 0.5) / 1000.0);
}

QString LoadingText(double kg)
{
    return kg == 0.0 ? QString() : FormatGrouped(kg, 2);
}

QString ChamberTempRangeText()
{
    return QStringLiteral("... Permissible Chambers Temperatures : -40 °C έως +15 °C");
}

int EnteringAirPositionFor(double chamberTemp)
{
    // List position p holds p + 5 °C.
    return static_cast<int>(std::ceil(chamberTemp)) - 5;
}

QString EnteringAirText(bool wholeDegree)
{
    const QChar cr(13);
    return QStringLiteral(
               "... For < Security Coefficient > reasons, it has been Decided that ...") +
           cr +
           (wholeDegree ? QStringLiteral("... Air Inlet Temperature, BE EQUALIZED with the one "
                                         "of the Chamber ...")
                        : QStringLiteral("... Air Inlet Temperature, BE ALMOST EQUAL to the one "
                                         "of the Chamber ...")) +
           cr +
           QStringLiteral("... because if : Air Inlet Temperature < Chamber's Target "
                          "Temperature ...") +
           cr +
           QStringLiteral(" ... then < opening > of the Chamber's Door < HELPS > The Chamber's "
                          "Cooling Down ...");
}

namespace {

bool IsEnterKey(const QKeyEvent *k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

QLineEdit *EditOf(QWidget *w)
{
    if (auto *le = qobject_cast<QLineEdit *>(w))
        return le;
    if (auto *cb = qobject_cast<QComboBox *>(w))
        return cb->lineEdit();
    return nullptr;
}

bool ChamberFileIsEmpty()
{
    int16_t exists = 0;
    int32_t length = 0;
    FileExistsLen(ChamberWorkFile().path(), exists, length);
    return exists == 0 || length == 0;
}

// The behaviour of the entry controls; one per form, owned by it.
class EntryBoxes : public QObject
{
public:
    explicit EntryBoxes(FrmData &form) : QObject(&form), m_form(form) {}

    void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(QWidget *box, const EntryBoxRule &rule, QKeyEvent *k);
    void focusIn(QWidget *box, const EntryBoxRule &rule);
    void leave(QWidget *box, const EntryBoxRule &rule);
    void enter(QWidget *box, const EntryBoxRule &rule);
    void moveOn();
    // The field's check; on failure its message and the focus back. True
    // when it passed.
    bool check(QWidget *box, int fieldId);
    void refocus(QWidget *box);
    void frameCaption(const EntryBoxRule &rule, bool framed);
    void trackChange(const EntryBoxRule &rule, const QString &text);
    void floorArea();
    void leaveChamberTemp(QWidget *box);

    FrmData &m_form;
    struct Watched
    {
        const EntryBoxRule *rule;
        QPointer<QWidget> box; // the box or list the rule is for
    };
    QHash<QObject *, Watched> m_rules;
    QHash<const EntryBoxRule *, QPointer<QLabel>> m_captions;
    // Set while a failed check puts the focus back: the control that had it
    // meanwhile is not "left" by the user.
    bool m_refocusing = false;
    bool m_quietChange = false; // reformatting that is not an edit
};

void EntryBoxes::install()
{
    for (const EntryBoxRule &rule : EntryBoxRules()) {
        auto *box = m_form.findChild<QWidget *>(QLatin1String(rule.control));
        if (!box)
            continue;
        m_rules.insert(box, {&rule, box});
        if (rule.caption)
            m_captions.insert(&rule, m_form.findChild<QLabel *>(QLatin1String(rule.caption)));
        box->installEventFilter(this);
        if (QLineEdit *edit = EditOf(box); edit && edit != box) {
            m_rules.insert(edit, {&rule, box});
            edit->installEventFilter(this);
        }
        const EntryBoxRule *r = &rule;
        if (auto *le = qobject_cast<QLineEdit *>(box)) {
            connect(le, &QLineEdit::textChanged, this, [this, r](const QString &text) {
                if (r->changeSlot == 6 || r->changeSlot == 7)
                    floorArea();
                if (!m_quietChange)
                    trackChange(*r, text);
            });
        } else if (auto *cb = qobject_cast<QComboBox *>(box)) {
            if (QLatin1String(rule.control) == QLatin1String("Cmb21")) {
                connect(cb, &QComboBox::currentIndexChanged, this,
                        [this, r, cb](int) { trackChange(*r, cb->currentText()); });
            } else if (cb->lineEdit() && r->changeSlot > 0) {
                // Only typed text counts; a choice in the list is a click.
                connect(cb->lineEdit(), &QLineEdit::textEdited, this,
                        [this, r](const QString &text) { trackChange(*r, text); });
            }
        }
    }
}

bool EntryBoxes::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = m_rules.constFind(watched);
    if (it == m_rules.cend() || !it->box)
        return false;
    const EntryBoxRule *rule = it->rule;
    auto *w = static_cast<QWidget *>(watched);
    // The combo itself stands for its line edit.
    QWidget *box = it->box;
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(box, *rule, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        if (w == box)
            focusIn(box, *rule);
        return false;
    case QEvent::FocusOut: {
        if (w != box)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A menu or another window taking the focus does not leave the box.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (m_refocusing) {
            frameCaption(*rule, false); // passed through, not left by the user
            return false;
        }
        QPointer<QWidget> guard(box);
        // Checks that show a message run once the focus has settled.
        QTimer::singleShot(0, this, [this, guard, rule] {
            if (guard)
                leave(guard, *rule);
        });
        return false;
    }
    default:
        return false;
    }
}

bool EntryBoxes::keyPress(QWidget *box, const EntryBoxRule &rule, QKeyEvent *k)
{
    if (IsEnterKey(k)) {
        enter(box, rule);
        return true; // Enter never reaches the box
    }
    if (rule.keys == KeyFilter::ListOnly)
        return false;
    QChar typed;
    if (k->key() == Qt::Key_Backspace)
        typed = QChar(8);
    else if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Delete ||
             k->text().isEmpty())
        return false; // moving on, and keys without a character (arrows, F-keys)
    else
        typed = k->text().at(0);
    QLineEdit *edit = EditOf(box);
    const QString text = edit ? edit->text() : QString();
    if (!KeyPasses(rule.keys, typed, QChar(Common().DecimalSign), text))
        return true;
    if (rule.maxLength > 0 && typed.unicode() >= 32 && edit &&
        text.length() - edit->selectedText().length() >= rule.maxLength)
        return true; // the box's own limit on typed text
    return false;
}

void EntryBoxes::focusIn(QWidget *box, const EntryBoxRule &rule)
{
    ProgramState &s = State();
    const QString name = QLatin1String(rule.control);
    if (name == QLatin1String("Txt61")) {
        const QString trimmed = m_form.Txt61->text().trimmed();
        if (trimmed != m_form.Txt61->text())
            m_form.Txt61->setText(trimmed);
    }
    frameCaption(rule, true);
    if (EditOf(box)) {
        QPointer<QWidget> guard(box);
        QTimer::singleShot(0, this, [guard] {
            if (guard && guard->hasFocus())
                SetSelected();
        });
    }
    if (name == QLatin1String("Txt11")) {
        if (const auto &refresh = AppHooks().RefreshDataNavigation)
            refresh();
    } else if (name == QLatin1String("Txt21")) {
        s.AmbientOnFocus = static_cast<float>(CeeDbl(m_form.Txt21->text()));
    } else if (name == QLatin1String("Txt31")) {
        m_form.LengthOnFocus = static_cast<float>(CeeDbl(m_form.Txt31->text()));
    } else if (name == QLatin1String("Txt32")) {
        m_form.WidthOnFocus = static_cast<float>(CeeDbl(m_form.Txt32->text()));
    } else if (name == QLatin1String("Txt33")) {
        m_form.HeightOnFocus = static_cast<float>(CeeDbl(m_form.Txt33->text()));
    }
}

void EntryBoxes::frameCaption(const EntryBoxRule &rule, bool framed)
{
    if (QLabel *label = m_captions.value(&rule))
        label->setFrameStyle(framed ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void EntryBoxes::enter(QWidget *box, const EntryBoxRule &rule)
{
    switch (rule.enter) {
    case EnterAction::Ignored:
        return;
    case EnterAction::MoveOn:
        moveOn();
        return;
    case EnterAction::Check:
        if (check(box, rule.checkId))
            moveOn();
        return;
    }
}

void EntryBoxes::moveOn()
{
    QCoreApplication::processEvents();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_form, &tab);
    QCoreApplication::processEvents();
}

bool EntryBoxes::check(QWidget *box, int fieldId)
{
    State().FieldId = fieldId;
    Common().AbortFlag = 0;
    ValidateEntry(m_form);
    if (Common().AbortFlag != -1)
        return true;
    Common().AbortFlag = 0;
    MessagesWrongValue();
    refocus(box);
    return false;
}

void EntryBoxes::refocus(QWidget *box)
{
    m_refocusing = true;
    box->setFocus(Qt::OtherFocusReason);
    m_refocusing = false;
}

void EntryBoxes::leave(QWidget *box, const EntryBoxRule &rule)
{
    ProgramState &s = State();
    const QString name = QLatin1String(rule.control);
    if (name == QLatin1String("Txt71")) {
        leaveChamberTemp(box);
        return;
    }
    frameCaption(rule, false);
    if (name == QLatin1String("Txt21")) {
        check(box, 21);
        // Before the first chamber is stored the mean follows the ambient.
        if (ChamberFileIsEmpty())
            m_form.TxtMean->setText(m_form.Txt21->text());
    } else if (name == QLatin1String("Txt22")) {
        check(box, 22);
        // The humidity belongs to the whole study, checked or not.
        const float rh = static_cast<float>(CeeDbl(m_form.Txt22->text()));
        if (const Result<int> n = ChangeEveryChamber([rh](ChamberRecord &r) { r.OutAirRH = rh; }))
            s.ChamberCount = *n;
    } else if (name == QLatin1String("Txt31") || name == QLatin1String("Txt32") ||
               name == QLatin1String("Txt33")) {
        const float l = static_cast<float>(CeeDbl(m_form.Txt31->text()));
        const float w = static_cast<float>(CeeDbl(m_form.Txt32->text()));
        const float h = static_cast<float>(CeeDbl(m_form.Txt33->text()));
        const float now = name == QLatin1String("Txt31")   ? l
                          : name == QLatin1String("Txt32") ? w
                                                           : h;
        const float onFocus = name == QLatin1String("Txt31")   ? m_form.LengthOnFocus
                              : name == QLatin1String("Txt32") ? m_form.WidthOnFocus
                                                               : m_form.HeightOnFocus;
        if (now != onFocus && l != 0 && w != 0 && h != 0)
            m_form.TxtMean->setText(MeanTempText(m_form.Txt31->text(), m_form.Txt32->text(),
                                                 m_form.Txt33->text(), m_form.Txt21->text()));
    } else if (rule.checkId == 54 || rule.checkId == 55 || rule.checkId == 56 ||
               rule.checkId == 81) {
        check(box, rule.checkId);
    } else if (name == QLatin1String("Txt61")) {
        const QString old = m_form.Txt61->text();
        const double kg = CeeDbl(old);
        const QString shown = LoadingText(kg);
        if (shown != old) {
            // Showing the same number in its format is no edit of the chamber.
            m_quietChange = kg == 0.0 ? old.trimmed().isEmpty() : true;
            m_form.Txt61->setText(shown);
            m_quietChange = false;
        }
    } else if (name == QLatin1String("Txt100")) {
        s.ProjectTitle = m_form.Txt100->text().trimmed();
        if (!s.ProjectTitle.isEmpty()) {
            const QString thema =
                s.ProjectTitle.leftJustified(chamber_width::Thema, QLatin1Char(' '), true);
            if (const Result<int> n =
                    ChangeEveryChamber([&thema](ChamberRecord &r) { r.Thema = thema; }))
                s.ChamberCount = *n;
        }
    }
}

void EntryBoxes::leaveChamberTemp(QWidget *box)
{
    const double t = CeeDbl(m_form.Txt71->text());
    if (t > kHighestChamberTemp || t < kLowestChamberTemp) {
        MsgBox(ChamberTempRangeText(), vbOKOnly | vbCritical, kAttentionTitle);
        m_form.Txt71->clear();
        refocus(box);
        return; // the caption stays framed
    }
    check(box, 71);
    frameCaption(*FindEntryBoxRule(QStringLiteral("Txt71")), false);

    // The entering air is never colder than the chamber: the list follows,
    // the air record is written when the chamber is stored.
    QComboBox *air = m_form.CboTin;
    if (air->count() == 0 || !(t > CeeDbl(air->currentText())))
        return;
    const bool whole = t == std::floor(t);
    const int pos = std::clamp(EnteringAirPositionFor(t), 0, air->count() - 1);
    m_form.SkipNextAirClick = kTrue;
    MsgBox(EnteringAirText(whole), vbOKOnly | vbExclamation, kAttentionTitle);
    air->setCurrentIndex(pos);
}

void EntryBoxes::trackChange(const EntryBoxRule &rule, const QString &text)
{
    ProgramState &s = State();
    if (s.EventLock != kFalse)
        return;
    if (s.CurrentChamber > s.ChamberCount || (s.CurrentChamber == 0 && s.ChamberCount == 0))
        return; // a chamber not stored yet
    if (rule.changeSlot == -1) {
        s.DataChanged = kTrue;
        return;
    }
    if (rule.changeSlot <= 0 || rule.changeSlot >= s.OriginalFieldValues.size())
        return; // no snapshot to compare with
    QString shown = text.trimmed();
    if (rule.withoutSeparators)
        shown = RemoveThousandsSep(shown);
    if (shown != s.OriginalFieldValues.at(rule.changeSlot))
        s.DataChanged = kTrue;
}

void EntryBoxes::floorArea()
{
    m_form.TxtArea->setText(
        FloorAreaText(CeeDbl(m_form.Txt31->text()), CeeDbl(m_form.Txt32->text())));
}

} // namespace

void InstallEntryBoxes(FrmData &form)
{
    auto *boxes = new EntryBoxes(form);
    boxes->install();
}

} // namespace kv
