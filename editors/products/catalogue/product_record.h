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

inline constexpr int kProductCategoryWidth = 56;
inline constexpr int kProductNameWidth = 50;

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

} // namespace kv
