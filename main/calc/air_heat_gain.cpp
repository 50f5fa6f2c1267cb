/*
 * Works out the heat that air changes bring into a chamber and stores it in its record.
 */
#include "main/calc/air_heat_gain.h"

#include <cmath>

namespace kv {

float AirChangeVolume(const ChamberRecord &rec)
{
    return rec.SpaceArea * rec.SpaceHeight;
}

float EnteringAirTemperature(const ChamberRecord &rec, const std::optional<AirTempsRecord> &air)
{
    return EnteringAirTaken(air, rec.OutAirDBTemp);
}

void ApplyAirHeatGain(ChamberRecord &rec, float ac, float h)
{
    const float changes = std::fabs(ac);
    rec.AirChanges = changes;
    // Widened before multiplying, so the product is not rounded to single at each step.
    rec.AirHeatGain = static_cast<double>(h) * static_cast<double>(AirChangeVolume(rec)) *
                      static_cast<double>(changes) * static_cast<double>(rec.UsageCoef);
}

} // namespace kv
