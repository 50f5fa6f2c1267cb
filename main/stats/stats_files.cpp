#include "main/stats/stats_files.h"

#include "common/paths.h"
#include "common/program_folder.h"
#include "main/records/working_files.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The whole records of a file; a missing file has none.
Result<QList<QByteArray>> ReadRecords(const QString &path, int length)
{
    const Result<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes) {
        if (bytes.error() == IoError::Missing)
            return Result<QList<QByteArray>>::Of({});
        return Result<QList<QByteArray>>::Fail(bytes.status);
    }
    QList<QByteArray> records;
    const qsizetype n = bytes->size() / length;
    records.reserve(n);
    for (qsizetype k = 0; k < n; ++k)
        records.append(bytes->mid(k * length, length));
    return Result<QList<QByteArray>>::Of(records);
}

IoStatus CopyOver(const QString &from, const QString &to)
{
    const Result<QByteArray> bytes = ReadFileBytes(from);
    if (!bytes) {
        if (bytes.error() != IoError::Missing)
            return bytes.status;
        // No source: an older copy must not stand in for it.
        if (QFile::exists(to) && !QFile::remove(to))
            return IoStatus::Fail(IoError::WriteFailed,
                                  QStringLiteral("%1 cannot be removed.").arg(to));
        return {};
    }
    return ReplaceFile(to, *bytes);
}

} // namespace

int PerSizeDecimals(double value)
{
    const double a = std::fabs(value);
    if (!(a > 0 && a < 1))
        return 2;
    return std::min(2 - static_cast<int>(std::floor(std::log10(a))), kMaxPerSizeDecimals);
}

double RoundPerSize(double value)
{
    const double scale = std::pow(10.0, PerSizeDecimals(value));
    return std::floor(value * scale + 0.5) / scale;
}

StatsState &Stats()
{
    static StatsState state;
    return state;
}

void ResetStats()
{
    Stats() = StatsState{};
}

QString StatsFilePath(const QString &name, const QString &folder)
{
    return SlashPath(folder.isEmpty() ? ProgramFolder() : folder) + name;
}

float StatsUnitFactorOf(const QString &unit)
{
    if (unit == kStatsKw)
        return 0.001f;
    if (unit == kStatsWatts)
        return 1.0f;
    if (unit == kStatsKcalH)
        return 0.8598555f;
    if (unit == kStatsRT)
        return 0.000284535f;
    if (unit == kStatsBtuH)
        return 3.4144258f;
    return 0.0f;
}

double StatsUnitFactor(const double &value)
{
    return static_cast<double>(StatsUnitFactorOf(Stats().g_StatsUnit)) * value;
}

IoStatus MakeStatsCopies(const QString &folder)
{
    // The pauses before a copy keep the window system running.
    Delay(0.1f);
    IoStatus s =
        CopyOver(StatsFilePath(kChamberFileName), StatsFilePath(kStatsChamberCopyName, folder));
    if (!s)
        return s;
    Delay(0.1f);
    return CopyOver(StatsFilePath(kPackagingFileName),
                    StatsFilePath(kStatsPackagingCopyName, folder));
}

IoStatus ChangeToWatts(const QString &folder)
{
    QFile::remove(StatsFilePath(kStatsResultsName, folder));

    const auto packagingCopy =
        ReadRecords(StatsFilePath(kStatsPackagingCopyName, folder), kPackagingRecordLength);
    if (!packagingCopy)
        return packagingCopy.status;
    QList<double> packagingWatts;
    QByteArray packagingBytes;
    for (const QByteArray &bytes : *packagingCopy) {
        PackagingRecord p = DecodePackagingRecord(bytes);
        p.PackagingHeatGain /= kStatsWattInKcalH;
        packagingWatts.append(p.PackagingHeatGain);
        packagingBytes += EncodePackagingRecord(p);
    }
    IoStatus s = ReplaceFile(StatsFilePath(kStatsPackagingWattsName, folder), packagingBytes);
    if (!s)
        return s;

    const auto chamberCopy =
        ReadRecords(StatsFilePath(kStatsChamberCopyName, folder), kChamberRecordLength);
    if (!chamberCopy)
        return chamberCopy.status;
    QByteArray resultBytes;
    for (qsizetype k = 0; k < chamberCopy->size(); ++k) {
        ChamberRecord r = DecodeChamberRecord(chamberCopy->at(k));
        r.WallHeatGain /= kStatsWattInKcalH;
        r.PLEHeatGain /= kStatsWattInKcalH;
        r.AirHeatGain /= kStatsWattInKcalH;
        r.ProHeatGain /= kStatsWattInKcalH;
        const double packaging = k < packagingWatts.size() ? packagingWatts.at(k) : 0.0;
        const double sum =
            r.PLEHeatGain + r.WallHeatGain + r.AirHeatGain + r.ProHeatGain + packaging;
        // The safety factor is a Single: 10 % gives the single nearest to 1.1.
        const float factor = static_cast<float>(1.0 + r.Percentage / 100.0);
        r.HourlyLoad =
            r.CompressorTime != 0 ? static_cast<double>(factor) * sum / r.CompressorTime : 0.0;
        resultBytes += EncodeChamberRecord(r);
    }
    return ReplaceFile(StatsFilePath(kStatsResultsName, folder), resultBytes);
}

StatsTotals CalcStatsTotals(const QString &folder)
{
    StatsState &st = Stats();
    StatsTotals t;
    const ChamberFile chambers = ChamberFileAt(StatsFilePath(kStatsResultsName, folder));
    const PackagingFile packaging =
        PackagingFileAt(StatsFilePath(kStatsPackagingWattsName, folder));
    const int n = chambers.count();
    const int m = packaging.count();
    for (int k = 1; k <= n; ++k) {
        st.StatsChamberRec = chambers.read(k);
        st.StatsPackagingRec = k <= m ? packaging.read(k) : PackagingRecord{};
        const ChamberRecord &r = st.StatsChamberRec;
        t.totalArea += r.SpaceArea;
        t.totalVolume += r.SpaceVolume;
        t.total24h += r.WallHeatGain + r.AirHeatGain + r.PLEHeatGain + r.ProHeatGain +
                      st.StatsPackagingRec.PackagingHeatGain;
    }
    t.chambers = n;
    if (n > 0) {
        const int16_t p = st.StatsChamberRec.Percentage;
        const int16_t h = st.StatsChamberRec.CompressorTime;
        t.percentage = p;
        t.hours = h;
        if (h != 0)
            t.hourlyTotal = (p / 100.0 + 1.0) * t.total24h / h;
    }
    if (st.g_StatsTotalsInUnit == -1) {
        t.total24h = StatsUnitFactor(t.total24h);
        if (t.hourlyTotal)
            t.hourlyTotal = StatsUnitFactor(*t.hourlyTotal);
    }
    if (t.hourlyTotal && !std::isfinite(*t.hourlyTotal))
        t.hourlyTotal.reset();
    const auto perUnit = [&](double size) -> std::optional<float> {
        if (!t.hourlyTotal || size == 0)
            return std::nullopt;
        const double v = RoundPerSize(*t.hourlyTotal / size);
        // Held in a Single, as the form and the report keep it.
        if (!IsUsableLoad(v))
            return std::nullopt;
        return static_cast<float>(v);
    };
    t.loadPerM2 = perUnit(t.totalArea);
    t.loadPerM3 = perUnit(t.totalVolume);
    return t;
}

std::optional<BadLoad> FindBadStatsLoad(const QString &folder)
{
    const ChamberFile chambers = ChamberFileAt(StatsFilePath(kStatsResultsName, folder));
    const PackagingFile packaging =
        PackagingFileAt(StatsFilePath(kStatsPackagingWattsName, folder));
    const int n = chambers.count();
    const int m = packaging.count();
    for (int k = 1; k <= n; ++k) {
        const ChamberRecord r = chambers.read(k);
        const double packagingGain = k <= m ? packaging.read(k).PackagingHeatGain : 0.0;
        const std::pair<const QString &, double> loads[] = {
            {kWallsLoadName, r.WallHeatGain},    {kInfiltrationLoadName, r.AirHeatGain},
            {kPeopleLoadName, r.PLEHeatGain},    {kProductLoadName, r.ProHeatGain},
            {kPackagingLoadName, packagingGain}, {kHourlyLoadName, r.HourlyLoad}};
        for (const auto &[name, value] : loads)
            if (!IsUsableLoad(value) || !IsUsableLoad(StatsUnitFactor(value)))
                return BadLoad{k, r.SpaceName, name};
    }
    return std::nullopt;
}

void DeleteStatsFiles(const QString &folder)
{
    for (const QString &name : {kStatsChamberCopyName, kStatsResultsName, kStatsPackagingWattsName,
                                kStatsPackagingCopyName})
        QFile::remove(StatsFilePath(name, folder));
    // The index belongs to the program folder, not to a folder of copies.
    if (folder.isEmpty())
        QFile::remove(StatsFilePath(kStudyBrowserIndexName));
}

} // namespace kv
