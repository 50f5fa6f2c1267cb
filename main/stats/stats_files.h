#pragma once

#include "common/file_io.h"
#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"
#include "main/stats/bad_load.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kv {

// The load statistics work on copies of the study's working files, made when
// the statistics form opens and deleted when it closes. The form keeps them
// in the program folder; a caller that must leave the program folder as it
// is (kv-report, beside a form that may be open on it) names a folder of its
// own as `folder`, and an empty `folder` is the program folder. The working
// files themselves are always read from the program folder.
//   "ST_DATARES.TMP"  copy of "DATARES.TMP" (gains in kcal per 24 h)
//   "PROSYSK_ST.TMP"  copy of "PROSYSK.TMP"
//   "ST_PROSYSK.TMP"  that copy with the packaging gain in Wh per 24 h
//   "ST_RESULTS.TMP"  the chamber copy with the four gains in Wh per 24 h
//                     and the hourly load in W
inline const QString kStatsChamberCopyName = QStringLiteral("ST_DATARES.TMP");
inline const QString kStatsPackagingCopyName = QStringLiteral("PROSYSK_ST.TMP");
inline const QString kStatsPackagingWattsName = QStringLiteral("ST_PROSYSK.TMP");
inline const QString kStatsResultsName = QStringLiteral("ST_RESULTS.TMP");
// The study browser's index; it is rebuilt whenever the browser opens.
inline const QString kStudyBrowserIndexName = QStringLiteral("Studies.std");

// 1 W in kcal/h, the factor of the statistics' own files.
inline constexpr double kStatsWattInKcalH = 0.859855496600078;

// The statistics' unit words, as the unit buttons set them.
inline const QString kStatsWatts = QStringLiteral("Watts");
inline const QString kStatsKw = QStringLiteral("Kw");
inline const QString kStatsKcalH = QStringLiteral("Kcal/h");
inline const QString kStatsRT = QStringLiteral("RT");
inline const QString kStatsBtuH = QStringLiteral("Btu/h");

// The program-wide state of the statistics, shared by the form and its report.
struct StatsState
{
    QString g_StatsUnit = kStatsWatts; // unit the form shows
    int16_t g_StatsTotalsInUnit = 0;   // -1 while the report asks for totals in the unit
    int32_t g_StatsChamberCount = 0;   // records of "ST_RESULTS.TMP" when the form opened
    ChamberRecord StatsChamberRec;     // last chamber record read by the totals
    PackagingRecord StatsPackagingRec; // last packaging record read by the totals
};

StatsState &Stats();
void ResetStats();

// The factor from W into a statistics unit, held in single precision
// ("Kw" 0.001, "Watts" 1, "Kcal/h" 0.8598555, "RT" 0.000284535, "Btu/h"
// 3.4144258); 0 for any other text.
float StatsUnitFactorOf(const QString &unit);
// value x the factor of g_StatsUnit (the single widened to double).
double StatsUnitFactor(const double &value);

// The four statistics files as held in memory, so that a form reads the
// study once and converts what it holds.
struct StatsRecords
{
    QList<ChamberRecord> chambers;         // "ST_DATARES.TMP" (kcal per 24 h)
    QList<PackagingRecord> packaging;      // "PROSYSK_ST.TMP"
    QList<PackagingRecord> packagingWatts; // "ST_PROSYSK.TMP" (Wh per 24 h)
    QList<ChamberRecord> results;          // "ST_RESULTS.TMP" (Wh per 24 h, W)
};

// MakeStatsCopies and ChangeToWatts in one: the working files read once,
// the four files written, their records given back. On a failure `records`
// holds what could be had (nothing of a file that could not be read).
IoStatus MakeStatsFiles(StatsRecords &records, const QString &folder = {});
// The four files of `folder` as they are, each read once (a missing or
// unreadable one has no records).
StatsRecords ReadStatsFiles(const QString &folder = {});

// Copies "DATARES.TMP" and "PROSYSK.TMP" over their statistics copies, each
// replaced whole. A source that does not exist leaves no copy behind, so the
// statistics never show a study other than the open one. Stops at the first
// file that cannot be read or written.
IoStatus MakeStatsCopies(const QString &folder = {});

// Builds "ST_PROSYSK.TMP" and "ST_RESULTS.TMP" from the copies. A chamber
// without running hours has no hourly load: its HourlyLoad is written as 0.
IoStatus ChangeToWatts(const QString &folder = {});

// The totals of the statistics, from the derived files. A figure that has no
// value (no chamber; no running hours in the last chamber; no floor area or
// volume) is empty.
struct StatsTotals
{
    int chambers = 0;
    double total24h = 0;               // Wh per 24 h, or the unit (report)
    std::optional<double> hourlyTotal; // W, or the unit (report)
    double totalArea = 0;
    double totalVolume = 0;
    std::optional<float> loadPerM2; // rounded by RoundPerSize
    std::optional<float> loadPerM3;
    // Safety percentage and running hours of the last chamber: the compressor
    // station of the statistics runs with them. Empty without chambers.
    std::optional<int16_t> percentage;
    std::optional<int16_t> hours;
};

// The loads per m² and per m³ keep two decimals, or more below 1, so that
// they show three significant figures in every unit (kW and RT give small
// figures); at most kMaxPerSizeDecimals.
inline constexpr int kMaxPerSizeDecimals = 9;
int PerSizeDecimals(double value);
double RoundPerSize(double value);

// Reads g_StatsTotalsInUnit and g_StatsUnit; leaves the last records read in
// StatsChamberRec and StatsPackagingRec.
StatsTotals CalcStatsTotals(const QString &folder = {});
StatsTotals CalcStatsTotals(const StatsRecords &records);

// The first load of "ST_RESULTS.TMP" and "ST_PROSYSK.TMP" that is not usable
// as it stands (W) or in g_StatsUnit: of each chamber in turn its four gains,
// its packaging and its hourly load. Empty when every load can be shown and
// reported.
std::optional<BadLoad> FindBadStatsLoad(const QString &folder = {});
std::optional<BadLoad> FindBadStatsLoad(const StatsRecords &records);

// Deletes the four copies of `folder` and, for those of the program folder
// (an empty `folder`), the study browser's index, in the file layer (see
// RemoveWorkingFiles): a file that stays is the status's error.
IoStatus DeleteStatsFiles(const QString &folder = {});

// A statistics file of `folder` (the program folder when empty).
QString StatsFilePath(const QString &name, const QString &folder = {});

} // namespace kv
