#pragma once

#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"

#include <QString>

#include <optional>

namespace kv {

// The loads of a chamber by name, in the order the statistics show them.
inline const QString kWallsLoadName = QStringLiteral("WALLS LOAD");
inline const QString kInfiltrationLoadName = QStringLiteral("INFILTRATION LOAD");
inline const QString kPeopleLoadName = QStringLiteral("PEOPLE - LIGHTS - APPLIANCES LOAD");
inline const QString kProductLoadName = QStringLiteral("PRODUCT LOAD");
inline const QString kPackagingLoadName = QStringLiteral("PACKAGING LOAD");
inline const QString kHourlyLoadName = QStringLiteral("HOURLY LOAD");

// A load (kcal per 24 h, or kcal/h) that every form, report and statistic
// takes: a finite number within a Single (the reports hold figures in
// Singles) as it is and in each of the five units, by every set of factors.
bool IsPrintableLoad(double kcal);
// A load up to this magnitude is printable without a conversion: every unit
// holds it in a Single (a unit's factor is at most about 4).
inline constexpr double kLoadPrintableInEveryUnit = 1e30;

// The packaging load the results report prints of a chamber, kcal per 24 h,
// worked out again from its packaging record (a pre-chamber's too, though its
// calculation takes none): weight x specific heat x (entering - chamber
// temperature) / cool-down time x 24; 0 without packaging or cool-down time.
double PrintedPackagingLoad(const ChamberRecord &rec, const std::optional<PackagingRecord> &pack);
double PrintedPackagingLoad(const ChamberRecord &rec, const PackagingRecord *pack);

// A load of a chamber that some form, report or unit cannot take, and the
// input that makes it so (of those the load is made of, the largest).
struct UnprintableLoad
{
    QString load;  // kWallsLoadName, ...
    QString field; // the input's field, "ForcedKappa", ...
    QString words; // its box in the forms' words
    double value;  // as stored
};

// The first load of a calculated chamber that is not printable: the four
// gains, the packaging gain the calculation gives (`packagingGain`) and the
// one the results report works out again, and with `hourly` the hourly load.
// `air` is the chamber's surroundings record, `pack` its packaging record
// (none without a packaging file).
std::optional<UnprintableLoad> FirstUnprintableLoad(const ChamberRecord &rec,
                                                    const std::optional<AirTempsRecord> &air,
                                                    const std::optional<PackagingRecord> &pack,
                                                    double packagingGain, bool hourly);

// Every load FirstUnprintableLoad checks is far within a Single
// (kLoadPrintableInEveryUnit), so that none needs a look of its own: false
// tells nothing, a NaN included.
bool LoadsFarWithinEveryUnit(const ChamberRecord &rec, const PackagingRecord *pack,
                             double packagingGain, bool hourly);

// "THE WALLS LOAD IS TOO LARGE TO BE PRINTED IN EVERY UNIT: CHECK THE < ... > 1E+33".
QString UnprintableLoadText(const UnprintableLoad &bad);

} // namespace kv
