/*
 * Builds the figures of the statistics report as plain values. The folder overload reads the
 * records and hands them to the other one, which makes a row for each chamber in list order and
 * then asks CalcStatsTotals for the totals. Unit and captions depend on the shared Stats() state,
 * so g_StatsUnit must be set before collecting.
 */
#include "main/stats/stats_report_data.h"

#include "common/file_set_kinds.h"
#include "main/calc/shown_settings.h"
#include "main/records/working_files.h"
#include "main/study/stored_study.h"

#include <cmath>

namespace kv {

namespace {

// Infinity and NaN become an empty value, so a division that overflows leaves a blank figure
// instead of a bad number.
std::optional<double> Finite(double v)
{
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

StatsUnitHeaders StatsReportUnitHeaders(const QString &unit)
{
    if (unit == kStatsKcalH)
        return {QStringLiteral("[Kcal/24h]"), QStringLiteral("[Kcal/h]"),
                QStringLiteral("[Kcal/h.m²]"), QStringLiteral("[Kcal/h.m³]")};
    if (unit == kStatsKw)
        return {QStringLiteral("[Kw_24h]"), QStringLiteral("[Kw]"), QStringLiteral("[Kw/m²]"),
                QStringLiteral("[Kw/m³]")};
    if (unit == kStatsWatts)
        return {QStringLiteral("[Watts_24h]"), QStringLiteral("[Watts]"),
                QStringLiteral("[Watts/m²]"), QStringLiteral("[Watts/m³]")};
    if (unit == kStatsRT)
        return {QStringLiteral("[RT_24h]"), QStringLiteral("[RT]"), QStringLiteral("[RT/m²]"),
                QStringLiteral("[RT/m³]")};
    if (unit == kStatsBtuH)
        return {QStringLiteral("[Btu/24h]"), QStringLiteral("[Btu/h]"),
                QStringLiteral("[Btu/h.m²]"), QStringLiteral("[Btu/h.m³]")};
    return {};
}

StatsReportData CollectStatsReport(const QString &folder)
{
    return CollectStatsReport(ReadStatsFiles(folder));
}

StatsReportData CollectStatsReport(const StatsRecords &records)
{
    StatsReportData d;
    const QList<ChamberRecord> &results = records.results;
    const qsizetype n = results.size();
    // QList::first() must not be called on an empty list; decoding an empty record still gives a
    // title and hours to read.
    const ChamberRecord first = n > 0 ? results.first() : DecodeChamberRecord(QByteArray());
    d.project = QStringLiteral("Project : ") + first.Thema.trimmed();
    d.hours = first.CompressorTime;
    d.headers = StatsReportUnitHeaders(Stats().g_StatsUnit);

    for (qsizetype i = 0; i < n; ++i) {
        const ChamberRecord &r = results.at(i);
        StatsReportRow row;
        row.number = int(i + 1);
        row.name = r.SpaceName.trimmed();
        row.area = r.SpaceArea;
        row.height = r.SpaceHeight;
        row.volume = r.SpaceVolume;
        row.temperature = r.SpaceTemp;
        row.product = r.ProdName.trimmed();
        row.dailyKg = r.DailyKG;
        row.enteringTemp = r.ProdInsertTemp;
        row.coolingTime = r.CoolingTime;
        row.load24h =
            StatsUnitFactor(r.WallHeatGain + r.PLEHeatGain + r.ProHeatGain + r.AirHeatGain);
        // A Percentage of 10 gives 1.1; the loads of the row are not multiplied by it here.
        row.safetyFactor = 1.0 + r.Percentage / 100.0;
        // A chamber without running hours has no hourly load.
        if (r.CompressorTime != 0) {
            row.hourly = Finite(StatsUnitFactor(r.HourlyLoad));
            // The hourly load has been through StatsUnitFactor already, so it is divided as it is:
            // 500 over an area of 20 gives 25.
            if (row.hourly && r.SpaceArea != 0)
                row.perM2 = Finite(*row.hourly / r.SpaceArea);
            if (row.hourly && r.SpaceVolume != 0)
                row.perM3 = Finite(*row.hourly / r.SpaceVolume);
        }
        d.rows.append(row);
    }

    StatsState &st = Stats();
    // CalcStatsTotals must run between these two settings; a return added between them would leave
    // the flag set for later callers. It ends at 0 whatever it held before.
    st.g_StatsTotalsInUnit = -1;
    d.totals = CalcStatsTotals(records);
    st.g_StatsTotalsInUnit = 0;
    return d;
}

bool IsProgramFileName(const QString &fileName)
{
    // The working files are among the names kept.
    return IsKeptFileName(fileName);
}

QString GroupedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    return FormatNumberGrouped(value, decimals, decimals);
}

} // namespace kv
