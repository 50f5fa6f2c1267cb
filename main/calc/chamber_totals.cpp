#include "main/calc/chamber_totals.h"

#include "common/record_bytes.h"
#include "main/records/working_files.h"

#include <algorithm>

namespace kv {

float ChamberPackagingLoad(int n)
{
    const PackagingFile file = PackagingWorkFile();
    const std::optional<PackagingRecord> rec = file.readExisting(n);
    if (!rec)
        return 0.0f;
    return static_cast<float>(rec->PackagingHeatGain);
}

float SafetyFactor(double percent)
{
    return static_cast<float>(1.0 + percent / 100.0);
}

double DailyTotal(const ChamberRecord &rec, float packagingLoad)
{
    return rec.WallHeatGain + rec.PLEHeatGain + rec.AirHeatGain + rec.ProHeatGain +
           static_cast<double>(packagingLoad);
}

double HourlyLoad(const ChamberRecord &rec, float factor, float packagingLoad, double hours)
{
    if (!(hours > 0))
        return 0.0;
    return static_cast<double>(factor) * DailyTotal(rec, packagingLoad) / hours;
}

int ClampRunningHours(int hours)
{
    return std::clamp(hours, 1, 24);
}

int RunAfterCalculationPass(double percent, int hours)
{
    const ChamberFile file = ChamberWorkFile();
    const int count = file.count();
    const float factor = SafetyFactor(percent);
    const int h = ClampRunningHours(hours);
    for (int i = 1; i <= count; ++i) {
        ChamberRecord rec = file.read(i);
        rec.Percentage = ToInteger(percent);
        rec.CompressorTime = static_cast<int16_t>(h);
        rec.HourlyLoad = HourlyLoad(rec, factor, ChamberPackagingLoad(i), h);
        file.write(i, rec);
    }
    return count;
}

} // namespace kv
