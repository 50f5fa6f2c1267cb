/*
 * Decides which percentage and running hours the results form shows for a chamber and carries them
 * over to the other chambers. SettingsFor picks the record's own values or the defaults, and
 * AsFormOpens hands them to AfterCalculationPass. The pass fixes its factor and entries when
 * constructed, so apply can then run on each record independently. Hours travel as list entries
 * and become hours again only in hoursFor.
 */
#include "main/calc/shown_settings.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/record_bytes.h"
#include "main/calc/chamber_totals.h"

#include <cmath>

namespace kv {

namespace {

// Items are counted from 1. A missing list or item gives an empty text rather than a failure.
QString DefaultsItem(const std::optional<QStringList> &defaults, int item)
{
    if (!defaults || item < 1 || item > defaults->size())
        return QString();
    return defaults->at(item - 1);
}

// Entries end up in 0 to 23, so the hours made from them run from 24 down to 1 and never reach 0.
int ClampEntry(double entry)
{
    const int e = ToInteger(entry);
    return e < 0 ? 0 : (e > kHoursEntries - 1 ? kHoursEntries - 1 : e);
}

float FactorOf(const QString &percentText)
{
    return static_cast<float>(1.0 + CeeDbl(percentText) / 100.0);
}

} // namespace

QString FormatNumberGrouped(double value, int minDecimals, int maxDecimals)
{
    if (!std::isfinite(value))
        return QString();
    const double scale = std::pow(10.0, maxDecimals);
    // The absolute value is rounded, so the grouping below sees digits only and the sign is added
    // last.
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    QString text = QString::number(rounded, 'f', maxDecimals);
    QString intPart = text;
    QString fracPart;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = text.left(dot);
        fracPart = text.mid(dot + 1);
    }
    while (fracPart.size() > minDecimals && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    const QChar group(static_cast<char16_t>(Common().ThousandsSign));
    const QChar decimal(static_cast<char16_t>(Common().DecimalSign));
    QString grouped;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
        // A sign goes in where the digits left are a multiple of three: in "1234" that is before
        // the 2.
        if (i > 0 && (n - i) % 3 == 0)
            grouped += group;
        grouped += intPart.at(i);
    }
    QString out = grouped;
    if (!fracPart.isEmpty())
        out += decimal + fracPart;
    // The rounded value is tested as well, so -0.001 with two decimals shows no minus.
    if (value < 0 && rounded != 0.0)
        out.prepend(QLatin1Char('-'));
    return out;
}

void CleanNumberText(QString &text)
{
    const QChar decimal(static_cast<char16_t>(Common().DecimalSign));
    QString kept;
    for (const QChar c : std::as_const(text)) {
        const ushort code = c.unicode();
        if (c == decimal || code == 45 || (code >= 48 && code <= 59))
            kept += c;
    }
    text = kept;
}

// The whole trimmed name must match, while IsSpecialKind accepts the same words anywhere in a
// name.
bool IsNineHourKind(const QString &prodName)
{
    const QString name = prodName.trimmed();
    return name == QLatin1String("LOW TEMPERATURE AC") || name == QLatin1String("PRE-CHAMBER");
}

ShownSettings SettingsFor(const ChamberRecord &rec, const std::optional<QStringList> &defaults)
{
    ShownSettings s;
    // A stored 0 means not set, for the percentage and for the hours below.
    if (rec.Percentage == 0) {
        s.percentText = ShownNumberText(DefaultsItem(defaults, 18));
        s.percentage = ToInteger(CeeDbl(s.percentText));
    } else {
        s.percentText = TrimStr(rec.Percentage);
        s.percentage = rec.Percentage;
    }
    if (rec.CompressorTime == 0)
        s.unforcedEntry = ClampEntry(CeeDbl(DefaultsItem(defaults, 19)));
    else
        s.unforcedEntry = ClampEntry(kHoursEntries - rec.CompressorTime);
    s.hoursEntry = IsNineHourKind(rec.ProdName) ? kNineHoursEntry : s.unforcedEntry;
    return s;
}

// The percentage text is used twice: "12.5" gives the factor 1.125 with its decimals, while the
// percentage stored in records is a whole number.
AfterCalculationPass::AfterCalculationPass(const QString &percentText, int shownEntry,
                                           bool shownIsNineHourKind,
                                           const std::optional<QStringList> &defaults)
    : m_factor(FactorOf(percentText)), m_percentage(ToInteger(CeeDbl(percentText))),
      m_shownEntry(shownEntry), m_shownIsNineHourKind(shownIsNineHourKind),
      m_defaultEntry(ClampEntry(CeeDbl(DefaultsItem(defaults, 19))))
{
}

AfterCalculationPass AfterCalculationPass::AsFormOpens(const ChamberRecord &shown,
                                                       const std::optional<QStringList> &defaults)
{
    const ShownSettings s = SettingsFor(shown, defaults);
    return AfterCalculationPass(s.percentText, s.hoursEntry, IsNineHourKind(shown.ProdName),
                                defaults);
}

// Suppose the shown chamber is forced to 9 hours. An ordinary chamber with 18 hours then gets
// entry 6 and keeps 18, and one with 0 takes the default entry. Otherwise ordinary chambers take
// the shown entry.
int AfterCalculationPass::hoursFor(bool nineHourKind, int16_t compressorTime) const
{
    int entry = m_shownEntry;
    if (nineHourKind)
        entry = kNineHoursEntry;
    else if (m_shownIsNineHourKind)
        // The shown chamber's forced hours are its own; this one keeps its hours.
        entry = compressorTime == 0 ? m_defaultEntry : ClampEntry(kHoursEntries - compressorTime);
    return HoursOfEntry(entry);
}

void AfterCalculationPass::apply(ChamberRecord &rec, bool nineHourKind, float packagingLoad) const
{
    // Worked out before CompressorTime is overwritten, since the result may depend on its old
    // value.
    const int hours = hoursFor(nineHourKind, rec.CompressorTime);
    rec.Percentage = m_percentage;
    rec.CompressorTime = static_cast<int16_t>(hours);
    rec.HourlyLoad = HourlyLoad(rec, m_factor, packagingLoad, hours);
}

} // namespace kv
