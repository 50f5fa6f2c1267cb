/*
 * Computes moist-air properties with plain formulas that share no state. HeatPerEnteringVolume
 * chains them: temperature and relative humidity give the humidity ratio, which gives enthalpy and
 * volume.
 */
#include "main/calc/psychrometrics.h"

#include <cmath>

namespace kv::psychro {

double SaturationPressureKPa(double t)
{
    // The fits take kelvin although the branch tests °C, and they yield the natural logarithm of a
    // pressure already in kPa.
    const double T = t + 273.15;
    double lnp = 0;
    if (t < 0) {
        lnp = -5.6745359e+03 / T - 0.51523058 - 9.6778430e-03 * T + 6.2215701e-07 * T * T +
              2.0747825e-09 * T * T * T - 9.4840240e-13 * T * T * T * T + 4.1635019 * std::log(T);
    } else {
        lnp = -5.8002206e+03 / T - 5.5162560 - 4.8640239e-02 * T + 4.1764768e-05 * T * T -
              1.4452093e-08 * T * T * T + 6.5459673 * std::log(T);
    }
    return std::exp(lnp);
}

double HumidityRatio(double t, double rh, double pressureKPa)
{
    // The vapour pressure must stay below pressureKPa, or the ratio turns infinite or negative.
    const double pw = rh * SaturationPressureKPa(t);
    return 0.621945 * pw / (pressureKPa - pw);
}

double Enthalpy(double t, double w)
{
    return 1.006 * t + w * (2501.0 + 1.86 * t);
}

double SpecificVolume(double t, double w, double pressureKPa)
{
    return 0.287042 * (t + 273.15) * (1.0 + 1.607858 * w) / pressureKPa;
}

double HeatPerEnteringVolume(const AirState &outside, const AirState &room, double pressureKPa)
{
    const double wOut = HumidityRatio(outside.Temp, outside.RH, pressureKPa);
    const double wRoom = HumidityRatio(room.Temp, room.RH, pressureKPa);
    const double hOut = Enthalpy(outside.Temp, wOut);
    const double hRoom = Enthalpy(room.Temp, wRoom);
    // Dividing kJ/kg by the outside air's m³/kg leaves kJ per m³ entering.
    return (hOut - hRoom) / SpecificVolume(outside.Temp, wOut, pressureKPa);
}

} // namespace kv::psychro
