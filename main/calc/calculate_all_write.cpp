// The record fields the calculation writes, and the packaging numbers it
// reads, at their places in the stored records.

#include "main/calc/calculate_all_parts.h"

#include "common/file_set.h"
#include "common/record_bytes.h"
#include "main/calc/results_file.h"
#include "main/calc/shown_settings.h"
#include "main/records/working_files.h"

namespace kv::calculation {

// The fields the steps set (walls, people, air, product) over the chamber's
// record as read; the rest of it is written back as it was.
void writeComputed(char *record, const ChamberRecord &c)
{
    namespace o = chamber_offset;
    put(record, o::SpaceVolume, c.SpaceVolume);
    put(record, o::Kappa, c.Kappa);
    put(record, o::SensiblePerPerson, c.SensiblePerPerson);
    put(record, o::LatentPerPerson, c.LatentPerPerson);
    put(record, o::AirChanges, c.AirChanges);
    put(record, o::WallHeatGain, c.WallHeatGain);
    put(record, o::PLEHeatGain, c.PLEHeatGain);
    put(record, o::ProHeatGain, c.ProHeatGain);
    put(record, o::AirHeatGain, c.AirHeatGain);
}

// The numbers of a packaging record (the calculation reads no material).
PackagingRecord packagingNumbers(const char *record)
{
    namespace o = packaging_offset;
    const RecordReader in(QByteArray::fromRawData(record, kPackagingRecordLength),
                          kPackagingRecordLength);
    PackagingRecord p;
    p.ChamberNo = in.i16(o::ChamberNo);
    p.SpecificHeat = in.f64(o::SpecificHeat);
    p.Weight = in.f64(o::Weight);
    p.PackagingHeatGain = in.f64(o::PackagingHeatGain);
    return p;
}

void applyAfterPass(const AfterCalculationPass &pass, char *record, ChamberRecord &rec,
                    float packagingLoad, bool nineHour)
{
    namespace o = chamber_offset;
    pass.apply(rec, nineHour, packagingLoad);
    put(record, o::Percentage, rec.Percentage);
    put(record, o::CompressorTime, rec.CompressorTime);
    put(record, o::HourlyLoad, rec.HourlyLoad);
}

} // namespace kv::calculation

namespace kv {

IoStatus ApplyAfterCalculationPass(const AfterCalculationPass &pass)
{
    // A calculation left half in place by a kill is made whole first.
    if (IoStatus recovered = RecoverCalculationOutputs(); !recovered)
        return recovered;
    const QString chamberPath = ChamberWorkFile().path();
    Result<QByteArray> read = ReadFileBytesAtMost(chamberPath, ReadKind::ChamberRecords);
    if (!read)
        return read.error() == IoError::Missing ? IoStatus{} : read.status;
    const PackagingFile packFile = PackagingWorkFile();
    const Result<QByteArray> packs = packFile.records().readAllBytes();
    if (!packs && packs.error() != IoError::Missing)
        return packs.status;
    const QByteArray packBytes = packs ? *packs : QByteArray();
    // The surroundings only name the input of a load too large; a file of
    // them that cannot be read stops the pass as the packaging's does.
    const Result<QList<AirTempsRecord>> airRead = AirTempsWorkFile().readRecords();
    if (!airRead && airRead.error() != IoError::Missing)
        return airRead.status;
    const QList<AirTempsRecord> air = airRead ? *airRead : QList<AirTempsRecord>();
    const qsizetype packCount = packBytes.size() / kPackagingRecordLength;

    // Only the three fields change; a partial record at the end stays.
    QByteArray chambers = std::move(*read.value);
    const int n = static_cast<int>(chambers.size() / kChamberRecordLength);
    ChamberRecord rec;
    for (int k = 0; k < n; ++k) {
        char *record = chambers.data() + qsizetype(k) * kChamberRecordLength;
        DecodeChamberNumbers(QByteArrayView(record, kChamberRecordLength), rec);
        float packaging = 0.0f; // none beyond the end of the packaging file
        if (k < packCount) {
            const char *pack = packBytes.constData() + qsizetype(k) * kPackagingRecordLength;
            const PackagingRecord p = calculation::packagingNumbers(pack);
            // A load that is no number is never stored: nothing is written.
            if (!calculation::FiniteAsSingle(p.PackagingHeatGain))
                return IoStatus::Fail(IoError::Damaged,
                                      calculation::packagingLoadStop(k + 1, p).message);
            packaging = static_cast<float>(p.PackagingHeatGain);
        }
        calculation::applyAfterPass(
            pass, record, rec, packaging,
            calculation::nineHourKind(calculation::storedProductName(record)));
        if (!std::isfinite(rec.HourlyLoad))
            return IoStatus::Fail(IoError::Damaged, calculation::hourlyLoadStop(k + 1).message);
        // Every load stored is one every form, report and unit can print.
        std::optional<PackagingRecord> pack;
        if (k < packCount)
            pack = calculation::packagingNumbers(packBytes.constData() +
                                                 qsizetype(k) * kPackagingRecordLength);
        const std::optional<AirTempsRecord> around =
            k < air.size() ? std::optional<AirTempsRecord>(air.at(k)) : std::nullopt;
        if (const std::optional<calculation::Stop> bad =
                calculation::unprintableStop(k + 1, rec, around, pack ? &*pack : nullptr, true))
            return IoStatus::Fail(IoError::Damaged, bad->message);
    }
    FileSet set(CalculationSetPath());
    set.replace(chamberPath, chambers);
    return set.commit();
}

} // namespace kv
