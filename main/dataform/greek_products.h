#pragma once

#include <QString>

namespace kv {

// The English name of a packaging material of the Greek edition; any other
// text comes back trimmed and otherwise unchanged.
QString EnglishPackagingMaterial(const QString &material);

// What became of a product name of the Greek catalogue.
struct GreekMapping
{
    enum Outcome {
        Mapped,         // ChamberRec has the product of this catalogue
        NotGreek,       // the name is in neither catalogue
        AnotherProduct, // the place of the Greek product holds another one here
    };
    Outcome outcome = NotGreek;
    int place = 0;     // of the Greek product, for AnotherProduct
    QString heldThere; // the name of the product at that place, if any
};

// Carries ChamberRec's product over from the Greek catalogue
// "PRODUCTS_GR.PRD", found by name: the product at the same place of
// "PRODUCTS.PRD" gives name, category and number when it is the same product
// (GreekProductDifference), and the packaging materials of "PROSYSK.TMP"
// take their English names. Otherwise the chamber and the packaging are
// left as they are.
GreekMapping TranslateGreekProduct();

} // namespace kv
