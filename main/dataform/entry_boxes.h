#pragma once

#include "main/records/chamber_record.h"

#include <QChar>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace kv {

class FrmData;

// Which typed characters an entry control takes.
enum class KeyFilter {
    Any,                // no filter
    Digits,             // "0".."9"
    DigitsDecimal,      // digits and the decimal sign
    DigitsMinusDecimal, // digits, "-" and the decimal sign
    Title,              // printable characters but the decimal sign
    ListOnly,           // a list that takes no typed text
};

// What Enter does in the control.
enum class EnterAction {
    MoveOn,  // to the next control, as Tab does
    Check,   // the field's check first; moves on only when it passes
    Ignored, // discarded, the focus stays
};

// What getting the focus does besides framing the caption and selecting the
// text.
enum class FocusAction {
    None,
    EnableNavigation, // the data toolbar's four navigation buttons
    NoteAmbient,      // AmbientOnFocus
    NoteLength,       // LengthOnFocus
    NoteWidth,        // WidthOnFocus
    NoteHeight,       // HeightOnFocus
    TrimText,         // blanks on both sides go first
};

// The work done when the user leaves the control.
enum class LeaveAction {
    None,
    CheckAmbient,  // the field's check; before the first chamber the mean follows
    CheckHumidity, // the field's check; then every chamber takes the humidity
    Dimension,     // a changed dimension recomputes the surrounding mean
    Check,         // the field's check, message and focus back on failure
    FormatLoading, // grouped whole kilograms
    ChamberTemp,   // range, check, and the entering-air rule
    ProjectTitle,  // every chamber takes the title
    ChamberName,   // letters the records cannot hold are refused
};

// How an edit is compared with the snapshot of the shown chamber.
enum class ChangeTracking {
    None,
    Text,   // trimmed text against the snapshot's text
    Number, // value against the snapshot's value (thousands signs ignored)
    Click,  // a choice in the list, compared as a number
    Any,    // every change marks the study
};

// One entry control of the data form, in the order Tab visits them.
struct EntryBoxRule
{
    const char *control; // objectName of the box or list
    const char *caption; // its caption label, nullptr when it has none
    KeyFilter keys;
    int maxLength; // 0: no limit of its own
    EnterAction enter;
    int checkId;    // field id of the check (Enter and leaving)
    int changeSlot; // entry of OriginalFieldValues compared; 0 none
    ChangeTracking tracking;
    FocusAction onFocus;
    LeaveAction onLeave;
    bool floorArea; // a change recomputes the floor area
};

const QList<EntryBoxRule> &EntryBoxRules();
const EntryBoxRule *FindEntryBoxRule(const QString &control);

// What the box of `rule` takes, as its tooltip and the note of a key it
// refuses say; empty for a box that takes anything.
QString EntryTakesText(const EntryBoxRule &rule, QChar decimalSign);

// Whether a typed character reaches the box. Backspace and Enter are
// characters 8 and 13; `text` is the box's text before the key.
bool KeyPasses(KeyFilter filter, QChar typed, QChar decimalSign, const QString &text);

// The floor area shown for a length and width: rounded to three decimals,
// halves upward.
QString FloorAreaText(double length, double width);
// The daily product loading as shown after leaving its box: a whole number
// with thousands signs and at least two digits; "" for 0.
QString LoadingText(double kg);

QString ChamberTempRangeText();
inline const QString kAttentionTitle = QStringLiteral("...!! ATTENTION !!...");

// The entering-air list position for a chamber temperature above the
// entering air: the chamber temperature itself when whole, else the next
// whole degree above it (list position 0 is 5 °C).
int EnteringAirPositionFor(double chamberTemp);
QString EnteringAirText(bool wholeDegree);

// The controls Enter takes in turn: the boxes of EntryBoxRules, with the
// surroundings' button after the height and the product lists after the
// entering air. Tab takes them in the same order, with the buttons between
// them where the screen has them (DataFormTabOrder).
QList<QWidget *> EntryOrder(const FrmData &form);
// Enter's move on: the focus goes from `from` to the next control of
// EntryOrder that can take it (shown and enabled); the buttons between are
// passed.
void FocusNextEntry(FrmData &form, QWidget *from);

// Installs the key filters, lengths, caption frames, Enter handling, change
// tracking and the work done on leaving, on the form's entry controls.
void InstallEntryBoxes(FrmData &form);

} // namespace kv
