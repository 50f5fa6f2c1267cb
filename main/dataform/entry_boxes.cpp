#include "main/dataform/entry_boxes.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/record_file.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/refused_key.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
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
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace kv {

const QList<EntryBoxRule> &EntryBoxRules()
{
    using K = KeyFilter;
    using E = EnterAction;
    using T = ChangeTracking;
    using F = FocusAction;
    using L = LeaveAction;
    static const QList<EntryBoxRule> rules = {
        {"Txt11", "Lbl1", K::Any, 48, E::MoveOn, 0, 2, T::Text, F::EnableNavigation, L::ChamberName,
         false},
        {"Txt21", "Lbl2", K::DigitsMinusDecimal, 0, E::Check, 21, 3, T::Number, F::NoteAmbient,
         L::CheckAmbient, false},
        {"Txt22", "Lbl3", K::DigitsDecimal, 0, E::Check, 22, 4, T::Number, F::None,
         L::CheckHumidity, false},
        {"Cmb21", "Lbl4", K::ListOnly, 0, E::MoveOn, 0, 5, T::Click, F::None, L::None, false},
        {"Txt31", "Lbl5", K::DigitsDecimal, 0, E::MoveOn, 0, 6, T::Number, F::NoteLength,
         L::Dimension, true},
        {"Txt32", "Lbl6", K::DigitsDecimal, 0, E::MoveOn, 0, 7, T::Number, F::NoteWidth,
         L::Dimension, true},
        {"Txt33", "Lbl7", K::DigitsDecimal, 0, E::MoveOn, 0, 8, T::Number, F::NoteHeight,
         L::Dimension, false},
        {"Cmb41", "Lbl8", K::ListOnly, 0, E::MoveOn, 0, 9, T::None, F::None, L::None, false},
        {"Cmb42", "Lbl9", K::ListOnly, 0, E::MoveOn, 0, 10, T::None, F::None, L::None, false},
        {"Cmb43", "Lbl10", K::DigitsDecimal, 0, E::MoveOn, 0, 11, T::Number, F::None, L::None,
         false},
        {"Cmb44", "Lbl11", K::DigitsDecimal, 0, E::MoveOn, 0, 12, T::Number, F::None, L::None,
         false},
        {"Txt51", "Lbl12", K::Digits, 0, E::MoveOn, 0, 13, T::Number, F::None, L::None, false},
        {"Txt54", "Lbl13", K::DigitsDecimal, 2, E::Check, 54, 16, T::Number, F::None, L::Check,
         false},
        {"Txt52", "Lbl14", K::DigitsDecimal, 0, E::MoveOn, 0, 14, T::Number, F::None, L::None,
         false},
        {"Txt55", "Lbl15", K::DigitsDecimal, 2, E::Check, 55, 17, T::Number, F::None, L::Check,
         false},
        {"Txt53", "Lbl16", K::DigitsDecimal, 0, E::MoveOn, 0, 15, T::Number, F::None, L::None,
         false},
        {"Txt56", "Lbl17", K::DigitsDecimal, 2, E::Check, 56, 18, T::Number, F::None, L::Check,
         false},
        {"CboTin", nullptr, K::ListOnly, 0, E::MoveOn, 0, 0, T::None, F::None, L::None, false},
        {"Txt61", "Lbl20", K::Digits, 0, E::MoveOn, 0, 21, T::Number, F::TrimText, L::FormatLoading,
         false},
        {"Txt62", "Lbl21", K::DigitsMinusDecimal, 3, E::MoveOn, 0, 22, T::Number, F::None, L::None,
         false},
        {"Txt71", "Lbl18", K::DigitsMinusDecimal, 0, E::Check, 71, 23, T::Number, F::None,
         L::ChamberTemp, false},
        {"Txt81", "Lbl22", K::DigitsDecimal, 2, E::Check, 81, 25, T::Number, F::None, L::Check,
         false},
        {"Txt100", nullptr, K::Title, 78, E::Ignored, 0, 0, T::Any, F::None, L::ProjectTitle,
         false},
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

QString EntryTakesText(const EntryBoxRule &rule, QChar decimalSign)
{
    switch (rule.keys) {
    case KeyFilter::Any:
    case KeyFilter::ListOnly:
        return rule.maxLength > 0
                   ? QStringLiteral("This Box takes any Character, %1 at most").arg(rule.maxLength)
                   : QString();
    case KeyFilter::Title:
        return QStringLiteral("This Box takes any Character but the Decimal Sign < %1 >, %2 at "
                              "most")
            .arg(decimalSign)
            .arg(rule.maxLength);
    case KeyFilter::Digits:
        return EntryTakesText(false, QChar(), rule.maxLength);
    case KeyFilter::DigitsDecimal:
        return EntryTakesText(false, decimalSign, rule.maxLength);
    case KeyFilter::DigitsMinusDecimal:
        return EntryTakesText(true, decimalSign, rule.maxLength);
    }
    return QString();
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

// Focus that moves to a menu, a drop-down or another window comes back to
// the same control: it is neither a leaving nor an arrival.
bool PassingFocus(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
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
    void moveOn(QWidget *box);
    // The field's check; on failure its message and the focus back. True
    // when it passed.
    bool check(QWidget *box, int fieldId);
    void refocus(QWidget *box);
    // Frames the caption of the control that has the focus in the form's
    // window, and only that one.
    void updateFrames();
    void trackChange(const EntryBoxRule &rule, const QString &text);
    void floorArea();
    void leaveDimension(QWidget *box, const EntryBoxRule &rule);
    // The limits of the box's value (LimitsOfBox); outside them its message
    // and the focus back. True when the value is within them.
    bool withinLimits(QWidget *box, const EntryBoxRule &rule);
    void leaveChamberTemp(QWidget *box);

    FrmData &m_form;
    struct Watched
    {
        const EntryBoxRule *rule;
        QPointer<QWidget> box; // the box or list the rule is for
    };
    QHash<QObject *, Watched> m_rules;
    QList<QPair<QPointer<QWidget>, QPointer<QLabel>>> m_captions; // box -> caption
    // The control the user is in; focus that only passes through a menu or
    // a dialog finds it still here when it comes back.
    QPointer<QWidget> m_inside;
    // Set while a failed check puts the focus back: the control that had it
    // meanwhile is not "left" by the user.
    bool m_refocusing = false;
};

void EntryBoxes::install()
{
    m_form.AdoptHelper(this);
    for (const EntryBoxRule &rule : EntryBoxRules()) {
        auto *box = m_form.findChild<QWidget *>(QLatin1String(rule.control));
        if (!box)
            continue;
        m_rules.insert(box, {&rule, box});
        // The box says what it takes, where it has nothing else to say.
        if (box->toolTip().isEmpty())
            box->setToolTip(EntryTakesText(rule, QChar(Common().DecimalSign)));
        if (rule.caption)
            m_captions.append({box, m_form.findChild<QLabel *>(QLatin1String(rule.caption))});
        box->installEventFilter(this);
        if (QLineEdit *edit = EditOf(box); edit && edit != box) {
            m_rules.insert(edit, {&rule, box});
            edit->installEventFilter(this);
        }
        const EntryBoxRule *r = &rule;
        if (auto *le = qobject_cast<QLineEdit *>(box)) {
            connect(le, &QLineEdit::textChanged, this, [this, r](const QString &text) {
                if (r->floorArea)
                    floorArea();
                trackChange(*r, text);
            });
        } else if (auto *cb = qobject_cast<QComboBox *>(box)) {
            if (rule.tracking == ChangeTracking::Click) {
                connect(cb, &QComboBox::currentIndexChanged, this,
                        [this, r, cb](int) { trackChange(*r, cb->currentText()); });
            } else if (cb->lineEdit() && rule.tracking != ChangeTracking::None) {
                // Only typed text counts; a choice in the list is a click.
                connect(cb->lineEdit(), &QLineEdit::textEdited, this,
                        [this, r](const QString &text) { trackChange(*r, text); });
            }
        }
    }
    // The product lists have the product name for caption; the humidity
    // caption beside the chamber temperature would read as a second box.
    for (QComboBox *list : {m_form.Cmb61, m_form.Cmb61S})
        m_captions.append({list, m_form.Lbl19});
    connect(qApp, &QApplication::focusChanged, this, [this] { updateFrames(); });
    updateFrames();
}

void EntryBoxes::updateFrames()
{
    // The control that has the focus in the form's window: a menu, a
    // drop-down or a dialog opened from it leaves that control's frame on.
    QWidget *focus = m_form.window()->focusWidget();
    if (focus && !m_form.isAncestorOf(focus))
        focus = nullptr;
    QList<QLabel *> framed;
    for (const auto &[box, label] : m_captions)
        if (box && label && focus &&
            (focus == box || focus->focusProxy() == box || focus == EditOf(box) ||
             box->isAncestorOf(focus)))
            framed.append(label);
    for (const auto &[box, label] : m_captions)
        if (label)
            FrameCaption(label, framed.contains(label));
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
        if (w != box)
            return false;
        if (PassingFocus(static_cast<QFocusEvent *>(event)->reason()) && m_inside == box)
            return false; // back from a menu or a dialog
        m_inside = box;
        focusIn(box, *rule);
        return false;
    case QEvent::FocusOut: {
        if (w != box)
            return false;
        // A menu or another window taking the focus does not leave the box.
        if (PassingFocus(static_cast<QFocusEvent *>(event)->reason()))
            return false;
        if (m_inside == box)
            m_inside = nullptr;
        if (m_refocusing)
            return false; // passed through, not left by the user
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
    const QChar decimal(Common().DecimalSign);
    // A key refused is told at the box, with what the box takes.
    if (!KeyPasses(rule.keys, typed, decimal, text)) {
        if (!typed.isPrint())
            return true; // a control key (Ctrl+C) is no character typed
        const bool full =
            rule.keys == KeyFilter::Title && typed.unicode() >= 32 && typed != decimal;
        TellRefusedKey(box, full ? QChar() : typed, EntryTakesText(rule, decimal));
        return true;
    }
    if (rule.maxLength > 0 && typed.unicode() >= 32 && edit &&
        text.length() - edit->selectedText().length() >= rule.maxLength) {
        TellRefusedKey(box, QChar(), EntryTakesText(rule, decimal)); // the box's own limit
        return true;
    }
    return false;
}

void EntryBoxes::focusIn(QWidget *box, const EntryBoxRule &rule)
{
    ProgramState &s = State();
    QLineEdit *edit = EditOf(box);
    const float value = edit ? static_cast<float>(CeeDbl(edit->text())) : 0.0f;
    switch (rule.onFocus) {
    case FocusAction::None:
        break;
    case FocusAction::EnableNavigation:
        if (const auto &refresh = AppHooks().RefreshDataNavigation)
            refresh();
        break;
    case FocusAction::NoteAmbient:
        s.AmbientOnFocus = value;
        break;
    case FocusAction::NoteLength:
        m_form.LengthOnFocus = value;
        break;
    case FocusAction::NoteWidth:
        m_form.WidthOnFocus = value;
        break;
    case FocusAction::NoteHeight:
        m_form.HeightOnFocus = value;
        break;
    case FocusAction::TrimText:
        if (edit && edit->text().trimmed() != edit->text())
            edit->setText(edit->text().trimmed());
        break;
    }
    if (edit) {
        QPointer<QWidget> guard(box);
        QTimer::singleShot(0, this, [guard] {
            if (guard && guard->hasFocus())
                SetSelected();
        });
    }
}

void EntryBoxes::enter(QWidget *box, const EntryBoxRule &rule)
{
    switch (rule.enter) {
    case EnterAction::Ignored:
        return;
    case EnterAction::MoveOn:
        moveOn(box);
        return;
    case EnterAction::Check:
        if (check(box, rule.checkId))
            moveOn(box);
        return;
    }
}

void EntryBoxes::moveOn(QWidget *box)
{
    QCoreApplication::processEvents();
    FocusNextEntry(m_form, box);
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
    switch (rule.onLeave) {
    case LeaveAction::None:
        withinLimits(box, rule);
        break;
    case LeaveAction::CheckAmbient:
        // A value no chamber can have goes no further than its message.
        if (!withinLimits(box, rule))
            break;
        check(box, rule.checkId);
        // Before the first chamber is stored the mean follows the ambient.
        if (ChamberFileIsEmpty())
            m_form.TxtMean->setText(m_form.Txt21->text());
        break;
    case LeaveAction::CheckHumidity: {
        check(box, rule.checkId);
        // The humidity belongs to the whole study, checked or not; a number
        // no record can hold is written nowhere.
        // (CeeDbl reads a number beyond a double's range as 0, TypedNumber
        // as an infinity.)
        const float rh = static_cast<float>(TypedNumber(m_form.Txt22->text()));
        if (!std::isfinite(rh))
            break;
        const Result<int> n = ChangeEveryChamber([rh](ChamberRecord &r) { r.OutAirRH = rh; });
        if (n)
            s.ChamberCount = *n;
        else
            TellNotWritten(QStringLiteral("The Relative Humidity has NOT BEEN WRITTEN into the "
                                          "Chambers"),
                           n.message(), n.status);
        break;
    }
    case LeaveAction::Dimension:
        if (withinLimits(box, rule))
            leaveDimension(box, rule);
        break;
    case LeaveAction::Check:
        // The field's own check first; the limits then refuse a number too
        // large to read, which the check takes for 0.
        if (check(box, rule.checkId))
            withinLimits(box, rule);
        break;
    case LeaveAction::FormatLoading: {
        if (!withinLimits(box, rule))
            break;
        // Showing the same number in its format is no edit: the change
        // tracking compares values.
        const QString old = m_form.Txt61->text();
        const QString shown = LoadingText(CeeDbl(old));
        if (shown != old)
            m_form.Txt61->setText(shown);
        break;
    }
    case LeaveAction::ChamberTemp:
        leaveChamberTemp(box);
        break;
    case LeaveAction::ChamberName:
        if (!TextFitsTheRecords(kChamberNameWords, m_form.Txt11->text()))
            refocus(box);
        break;
    case LeaveAction::ProjectTitle:
        s.ProjectTitle = m_form.Txt100->text().trimmed();
        // A title the records cannot hold is written nowhere until mended.
        if (!TextFitsTheRecords(kTitleWords, s.ProjectTitle)) {
            refocus(box);
            break;
        }
        if (!s.ProjectTitle.isEmpty()) {
            const QString thema =
                s.ProjectTitle.leftJustified(chamber_width::Thema, QLatin1Char(' '), true);
            const Result<int> n =
                ChangeEveryChamber([&thema](ChamberRecord &r) { r.Thema = thema; });
            if (n)
                s.ChamberCount = *n;
            else
                TellNotWritten(QStringLiteral("The Title has NOT BEEN WRITTEN into the Chambers"),
                               n.message(), n.status);
        }
        break;
    }
}

void EntryBoxes::leaveDimension(QWidget *box, const EntryBoxRule &rule)
{
    const float l = static_cast<float>(CeeDbl(m_form.Txt31->text()));
    const float w = static_cast<float>(CeeDbl(m_form.Txt32->text()));
    const float h = static_cast<float>(CeeDbl(m_form.Txt33->text()));
    QLineEdit *edit = EditOf(box);
    const float now = edit ? static_cast<float>(CeeDbl(edit->text())) : 0.0f;
    const float onFocus = rule.onFocus == FocusAction::NoteLength  ? m_form.LengthOnFocus
                          : rule.onFocus == FocusAction::NoteWidth ? m_form.WidthOnFocus
                                                                   : m_form.HeightOnFocus;
    if (now != onFocus && l != 0 && w != 0 && h != 0)
        m_form.TxtMean->setText(MeanTempText(m_form.Txt31->text(), m_form.Txt32->text(),
                                             m_form.Txt33->text(), m_form.Txt21->text()));
}

bool EntryBoxes::withinLimits(QWidget *box, const EntryBoxRule &rule)
{
    const BoxLimits *limits = LimitsOfBox(QLatin1String(rule.control));
    QLineEdit *edit = EditOf(box);
    if (!limits || !edit)
        return true;
    const QString message = OutOfLimitsText(*limits, edit->text());
    if (message.isEmpty())
        return true;
    MsgBox(message, vbOKOnly | vbExclamation, QString());
    refocus(box);
    return false;
}

void EntryBoxes::leaveChamberTemp(QWidget *box)
{
    // A number too large to read is outside the range too.
    const double t = TypedNumber(m_form.Txt71->text());
    if (t > kHighestChamberTemp || t < kLowestChamberTemp) {
        MsgBox(ChamberTempRangeText(), vbOKOnly | vbCritical, kAttentionTitle);
        m_form.Txt71->clear();
        refocus(box);
        return; // the box keeps the focus, and so its caption's frame
    }
    check(box, 71);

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
    switch (rule.tracking) {
    case ChangeTracking::None:
        return;
    case ChangeTracking::Any:
        s.DataChanged = kTrue;
        return;
    case ChangeTracking::Text:
        if (SnapshotDiffers(rule.changeSlot, text.trimmed(), false))
            s.DataChanged = kTrue;
        return;
    case ChangeTracking::Number:
    case ChangeTracking::Click:
        if (SnapshotDiffers(rule.changeSlot, text, true))
            s.DataChanged = kTrue;
        return;
    }
}

void EntryBoxes::floorArea()
{
    m_form.TxtArea->setText(
        FloorAreaText(CeeDbl(m_form.Txt31->text()), CeeDbl(m_form.Txt32->text())));
}

} // namespace

QList<QWidget *> EntryOrder(const FrmData &form)
{
    QList<QWidget *> order;
    for (const EntryBoxRule &rule : EntryBoxRules()) {
        order.append(form.findChild<QWidget *>(QLatin1String(rule.control)));
        const QLatin1String control(rule.control);
        if (control == QLatin1String("Txt33"))
            order.append(static_cast<QWidget *>(form.CmdMean));
        else if (control == QLatin1String("CboTin"))
            order << static_cast<QWidget *>(form.Cmb61) << static_cast<QWidget *>(form.Cmb61S);
    }
    order.removeAll(nullptr);
    return order;
}

void FocusNextEntry(FrmData &form, QWidget *from)
{
    // An editable list's own edit stands for the list.
    while (from && from->parentWidget() && qobject_cast<QComboBox *>(from->parentWidget()))
        from = from->parentWidget();
    const QList<QWidget *> order = EntryOrder(form);
    const qsizetype at = order.indexOf(from);
    if (at < 0) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &tab);
        return;
    }
    for (qsizetype k = 1; k < order.size(); ++k) {
        QWidget *w = order.at((at + k) % order.size());
        if (FrmData::IsShown(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void InstallEntryBoxes(FrmData &form)
{
    auto *boxes = new EntryBoxes(form);
    boxes->install();
}

} // namespace kv
