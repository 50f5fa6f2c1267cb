#include "tools/kv-report/calculated.h"

#include "main/calc/results_file.h"
#include "main/records/working_files.h"

#include <QFileInfo>

namespace kv {

std::optional<int> FirstChamberNotCalculated(int last)
{
    const QFileInfo results(ResultsFilePath());
    const qint64 withResults = results.isFile() ? results.size() / kResultsRecordLength : 0;
    const ChamberFile chambers = ChamberWorkFile();
    for (int k = 1; k <= last; ++k) {
        if (k <= withResults)
            continue;
        const ChamberRecord r = chambers.read(k);
        if (r.WallHeatGain == 0 && r.PLEHeatGain == 0 && r.AirHeatGain == 0 && r.ProHeatGain == 0 &&
            r.HourlyLoad == 0)
            return k;
    }
    return std::nullopt;
}

} // namespace kv
