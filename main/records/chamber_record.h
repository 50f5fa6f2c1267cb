#pragma once

#include <QByteArray>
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

// Always 588 bytes; texts are cut to their width and blank-padded.
QByteArray EncodeChamberRecord(const ChamberRecord &rec);
// Reads a record; a short buffer (past the end of a file) reads as zeros,
// texts come back trimmed.
ChamberRecord DecodeChamberRecord(const QByteArray &bytes);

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
