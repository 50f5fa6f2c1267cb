#pragma once

#include <QString>

namespace kv {

// The English name of a packaging material of the Greek edition; any other
// text comes back trimmed and otherwise unchanged.
QString EnglishPackagingMaterial(const QString &material);

// Carries ChamberRec's product over from the Greek catalogue
// "PRODUCTS_GR.PRD": the product of the same number in "PRODUCTS.PRD" gives
// name, category and number, and the packaging materials of "PROSYSK.TMP"
// take their English names. False when the name is in neither catalogue; the
// chamber and the packaging are then left as they are.
bool TranslateGreekProduct();

} // namespace kv
