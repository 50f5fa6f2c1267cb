#pragma once

#include "main/records/chamber_record.h"

#include <QString>

namespace kv::test {

// A chamber record for a test, filled group by group as the data form
// groups its fields: chamber n (its record and space number) with nothing
// else set until a group is given. Each test gives the values it checks:
//
//   ChamberRecord r = ChamberBuilder(1)
//                         .room(0, 90)
//                         .size(10, 8, 4, 80, 320)
//                         .product(1, QStringLiteral("APPLES"))
//                         .loading(20, 1000, 12);
class ChamberBuilder
{
public:
    explicit ChamberBuilder(int n);

    ChamberBuilder &study(const QString &thema, const QString &client = {}); // Thema, Client
    ChamberBuilder &named(const QString &name);                              // SpaceName
    ChamberBuilder &usage(float coefficient);                                // UsageCoef
    ChamberBuilder &room(float temp, float rh);                              // SpaceTemp, SpaceRH
    // The dimensions as stored: the area and volume are not worked out.
    ChamberBuilder &size(float length, float width, float height, float area, float volume);
    // WallKind, WallCM, Insulation, InsulMM.
    ChamberBuilder &walls(const QString &kind, float cm, const QString &insulation, float mm);
    ChamberBuilder &kappa(float kappa);
    ChamberBuilder &people(int count, float sensible, float latent, float hours);
    ChamberBuilder &lights(float watts, float hours);
    ChamberBuilder &appliances(float watts, float hours);
    ChamberBuilder &outsideAir(float dbTemp, float rh); // OutAirDBTemp, OutAirRH
    ChamberBuilder &fluctuation(float degrees);         // Fluctuat
    ChamberBuilder &airChanges(float perDay);
    ChamberBuilder &product(int recordNo, const QString &name); // ProdRecNo, ProdName
    // ProdFreezingPoint, ProdSHAboveFP, ProdSHBelowFP, ProdLatentHeat,
    // ProdSHRespiration.
    ChamberBuilder &productConstants(float freezingPoint, float aboveFP, float belowFP,
                                     float latent, float respiration);
    // ProdInsertTemp, DailyKG, CoolingTime.
    ChamberBuilder &loading(float insertTemp, float dailyKg, float coolingHours);
    // The gains in kcal per 24 h.
    ChamberBuilder &gains(double walls, double peopleLightsAppliances, double air, double product);
    ChamberBuilder &compressor(int percentage, int hours); // Percentage, CompressorTime
    ChamberBuilder &hourlyLoad(double load);

    const ChamberRecord &record() const { return m_r; }
    operator ChamberRecord() const { return m_r; }

private:
    ChamberRecord m_r;
};

} // namespace kv::test
