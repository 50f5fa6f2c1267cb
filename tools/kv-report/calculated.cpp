/*
 * Decides whether the loads of a study can go into a report. FirstChamberNotCalculated works from
 * the files of the program folder, before any report input is read. FirstBadPrintedLoad then
 * checks the values already gathered for the report. Both stop at the first hit, and
 * RefusedLoadText turns a bad load into the line shown to the user.
 */
#include "tools/kv-report/calculated.h"

#include "main/calc/printable_load.h"
#include "main/calc/results_file.h"
#include "main/print/reports/report_kinds.h"
#include "main/records/working_files.h"

#include <QFileInfo>

#include <utility>

namespace kv {

std::optional<int> FirstChamberNotCalculated(int last)
{
    const QFileInfo results(ResultsFilePath());
    // The division drops an incomplete last record: a file two and a half records long counts as
    // 2. With no results file the count is 0, and every chamber is judged by its loads.
    const qint64 withResults = results.isFile() ? results.size() / kResultsRecordLength : 0;
    const ChamberFile chambers = ChamberWorkFile();
    for (int k = 1; k <= last; ++k) {
        // Record k stands for chamber k, so this chamber was calculated even if all its loads came
        // out as 0.
        if (k <= withResults)
            continue;
        const ChamberRecord r = chambers.read(k);
        // One load other than 0 is enough to count as calculated.
        if (r.WallHeatGain == 0 && r.PLEHeatGain == 0 && r.AirHeatGain == 0 && r.ProHeatGain == 0 &&
            r.HourlyLoad == 0)
            return k;
    }
    return std::nullopt;
}

std::optional<BadLoad> FirstBadPrintedLoad(ReportKind kind, const ReportInput &chambers,
                                           const Sheet24Input &sheet)
{
    using Load = std::pair<const QString &, double>;
    // The loads of one chamber, as the calculation checks them: in every
    // unit (the sheet prints kcal).
    const auto firstBad = [](int number, const ChamberRecord &rec,
                             std::initializer_list<Load> loads) -> std::optional<BadLoad> {
        // The order of the list decides which load is named when several are bad.
        for (const auto &[name, value] : loads)
            if (!IsPrintableLoad(value))
                return BadLoad{number, rec.SpaceName, name};
        return std::nullopt;
    };
    switch (kind) {
    case ReportKind::Data:
        return std::nullopt;
    case ReportKind::Sheet24: {
        const ChamberRecord &c = sheet.chamber;
        // The hourly load is not in this list, so a bad one does not refuse the sheet.
        return firstBad(1, c,
                        {{kWallsLoadName, c.WallHeatGain},
                         {kInfiltrationLoadName, c.AirHeatGain},
                         {kPeopleLoadName, c.PLEHeatGain},
                         {kProductLoadName, c.ProHeatGain},
                         {kPackagingLoadName, sheet.packagingHeatGain}});
    }
    case ReportKind::Results:
    case ReportKind::Summary:
        break;
    }
    const bool results = kind == ReportKind::Results;
    // Every chamber of the study, in its order.
    for (int i = 0; i < chambers.chambers.size(); ++i) {
        const ChamberRecord &rec = chambers.chambers.at(i);
        // The summary prints no packaging load.
        const double packaging =
            results ? PrintedPackagingLoad(rec, chambers.packagingOf(rec.RecordNumber)) : 0.0;
        // Chambers are numbered from 1, so index 0 is reported as chamber 1. In a summary the
        // packaging entry is a plain 0, so a bad packaging load cannot refuse it.
        if (auto bad = firstBad(i + 1, rec,
                                {{kWallsLoadName, rec.WallHeatGain},
                                 {kInfiltrationLoadName, rec.AirHeatGain},
                                 {kPeopleLoadName, rec.PLEHeatGain},
                                 {kProductLoadName, rec.ProHeatGain},
                                 {kPackagingLoadName, packaging},
                                 {kHourlyLoadName, rec.HourlyLoad}}))
            return bad;
    }
    return std::nullopt;
}

QString RefusedLoadText(const BadLoad &bad)
{
    // Carriage returns in the text become blanks, which keeps the refusal on one line.
    return BadLoadText(bad).replace(QLatin1Char('\r'), QLatin1Char(' ')) +
           QStringLiteral(" (no report written)");
}

} // namespace kv
