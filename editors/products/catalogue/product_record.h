#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kv {

// One product of "PRODUCTS.PRD" (and of the Greek and working copies).
inline constexpr int kProductRecordLength = 176;

// Marks a value the catalogue does not give.
inline constexpr float kProductNotGiven = -10000.0f;

struct ProductRecord
{
    int16_t RecordNumber = 0;
    QString Category; // 56
    QString ProdName; // 50
    float FreezingPoint = 0;
    float SHaboveFP = 0;
    float SHbelowFP = 0;
    float LatentHeat = 0;
    float SHrespiration = 0;
    float FREStorageTemp = 0;
    float FREStorageRH = 0;
    float FREStorageLife = 0;
    float FROStorageTemp = 0;
    float FROStorageRH = 0;
    float FROStorageLife = 0;
    // Tail: no catalogue data; 0 on file for a new product.
    int16_t Erasure = 0;
    int16_t SpaceNumber = 0;
    float InsertTemp = 0;
    float SpaceTemp = 0;
    float SpaceRH = 0;
    float DailyKG = 0;
    float CoolingTime = 0;

    bool operator==(const ProductRecord &) const = default;
};

// Field widths of the text fields on file.
namespace product_width {
inline constexpr int Category = 56;
inline constexpr int ProdName = 50;
} // namespace product_width

inline constexpr int kProductCategoryWidth = product_width::Category;
inline constexpr int kProductNameWidth = product_width::ProdName;

// Offsets of the fields on file; the widths follow from the kinds (texts:
// product_width). Code that works on record bytes asks these.
namespace product_offset {
inline constexpr int RecordNumber = 0;
inline constexpr int Category = 2;
inline constexpr int ProdName = 58;
inline constexpr int FreezingPoint = 108;
inline constexpr int SHaboveFP = 112;
inline constexpr int SHbelowFP = 116;
inline constexpr int LatentHeat = 120;
inline constexpr int SHrespiration = 124;
inline constexpr int FREStorageTemp = 128;
inline constexpr int FREStorageRH = 132;
inline constexpr int FREStorageLife = 136;
inline constexpr int FROStorageTemp = 140;
inline constexpr int FROStorageRH = 144;
inline constexpr int FROStorageLife = 148;
inline constexpr int Erasure = 152;
inline constexpr int SpaceNumber = 154;
inline constexpr int InsertTemp = 156;
inline constexpr int SpaceTemp = 160;
inline constexpr int SpaceRH = 164;
inline constexpr int DailyKG = 168;
inline constexpr int CoolingTime = 172;
} // namespace product_offset

// The eleven catalogue values (FreezingPoint to FROStorageLife), Singles one
// after the other.
inline constexpr int kProductValueCount = 11;

QByteArray EncodeProductRecord(const ProductRecord &rec);
// A short buffer reads as zeros; texts come back trimmed.
ProductRecord DecodeProductRecord(const QByteArray &bytes);
// The same with the texts in a named code page (the older Greek catalogue is
// windows-1253 whatever the code page setting).
QByteArray EncodeProductRecord(const ProductRecord &rec, const QString &codePage);
ProductRecord DecodeProductRecord(const QByteArray &bytes, const QString &codePage);

inline bool IsGiven(float v)
{
    return v != kProductNotGiven;
}

// The English category that replaces an older Greek one (compared trimmed,
// letter for letter); the trimmed text itself when it is not one of them.
QString EnglishCategory(const QString &category);

// The products of the older Greek catalogue stand at the places of the same
// products in this one until the products editor deletes or inserts one.
// Whether `current` is the product `greek` at its place: the same category
// (the Greek one in English) and the same constants. Empty when it is; else
// what differs first, as the messages name it ("CATEGORY", "FREEZING
// POINT", ...).
QString GreekProductDifference(const ProductRecord &greek, const ProductRecord &current);

} // namespace kv
