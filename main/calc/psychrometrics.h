#pragma once

namespace kv::psychro {

// Moist-air properties for the heat-per-volume table (SI units).
inline constexpr double kSeaLevelPressureKPa = 101.325;

// Saturation pressure of water vapour in kPa at `t` °C: over ice below 0 °C,
// over water from 0 °C (Hyland-Wexler).
double SaturationPressureKPa(double t);
// Humidity ratio, kg vapour per kg dry air, at `t` °C and relative humidity
// `rh` (0..1).
double HumidityRatio(double t, double rh, double pressureKPa = kSeaLevelPressureKPa);
// Enthalpy in kJ per kg dry air.
double Enthalpy(double t, double w);
// Specific volume in m³ per kg dry air.
double SpecificVolume(double t, double w, double pressureKPa = kSeaLevelPressureKPa);

struct AirState
{
    double Temp; // °C
    double RH;   // 0..1
};

// Heat to remove from 1 m³ of entering air (its own specific volume) to bring
// it to the room state, in kJ/m³; negative when the room air holds more.
double HeatPerEnteringVolume(const AirState &outside, const AirState &room,
                             double pressureKPa = kSeaLevelPressureKPa);

} // namespace kv::psychro
