#pragma once

#include <QString>

#include <optional>

namespace kv {

// A load the statistics and the group sums cannot take: no number, infinite,
// or too large for a Single (the reports hold figures in Singles). It comes
// from a chamber whose calculation went wrong; the forms name the chamber and
// the load, and make no workbook with it.
bool IsUsableLoad(double value);

struct BadLoad
{
    int chamber = 0; // record number, from 1
    QString name;    // the chamber's name
    QString load;    // "WALLS LOAD", ...
};

// The loads of a chamber by name, in the order the statistics show them.
inline const QString kWallsLoadName = QStringLiteral("WALLS LOAD");
inline const QString kInfiltrationLoadName = QStringLiteral("INFILTRATION LOAD");
inline const QString kPeopleLoadName = QStringLiteral("PEOPLE - LIGHTS - APPLIANCES LOAD");
inline const QString kProductLoadName = QStringLiteral("PRODUCT LOAD");
inline const QString kPackagingLoadName = QStringLiteral("PACKAGING LOAD");
inline const QString kHourlyLoadName = QStringLiteral("HOURLY LOAD");

// What the forms tell the user.
QString BadLoadText(const BadLoad &bad);

} // namespace kv
