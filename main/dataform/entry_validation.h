#pragma once

#include "common/code_page.h"
#include "common/entry_limits.h"

#include <QList>
#include <QString>

#include <cstdint>

class QWidget;

namespace kv {

class FrmData;

// The texts of the data form that the checks read. Numbers are read from
// them with CeeDbl, so an empty box counts as 0.
struct EntryTexts
{
    QString Title;        // Txt100
    QString Name;         // Txt11
    QString Ambient;      // Txt21
    QString Humidity;     // Txt22
    QString Length;       // Txt31
    QString Width;        // Txt32
    QString Height;       // Txt33
    QString PeopleHours;  // Txt54
    QString LightHours;   // Txt55
    QString ApplHours;    // Txt56
    QString Loading;      // Txt61
    QString ProductTemp;  // Txt62
    QString ChamberTemp;  // Txt71
    QString CoolDownTime; // Txt81
    QString Product;      // the product shown in the visible product list
};

// The title a new study starts with; it counts as no title at all.
inline const QString kDefaultProjectTitle = QStringLiteral("SUBJECT - TITLE OF CURRENT PROJECT");

// True when the value of the field is outside its limits (ids 21, 22, 54,
// 55, 56, 71, 81; every other id is never wrong).
bool IsEntryWrong(int fieldId, const EntryTexts &texts);
// The message of a wrong value; "" for an id without one.
QString WrongValueText(int fieldId);

// The id of the required field that is missing, the first in the order of
// the form (the title only when everything else is there); 0 when none is.
int MissingFieldId(const EntryTexts &texts);
// The request for a missing field; "" for an id without one.
QString MissingDataText(int fieldId);
// A product that brings no product load at all (pre-chamber) or no product
// temperatures (low-temperature air conditioning).
bool IsPreChamberProduct(const QString &product);
bool IsSpecialKindProduct(const QString &product);

// Message box texts, titles and styles.
QString SaveCurrentRecordQuestion(int chamberCount);
inline const QString kMissingDataTitle = QStringLiteral("!!  ATTENTION : Missing Data  !!");
inline const QString kSaveRecordTitle = QStringLiteral("  ! !   ATTENTION   ! ! ");
inline const QString kSimilaritiesTitle = QStringLiteral("... SIMILARITIES of CHAMBERS ...");
QString OneChamberNote();

// The procedures of the form, over the program-wide FieldId, AbortFlag and
// DialogAnswer:
// AbortFlag := -1 when the field FieldId is wrong, untouched otherwise.
void ValidateEntry(const FrmData &form);
// The message of FieldId (exclamation, no title, no sound).
void MessagesWrongValue();
// FieldId and AbortFlag := -1 when a required field is missing; also brings
// the hidden product list to the product shown.
void CheckMissingData(FrmData &form);
// Four beeps and the request for the field of FieldId.
void MessagesMissingData();
// Kind 1: whether the new chamber is to be stored before the last one is
// shown, the answer in DialogAnswer; kind 2: the one-chamber note; any
// other kind only beeps.
void AskSaveCurrentRecord(int16_t kind);

// The texts of the form's boxes.
EntryTexts ReadEntryTexts(const FrmData &form);

// A box of the form that takes a number, with the limits outside which no
// chamber can be, in the order of the form.
struct BoxLimits
{
    const char *control; // objectName of the box or list
    const char *words;   // its caption, as the message names it
    ValueLimits limits;
};
const QList<BoxLimits> &EntryBoxLimits();
// The limits of a box; nullptr for a box without them.
const BoxLimits *LimitsOfBox(const QString &control);
// The message of a text outside the limits of its box; "" within them (a
// number too large for any record, which reads as 0, lies outside).
QString OutOfLimitsText(const BoxLimits &box, const QString &text);
// The first box of the form outside its limits, after its message; nullptr
// when every box is within its limits. For the commands that store the
// chamber: no value outside the limits reaches the records.
QWidget *CheckEntryLimits(FrmData &form);

// The boxes' words for the texts the records keep.
inline const QString kChamberNameWords = QStringLiteral("Chamber's Name");
inline const QString kTitleWords = QStringLiteral("SUBJECT - TITLE OF CURRENT PROJECT");
// The message of a text the records cannot hold as typed is
// LettersNotStoredText (common/code_page.h).
// True when the records can hold `text`; otherwise the message is shown and
// false returned.
bool TextFitsTheRecords(const QString &what, const QString &text);

} // namespace kv
