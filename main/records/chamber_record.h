#pragma once

#include "common/record_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

namespace kv {

// One chamber of a study as stored in "DATARES.TMP", study files and the
// snapshot "DATAONE.ARX". The file form is fixed (588 bytes, packed,
// little-endian); the struct is only the in-memory copy.
inline constexpr int kChamberRecordLength = 588;

// Marks a catalogue value that is not given.
inline constexpr float kNotGiven = -10000.0f;

struct ChamberRecord
{
    int16_t RecordNumber = 0;
    QString Client;    // 51
    QString Thema;     // 78
    QString SpaceName; // 53
    int16_t SpaceNumber = 0;
    float UsageCoef = 0;
    float SpaceTemp = 0;
    float SpaceRH = 0;
    float SpaceLength = 0;
    float SpaceWidth = 0;
    float SpaceHeight = 0;
    float SpaceArea = 0;
    float SpaceVolume = 0;
    QString WallKind; // 35
    int16_t WallListIndex = 0;
    float WallCM = 0;
    QString Insulation; // 35
    int16_t InsulationListIndex = 0;
    float InsulMM = 0;
    float Kappa = 0;
    int16_t People = 0;
    float SensiblePerPerson = 0;
    float LatentPerPerson = 0;
    float Light = 0;
    float Appliances = 0;
    float PeopleTime = 0;
    float LightTime = 0;
    float AppliTime = 0;
    float OutAirDBTemp = 0;
    float OutAirWBTemp = 0;
    float OutAirRH = 0;
    float AirChanges = 0;
    float Fluctuat = 0;
    int16_t FluctuatListIndex = 0;
    float RedFactor = 0;
    int16_t ProdRecNo = 0;
    QString ProdCategory; // 56
    QString ProdName;     // 50
    float ProdFreezingPoint = 0;
    float ProdSHAboveFP = 0;
    float ProdSHBelowFP = 0;
    float ProdLatentHeat = 0;
    float ProdSHRespiration = 0;
    float ProdFREStorageTemp = 0;
    float ProdFREStorageRH = 0;
    float ProdFREStorageLife = 0;
    float ProdFROStorageTemp = 0;
    float ProdFROStorageRH = 0;
    float ProdFROStorageLife = 0;
    float ProdInsertTemp = 0;
    float DailyKG = 0;
    float CoolingTime = 0;
    double WallHeatGain = 0;
    double PLEHeatGain = 0;
    double ProHeatGain = 0;
    double AirHeatGain = 0;
    int16_t Percentage = 0;
    int16_t CompressorTime = 0;
    double HourlyLoad = 0;
    float Reserved1 = 0;
    float Reserved2 = 0;
    float Reserved3 = 0;
    float Reserved4 = 0;
    float Reserved5 = 0;

    bool operator==(const ChamberRecord &) const = default;
};

// Field widths of the text fields on file.
namespace chamber_width {
inline constexpr int Client = 51;
inline constexpr int Thema = 78;
inline constexpr int SpaceName = 53;
inline constexpr int WallKind = 35;
inline constexpr int Insulation = 35;
inline constexpr int ProdCategory = 56;
inline constexpr int ProdName = 50;
} // namespace chamber_width

// Offsets of the fields on file; the widths follow from the kinds (texts:
// chamber_width). Code that works on record bytes asks these.
namespace chamber_offset {
inline constexpr int RecordNumber = 0;
inline constexpr int Client = 2;
inline constexpr int Thema = 53;
inline constexpr int SpaceName = 131;
inline constexpr int SpaceNumber = 184;
inline constexpr int UsageCoef = 186;
inline constexpr int SpaceTemp = 190;
inline constexpr int SpaceRH = 194;
inline constexpr int SpaceLength = 198;
inline constexpr int SpaceWidth = 202;
inline constexpr int SpaceHeight = 206;
inline constexpr int SpaceArea = 210;
inline constexpr int SpaceVolume = 214;
inline constexpr int WallKind = 218;
inline constexpr int WallListIndex = 253;
inline constexpr int WallCM = 255;
inline constexpr int Insulation = 259;
inline constexpr int InsulationListIndex = 294;
inline constexpr int InsulMM = 296;
inline constexpr int Kappa = 300;
inline constexpr int People = 304;
inline constexpr int SensiblePerPerson = 306;
inline constexpr int LatentPerPerson = 310;
inline constexpr int Light = 314;
inline constexpr int Appliances = 318;
inline constexpr int PeopleTime = 322;
inline constexpr int LightTime = 326;
inline constexpr int AppliTime = 330;
inline constexpr int OutAirDBTemp = 334;
inline constexpr int OutAirWBTemp = 338;
inline constexpr int OutAirRH = 342;
inline constexpr int AirChanges = 346;
inline constexpr int Fluctuat = 350;
inline constexpr int FluctuatListIndex = 354;
inline constexpr int RedFactor = 356;
inline constexpr int ProdRecNo = 360;
inline constexpr int ProdCategory = 362;
inline constexpr int ProdName = 418;
inline constexpr int ProdFreezingPoint = 468;
inline constexpr int ProdSHAboveFP = 472;
inline constexpr int ProdSHBelowFP = 476;
inline constexpr int ProdLatentHeat = 480;
inline constexpr int ProdSHRespiration = 484;
inline constexpr int ProdFREStorageTemp = 488;
inline constexpr int ProdFREStorageRH = 492;
inline constexpr int ProdFREStorageLife = 496;
inline constexpr int ProdFROStorageTemp = 500;
inline constexpr int ProdFROStorageRH = 504;
inline constexpr int ProdFROStorageLife = 508;
inline constexpr int ProdInsertTemp = 512;
inline constexpr int DailyKG = 516;
inline constexpr int CoolingTime = 520;
inline constexpr int WallHeatGain = 524;
inline constexpr int PLEHeatGain = 532;
inline constexpr int ProHeatGain = 540;
inline constexpr int AirHeatGain = 548;
inline constexpr int Percentage = 556;
inline constexpr int CompressorTime = 558;
inline constexpr int HourlyLoad = 560;
inline constexpr int Reserved1 = 568;
inline constexpr int Reserved2 = 572;
inline constexpr int Reserved3 = 576;
inline constexpr int Reserved4 = 580;
inline constexpr int Reserved5 = 584;
} // namespace chamber_offset

// The older record of study files, 560 bytes: the fields up to People where
// they are now, then the rest 8 bytes earlier, for it lacks the two per-person
// heats (SensiblePerPerson, LatentPerPerson) and the reserved tail.
inline constexpr int kOldChamberRecordLength = 560;

// The conversion keeps every byte of the old fields, gives both heats 100.0
// (not 0, which would mean the defaults) and zeroes the tail.
QByteArray ConvertOldChamberRecord(const QByteArray &old560);

// Chamber temperatures the program takes, °C: the data form checks them,
// the open of a study corrects a stored SpaceTemp into them.
inline constexpr float kLowestChamberTemp = -40.0f;
inline constexpr float kHighestChamberTemp = 15.0f;

// Every Single and Double value of the chamber record, in file order (the
// reserved tail holds none and is carried as it is).
const QList<FloatingField> &ChamberFloatingFields();

// Always 588 bytes; texts are cut to their width and blank-padded.
QByteArray EncodeChamberRecord(const ChamberRecord &rec);
// Reads a record; a short buffer (past the end of a file) reads as zeros,
// texts come back trimmed.
ChamberRecord DecodeChamberRecord(const QByteArray &bytes);
// Only the numbers of a record, into `rec`; its texts are left as they are
// (for code that reads many records and few of their texts).
void DecodeChamberNumbers(QByteArrayView bytes, ChamberRecord &rec);

// The cleared record buffer: "0" in the two product texts, 0 in every number
// except the per-person heats and the reserved fields, which keep `from`'s
// values, as does `Client`.
ChamberRecord ClearedChamberRecord(const ChamberRecord &from);

// Per-person heats with the 0-means-default rule applied (120 and 180 kcal/h).
float EffectiveSensiblePerPerson(const ChamberRecord &rec);
float EffectiveLatentPerPerson(const ChamberRecord &rec);

// True when the product name marks a chamber without product load.
bool IsChamberWithoutProduct(const QString &prodName);

} // namespace kv
