#pragma once

#include "main/calc/load_units.h"
#include "main/records/chamber_record.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

class FrmReslt;

// A number in a grouped format such as "###,###,##0.00" (minDecimals =
// maxDecimals = 2) or "#,##0.##" (0 and 2), with the program's decimal and
// thousands signs; halves round away from zero. A decimal sign with no digit
// after it is dropped.
QString FormatNumberGrouped(double value, int minDecimals, int maxDecimals);

// Keeps the decimal sign, "-" and the characters with codes 48 to 59 of a
// formatted number, so it can be read back.
void CleanNumberText(QString &text);

// The running-hours list of the results form: entry k is 24 - k hours.
inline constexpr int kHoursEntries = 24;
// Entry of "9" hours, forced for the two kinds without product.
inline constexpr int kNineHoursEntry = 15;

// True for the two chamber kinds that always run 9 hours.
bool IsNineHourKind(const QString &prodName);

// What the results form shows for percentage and hours, before any edit.
struct ShownSettings
{
    QString percentText;    // Txt101
    int16_t percentage = 0; // the record's Percentage after the default rule
    int hoursEntry = 0;     // Cmb102 entry after the special-kind rule
    int unforcedEntry = 0;  // the entry without that rule
};

// Percentage and hours for a chamber, from its own values or the defaults
// (item 18 the percentage, item 19 the hours entry). Entries outside the list
// are brought into it.
ShownSettings SettingsFor(const ChamberRecord &rec, const std::optional<QStringList> &defaults);

// Hours of a list entry.
inline int HoursOfEntry(int entry)
{
    return kHoursEntries - entry;
}

// The after-calculation pass: every chamber takes the percentage and hours
// shown and its own packaging load. A chamber of a 9-hour kind runs 9 hours;
// while the shown chamber is of such a kind, the other chambers keep their own
// hours instead of its forced 9.
void ApplyShownSettingsToAllChambers(const QString &percentText, int shownEntry,
                                     bool shownIsNineHourKind);

// Fills the results form for ChamberRec (with the after-calculation pass
// while LoadsCalculated is set).
void CalcChamberTotals(FrmReslt &form);
// Shows the loads again in the unit of the flags.
void ShowResultsInUnits(FrmReslt &form);
// The hourly power shown, in Watts, into the chamber's "RESULTS.@@@" record.
void StoreResultValue(FrmReslt &form);

// Percentage and hours of the form into ChamberRec with the hourly load of
// its own packaging, written back as record CurrentChamber. False when the
// hours cannot be read (nothing written then).
bool StoreShownSettings(FrmReslt &form, float packaging);

} // namespace kv
