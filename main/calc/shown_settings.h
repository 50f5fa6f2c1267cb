#pragma once

#include "main/records/chamber_record.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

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

// The after-calculation pass of the results form, one chamber at a time:
// every chamber takes the percentage and hours shown and its own packaging
// load. A chamber of a 9-hour kind runs 9 hours; while the shown chamber is of
// such a kind, the other chambers keep their own hours instead of its forced
// 9. Made with the locale's signs (the percentage is the text of the form).
class AfterCalculationPass
{
public:
    AfterCalculationPass(const QString &percentText, int shownEntry, bool shownIsNineHourKind,
                         const std::optional<QStringList> &defaults);
    // As the results form opens on `shown` (chamber 1) after a calculation.
    static AfterCalculationPass AsFormOpens(const ChamberRecord &shown,
                                            const std::optional<QStringList> &defaults);

    float factor() const { return m_factor; }
    int16_t percentage() const { return m_percentage; }
    // Running hours of a chamber by its 9-hour kind and its own hours.
    int hoursFor(bool nineHourKind, int16_t compressorTime) const;
    // Percentage, CompressorTime and HourlyLoad of `rec`.
    void apply(ChamberRecord &rec, bool nineHourKind, float packagingLoad) const;

private:
    float m_factor = 1;
    int16_t m_percentage = 0;
    int m_shownEntry = 0;
    bool m_shownIsNineHourKind = false;
    int m_defaultEntry = 0; // entry of item 19, for a chamber without hours
};

} // namespace kv
