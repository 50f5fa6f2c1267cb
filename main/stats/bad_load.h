#pragma once

#include "main/calc/printable_load.h"

#include <QString>

#include <optional>

namespace kv {

// A load the statistics and the group sums cannot take: one that is not
// printable (IsPrintableLoad: no number, infinite, or too large for a Single
// in some unit). It comes from a chamber calculated before the calculation
// checked its loads; the forms name the chamber and the load, and make no
// workbook with it.
bool IsUsableLoad(double value);

struct BadLoad
{
    int chamber = 0; // record number, from 1
    QString name;    // the chamber's name
    QString load;    // "WALLS LOAD", ...
};

// What the forms tell the user.
QString BadLoadText(const BadLoad &bad);

} // namespace kv
