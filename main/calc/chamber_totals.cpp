/*
 * Builds a chamber's loads: the packaging gain from its own file joins the four stored gains, and
 * their sum, times a factor, is spread over the hours.
 */
#include "main/calc/chamber_totals.h"

#include "main/records/working_files.h"

namespace kv {

float ChamberPackagingLoad(int n)
{
    const PackagingFile file = PackagingWorkFile();
    const std::optional<PackagingRecord> rec = file.readExisting(n);
    if (!rec)
        return 0.0f;
    return static_cast<float>(rec->PackagingHeatGain);
}

double DailyTotal(const ChamberRecord &rec, float packagingLoad)
{
    return rec.WallHeatGain + rec.PLEHeatGain + rec.AirHeatGain + rec.ProHeatGain +
           static_cast<double>(packagingLoad);
}

double HourlyLoad(const ChamberRecord &rec, float factor, float packagingLoad, double hours)
{
    // Negated so that NaN hours give 0 as well.
    if (!(hours > 0))
        return 0.0;
    return static_cast<double>(factor) * DailyTotal(rec, packagingLoad) / hours;
}

} // namespace kv
