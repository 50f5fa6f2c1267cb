/*
 * Ties the unit flags of the program's state to the conversions and words of a shown load.
 * SetUnitFlags writes the flags, CurrentUnitFlags copies them out, and DisplayUnit turns the copy
 * into the one unit that the converters and captions take. Three sets of factors stand side by
 * side, and their results differ slightly, so a value must be turned back with the set that made
 * it.
 */
#include "main/calc/load_units.h"

#include "main/state/program_state.h"

namespace kv {

UnitFlags CurrentUnitFlags()
{
    const ProgramState &s = State();
    return UnitFlags{s.UnitKcalH, s.UnitWatts, s.UnitKw, s.UnitRT, s.UnitBtuH};
}

void SetUnitFlags(LoadUnit unit)
{
    ProgramState &s = State();
    // All five flags are written, so that of the earlier unit is cleared; left set, it could come
    // first in DisplayUnit and win.
    s.UnitKcalH = unit == LoadUnit::KcalH ? kTrue : kFalse;
    s.UnitWatts = unit == LoadUnit::Watts ? kTrue : kFalse;
    s.UnitKw = unit == LoadUnit::Kw ? kTrue : kFalse;
    s.UnitRT = unit == LoadUnit::RT ? kTrue : kFalse;
    s.UnitBtuH = unit == LoadUnit::BtuH ? kTrue : kFalse;
}

LoadUnit DisplayUnit(const UnitFlags &flags)
{
    if (flags.KcalH)
        return LoadUnit::KcalH;
    if (flags.Watts)
        return LoadUnit::Watts;
    if (flags.Kw)
        return LoadUnit::Kw;
    if (flags.RT)
        return LoadUnit::RT;
    if (flags.BtuH)
        return LoadUnit::BtuH;
    return LoadUnit::KcalH;
}

bool AnyUnitFlag(const UnitFlags &flags)
{
    return flags.KcalH || flags.Watts || flags.Kw || flags.RT || flags.BtuH;
}

// UnitFromWord compares with these words, so a changed word here is no longer recognised where it
// was stored in the old form.
QString UnitWord(LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::KcalH:
        return QStringLiteral("Kcal/h");
    case LoadUnit::Watts:
        return QStringLiteral("Watts");
    case LoadUnit::Kw:
        return QStringLiteral("Kw");
    case LoadUnit::RT:
        return QStringLiteral("RT");
    case LoadUnit::BtuH:
        return QStringLiteral("Btu/h");
    }
    return {};
}

bool UnitFromWord(const QString &word, LoadUnit *unit)
{
    for (LoadUnit u :
         {LoadUnit::KcalH, LoadUnit::Watts, LoadUnit::Kw, LoadUnit::RT, LoadUnit::BtuH}) {
        // Blanks around the word are ignored but case counts: " Kw " is found, "kw" is not.
        // Without a match `*unit` keeps its value.
        if (word.trimmed() == UnitWord(u)) {
            *unit = u;
            return true;
        }
    }
    return false;
}

double ToUnitExact(double kcal, LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::KcalH:
        return kcal;
    case LoadUnit::Watts:
        return kcal / kKcalHPerWatt;
    case LoadUnit::Kw:
        return kcal / kKcalHPerKw;
    case LoadUnit::RT:
        // By way of Btu/h: 3000 kcal/h give 11912.79 Btu/h, so 0.9927 RT, where ToUnitRounded
        // gives 1.
        return kcal * kBtuPerKcal / kBtuHPerTon;
    case LoadUnit::BtuH:
        return kcal * kBtuPerKcal;
    }
    return kcal;
}

double ToUnitRounded(double kcal, LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::KcalH:
        return kcal;
    case LoadUnit::Watts:
        return kcal / 0.86;
    case LoadUnit::Kw:
        return kcal / 860.0;
    case LoadUnit::RT:
        return kcal / 3000.0;
    case LoadUnit::BtuH:
        // The largest factor of the three sets. The bound kLoadPrintableInEveryUnit counts on it:
        // 1e30 becomes 4e30, still within a Single.
        return kcal * 4.0;
    }
    return kcal;
}

double ToUnitMoreThan24(double kcal, LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::KcalH:
    case LoadUnit::RT:
        return kcal;
    case LoadUnit::Watts:
        // Through kW: 859.8554965 kcal/h are 1 kW, so 1000 Watts.
        return kcal / 859.8554965 * 1000.0;
    case LoadUnit::Kw:
        return kcal / 859.8554965;
    case LoadUnit::BtuH:
        return kcal * 3.968;
    }
    return kcal;
}

// Undoes ToUnitRounded by way of kcal/h, then divides by 0.86: 1 RT is 3000 kcal/h, so about
// 3488.4 Watts. A value made by the other two sets does not come back exactly.
double WattsFromRounded(double value, LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::KcalH:
        return value / 0.86;
    case LoadUnit::Watts:
        return value;
    case LoadUnit::Kw:
        return value * 1000.0;
    case LoadUnit::RT:
        return value * 3000.0 / 0.86;
    case LoadUnit::BtuH:
        return value / 4.0 / 0.86;
    }
    return value;
}

double WattsFromShownValue(double value, const UnitFlags &flags)
{
    if (flags.KcalH)
        return WattsFromRounded(value, LoadUnit::KcalH);
    if (flags.Kw)
        return WattsFromRounded(value, LoadUnit::Kw);
    if (flags.RT)
        return WattsFromRounded(value, LoadUnit::RT);
    if (flags.BtuH)
        return WattsFromRounded(value, LoadUnit::BtuH);
    return value;
}

QString TotalsCaption24h(LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::KcalH:
        return QStringLiteral("[Kcal/24h]");
    case LoadUnit::Watts:
        return QStringLiteral("[Watts.24h]");
    case LoadUnit::Kw:
        return QStringLiteral("[Kw.24h]");
    case LoadUnit::RT:
        return QStringLiteral("[RT/24h]");
    case LoadUnit::BtuH:
        return QStringLiteral("[Btu/24h]");
    }
    return {};
}

QString TotalsCaptionHourly(LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::KcalH:
        return QStringLiteral("[Kcal/h]");
    case LoadUnit::Watts:
        return QStringLiteral("[Watts]");
    case LoadUnit::Kw:
        return QStringLiteral("[Kw]");
    case LoadUnit::RT:
        return QStringLiteral("[RT]");
    case LoadUnit::BtuH:
        return QStringLiteral("[Btu/h]");
    }
    return {};
}

QString UnitChangeCaption24h(LoadUnit unit)
{
    // Only RT differs from the totals' caption, with a point in place of the slash.
    if (unit == LoadUnit::RT)
        return QStringLiteral("[RT.24h]");
    return TotalsCaption24h(unit);
}

QString UnitChangeCaptionHourly(LoadUnit unit)
{
    // Only kW differs here, by its capital W.
    if (unit == LoadUnit::Kw)
        return QStringLiteral("[KW]");
    return TotalsCaptionHourly(unit);
}

} // namespace kv
