// The record fields the calculation writes, and the packaging numbers it
// reads, at their places in the stored records.

#include "main/calc/calculate_all_parts.h"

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

} // namespace kv::calculation
