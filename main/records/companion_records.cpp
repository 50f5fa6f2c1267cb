#include "companion_records.h"

#include "common/record_bytes.h"

namespace kv {

QByteArray EncodePackagingRecord(const PackagingRecord &r)
{
    RecordWriter o(kPackagingRecordLength);
    o.putI16(0, r.ChamberNo);
    o.putText(2, kPackagingMaterialWidth, r.Material);
    o.putF64(27, r.SpecificHeat);
    o.putF64(35, r.Weight);
    o.putF64(43, r.PackagingHeatGain);
    return o.bytes();
}

PackagingRecord DecodePackagingRecord(const QByteArray &bytes)
{
    const RecordReader i(bytes, kPackagingRecordLength);
    PackagingRecord r;
    r.ChamberNo = i.i16(0);
    r.Material = i.text(2, kPackagingMaterialWidth);
    r.SpecificHeat = i.f64(27);
    r.Weight = i.f64(35);
    r.PackagingHeatGain = i.f64(43);
    return r;
}

QByteArray EncodeAirTempsRecord(const AirTempsRecord &r)
{
    RecordWriter o(kAirTempsRecordLength); // bytes 26 to 41 stay zero
    o.putI16(0, r.ChamberNo);
    o.putI16(2, r.ChamberNo2);
    o.putI16(4, r.EnteringAirTemp);
    o.putF32(6, r.MeanTemp);
    o.putI16(10, r.Wall1Temp);
    o.putI16(12, r.Wall2Temp);
    o.putI16(14, r.Wall3Temp);
    o.putI16(16, r.Wall4Temp);
    o.putI16(18, r.RoofTemp);
    o.putI16(20, r.FloorTemp);
    o.putF32(22, r.ForcedKappa);
    return o.bytes();
}

AirTempsRecord DecodeAirTempsRecord(const QByteArray &bytes)
{
    const RecordReader i(bytes, kAirTempsRecordLength);
    AirTempsRecord r;
    r.ChamberNo = i.i16(0);
    r.ChamberNo2 = i.i16(2);
    r.EnteringAirTemp = i.i16(4);
    r.MeanTemp = i.f32(6);
    r.Wall1Temp = i.i16(10);
    r.Wall2Temp = i.i16(12);
    r.Wall3Temp = i.i16(14);
    r.Wall4Temp = i.i16(16);
    r.RoofTemp = i.i16(18);
    r.FloorTemp = i.i16(20);
    r.ForcedKappa = i.f32(22);
    return r;
}

QByteArray EncodeSimilarityRecord(const SimilarityRecord &r)
{
    RecordWriter o(kSimilarityRecordLength);
    o.putI16(0, r.EntryNo);
    o.putI16(2, r.MemberNo);
    o.putI16(4, r.TemplateNo);
    return o.bytes();
}

SimilarityRecord DecodeSimilarityRecord(const QByteArray &bytes)
{
    const RecordReader i(bytes, kSimilarityRecordLength);
    SimilarityRecord r;
    r.EntryNo = i.i16(0);
    r.MemberNo = i.i16(2);
    r.TemplateNo = i.i16(4);
    return r;
}

bool HasPackaging(const PackagingRecord &rec)
{
    return !rec.Material.trimmed().isEmpty() && rec.SpecificHeat != 0 && rec.Weight != 0;
}

PackagingRecord BlankPackagingRecord(int16_t chamberNo)
{
    PackagingRecord r;
    r.ChamberNo = chamberNo;
    return r;
}

int16_t EffectiveEnteringAirTemp(const AirTempsRecord &rec)
{
    return rec.EnteringAirTemp > 0 ? rec.EnteringAirTemp : int16_t(5);
}

} // namespace kv
