#pragma once

#include <QString>

namespace kv {

// The values no chamber (or product) can have lie outside these limits. Every
// box that takes such a value holds it within them: the data form, the
// defaults editor, the wall and insulation editor and the products editor.
// They are wide enough for any cold store and narrow enough that no field of
// the records (singles, 16-bit integers) and no gain of the calculation
// overflows.
struct ValueLimits
{
    double lowest;
    double highest;
};

namespace limits {

inline constexpr ValueLimits AmbientTemp{-40, 60};         // °C
inline constexpr ValueLimits ChamberTemp{-40, 15};         // °C, the data form's own range
inline constexpr ValueLimits RelativeHumidity{0, 100};     // %
inline constexpr ValueLimits ChamberLength{0, 1000};       // m, the mean width and depth
inline constexpr ValueLimits ChamberHeight{0, 100};        // m
inline constexpr ValueLimits WallThickness{0, 500};        // cm
inline constexpr ValueLimits InsulationThickness{0, 1000}; // mm
inline constexpr ValueLimits Conductivity{0, 10000};       // λ, kcal/h·m·°C; none reaches 2,000
inline constexpr ValueLimits People{0, 1000};              // persons
inline constexpr ValueLimits Power{0, 10'000'000};         // W of lights or appliances
inline constexpr ValueLimits DailyHours{0, 24};            // h a day
inline constexpr ValueLimits DailyLoading{0, 100'000'000}; // kg a day
inline constexpr ValueLimits ProductTemp{-60, 100};        // °C of the product entering
inline constexpr ValueLimits CoolingTime{0, 24};           // h
inline constexpr ValueLimits LoadIncrease{0, 32500};       // %, as the results form holds it

// The boxes of the data form's dialogs.
inline constexpr ValueLimits SurroundingTemp{-60, 100}; // °C beyond a wall, roof, floor
inline constexpr ValueLimits ForcedKappa{0, 100};       // k, kcal/h·m²·°C; a bare sheet ~6
inline constexpr ValueLimits PackagingHeat{0, 10};      // kcal/kg·°C; none reaches 1.5
inline constexpr ValueLimits PackagingWeight{0, 100'000'000}; // kg, as the daily loading
inline constexpr ValueLimits PersonHeat{0, 1000};             // kcal/h a person, either part

// The boxes of the products editor (temperatures as ProductTemp, humidities
// as RelativeHumidity).
inline constexpr ValueLimits ProductSpecificHeat{0, 10}; // kcal/kg·°C; water, the highest, 1
inline constexpr ValueLimits ProductLatentHeat{0, 100};  // kcal/kg; water, the highest, 79.7
inline constexpr ValueLimits RespirationHeat{0, 100};    // kcal/kg a day; none reaches 10
inline constexpr ValueLimits StorageLife{0, 5200};       // weeks, a hundred years

} // namespace limits

// True for a finite value within the limits (both included).
bool IsWithinLimits(double value, const ValueLimits &limits);

// The message of a value outside the limits of a box, in the user's words:
// `what` is the box's caption ("Mean Width, in [m]"); "" when the value is
// within them. Limits are written with the locale's signs.
QString OutsideLimitsText(const QString &what, double value, const ValueLimits &limits);

} // namespace kv
