#pragma once

#include "common/record_bytes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kv {

inline constexpr int kPackagingRecordLength = 51;
inline constexpr int kAirTempsRecordLength = 42;
inline constexpr int kSimilarityRecordLength = 6;

// Packaging of a chamber's product, one per chamber ("PROSYSK.TMP").
struct PackagingRecord
{
    int16_t ChamberNo = 0;
    QString Material; // 25
    double SpecificHeat = 0;
    double Weight = 0;
    double PackagingHeatGain = 0;

    bool operator==(const PackagingRecord &) const = default;
};

inline constexpr int kPackagingMaterialWidth = 25;

namespace packaging_offset {
inline constexpr int ChamberNo = 0;
inline constexpr int Material = 2;
inline constexpr int SpecificHeat = 27;
inline constexpr int Weight = 35;
inline constexpr int PackagingHeatGain = 43;
} // namespace packaging_offset

// Air temperatures around a chamber, one per chamber ("AIRTEMPS.TMP").
struct AirTempsRecord
{
    int16_t ChamberNo = 0;
    int16_t ChamberNo2 = 0;
    int16_t EnteringAirTemp = 0;
    float MeanTemp = 0;
    int16_t Wall1Temp = 0;
    int16_t Wall2Temp = 0;
    int16_t Wall3Temp = 0;
    int16_t Wall4Temp = 0;
    int16_t RoofTemp = 0;
    int16_t FloorTemp = 0;
    float ForcedKappa = 0;
    // 16 reserved bytes follow on file: written as zeros, never read.

    bool operator==(const AirTempsRecord &) const = default;
};

namespace air_temps_offset {
inline constexpr int ChamberNo = 0;
inline constexpr int ChamberNo2 = 2;
inline constexpr int EnteringAirTemp = 4;
inline constexpr int MeanTemp = 6;
inline constexpr int Wall1Temp = 10;
inline constexpr int Wall2Temp = 12;
inline constexpr int Wall3Temp = 14;
inline constexpr int Wall4Temp = 16;
inline constexpr int RoofTemp = 18;
inline constexpr int FloorTemp = 20;
inline constexpr int ForcedKappa = 22;
} // namespace air_temps_offset

// Entering air temperatures the program takes, °C: the open of a study
// corrects a stored EnteringAirTemp into them.
inline constexpr int16_t kLowestEnteringAirTemp = 5;
inline constexpr int16_t kHighestEnteringAirTemp = 40;

// FloorTemp value of a chamber standing on the ground.
inline constexpr int16_t kFloorOnGround = -1000;

// The six surface temperatures of a record whose surroundings nobody has set
// yet: one made for a forced k, an entering air or a stored chamber before
// the surroundings dialog was used, and the records between the old end of
// the file and a new one. No dialog stores it (its temperatures are -60 to
// 100 °C, the ground -1000), and a record of an earlier file never holds it.
inline constexpr int16_t kSurroundingsNotSet = INT16_MIN;

// One similarity link ("SAMES.TMP").
struct SimilarityRecord
{
    int16_t EntryNo = 0;
    int16_t MemberNo = 0;
    int16_t TemplateNo = 0;

    bool operator==(const SimilarityRecord &) const = default;
};

QByteArray EncodePackagingRecord(const PackagingRecord &rec);
PackagingRecord DecodePackagingRecord(const QByteArray &bytes);
QByteArray EncodeAirTempsRecord(const AirTempsRecord &rec);
AirTempsRecord DecodeAirTempsRecord(const QByteArray &bytes);
QByteArray EncodeSimilarityRecord(const SimilarityRecord &rec);
SimilarityRecord DecodeSimilarityRecord(const QByteArray &bytes);

// Every Single and Double value of the records, in file order.
const QList<FloatingField> &PackagingFloatingFields();
const QList<FloatingField> &AirTempsFloatingFields();

// A chamber has packaging data when the material is given and both the
// specific heat and the weight are non-zero.
bool HasPackaging(const PackagingRecord &rec);
// The blank record that replaces one without packaging data.
PackagingRecord BlankPackagingRecord(int16_t chamberNo);

// Entering air temperature as the calculations read it (not above 0 = 5 °C).
int16_t EffectiveEnteringAirTemp(const AirTempsRecord &rec);

// What the calculation takes around a chamber, and so what the data form and
// the reports show of it: the chamber's own record when it has one, else (no
// file, or a chamber past its end) the study's ambient temperature for both
// the mean around and the entering air.
float MeanTempTaken(const std::optional<AirTempsRecord> &air, float ambient);
float EnteringAirTaken(const std::optional<AirTempsRecord> &air, float ambient);

// A record of chamber `chamberNo` with its surroundings not set: the six
// surfaces marked, the mean, the entering air and the forced k 0.
AirTempsRecord UnsetAirTempsRecord(int16_t chamberNo);
// False when any of the six surfaces holds kSurroundingsNotSet: the chamber
// is not calculated until the surroundings dialog has stored them.
bool SurroundingsSet(const AirTempsRecord &rec);
// False for a record whose six surfaces are all 0 °C while its mean is not:
// an earlier release wrote such a record for a forced k or a stored chamber
// before the surroundings dialog was used, and the form's mean (the ambient)
// over it as the chamber was stored. Its mean is what the chamber is shown
// and calculated with; its surfaces were never given.
bool SurfacesGiveTheMean(const AirTempsRecord &rec);

} // namespace kv
