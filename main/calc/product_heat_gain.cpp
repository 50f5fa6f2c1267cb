/*
 * Works out the heat a chamber's product and packaging bring in, in kcal per 24 h. The entering,
 * chamber and freezing temperatures select one of four cases in CaseOf, and both the check for
 * missing constants and the heat sum switch on it, so they agree on which terms count.
 * ProductHeatGain spreads the sum from ProductDayHeat over CoolingTime, while packaging has one
 * sensible term and no freezing. MissingProductConstant is not called by the heat functions; they
 * multiply by whatever the record holds.
 */
#include "main/calc/product_heat_gain.h"

namespace kv {

bool IsSpecialKind(const QString &catalogueName)
{
    return catalogueName.contains(QLatin1String("PRE-CHAMBER")) ||
           catalogueName.contains(QLatin1String("LOW TEMPERATURE AC"));
}

namespace {

enum class ProductCase { Above, Freezing, Below, Thawing };

// The tests run in order and settle equality with the freezing point. A product entering exactly
// at tF counts as frozen already: tIn = -2, tS = -5, tF = -2 gives Below. A warmer product in a
// chamber exactly at tF gives Freezing.
ProductCase CaseOf(float tIn, float tS, float tF)
{
    if (tIn > tF && tS > tF)
        return ProductCase::Above;
    if (tIn > tF && tF >= tS)
        return ProductCase::Freezing;
    if (tIn <= tF && tS < tF)
        return ProductCase::Below;
    return ProductCase::Thawing; // tIn <= tF <= tS
}

// Narrowing after each term affects the last digits, so joining the terms into one double
// expression would change results.
float Single(double v)
{
    return static_cast<float>(v);
}

} // namespace

QString MissingProductConstant(const ChamberRecord &rec, const ProductRecord &product)
{
    const float tIn = rec.ProdInsertTemp;
    const float tS = rec.SpaceTemp;
    const float tF = product.FreezingPoint;
    // A constant is needed where its term is not zero.
    bool needAbove = false;
    bool needBelow = false;
    bool needLatent = false;
    switch (CaseOf(tIn, tS, tF)) {
    case ProductCase::Above:
        needAbove = tIn != tS;
        break;
    case ProductCase::Freezing:
        needAbove = tIn != tF;
        // Latent heat counts in full here, even when the chamber stands exactly at the freezing
        // point and the term below it is zero.
        needLatent = true;
        needBelow = tF != tS;
        break;
    case ProductCase::Below:
        needBelow = tIn != tS;
        break;
    case ProductCase::Thawing:
        needBelow = tIn != tF;
        // With all three temperatures equal the case is Thawing too, yet nothing melts;
        // ProductDayHeat tests the same condition before it subtracts the latent heat.
        needLatent = tS > tF;
        needAbove = tF != tS;
        break;
    }
    if (rec.DailyKG == 0.0f)
        return {};
    // Only the first missing constant is reported, in this fixed order.
    if (needAbove && !IsGiven(product.SHaboveFP))
        return QStringLiteral("SHaboveFP");
    if (needLatent && !IsGiven(product.LatentHeat))
        return QStringLiteral("LatentHeat");
    if (needBelow && !IsGiven(product.SHbelowFP))
        return QStringLiteral("SHbelowFP");
    return {};
}

float ProductDayHeat(const ChamberRecord &rec, const ProductRecord &product)
{
    const double tIn = rec.ProdInsertTemp;
    const double tS = rec.SpaceTemp;
    const double tF = product.FreezingPoint;
    const double m = rec.DailyKG;
    const double cA = product.SHaboveFP;
    const double cB = product.SHbelowFP;
    const double latent = product.LatentHeat;
    float q = 0.0f;
    switch (CaseOf(rec.ProdInsertTemp, rec.SpaceTemp, product.FreezingPoint)) {
    case ProductCase::Above:
        q = Single(m * cA * (tIn - tS));
        break;
    case ProductCase::Freezing:
        q = Single(m * cA * (tIn - tF));
        // For 100 kg from 10 to -20 °C, freezing at -2, with constants 0.8, 60 and 0.4: 960 + 6000
        // + 720 = 7680 kcal.
        q = Single(m * latent + q);
        q = Single(m * cB * (tF - tS) + q);
        break;
    case ProductCase::Below:
        q = Single(m * cB * (tIn - tS));
        break;
    case ProductCase::Thawing:
        // Warmed through its freezing point: the freezing case run backwards.
        q = Single(m * cB * (tIn - tF));
        if (rec.SpaceTemp > product.FreezingPoint)
            q = Single(-(m * latent) + q);
        q = Single(m * cA * (tF - tS) + q);
        break;
    }
    // Respiration is added in every case, frozen product included, and stays positive even when
    // thawing makes the other terms negative.
    if (IsGiven(product.SHrespiration))
        q = Single(static_cast<double>(q) + static_cast<double>(product.SHrespiration) * m);
    return q;
}

double ProductHeatGain(const ChamberRecord &rec, const ProductRecord &product)
{
    return ProductHeatGain(rec, product, IsSpecialKind(product.ProdName));
}

double ProductHeatGain(const ChamberRecord &rec, const ProductRecord &product, bool specialKind)
{
    if (specialKind)
        return 0.0;
    const float q = ProductDayHeat(rec, product);
    // CoolingTime must not be zero. 7680 kcal over 12 hours gives 15360 kcal per 24 h.
    return static_cast<double>(q) / static_cast<double>(rec.CoolingTime) * 24.0;
}

double PackagingHeatGain(const PackagingRecord &pack, const ChamberRecord &rec,
                         const ProductRecord &product)
{
    return PackagingHeatGain(pack, rec, IsSpecialKind(product.ProdName));
}

double PackagingHeatGain(const PackagingRecord &pack, const ChamberRecord &rec, bool specialKind)
{
    if (specialKind)
        return 0.0;
    const double gain =
        pack.Weight * pack.SpecificHeat *
        (static_cast<double>(rec.ProdInsertTemp) - static_cast<double>(rec.SpaceTemp));
    return gain / static_cast<double>(rec.CoolingTime) * 24.0;
}

} // namespace kv
