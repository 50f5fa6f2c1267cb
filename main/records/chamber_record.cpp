#include "chamber_record.h"

#include "common/record_bytes.h"

namespace kv {

namespace {

// Offsets on file; the widths follow from the kinds.
enum Offset : int {
    oRecordNumber = 0,
    oClient = 2,
    oThema = 53,
    oSpaceName = 131,
    oSpaceNumber = 184,
    oUsageCoef = 186,
    oSpaceTemp = 190,
    oSpaceRH = 194,
    oSpaceLength = 198,
    oSpaceWidth = 202,
    oSpaceHeight = 206,
    oSpaceArea = 210,
    oSpaceVolume = 214,
    oWallKind = 218,
    oWallListIndex = 253,
    oWallCM = 255,
    oInsulation = 259,
    oInsulationListIndex = 294,
    oInsulMM = 296,
    oKappa = 300,
    oPeople = 304,
    oSensiblePerPerson = 306,
    oLatentPerPerson = 310,
    oLight = 314,
    oAppliances = 318,
    oPeopleTime = 322,
    oLightTime = 326,
    oAppliTime = 330,
    oOutAirDBTemp = 334,
    oOutAirWBTemp = 338,
    oOutAirRH = 342,
    oAirChanges = 346,
    oFluctuat = 350,
    oFluctuatListIndex = 354,
    oRedFactor = 356,
    oProdRecNo = 360,
    oProdCategory = 362,
    oProdName = 418,
    oProdFreezingPoint = 468,
    oProdSHAboveFP = 472,
    oProdSHBelowFP = 476,
    oProdLatentHeat = 480,
    oProdSHRespiration = 484,
    oProdFREStorageTemp = 488,
    oProdFREStorageRH = 492,
    oProdFREStorageLife = 496,
    oProdFROStorageTemp = 500,
    oProdFROStorageRH = 504,
    oProdFROStorageLife = 508,
    oProdInsertTemp = 512,
    oDailyKG = 516,
    oCoolingTime = 520,
    oWallHeatGain = 524,
    oPLEHeatGain = 532,
    oProHeatGain = 540,
    oAirHeatGain = 548,
    oPercentage = 556,
    oCompressorTime = 558,
    oHourlyLoad = 560,
    oReserved1 = 568,
    oReserved2 = 572,
    oReserved3 = 576,
    oReserved4 = 580,
    oReserved5 = 584,
};

static_assert(oReserved5 + 4 == kChamberRecordLength);

} // namespace

QByteArray EncodeChamberRecord(const ChamberRecord &r)
{
    namespace w = chamber_width;
    RecordWriter o(kChamberRecordLength);
    o.putI16(oRecordNumber, r.RecordNumber);
    o.putText(oClient, w::Client, r.Client);
    o.putText(oThema, w::Thema, r.Thema);
    o.putText(oSpaceName, w::SpaceName, r.SpaceName);
    o.putI16(oSpaceNumber, r.SpaceNumber);
    o.putF32(oUsageCoef, r.UsageCoef);
    o.putF32(oSpaceTemp, r.SpaceTemp);
    o.putF32(oSpaceRH, r.SpaceRH);
    o.putF32(oSpaceLength, r.SpaceLength);
    o.putF32(oSpaceWidth, r.SpaceWidth);
    o.putF32(oSpaceHeight, r.SpaceHeight);
    o.putF32(oSpaceArea, r.SpaceArea);
    o.putF32(oSpaceVolume, r.SpaceVolume);
    o.putText(oWallKind, w::WallKind, r.WallKind);
    o.putI16(oWallListIndex, r.WallListIndex);
    o.putF32(oWallCM, r.WallCM);
    o.putText(oInsulation, w::Insulation, r.Insulation);
    o.putI16(oInsulationListIndex, r.InsulationListIndex);
    o.putF32(oInsulMM, r.InsulMM);
    o.putF32(oKappa, r.Kappa);
    o.putI16(oPeople, r.People);
    o.putF32(oSensiblePerPerson, r.SensiblePerPerson);
    o.putF32(oLatentPerPerson, r.LatentPerPerson);
    o.putF32(oLight, r.Light);
    o.putF32(oAppliances, r.Appliances);
    o.putF32(oPeopleTime, r.PeopleTime);
    o.putF32(oLightTime, r.LightTime);
    o.putF32(oAppliTime, r.AppliTime);
    o.putF32(oOutAirDBTemp, r.OutAirDBTemp);
    o.putF32(oOutAirWBTemp, r.OutAirWBTemp);
    o.putF32(oOutAirRH, r.OutAirRH);
    o.putF32(oAirChanges, r.AirChanges);
    o.putF32(oFluctuat, r.Fluctuat);
    o.putI16(oFluctuatListIndex, r.FluctuatListIndex);
    o.putF32(oRedFactor, r.RedFactor);
    o.putI16(oProdRecNo, r.ProdRecNo);
    o.putText(oProdCategory, w::ProdCategory, r.ProdCategory);
    o.putText(oProdName, w::ProdName, r.ProdName);
    o.putF32(oProdFreezingPoint, r.ProdFreezingPoint);
    o.putF32(oProdSHAboveFP, r.ProdSHAboveFP);
    o.putF32(oProdSHBelowFP, r.ProdSHBelowFP);
    o.putF32(oProdLatentHeat, r.ProdLatentHeat);
    o.putF32(oProdSHRespiration, r.ProdSHRespiration);
    o.putF32(oProdFREStorageTemp, r.ProdFREStorageTemp);
    o.putF32(oProdFREStorageRH, r.ProdFREStorageRH);
    o.putF32(oProdFREStorageLife, r.ProdFREStorageLife);
    o.putF32(oProdFROStorageTemp, r.ProdFROStorageTemp);
    o.putF32(oProdFROStorageRH, r.ProdFROStorageRH);
    o.putF32(oProdFROStorageLife, r.ProdFROStorageLife);
    o.putF32(oProdInsertTemp, r.ProdInsertTemp);
    o.putF32(oDailyKG, r.DailyKG);
    o.putF32(oCoolingTime, r.CoolingTime);
    o.putF64(oWallHeatGain, r.WallHeatGain);
    o.putF64(oPLEHeatGain, r.PLEHeatGain);
    o.putF64(oProHeatGain, r.ProHeatGain);
    o.putF64(oAirHeatGain, r.AirHeatGain);
    o.putI16(oPercentage, r.Percentage);
    o.putI16(oCompressorTime, r.CompressorTime);
    o.putF64(oHourlyLoad, r.HourlyLoad);
    o.putF32(oReserved1, r.Reserved1);
    o.putF32(oReserved2, r.Reserved2);
    o.putF32(oReserved3, r.Reserved3);
    o.putF32(oReserved4, r.Reserved4);
    o.putF32(oReserved5, r.Reserved5);
    return o.bytes();
}

ChamberRecord DecodeChamberRecord(const QByteArray &bytes)
{
    namespace w = chamber_width;
    const RecordReader i(bytes, kChamberRecordLength);
    ChamberRecord r;
    r.RecordNumber = i.i16(oRecordNumber);
    r.Client = i.text(oClient, w::Client);
    r.Thema = i.text(oThema, w::Thema);
    r.SpaceName = i.text(oSpaceName, w::SpaceName);
    r.SpaceNumber = i.i16(oSpaceNumber);
    r.UsageCoef = i.f32(oUsageCoef);
    r.SpaceTemp = i.f32(oSpaceTemp);
    r.SpaceRH = i.f32(oSpaceRH);
    r.SpaceLength = i.f32(oSpaceLength);
    r.SpaceWidth = i.f32(oSpaceWidth);
    r.SpaceHeight = i.f32(oSpaceHeight);
    r.SpaceArea = i.f32(oSpaceArea);
    r.SpaceVolume = i.f32(oSpaceVolume);
    r.WallKind = i.text(oWallKind, w::WallKind);
    r.WallListIndex = i.i16(oWallListIndex);
    r.WallCM = i.f32(oWallCM);
    r.Insulation = i.text(oInsulation, w::Insulation);
    r.InsulationListIndex = i.i16(oInsulationListIndex);
    r.InsulMM = i.f32(oInsulMM);
    r.Kappa = i.f32(oKappa);
    r.People = i.i16(oPeople);
    r.SensiblePerPerson = i.f32(oSensiblePerPerson);
    r.LatentPerPerson = i.f32(oLatentPerPerson);
    r.Light = i.f32(oLight);
    r.Appliances = i.f32(oAppliances);
    r.PeopleTime = i.f32(oPeopleTime);
    r.LightTime = i.f32(oLightTime);
    r.AppliTime = i.f32(oAppliTime);
    r.OutAirDBTemp = i.f32(oOutAirDBTemp);
    r.OutAirWBTemp = i.f32(oOutAirWBTemp);
    r.OutAirRH = i.f32(oOutAirRH);
    r.AirChanges = i.f32(oAirChanges);
    r.Fluctuat = i.f32(oFluctuat);
    r.FluctuatListIndex = i.i16(oFluctuatListIndex);
    r.RedFactor = i.f32(oRedFactor);
    r.ProdRecNo = i.i16(oProdRecNo);
    r.ProdCategory = i.text(oProdCategory, w::ProdCategory);
    r.ProdName = i.text(oProdName, w::ProdName);
    r.ProdFreezingPoint = i.f32(oProdFreezingPoint);
    r.ProdSHAboveFP = i.f32(oProdSHAboveFP);
    r.ProdSHBelowFP = i.f32(oProdSHBelowFP);
    r.ProdLatentHeat = i.f32(oProdLatentHeat);
    r.ProdSHRespiration = i.f32(oProdSHRespiration);
    r.ProdFREStorageTemp = i.f32(oProdFREStorageTemp);
    r.ProdFREStorageRH = i.f32(oProdFREStorageRH);
    r.ProdFREStorageLife = i.f32(oProdFREStorageLife);
    r.ProdFROStorageTemp = i.f32(oProdFROStorageTemp);
    r.ProdFROStorageRH = i.f32(oProdFROStorageRH);
    r.ProdFROStorageLife = i.f32(oProdFROStorageLife);
    r.ProdInsertTemp = i.f32(oProdInsertTemp);
    r.DailyKG = i.f32(oDailyKG);
    r.CoolingTime = i.f32(oCoolingTime);
    r.WallHeatGain = i.f64(oWallHeatGain);
    r.PLEHeatGain = i.f64(oPLEHeatGain);
    r.ProHeatGain = i.f64(oProHeatGain);
    r.AirHeatGain = i.f64(oAirHeatGain);
    r.Percentage = i.i16(oPercentage);
    r.CompressorTime = i.i16(oCompressorTime);
    r.HourlyLoad = i.f64(oHourlyLoad);
    r.Reserved1 = i.f32(oReserved1);
    r.Reserved2 = i.f32(oReserved2);
    r.Reserved3 = i.f32(oReserved3);
    r.Reserved4 = i.f32(oReserved4);
    r.Reserved5 = i.f32(oReserved5);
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

} // namespace kv
