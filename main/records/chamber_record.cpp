#include "chamber_record.h"

#include "common/record_bytes.h"

#include <cstring>

namespace kv {

namespace {
namespace o = chamber_offset;
static_assert(o::Reserved5 + 4 == kChamberRecordLength);
} // namespace

QByteArray EncodeChamberRecord(const ChamberRecord &r)
{
    namespace w = chamber_width;
    RecordWriter out(kChamberRecordLength);
    out.putI16(o::RecordNumber, r.RecordNumber);
    out.putText(o::Client, w::Client, r.Client);
    out.putText(o::Thema, w::Thema, r.Thema);
    out.putText(o::SpaceName, w::SpaceName, r.SpaceName);
    out.putI16(o::SpaceNumber, r.SpaceNumber);
    out.putF32(o::UsageCoef, r.UsageCoef);
    out.putF32(o::SpaceTemp, r.SpaceTemp);
    out.putF32(o::SpaceRH, r.SpaceRH);
    out.putF32(o::SpaceLength, r.SpaceLength);
    out.putF32(o::SpaceWidth, r.SpaceWidth);
    out.putF32(o::SpaceHeight, r.SpaceHeight);
    out.putF32(o::SpaceArea, r.SpaceArea);
    out.putF32(o::SpaceVolume, r.SpaceVolume);
    out.putText(o::WallKind, w::WallKind, r.WallKind);
    out.putI16(o::WallListIndex, r.WallListIndex);
    out.putF32(o::WallCM, r.WallCM);
    out.putText(o::Insulation, w::Insulation, r.Insulation);
    out.putI16(o::InsulationListIndex, r.InsulationListIndex);
    out.putF32(o::InsulMM, r.InsulMM);
    out.putF32(o::Kappa, r.Kappa);
    out.putI16(o::People, r.People);
    out.putF32(o::SensiblePerPerson, r.SensiblePerPerson);
    out.putF32(o::LatentPerPerson, r.LatentPerPerson);
    out.putF32(o::Light, r.Light);
    out.putF32(o::Appliances, r.Appliances);
    out.putF32(o::PeopleTime, r.PeopleTime);
    out.putF32(o::LightTime, r.LightTime);
    out.putF32(o::AppliTime, r.AppliTime);
    out.putF32(o::OutAirDBTemp, r.OutAirDBTemp);
    out.putF32(o::OutAirWBTemp, r.OutAirWBTemp);
    out.putF32(o::OutAirRH, r.OutAirRH);
    out.putF32(o::AirChanges, r.AirChanges);
    out.putF32(o::Fluctuat, r.Fluctuat);
    out.putI16(o::FluctuatListIndex, r.FluctuatListIndex);
    out.putF32(o::RedFactor, r.RedFactor);
    out.putI16(o::ProdRecNo, r.ProdRecNo);
    out.putText(o::ProdCategory, w::ProdCategory, r.ProdCategory);
    out.putText(o::ProdName, w::ProdName, r.ProdName);
    out.putF32(o::ProdFreezingPoint, r.ProdFreezingPoint);
    out.putF32(o::ProdSHAboveFP, r.ProdSHAboveFP);
    out.putF32(o::ProdSHBelowFP, r.ProdSHBelowFP);
    out.putF32(o::ProdLatentHeat, r.ProdLatentHeat);
    out.putF32(o::ProdSHRespiration, r.ProdSHRespiration);
    out.putF32(o::ProdFREStorageTemp, r.ProdFREStorageTemp);
    out.putF32(o::ProdFREStorageRH, r.ProdFREStorageRH);
    out.putF32(o::ProdFREStorageLife, r.ProdFREStorageLife);
    out.putF32(o::ProdFROStorageTemp, r.ProdFROStorageTemp);
    out.putF32(o::ProdFROStorageRH, r.ProdFROStorageRH);
    out.putF32(o::ProdFROStorageLife, r.ProdFROStorageLife);
    out.putF32(o::ProdInsertTemp, r.ProdInsertTemp);
    out.putF32(o::DailyKG, r.DailyKG);
    out.putF32(o::CoolingTime, r.CoolingTime);
    out.putF64(o::WallHeatGain, r.WallHeatGain);
    out.putF64(o::PLEHeatGain, r.PLEHeatGain);
    out.putF64(o::ProHeatGain, r.ProHeatGain);
    out.putF64(o::AirHeatGain, r.AirHeatGain);
    out.putI16(o::Percentage, r.Percentage);
    out.putI16(o::CompressorTime, r.CompressorTime);
    out.putF64(o::HourlyLoad, r.HourlyLoad);
    out.putF32(o::Reserved1, r.Reserved1);
    out.putF32(o::Reserved2, r.Reserved2);
    out.putF32(o::Reserved3, r.Reserved3);
    out.putF32(o::Reserved4, r.Reserved4);
    out.putF32(o::Reserved5, r.Reserved5);
    return out.bytes();
}

ChamberRecord DecodeChamberRecord(const QByteArray &bytes)
{
    namespace w = chamber_width;
    const RecordReader in(bytes, kChamberRecordLength);
    ChamberRecord r;
    r.RecordNumber = in.i16(o::RecordNumber);
    r.Client = in.text(o::Client, w::Client);
    r.Thema = in.text(o::Thema, w::Thema);
    r.SpaceName = in.text(o::SpaceName, w::SpaceName);
    r.SpaceNumber = in.i16(o::SpaceNumber);
    r.UsageCoef = in.f32(o::UsageCoef);
    r.SpaceTemp = in.f32(o::SpaceTemp);
    r.SpaceRH = in.f32(o::SpaceRH);
    r.SpaceLength = in.f32(o::SpaceLength);
    r.SpaceWidth = in.f32(o::SpaceWidth);
    r.SpaceHeight = in.f32(o::SpaceHeight);
    r.SpaceArea = in.f32(o::SpaceArea);
    r.SpaceVolume = in.f32(o::SpaceVolume);
    r.WallKind = in.text(o::WallKind, w::WallKind);
    r.WallListIndex = in.i16(o::WallListIndex);
    r.WallCM = in.f32(o::WallCM);
    r.Insulation = in.text(o::Insulation, w::Insulation);
    r.InsulationListIndex = in.i16(o::InsulationListIndex);
    r.InsulMM = in.f32(o::InsulMM);
    r.Kappa = in.f32(o::Kappa);
    r.People = in.i16(o::People);
    r.SensiblePerPerson = in.f32(o::SensiblePerPerson);
    r.LatentPerPerson = in.f32(o::LatentPerPerson);
    r.Light = in.f32(o::Light);
    r.Appliances = in.f32(o::Appliances);
    r.PeopleTime = in.f32(o::PeopleTime);
    r.LightTime = in.f32(o::LightTime);
    r.AppliTime = in.f32(o::AppliTime);
    r.OutAirDBTemp = in.f32(o::OutAirDBTemp);
    r.OutAirWBTemp = in.f32(o::OutAirWBTemp);
    r.OutAirRH = in.f32(o::OutAirRH);
    r.AirChanges = in.f32(o::AirChanges);
    r.Fluctuat = in.f32(o::Fluctuat);
    r.FluctuatListIndex = in.i16(o::FluctuatListIndex);
    r.RedFactor = in.f32(o::RedFactor);
    r.ProdRecNo = in.i16(o::ProdRecNo);
    r.ProdCategory = in.text(o::ProdCategory, w::ProdCategory);
    r.ProdName = in.text(o::ProdName, w::ProdName);
    r.ProdFreezingPoint = in.f32(o::ProdFreezingPoint);
    r.ProdSHAboveFP = in.f32(o::ProdSHAboveFP);
    r.ProdSHBelowFP = in.f32(o::ProdSHBelowFP);
    r.ProdLatentHeat = in.f32(o::ProdLatentHeat);
    r.ProdSHRespiration = in.f32(o::ProdSHRespiration);
    r.ProdFREStorageTemp = in.f32(o::ProdFREStorageTemp);
    r.ProdFREStorageRH = in.f32(o::ProdFREStorageRH);
    r.ProdFREStorageLife = in.f32(o::ProdFREStorageLife);
    r.ProdFROStorageTemp = in.f32(o::ProdFROStorageTemp);
    r.ProdFROStorageRH = in.f32(o::ProdFROStorageRH);
    r.ProdFROStorageLife = in.f32(o::ProdFROStorageLife);
    r.ProdInsertTemp = in.f32(o::ProdInsertTemp);
    r.DailyKG = in.f32(o::DailyKG);
    r.CoolingTime = in.f32(o::CoolingTime);
    r.WallHeatGain = in.f64(o::WallHeatGain);
    r.PLEHeatGain = in.f64(o::PLEHeatGain);
    r.ProHeatGain = in.f64(o::ProHeatGain);
    r.AirHeatGain = in.f64(o::AirHeatGain);
    r.Percentage = in.i16(o::Percentage);
    r.CompressorTime = in.i16(o::CompressorTime);
    r.HourlyLoad = in.f64(o::HourlyLoad);
    r.Reserved1 = in.f32(o::Reserved1);
    r.Reserved2 = in.f32(o::Reserved2);
    r.Reserved3 = in.f32(o::Reserved3);
    r.Reserved4 = in.f32(o::Reserved4);
    r.Reserved5 = in.f32(o::Reserved5);
    return r;
}

ChamberRecord ClearedChamberRecord(const ChamberRecord &from)
{
    ChamberRecord r; // every number 0, every text empty
    r.Client = from.Client;
    r.ProdCategory = QStringLiteral("0");
    r.ProdName = QStringLiteral("0");
    r.SensiblePerPerson = from.SensiblePerPerson;
    r.LatentPerPerson = from.LatentPerPerson;
    r.Reserved1 = from.Reserved1;
    r.Reserved2 = from.Reserved2;
    r.Reserved3 = from.Reserved3;
    r.Reserved4 = from.Reserved4;
    r.Reserved5 = from.Reserved5;
    return r;
}

float EffectiveSensiblePerPerson(const ChamberRecord &rec)
{
    return rec.SensiblePerPerson == 0 ? 120.0f : rec.SensiblePerPerson;
}

float EffectiveLatentPerPerson(const ChamberRecord &rec)
{
    return rec.LatentPerPerson == 0 ? 180.0f : rec.LatentPerPerson;
}

bool IsChamberWithoutProduct(const QString &prodName)
{
    return prodName.contains(QLatin1String("PRE-CHAMBER")) ||
           prodName.contains(QLatin1String("LOW TEMPERATURE AC"));
}

const QList<FloatingField> &ChamberFloatingFields()
{
    static const QList<FloatingField> fields = {
        {"UsageCoef", o::UsageCoef, 4},
        {"SpaceTemp", o::SpaceTemp, 4},
        {"SpaceRH", o::SpaceRH, 4},
        {"SpaceLength", o::SpaceLength, 4},
        {"SpaceWidth", o::SpaceWidth, 4},
        {"SpaceHeight", o::SpaceHeight, 4},
        {"SpaceArea", o::SpaceArea, 4},
        {"SpaceVolume", o::SpaceVolume, 4},
        {"WallCM", o::WallCM, 4},
        {"InsulMM", o::InsulMM, 4},
        {"Kappa", o::Kappa, 4},
        {"SensiblePerPerson", o::SensiblePerPerson, 4},
        {"LatentPerPerson", o::LatentPerPerson, 4},
        {"Light", o::Light, 4},
        {"Appliances", o::Appliances, 4},
        {"PeopleTime", o::PeopleTime, 4},
        {"LightTime", o::LightTime, 4},
        {"AppliTime", o::AppliTime, 4},
        {"OutAirDBTemp", o::OutAirDBTemp, 4},
        {"OutAirWBTemp", o::OutAirWBTemp, 4},
        {"OutAirRH", o::OutAirRH, 4},
        {"AirChanges", o::AirChanges, 4},
        {"Fluctuat", o::Fluctuat, 4},
        {"RedFactor", o::RedFactor, 4},
        {"ProdFreezingPoint", o::ProdFreezingPoint, 4},
        {"ProdSHAboveFP", o::ProdSHAboveFP, 4},
        {"ProdSHBelowFP", o::ProdSHBelowFP, 4},
        {"ProdLatentHeat", o::ProdLatentHeat, 4},
        {"ProdSHRespiration", o::ProdSHRespiration, 4},
        {"ProdFREStorageTemp", o::ProdFREStorageTemp, 4},
        {"ProdFREStorageRH", o::ProdFREStorageRH, 4},
        {"ProdFREStorageLife", o::ProdFREStorageLife, 4},
        {"ProdFROStorageTemp", o::ProdFROStorageTemp, 4},
        {"ProdFROStorageRH", o::ProdFROStorageRH, 4},
        {"ProdFROStorageLife", o::ProdFROStorageLife, 4},
        {"ProdInsertTemp", o::ProdInsertTemp, 4},
        {"DailyKG", o::DailyKG, 4},
        {"CoolingTime", o::CoolingTime, 4},
        {"WallHeatGain", o::WallHeatGain, 8},
        {"PLEHeatGain", o::PLEHeatGain, 8},
        {"ProHeatGain", o::ProHeatGain, 8},
        {"AirHeatGain", o::AirHeatGain, 8},
        {"HourlyLoad", o::HourlyLoad, 8},
    };
    return fields;
}

QByteArray ConvertOldChamberRecord(const QByteArray &old560)
{
    QByteArray old = old560.left(kOldChamberRecordLength);
    if (old.size() < kOldChamberRecordLength)
        old.append(QByteArray(kOldChamberRecordLength - old.size(), '\0'));
    // Up to People the layouts agree; the old Light sits where the new
    // SensiblePerPerson does.
    constexpr int kHeadEnd = o::SensiblePerPerson;
    constexpr int kTail = kOldChamberRecordLength - kHeadEnd;
    static_assert(o::Light + kTail == o::Reserved1, "the old tail ends at HourlyLoad");
    QByteArray rec(kChamberRecordLength, '\0');
    std::memcpy(rec.data(), old.constData(), kHeadEnd);
    std::memcpy(rec.data() + o::Light, old.constData() + kHeadEnd, kTail);
    const float hundred = 100.0f;
    std::memcpy(rec.data() + o::SensiblePerPerson, &hundred, sizeof hundred);
    std::memcpy(rec.data() + o::LatentPerPerson, &hundred, sizeof hundred);
    return rec;
}

} // namespace kv
