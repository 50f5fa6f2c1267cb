/*
 * Turns the packaging, air temperature and similarity records into their fixed-length file bytes
 * and back, and answers the questions the calculations ask of them. Each encoder fills a writer of
 * the full record length at named or literal offsets, and its decoder reads the same offsets, so a
 * change of layout has to be made in both. The floating field lists repeat the offsets of the real
 * numbers and must follow such a change too. The remaining functions hold the rules for blank,
 * unset and absent records.
 */
#include "companion_records.h"

#include "common/record_bytes.h"

namespace kv {

namespace {
namespace po = packaging_offset;
namespace ao = air_temps_offset;
} // namespace

QByteArray EncodePackagingRecord(const PackagingRecord &r)
{
    RecordWriter o(kPackagingRecordLength);
    o.putI16(po::ChamberNo, r.ChamberNo);
    // The text takes bytes 2 to 26, so SpecificHeat starts at 27, unaligned; the fields are
    // therefore placed by offset and not by copying the struct.
    o.putText(po::Material, kPackagingMaterialWidth, r.Material);
    o.putF64(po::SpecificHeat, r.SpecificHeat);
    o.putF64(po::Weight, r.Weight);
    o.putF64(po::PackagingHeatGain, r.PackagingHeatGain);
    return o.bytes();
}

PackagingRecord DecodePackagingRecord(const QByteArray &bytes)
{
    const RecordReader i(bytes, kPackagingRecordLength);
    PackagingRecord r;
    r.ChamberNo = i.i16(po::ChamberNo);
    r.Material = i.text(po::Material, kPackagingMaterialWidth);
    r.SpecificHeat = i.f64(po::SpecificHeat);
    r.Weight = i.f64(po::Weight);
    r.PackagingHeatGain = i.f64(po::PackagingHeatGain);
    return r;
}

QByteArray EncodeAirTempsRecord(const AirTempsRecord &r)
{
    RecordWriter o(kAirTempsRecordLength); // bytes 26 to 41 stay zero
    o.putI16(ao::ChamberNo, r.ChamberNo);
    o.putI16(ao::ChamberNo2, r.ChamberNo2);
    o.putI16(ao::EnteringAirTemp, r.EnteringAirTemp);
    o.putF32(ao::MeanTemp, r.MeanTemp);
    o.putI16(ao::Wall1Temp, r.Wall1Temp);
    o.putI16(ao::Wall2Temp, r.Wall2Temp);
    o.putI16(ao::Wall3Temp, r.Wall3Temp);
    o.putI16(ao::Wall4Temp, r.Wall4Temp);
    o.putI16(ao::RoofTemp, r.RoofTemp);
    o.putI16(ao::FloorTemp, r.FloorTemp);
    o.putF32(ao::ForcedKappa, r.ForcedKappa);
    return o.bytes();
}

AirTempsRecord DecodeAirTempsRecord(const QByteArray &bytes)
{
    const RecordReader i(bytes, kAirTempsRecordLength);
    AirTempsRecord r;
    r.ChamberNo = i.i16(ao::ChamberNo);
    r.ChamberNo2 = i.i16(ao::ChamberNo2);
    r.EnteringAirTemp = i.i16(ao::EnteringAirTemp);
    r.MeanTemp = i.f32(ao::MeanTemp);
    r.Wall1Temp = i.i16(ao::Wall1Temp);
    r.Wall2Temp = i.i16(ao::Wall2Temp);
    r.Wall3Temp = i.i16(ao::Wall3Temp);
    r.Wall4Temp = i.i16(ao::Wall4Temp);
    r.RoofTemp = i.i16(ao::RoofTemp);
    r.FloorTemp = i.i16(ao::FloorTemp);
    r.ForcedKappa = i.f32(ao::ForcedKappa);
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

const QList<FloatingField> &PackagingFloatingFields()
{
    // Built once, on the first call, so the returned reference stays valid. The last entry ends at
    // 43 + 8 = 51, the record length.
    static const QList<FloatingField> fields = {
        {"SpecificHeat", po::SpecificHeat, 8},
        {"Weight", po::Weight, 8},
        {"PackagingHeatGain", po::PackagingHeatGain, 8},
    };
    return fields;
}

const QList<FloatingField> &AirTempsFloatingFields()
{
    static const QList<FloatingField> fields = {
        {"MeanTemp", ao::MeanTemp, 4},
        {"ForcedKappa", ao::ForcedKappa, 4},
    };
    return fields;
}

bool HasPackaging(const PackagingRecord &rec)
{
    // A material of blanks counts as not given. With a material, 2.0 and 0 as the two numbers give
    // false.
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
    // Only 0 and below are replaced: -3 gives 5, but 3 stays 3. It is not a clamp to the accepted
    // range.
    return rec.EnteringAirTemp > 0 ? rec.EnteringAirTemp : kLowestEnteringAirTemp;
}

float MeanTempTaken(const std::optional<AirTempsRecord> &air, float ambient)
{
    return air ? air->MeanTemp : ambient;
}

float EnteringAirTaken(const std::optional<AirTempsRecord> &air, float ambient)
{
    // A record that exists wins even when it holds 0; the ambient stands in only for an absent
    // one.
    return air ? static_cast<float>(air->EnteringAirTemp) : ambient;
}

AirTempsRecord UnsetAirTempsRecord(int16_t chamberNo)
{
    AirTempsRecord r;
    r.ChamberNo = r.ChamberNo2 = chamberNo;
    // 0 °C is a real surface temperature, so a marker is needed to tell unset surfaces from given
    // ones.
    r.Wall1Temp = r.Wall2Temp = r.Wall3Temp = r.Wall4Temp = kSurroundingsNotSet;
    r.RoofTemp = r.FloorTemp = kSurroundingsNotSet;
    return r;
}

bool SurroundingsSet(const AirTempsRecord &rec)
{
    // One marked surface is enough to make the whole record unset.
    for (const int16_t t :
         {rec.Wall1Temp, rec.Wall2Temp, rec.Wall3Temp, rec.Wall4Temp, rec.RoofTemp, rec.FloorTemp})
        if (t == kSurroundingsNotSet)
            return false;
    return true;
}

bool SurfacesGiveTheMean(const AirTempsRecord &rec)
{
    // The marker is non-zero as well, so an unset record returns true here; SurroundingsSet has to
    // be asked separately. Six zeros with a mean of 25 give false, with a mean of 0 true.
    for (const int16_t t :
         {rec.Wall1Temp, rec.Wall2Temp, rec.Wall3Temp, rec.Wall4Temp, rec.RoofTemp, rec.FloorTemp})
        if (t != 0)
            return true;
    return rec.MeanTemp == 0;
}

} // namespace kv
