#pragma once

#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"

#include <optional>

namespace kv {

// Room volume the air changes are read for (floor area x height, single).
float AirChangeVolume(const ChamberRecord &rec);

// Temperature of the air entering a chamber: its surrounding-temperatures
// record when there is one, else the ambient temperature of the study.
float EnteringAirTemperature(const ChamberRecord &rec, const std::optional<AirTempsRecord> &air);

// Writes AirChanges (without sign) and AirHeatGain = h x V x |AC| x UsageCoef
// (kcal per 24 h) for air changes `ac` per 24 h and heat `h` in kcal per m³
// of entering air.
void ApplyAirHeatGain(ChamberRecord &rec, float ac, float h);

} // namespace kv
