/*
 * Checks what has been typed into the data form before it is used: wrong values, missing required
 * fields, numbers outside the limits of their box and texts the records cannot hold. The first two
 * kinds are decided on an EntryTexts copy that ReadEntryTexts takes from the boxes, so those tests
 * need no widgets. The procedures further down tie them to the program through State().FieldId,
 * which names the field, and AbortFlag, which they set to -1 on a failure and never clear. A
 * caller therefore resets AbortFlag first, runs the check, and then shows the message that goes
 * with FieldId.
 */
#include "main/dataform/entry_validation.h"

#include "common/code_page.h"
#include "common/common_state.h"
#include "common/number_text.h"
#include "main/dataform/frm_data.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>

namespace kv {

namespace {

const QChar kCR(13);

// Exactly 24 passes and 24.5 does not; an empty box reads as 0 and passes too.
bool IsMoreThanADay(const QString &hours)
{
    return CeeDbl(hours) > 24.0;
}

// The first entry whose trimmed text equals the trimmed text; -1 when none.
int FindTrimmedEntry(const QComboBox &list, const QString &text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < list.count(); ++i)
        if (list.itemText(i).trimmed() == wanted)
            return i;
    return -1;
}

// Goes by the selected index and not by currentText(), because an editable list returns there
// whatever has been typed, even when no entry is selected. Without a selection the result is an
// empty text.
QString SelectedEntryText(const QComboBox &list)
{
    const int i = list.currentIndex();
    return i < 0 ? QString() : list.itemText(i);
}

} // namespace

// Tests the one field given and reads its partner where two depend on each other: 21 and 71 make
// the same comparison from either side, so a conflict shows from whichever of them is being
// checked. With an ambient of 35 and a chamber of 40 both ids are wrong.
bool IsEntryWrong(int fieldId, const EntryTexts &t)
{
    switch (fieldId) {
    case 21:
        return CeeDbl(t.ChamberTemp) > CeeDbl(t.Ambient);
    case 22: {
        const double rh = CeeDbl(t.Humidity);
        return rh == 0.0 || rh > 100.0;
    }
    case 54:
        return IsMoreThanADay(t.PeopleHours);
    case 55:
        return IsMoreThanADay(t.LightHours);
    case 56:
        return IsMoreThanADay(t.ApplHours);
    case 71:
        return CeeDbl(t.Ambient) < CeeDbl(t.ChamberTemp);
    case 81:
        return IsMoreThanADay(t.CoolDownTime);
    default:
        return false;
    }
}

// Has a text for the same ids that IsEntryWrong can reject; an id added there needs one here, or
// MessagesWrongValue stays silent for it.
QString WrongValueText(int fieldId)
{
    switch (fieldId) {
    case 21:
        return QStringLiteral("!! This temperature must be GREATER that that of the Chamber !!");
    case 22:
        return QStringLiteral("!! Relative Humidity CANNOT BE BIGGER THAN 100 or EQUAL TO ZERO !!");
    case 54:
        return QStringLiteral("!! Peoples Presence in Chamber, MUST NOT EXCEED 24 Hours !!");
    case 55:
        return QStringLiteral("!! Chamber Lights Operating Time, MUST NOT EXCEED 24 Hours !!");
    case 56:
        return QStringLiteral("!! Appliances Operating Time, MUST NOT EXCEED 24 Hours !!");
    case 71:
        return QStringLiteral("!! Chamber's Target Temperature must be LESS than Outdoor (or "
                              "Ambient) Temperature !!");
    case 81:
        return QStringLiteral("!! Product Cooling Down Time (in this phase of Data), MUST NOT "
                              "EXCEED 24 Hours !!");
    default:
        return QString();
    }
}

// The match is case-sensitive and may lie anywhere in the name, so the wording of the product
// lists decides which fields are required.
bool IsPreChamberProduct(const QString &product)
{
    return product.contains(QLatin1String("PRE-CHAMBER"));
}

bool IsSpecialKindProduct(const QString &product)
{
    return IsPreChamberProduct(product) || product.contains(QLatin1String("LOW TEMPERATURE AC"));
}

// With both the name and the width missing, id becomes 32 and then 11, and 11 is returned. A new
// test belongs after the tests of the fields that follow it on the form, otherwise one of those
// would overwrite its id.
int MissingFieldId(const EntryTexts &t)
{
    // Every test runs and the last failing one decides, so the report is the
    // first missing field in the order of the form; the title comes last.
    int id = 0;
    const QString title = t.Title.trimmed();
    if (title == kDefaultProjectTitle || title.isEmpty())
        id = 1;
    // A pre-chamber product is excused from fields 81, 62 and 61, a low-temperature AC product
    // from 62 and 61 while its cool-down time stays required.
    const bool special = IsSpecialKindProduct(t.Product);
    if (CeeDbl(t.CoolDownTime) == 0.0 && !IsPreChamberProduct(t.Product))
        id = 81;
    // Fields 71 and 62 are tested as texts because 0 °C is a real value for them. The number tests
    // on the dimensions, the humidity and the ambient temperature treat a typed 0 like an empty
    // box.
    if (t.ChamberTemp.trimmed().isEmpty())
        id = 71;
    if (t.ProductTemp.trimmed().isEmpty() && !special)
        id = 62;
    if (CeeDbl(t.Loading) == 0.0 && !special)
        id = 61;
    if (CeeDbl(t.Height) == 0.0)
        id = 33;
    if (CeeDbl(t.Width) == 0.0)
        id = 32;
    if (CeeDbl(t.Length) == 0.0)
        id = 31;
    if (CeeDbl(t.Humidity) == 0.0)
        id = 22;
    if (CeeDbl(t.Ambient) == 0.0)
        id = 21;
    if (t.Name.trimmed().isEmpty())
        id = 11;
    return id;
}

// Covers the ids that MissingFieldId can return; 0, for nothing missing, gives an empty text.
QString MissingDataText(int fieldId)
{
    switch (fieldId) {
    case 1:
        return QStringLiteral("!! Pls. Enter a SUBJECT - TITLE OF CURRENT PROJECT !!");
    case 11:
        return QStringLiteral("!! Pls. Enter a name for the Current Chamber !!");
    case 21:
        return QStringLiteral("!! Pls. Enter the Ambient (DB) Temperature !!");
    case 22:
        return QStringLiteral("!! Pls. Enter the Ambient Relative Humidity !!");
    case 31:
        return QStringLiteral("!! Pls. Enter the < Length > of the Chamber !!");
    case 32:
        return QStringLiteral("!! Pls. Enter the < Width > of the Chamber !!");
    case 33:
        return QStringLiteral("!! Pls. Enter the < Height > of the Chamber !!");
    case 61:
        return QStringLiteral("!! Pls. Enter the < Mean Daily Product Loading >, in [Kg] !!");
    case 62:
        return QStringLiteral("!! Pls. Enter the < Entering Temperature of Product >, in [°C] !!");
    case 71:
        return QStringLiteral(
            "!! Pls. Enter the < Target-Temperature of the Chamber >, in [°C] !!");
    case 81:
        return QStringLiteral(
            "!! Pls. Enter the < Desired Time to Cool Down the Product >, in [h] !!");
    default:
        return QString();
    }
}

QString SaveCurrentRecordQuestion(int chamberCount)
{
    return QStringLiteral("... Upto NOW The number of Chambers, is : ") + TrimStr(chamberCount) +
           QStringLiteral(" ...") + kCR + QString(8, QLatin1Char(' ')) + kCR +
           QStringLiteral("... Do yoy want the Data of Current Record to be Saved ?? ...") + kCR +
           QStringLiteral("... If < Yes >, then Current Record, will be the Last one, and NOT "
                          "its PREVIOUS Record ...") +
           kCR;
}

QString OneChamberNote()
{
    return QStringLiteral("... This selection has NO MEANING for the one and only Chamber ...") +
           kCR;
}

// Later typing does not reach the copy. The product comes from the list that is not hidden, Cmb61
// first; with both hidden it stays empty, which neither product test recognises, so the product
// fields are then required.
EntryTexts ReadEntryTexts(const FrmData &f)
{
    EntryTexts t;
    t.Title = f.Txt100->text();
    t.Name = f.Txt11->text();
    t.Ambient = f.Txt21->text();
    t.Humidity = f.Txt22->text();
    t.Length = f.Txt31->text();
    t.Width = f.Txt32->text();
    t.Height = f.Txt33->text();
    t.PeopleHours = f.Txt54->text();
    t.LightHours = f.Txt55->text();
    t.ApplHours = f.Txt56->text();
    t.Loading = f.Txt61->text();
    t.ProductTemp = f.Txt62->text();
    t.ChamberTemp = f.Txt71->text();
    t.CoolDownTime = f.Txt81->text();
    if (FrmData::IsShown(f.Cmb61))
        t.Product = SelectedEntryText(*f.Cmb61);
    else if (FrmData::IsShown(f.Cmb61S))
        t.Product = SelectedEntryText(*f.Cmb61S);
    return t;
}

// Built at the first call and kept for the life of the program, so the pointers LimitsOfBox
// returns stay valid. The order is the order of reporting in CheckEntryLimits. The control names
// must equal the object names given in FrmData::buildControls, otherwise the entry is passed over
// silently.
const QList<BoxLimits> &EntryBoxLimits()
{
    namespace l = limits;
    static const QList<BoxLimits> boxes = {
        {"Txt21", "Maximum Ambient Temperature, [°C]", l::AmbientTemp},
        {"Txt22", "Relative Humidity, %", l::RelativeHumidity},
        {"Txt31", "Mean Width, in [m]", l::ChamberLength},
        {"Txt32", "Mean Depth, in [m]", l::ChamberLength},
        {"Txt33", "Mean Height, in [m]", l::ChamberHeight},
        {"Cmb43", "Wall Thickness, [cm]", l::WallThickness},
        {"Cmb44", "Insulation Thickness, [mm]", l::InsulationThickness},
        {"Txt51", "Number of People in Cold Room", l::People},
        {"Txt54", "Daily Presence of People, [Hours]", l::DailyHours},
        {"Txt52", "Power of Lights , in [Watts]", l::Power},
        {"Txt55", "Lights Operation Time (Daily), [Hours]", l::DailyHours},
        {"Txt53", "Appliances Power, in [Watts]", l::Power},
        {"Txt56", "Appliances Operation Time (Daily), [Hours]", l::DailyHours},
        {"Txt61", "Mean Daily Product Loading, in [Kg]", l::DailyLoading},
        {"Txt62", "Product Entering Temperature, in [°C]", l::ProductTemp},
        {"Txt71", "Cold Store Temperature, in [°C]", l::ChamberTemp},
        {"Txt81", "Time to Cool Down the Product, in [h]", l::CoolingTime},
    };
    return boxes;
}

const BoxLimits *LimitsOfBox(const QString &control)
{
    for (const BoxLimits &b : EntryBoxLimits())
        if (control == QLatin1String(b.control))
            return &b;
    return nullptr;
}

// The words hold signs such as the degree sign as UTF-8 bytes, hence fromUtf8 and not a Latin-1
// conversion.
QString OutOfLimitsText(const BoxLimits &box, const QString &text)
{
    return OutsideLimitsText(QString::fromUtf8(box.words), TypedNumber(text), box.limits);
}

// Stops at the first box that fails and hands it back, so that a caller can lead the user to it;
// the boxes after it stay untested until the next call.
QWidget *CheckEntryLimits(FrmData &form)
{
    // The boxes by their names, found in one walk through the form (a
    // search by name walks the whole form for each).
    QHash<QString, QWidget *> named;
    const QList<QWidget *> widgets = form.findChildren<QWidget *>();
    // Widgets without limits drop out here, among them the inner ones Qt creates inside lists. Of
    // two widgets with one name the first found counts.
    for (QWidget *w : widgets)
        if (!w->objectName().isEmpty() && LimitsOfBox(w->objectName()) &&
            !named.contains(w->objectName()))
            named.insert(w->objectName(), w);
    for (const BoxLimits &b : EntryBoxLimits()) {
        // A name not found gives a null pointer, on which both casts fail, so the entry is
        // skipped. For a list currentText() is read, since a thickness may be typed as well as
        // chosen.
        QWidget *box = named.value(QLatin1String(b.control));
        QString text;
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            text = edit->text();
        else if (auto *list = qobject_cast<QComboBox *>(box))
            text = list->currentText();
        else
            continue;
        const QString message = OutOfLimitsText(b, text);
        if (message.isEmpty())
            continue;
        MsgBox(message, vbOKOnly | vbExclamation, QString());
        return box;
    }
    return nullptr;
}

bool TextFitsTheRecords(const QString &what, const QString &text)
{
    const QString lacking = CharactersOutsideCodePage(text);
    if (lacking.isEmpty())
        return true;
    MsgBox(LettersNotStoredText(what, lacking), vbOKOnly | vbExclamation,
           QStringLiteral("!!  ATTENTION  !!"));
    return false;
}

// FieldId is an input here and must already name the field, whereas CheckMissingData writes it.
void ValidateEntry(const FrmData &form)
{
    if (IsEntryWrong(State().FieldId, ReadEntryTexts(form)))
        Common().AbortFlag = -1;
}

// An id without a text shows no box at all, so this can be called after any field.
void MessagesWrongValue()
{
    const QString text = WrongValueText(State().FieldId);
    if (!text.isEmpty())
        MsgBox(text, vbOKOnly | vbExclamation, QString());
}

void CheckMissingData(FrmData &form)
{
    // Both product lists show the same product before the tests read it. No
    // match leaves the other list without a selection.
    State().SuppressProductClick = kTrue;
    // setCurrentIndex emits currentIndexChanged, which FrmData connects to its product handlers;
    // the flag is up while these calls run and ends false whatever it was before.
    if (FrmData::IsShown(form.Cmb61))
        form.Cmb61S->setCurrentIndex(
            FindTrimmedEntry(*form.Cmb61S, SelectedEntryText(*form.Cmb61)));
    else if (FrmData::IsShown(form.Cmb61S))
        form.Cmb61->setCurrentIndex(FindTrimmedEntry(*form.Cmb61, SelectedEntryText(*form.Cmb61S)));
    State().SuppressProductClick = kFalse;

    const int id = MissingFieldId(ReadEntryTexts(form));
    // FieldId keeps its old value when nothing is missing, so the outcome has to be read from
    // AbortFlag.
    if (id != 0) {
        State().FieldId = id;
        Common().AbortFlag = -1;
    }
}

// Opens its box whatever FieldId holds, with an empty text for an id MissingDataText does not
// know, so it belongs after a CheckMissingData that found something.
void MessagesMissingData()
{
    Beeps(2);
    DoubleBeep();
    MsgBox(MissingDataText(State().FieldId), vbOKOnly | vbExclamation, kMissingDataTitle);
}

void AskSaveCurrentRecord(int16_t kind)
{
    DoubleBeep();
    Beeps(2);
    if (kind == 1) {
        // The third button, Cancel, is the default, so Enter pressed at once gives CANCEL, as does
        // any answer other than yes or no. Kind 2 leaves DialogAnswer as it was.
        const int answer = MsgBox(SaveCurrentRecordQuestion(State().ChamberCount),
                                  vbYesNoCancel | vbQuestion | vbDefaultButton3, kSaveRecordTitle);
        State().DialogAnswer = answer == vbYes  ? QStringLiteral("YES")
                               : answer == vbNo ? QStringLiteral("NO")
                                                : QStringLiteral("CANCEL");
    } else if (kind == 2) {
        MsgBox(OneChamberNote(), vbOKOnly | vbInformation, kSimilaritiesTitle);
    }
}

} // namespace kv
