/*
 * Copies the open study's chamber and packaging records, converts their heat gains from kcal to Wh
 * and adds them up into totals. MakeStatsFiles does the copying and converting in one pass over
 * the working files, while MakeStatsCopies followed by ChangeToWatts reaches the same derived
 * files by way of the copies on disk. Records are decoded for the arithmetic, but a derived file
 * is the copy's own bytes with just the converted numbers overwritten. Chamber and packaging
 * records belong together by position. The totals and the load check take their unit from the
 * shared state behind Stats(), so it must be set before they run.
 */
#include "main/stats/stats_files.h"

#include "common/folder_sweep.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "main/records/working_files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

namespace {

// The kind of a working file (or its copy) named `name`: a record a chamber,
// of the packaging format or of the chamber format.
ReadKind KindOf(const QString &name)
{
    // A name not listed here counts as chamber records, so a further file in the packaging format
    // has to be added to this test.
    const bool packaging = name == kPackagingFileName || name == kStatsPackagingCopyName ||
                           name == kStatsPackagingWattsName;
    return packaging ? ReadKind::PackagingRecords : ReadKind::ChamberRecords;
}

// The bytes of a working file; a missing file is empty (and has no copy).
Result<QByteArray> ReadOrMissing(const QString &name, const QString &path, bool *missing)
{
    Result<QByteArray> bytes = ReadFileBytesAtMost(path, KindOf(name));
    *missing = !bytes && bytes.error() == IoError::Missing;
    // Absence becomes a success with no bytes, and the flag tells it apart from a file that exists
    // but is empty. Other read errors go on to the caller.
    if (*missing)
        return Result<QByteArray>::Of({});
    return bytes;
}

// Removes the statistics file `name` of `folder` (the program folder when
// empty) in the file layer.
IoStatus RemoveStatsFile(const QString &name, const QString &folder)
{
    return RemoveWorkingFiles(folder.isEmpty() ? ProgramFolder() : folder, {name});
}

// The copy of a working file: replaced whole, or removed when the working
// file does not exist, so that an older copy never stands in for it.
IoStatus WriteCopy(const QString &to, const QByteArray &bytes, bool missing)
{
    // A working file that exists with no bytes still gets an empty copy; only an absent one has
    // its copy removed.
    if (!missing)
        return ReplaceKeptFile(to, bytes);
    const QFileInfo copy(to);
    return RemoveWorkingFiles(copy.absolutePath(), {copy.fileName()});
}

// Cuts the bytes into consecutive records of `length` bytes. The division drops an incomplete
// record at the end: 2.5 records' worth of bytes gives 2.
template <typename Rec>
QList<Rec> Decode(const QByteArray &bytes, int length, Rec (*decode)(const QByteArray &))
{
    QList<Rec> records;
    const qsizetype n = bytes.size() / length;
    records.reserve(n);
    // fromRawData borrows the buffer without copying it, so a decoder must not keep the view
    // beyond the life of `bytes`.
    for (qsizetype k = 0; k < n; ++k)
        records.append(decode(QByteArray::fromRawData(bytes.constData() + k * length, length)));
    return records;
}

QList<ChamberRecord> ChambersOf(const QByteArray &bytes)
{
    return Decode<ChamberRecord>(bytes, kChamberRecordLength, &DecodeChamberRecord);
}

QList<PackagingRecord> PackagingOf(const QByteArray &bytes)
{
    return Decode<PackagingRecord>(bytes, kPackagingRecordLength, &DecodePackagingRecord);
}

// The records of a statistics file; a missing or unreadable one has none.
QByteArray BytesOrNothing(const QString &name, const QString &folder)
{
    const Result<QByteArray> bytes = ReadFileBytesAtMost(StatsFilePath(name, folder), KindOf(name));
    return bytes ? *bytes : QByteArray();
}

// "ST_PROSYSK.TMP" and "ST_RESULTS.TMP" from the copies.
void ConvertToWatts(StatsRecords &r)
{
    // The conversion works on copies, so `packaging` and `chambers` stay in kcal. Dividing by the
    // kcal/h of one watt gives Wh: 859.855 kcal becomes about 1000 Wh.
    r.packagingWatts = r.packaging;
    for (PackagingRecord &p : r.packagingWatts)
        p.PackagingHeatGain /= kStatsWattInKcalH;
    r.results = r.chambers;
    for (qsizetype k = 0; k < r.results.size(); ++k) {
        ChamberRecord &c = r.results[k];
        c.WallHeatGain /= kStatsWattInKcalH;
        c.PLEHeatGain /= kStatsWattInKcalH;
        c.AirHeatGain /= kStatsWattInKcalH;
        c.ProHeatGain /= kStatsWattInKcalH;
        // The packaging gain is already in Wh because the loop above ran first; swapping the loops
        // would add kcal to Wh. A chamber beyond the last packaging record gets 0.
        const double packaging =
            k < r.packagingWatts.size() ? r.packagingWatts.at(k).PackagingHeatGain : 0.0;
        const double sum =
            c.PLEHeatGain + c.WallHeatGain + c.AirHeatGain + c.ProHeatGain + packaging;
        // The safety factor is a Single: 10 % gives the single nearest to 1.1.
        const float factor = static_cast<float>(1.0 + c.Percentage / 100.0);
        // The safety percentage enters the hourly load alone, not the stored gains. With gains of
        // 24000 Wh, 10 % and 20 running hours this is about 1.1 x 24000 / 20 = 1320 W.
        c.HourlyLoad =
            c.CompressorTime != 0 ? static_cast<double>(factor) * sum / c.CompressorTime : 0.0;
    }
}

// Copied bytewise because a field's offset need not be aligned for a double. The caller guarantees
// that the eight bytes lie inside the record.
void PutF64(char *record, int offset, double v)
{
    std::memcpy(record + offset, &v, sizeof v);
}

// A derived file: the copy's records as they are on file, each with the
// numbers the conversion changed put in place (a record's texts need no
// encoding again).
template <typename Rec>
QByteArray Patched(const QByteArray &copy, int length, const QList<Rec> &records,
                   void (*put)(char *record, const Rec &))
{
    // Bounded by both counts, so neither the buffer nor the list is read past its end. An
    // incomplete last record is cut off, just as Decode skips it, which keeps the positions equal.
    const qsizetype n = std::min<qsizetype>(copy.size() / length, records.size());
    QByteArray bytes = copy.left(n * length);
    // The non-const data() gives `bytes` a buffer of its own, so the patches do not reach `copy`.
    char *at = bytes.data();
    for (qsizetype k = 0; k < n; ++k)
        put(at + k * length, records.at(k));
    return bytes;
}

void PutPackagingWatts(char *record, const PackagingRecord &p)
{
    PutF64(record, packaging_offset::PackagingHeatGain, p.PackagingHeatGain);
}

// The fields here must match those ConvertToWatts changes: one converted but not put here would
// stay in the derived file with its kcal value.
void PutChamberWatts(char *record, const ChamberRecord &c)
{
    PutF64(record, chamber_offset::WallHeatGain, c.WallHeatGain);
    PutF64(record, chamber_offset::PLEHeatGain, c.PLEHeatGain);
    PutF64(record, chamber_offset::ProHeatGain, c.ProHeatGain);
    PutF64(record, chamber_offset::AirHeatGain, c.AirHeatGain);
    PutF64(record, chamber_offset::HourlyLoad, c.HourlyLoad);
}

// "ST_PROSYSK.TMP" and "ST_RESULTS.TMP" from the records converted and the
// bytes of the copies they were read from.
IoStatus WriteDerived(const StatsRecords &r, const QByteArray &chamberCopy,
                      const QByteArray &packagingCopy, const QString &folder)
{
    // The results file comes last and is not written when the packaging file fails. Both callers
    // remove the old results file beforehand, so none from an earlier run is left beside new
    // packaging figures.
    IoStatus s = ReplaceKeptFile(StatsFilePath(kStatsPackagingWattsName, folder),
                                 Patched<PackagingRecord>(packagingCopy, kPackagingRecordLength,
                                                          r.packagingWatts, &PutPackagingWatts));
    if (!s)
        return s;
    return ReplaceKeptFile(
        StatsFilePath(kStatsResultsName, folder),
        Patched<ChamberRecord>(chamberCopy, kChamberRecordLength, r.results, &PutChamberWatts));
}

} // namespace

// Below 1, each zero after the decimal point adds a decimal: 0.0456 has a logarithm of about
// -1.34, floored to -2, which gives 2 + 2 = 4 decimals. Zero, NaN and sizes from 1 up fail the
// test and get 2.
int PerSizeDecimals(double value)
{
    const double a = std::fabs(value);
    if (!(a > 0 && a < 1))
        return 2;
    return std::min(2 - static_cast<int>(std::floor(std::log10(a))), kMaxPerSizeDecimals);
}

// 0.04567 gets 4 decimals: 456.7 + 0.5 floors to 457, giving 0.0457. An exact half goes towards
// positive infinity, for negative values too.
double RoundPerSize(double value)
{
    const double scale = std::pow(10.0, PerSizeDecimals(value));
    return std::floor(value * scale + 0.5) / scale;
}

// One object for the whole program, built on the first call.
StatsState &Stats()
{
    static StatsState state;
    return state;
}

// Assigns into the existing object, so references obtained from Stats() stay valid and see the
// starting values, with Watts as the unit.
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
    // The comparison is exact, including case: "Kw" matches and "kW" does not. An unmatched unit
    // turns each load into 0 instead of leaving it in W.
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

IoStatus MakeStatsFiles(StatsRecords &records, const QString &folder)
{
    records = StatsRecords{};
    // A working file read once, its statistics copy written from those bytes.
    const auto copy = [&folder](const QString &name, const QString &copyName) {
        bool missing = false;
        // The source path is built without `folder`, so it stays in the program folder even when
        // the copy goes elsewhere.
        Result<QByteArray> bytes = ReadOrMissing(name, StatsFilePath(name), &missing);
        // A copy that cannot be written fails the whole step, although the bytes were read.
        if (bytes)
            if (IoStatus s = WriteCopy(StatsFilePath(copyName, folder), *bytes, missing); !s)
                return Result<QByteArray>::Fail(s);
        return bytes;
    };
    const Result<QByteArray> chambers = copy(kChamberFileName, kStatsChamberCopyName);
    if (!chambers)
        return chambers.status;
    records.chambers = ChambersOf(*chambers);
    const Result<QByteArray> packaging = copy(kPackagingFileName, kStatsPackagingCopyName);
    if (!packaging)
        return packaging.status;
    records.packaging = PackagingOf(*packaging);
    // Removed before the new results are built, so a failed write cannot leave older results
    // beside the new copies.
    if (IoStatus s = RemoveStatsFile(kStatsResultsName, folder); !s)
        return s;
    ConvertToWatts(records);
    const IoStatus written = WriteDerived(records, *chambers, *packaging, folder);
    if (!written) {
        // The derived lists are emptied so that memory does not offer figures the files may lack;
        // the kcal records stay for the caller.
        records.packagingWatts.clear();
        records.results.clear();
    }
    return written;
}

StatsRecords ReadStatsFiles(const QString &folder)
{
    StatsRecords r;
    r.chambers = ChambersOf(BytesOrNothing(kStatsChamberCopyName, folder));
    r.packaging = PackagingOf(BytesOrNothing(kStatsPackagingCopyName, folder));
    r.packagingWatts = PackagingOf(BytesOrNothing(kStatsPackagingWattsName, folder));
    r.results = ChambersOf(BytesOrNothing(kStatsResultsName, folder));
    return r;
}

IoStatus MakeStatsCopies(const QString &folder)
{
    for (const auto &[from, to] : {std::pair{kChamberFileName, kStatsChamberCopyName},
                                   std::pair{kPackagingFileName, kStatsPackagingCopyName}}) {
        bool missing = false;
        const Result<QByteArray> bytes = ReadOrMissing(from, StatsFilePath(from), &missing);
        if (!bytes)
            return bytes.status;
        if (IoStatus s = WriteCopy(StatsFilePath(to, folder), *bytes, missing); !s)
            return s;
    }
    return {};
}

IoStatus ChangeToWatts(const QString &folder)
{
    // Goes first, so that a copy that cannot be read ends the call with no outdated results file
    // in place.
    if (IoStatus s = RemoveStatsFile(kStatsResultsName, folder); !s)
        return s;
    StatsRecords r;
    QByteArray chamberCopy;
    QByteArray packagingCopy;
    for (const auto &[name, chambers] :
         {std::pair{kStatsPackagingCopyName, false}, std::pair{kStatsChamberCopyName, true}}) {
        bool missing = false;
        const Result<QByteArray> bytes = ReadOrMissing(name, StatsFilePath(name, folder), &missing);
        if (!bytes)
            return bytes.status;
        if (chambers) {
            // The raw bytes are kept beside the decoded records because WriteDerived patches its
            // numbers into them.
            chamberCopy = *bytes;
            r.chambers = ChambersOf(chamberCopy);
        } else {
            packagingCopy = *bytes;
            r.packaging = PackagingOf(packagingCopy);
        }
    }
    // Has to wait for both files, since a chamber's hourly load includes its packaging gain.
    ConvertToWatts(r);
    return WriteDerived(r, chamberCopy, packagingCopy, folder);
}

StatsTotals CalcStatsTotals(const QString &folder)
{
    return CalcStatsTotals(ReadStatsFiles(folder));
}

StatsTotals CalcStatsTotals(const StatsRecords &records)
{
    StatsState &st = Stats();
    StatsTotals t;
    const QList<ChamberRecord> &chambers = records.results;
    const QList<PackagingRecord> &packaging = records.packagingWatts;
    const qsizetype n = chambers.size();
    const qsizetype m = packaging.size();
    for (qsizetype k = 0; k < n; ++k) {
        // Each pass overwrites the shared records, so the last chamber remains there after the
        // loop and supplies the percentage and hours below.
        st.StatsChamberRec = chambers.at(k);
        st.StatsPackagingRec = k < m ? packaging.at(k) : PackagingRecord{};
        const ChamberRecord &r = st.StatsChamberRec;
        t.totalArea += r.SpaceArea;
        t.totalVolume += r.SpaceVolume;
        t.total24h += r.WallHeatGain + r.AirHeatGain + r.PLEHeatGain + r.ProHeatGain +
                      st.StatsPackagingRec.PackagingHeatGain;
    }
    t.chambers = int(n);
    // Without chambers the shared record still holds whatever an earlier call left, so it must not
    // be used.
    if (n > 0) {
        const int16_t p = st.StatsChamberRec.Percentage;
        const int16_t h = st.StatsChamberRec.CompressorTime;
        t.percentage = p;
        t.hours = h;
        // The last chamber's settings apply to the whole sum: 10000 and 14000 Wh with 10 % and 20
        // hours give 1.1 x 24000 / 20 = 1320 W.
        if (h != 0)
            t.hourlyTotal = (p / 100.0 + 1.0) * t.total24h / h;
    }
    // Must precede the loads per size, which are derived from the hourly total and so come out in
    // the same unit.
    if (st.g_StatsTotalsInUnit == -1) {
        t.total24h = StatsUnitFactor(t.total24h);
        if (t.hourlyTotal)
            t.hourlyTotal = StatsUnitFactor(*t.hourlyTotal);
    }
    // An overflow or NaN becomes an empty figure, which leaves both loads per size empty as well.
    if (t.hourlyTotal && !std::isfinite(*t.hourlyTotal))
        t.hourlyTotal.reset();
    const auto perUnit = [&](double size) -> std::optional<float> {
        if (!t.hourlyTotal || size == 0)
            return std::nullopt;
        // 1320 W over 40 m² gives 33 W per m².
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
    return FindBadStatsLoad(ReadStatsFiles(folder));
}

std::optional<BadLoad> FindBadStatsLoad(const StatsRecords &records)
{
    const qsizetype n = records.results.size();
    const qsizetype m = records.packagingWatts.size();
    for (qsizetype k = 0; k < n; ++k) {
        const ChamberRecord &r = records.results.at(k);
        const double packagingGain = k < m ? records.packagingWatts.at(k).PackagingHeatGain : 0.0;
        // The order here decides which load is named when a chamber has several unusable ones.
        const std::pair<const QString &, double> loads[] = {
            {kWallsLoadName, r.WallHeatGain},    {kInfiltrationLoadName, r.AirHeatGain},
            {kPeopleLoadName, r.PLEHeatGain},    {kProductLoadName, r.ProHeatGain},
            {kPackagingLoadName, packagingGain}, {kHourlyLoadName, r.HourlyLoad}};
        // Tested twice because the unit can enlarge a load, about 3.4 times for Btu/h. The unit
        // counts here whatever g_StatsTotalsInUnit says, unlike in the totals.
        for (const auto &[name, value] : loads)
            if (!IsUsableLoad(value) || !IsUsableLoad(StatsUnitFactor(value)))
                return BadLoad{int(k + 1), r.SpaceName, name};
    }
    return std::nullopt;
}

IoStatus DeleteStatsFiles(const QString &folder)
{
    // The study's working files are not in this list, so the study itself stays.
    QStringList names = {kStatsChamberCopyName, kStatsResultsName, kStatsPackagingWattsName,
                         kStatsPackagingCopyName};
    // The index belongs to the program folder, not to a folder of copies.
    if (folder.isEmpty())
        names << kStudyBrowserIndexName;
    return RemoveWorkingFiles(folder.isEmpty() ? ProgramFolder() : folder, names);
}

} // namespace kv
