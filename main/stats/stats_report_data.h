#pragma once

#include "main/stats/stats_files.h"

#include <QList>
#include <QString>

#include <optional>

namespace kv {

// What the statistics report writes, in g_StatsUnit, computed from
// "ST_RESULTS.TMP" without any workbook.

// One chamber row (columns A to O). A figure the report cannot compute (no
// running hours, no floor area, no volume) is empty and its cell stays empty.
struct StatsReportRow
{
    int number = 0;               // A, written as text
    QString name;                 // B
    float area = 0;               // C
    float height = 0;             // D
    float volume = 0;             // E
    float temperature = 0;        // F
    QString product;              // G
    float dailyKg = 0;            // H
    float enteringTemp = 0;       // I
    float coolingTime = 0;        // J
    double load24h = 0;           // K: walls, people, product, air (no packaging)
    double safetyFactor = 1;      // L: 1 + Percentage / 100
    std::optional<double> hourly; // M
    std::optional<double> perM2;  // N
    std::optional<double> perM3;  // O
};

// The unit captions of K6, M6, N6 and O6; empty for an unknown unit (the
// template's cells then stay).
struct StatsUnitHeaders
{
    QString load24h;
    QString hourly;
    QString perM2;
    QString perM3;
    bool known() const { return !load24h.isEmpty(); }
};
StatsUnitHeaders StatsReportUnitHeaders(const QString &unit);

struct StatsReportData
{
    QString project;          // A1: "Project : " and the title of chamber 1
    int16_t hours = 0;        // D2: running hours of chamber 1
    StatsUnitHeaders headers; // K6, M6, N6, O6
    QList<StatsReportRow> rows;
    StatsTotals totals; // in the unit
};

// Reads "ST_RESULTS.TMP" of `folder` (the program folder when empty,
// stats_files.h) and the totals (with g_StatsTotalsInUnit set for the call
// and cleared after it).
StatsReportData CollectStatsReport(const QString &folder = {});
StatsReportData CollectStatsReport(const StatsRecords &records);

// "#,##0.0", "#,##0.00" and their kin, with the program's decimal and
// thousands signs: grouped, `decimals` decimals; "" for no number.
QString GroupedText(double value, int decimals);

// The workbook name of the report sheet once saved.
inline const QString kStatsReportSheetName = QStringLiteral("ΣΤΑΤΙΣΤΙΚΗ ΨΥΚΤΙΚΩΝ ΦΟΡΤΙΩΝ");

// Names a save into the program folder must not take (letter case
// ignored): the files the program ships and its working files.
bool IsProgramFileName(const QString &fileName);

} // namespace kv
