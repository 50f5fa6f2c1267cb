#pragma once

#include <QString>

#include <cstdint>

namespace kv {

// The five units a load is shown in. Loads are kept in kcal (per 24 h) and
// kcal/h and converted only for display, reports and the results file.
enum class LoadUnit { KcalH, Watts, Kw, RT, BtuH };

// Exact factors of the totals on the results form.
inline constexpr double kKcalHPerWatt = 0.859855496600078;
inline constexpr double kKcalHPerKw = 859.855496600078;
inline constexpr double kBtuPerKcal = 3.970929956;
inline constexpr double kBtuHPerTon = 12000.0;

// The five unit flags as the program keeps them (-1 true, 0 false).
struct UnitFlags
{
    int16_t KcalH = 0;
    int16_t Watts = 0;
    int16_t Kw = 0;
    int16_t RT = 0;
    int16_t BtuH = 0;
};

// The flags of the main program's state.
UnitFlags CurrentUnitFlags();
// Sets exactly one flag of the main program's state.
void SetUnitFlags(LoadUnit unit);

// The unit of the first set flag in the order kcal/h, Watts, kW, RT, Btu/h;
// kcal/h when no flag is set (the value then stays unchanged).
LoadUnit DisplayUnit(const UnitFlags &flags);
// True when at least one flag is set.
bool AnyUnitFlag(const UnitFlags &flags);

// The unit word of "EXTRAS.DEF" ("Watts", "Kw", "Kcal/h", "Btu/h", "RT") and
// back; an unknown word gives false.
QString UnitWord(LoadUnit unit);
bool UnitFromWord(const QString &word, LoadUnit *unit);

// kcal (per 24 h) or kcal/h into the unit, by each of the three factor sets.
double ToUnitExact(double kcal, LoadUnit unit);
double ToUnitRounded(double kcal, LoadUnit unit);
// The more-than-24-hours form shows no RT: it is returned unchanged.
double ToUnitMoreThan24(double kcal, LoadUnit unit);

// A power shown in `unit` back to Watts by the inverse of the rounded set.
double WattsFromRounded(double value, LoadUnit unit);
// The same, deciding the unit by the flags in the order kcal/h, kW, RT, Btu/h;
// Watts or no flag leave the value unchanged.
double WattsFromShownValue(double value, const UnitFlags &flags);

// Captions of the totals ("[Kcal/24h]", "[Kw]", ...).
QString TotalsCaption24h(LoadUnit unit);
QString TotalsCaptionHourly(LoadUnit unit);
// Captions of a change of unit on the results form ("[RT.24h]", "[KW]", ...).
QString UnitChangeCaption24h(LoadUnit unit);
QString UnitChangeCaptionHourly(LoadUnit unit);

} // namespace kv
