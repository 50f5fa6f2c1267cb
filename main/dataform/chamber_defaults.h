#pragma once

#include <QString>

namespace kv {

class FrmData;

// The unit word of "EXTRAS.DEF" sets exactly one unit flag; any other word
// leaves the five flags as they are. True when it named a unit.
bool ApplyUnitWord(const QString &word);

// A new chamber on the form: its own boxes emptied, the rest from the
// defaults "DEFAULT_NIMBO.DEF", the unit from "EXTRAS.DEF", the first product
// of the catalogue.
void ApplyDefaults(FrmData &form);

} // namespace kv
