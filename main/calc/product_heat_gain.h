#pragma once

#include "editors/products/catalogue/product_record.h"
#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"

#include <QString>

#include <optional>

namespace kv {

// Products that mark a chamber without product load (pre-chambers and
// low-temperature air-conditioned rooms): a case-sensitive substring of the
// catalogue name.
bool IsSpecialKind(const QString &catalogueName);

// Heat of the product loaded in one day, in kcal, before it is spread over
// the cool-down time: sensible heat above and below the freezing point, the
// latent heat where the product freezes (or, warmed through its freezing
// point, thaws: then all terms count negative), and the respiration heat.
// Each step is rounded to single precision. A respiration heat the catalogue
// does not give counts as none.
float ProductDayHeat(const ChamberRecord &rec, const ProductRecord &product);

// The catalogue constant a chamber's product case needs but the catalogue
// does not give (its field name), or an empty text when all are given.
QString MissingProductConstant(const ChamberRecord &rec, const ProductRecord &product);

// Product heat gain in kcal per 24 h: the day's heat spread over the
// cool-down time. 0 for a special kind. The caller makes sure a product that
// needs a cool-down time has one.
double ProductHeatGain(const ChamberRecord &rec, const ProductRecord &product);
// The same of a product whose kind is known (`specialKind`, IsSpecialKind of
// its name, asked once for each product of a catalogue).
double ProductHeatGain(const ChamberRecord &rec, const ProductRecord &product, bool specialKind);

// Packaging heat gain in kcal per 24 h: weight x specific heat x (entering -
// chamber temperature), spread over the cool-down time; 0 for a special kind.
double PackagingHeatGain(const PackagingRecord &pack, const ChamberRecord &rec,
                         const ProductRecord &product);
double PackagingHeatGain(const PackagingRecord &pack, const ChamberRecord &rec, bool specialKind);

} // namespace kv
