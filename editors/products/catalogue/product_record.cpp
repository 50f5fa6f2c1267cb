/*
 * Converts a product between its struct and its fixed 176-byte record, and tells whether a product
 * of the older Greek catalogue matches a current one. Encode and Decode do the conversion for the
 * public overloads, which differ only in the code page they pass. GreekProductDifference relies on
 * EnglishCategory to bring both categories into one language before it compares them.
 */
#include "product_record.h"

#include "common/record_bytes.h"

#include <array>
#include <utility>

namespace kv {

namespace {

namespace o = product_offset;
namespace w = product_width;

// The texts in `codePage`, or in the code page setting when it is empty.
QByteArray Encode(const ProductRecord &r, const QString &codePage)
{
    // Each value goes to its own offset, so the order of the calls does not matter, but the fields
    // must fill the record without overlap: Category takes bytes 2 to 57, ProdName 58 to 107, and
    // CoolingTime ends the record at 172 to 175.
    RecordWriter out(kProductRecordLength);
    out.putI16(o::RecordNumber, r.RecordNumber);
    if (codePage.isEmpty()) {
        out.putText(o::Category, w::Category, r.Category);
        out.putText(o::ProdName, w::ProdName, r.ProdName);
    } else {
        out.putText(o::Category, w::Category, r.Category, codePage);
        out.putText(o::ProdName, w::ProdName, r.ProdName, codePage);
    }
    out.putF32(o::FreezingPoint, r.FreezingPoint);
    out.putF32(o::SHaboveFP, r.SHaboveFP);
    out.putF32(o::SHbelowFP, r.SHbelowFP);
    out.putF32(o::LatentHeat, r.LatentHeat);
    out.putF32(o::SHrespiration, r.SHrespiration);
    out.putF32(o::FREStorageTemp, r.FREStorageTemp);
    out.putF32(o::FREStorageRH, r.FREStorageRH);
    out.putF32(o::FREStorageLife, r.FREStorageLife);
    out.putF32(o::FROStorageTemp, r.FROStorageTemp);
    out.putF32(o::FROStorageRH, r.FROStorageRH);
    out.putF32(o::FROStorageLife, r.FROStorageLife);
    out.putI16(o::Erasure, r.Erasure);
    out.putI16(o::SpaceNumber, r.SpaceNumber);
    out.putF32(o::InsertTemp, r.InsertTemp);
    out.putF32(o::SpaceTemp, r.SpaceTemp);
    out.putF32(o::SpaceRH, r.SpaceRH);
    out.putF32(o::DailyKG, r.DailyKG);
    out.putF32(o::CoolingTime, r.CoolingTime);
    return out.bytes();
}

// Mirror of Encode. A field that is added or moved must change in both, with the same offset and
// kind, or a record read and written back loses its value.
ProductRecord Decode(const QByteArray &bytes, const QString &codePage)
{
    const RecordReader in(bytes, kProductRecordLength);
    ProductRecord r;
    r.RecordNumber = in.i16(o::RecordNumber);
    if (codePage.isEmpty()) {
        r.Category = in.text(o::Category, w::Category);
        r.ProdName = in.text(o::ProdName, w::ProdName);
    } else {
        r.Category = in.text(o::Category, w::Category, codePage);
        r.ProdName = in.text(o::ProdName, w::ProdName, codePage);
    }
    r.FreezingPoint = in.f32(o::FreezingPoint);
    r.SHaboveFP = in.f32(o::SHaboveFP);
    r.SHbelowFP = in.f32(o::SHbelowFP);
    r.LatentHeat = in.f32(o::LatentHeat);
    r.SHrespiration = in.f32(o::SHrespiration);
    r.FREStorageTemp = in.f32(o::FREStorageTemp);
    r.FREStorageRH = in.f32(o::FREStorageRH);
    r.FREStorageLife = in.f32(o::FREStorageLife);
    r.FROStorageTemp = in.f32(o::FROStorageTemp);
    r.FROStorageRH = in.f32(o::FROStorageRH);
    r.FROStorageLife = in.f32(o::FROStorageLife);
    r.Erasure = in.i16(o::Erasure);
    r.SpaceNumber = in.i16(o::SpaceNumber);
    r.InsertTemp = in.f32(o::InsertTemp);
    r.SpaceTemp = in.f32(o::SpaceTemp);
    r.SpaceRH = in.f32(o::SpaceRH);
    r.DailyKG = in.f32(o::DailyKG);
    r.CoolingTime = in.f32(o::CoolingTime);
    return r;
}

} // namespace

QByteArray EncodeProductRecord(const ProductRecord &rec)
{
    return Encode(rec, QString());
}

ProductRecord DecodeProductRecord(const QByteArray &bytes)
{
    return Decode(bytes, QString());
}

QByteArray EncodeProductRecord(const ProductRecord &rec, const QString &codePage)
{
    return Encode(rec, codePage);
}

ProductRecord DecodeProductRecord(const QByteArray &bytes, const QString &codePage)
{
    return Decode(bytes, codePage);
}

QString EnglishCategory(const QString &category)
{
    // The Greek keys are UTF-8 bytes and must be converted as such, so this source has to stay
    // saved in UTF-8; the English side is plain ASCII.
    static const std::array<std::pair<const char *, const char *>, 6> kOlder = {{
        {"Κρέατα", "MEATS"},
        {"Φρούτα", "FRUITS"},
        {"Ψάρια & Οστρακοειδή", "FISH & SHELLFISH"},
        {"Γαλακτοκομικά", "DAIRY PRODUCTS"},
        {"Οπωρολαχανικά", "VEGETABLES"},
        {"Διάφορα Είδη", "MISCELLANEOUS"},
    }};
    const QString t = category.trimmed();
    // Accents and case count: "Κρέατα" becomes "MEATS", but the same word without its accent is
    // returned as it is.
    for (const auto &[older, english] : kOlder)
        if (t == QString::fromUtf8(older))
            return QString::fromLatin1(english);
    return t;
}

QString GreekProductDifference(const ProductRecord &greek, const ProductRecord &current)
{
    // EnglishCategory returns trimmed text, so the current category is trimmed too; otherwise
    // blanks around it would count as a difference.
    if (EnglishCategory(greek.Category) != current.Category.trimmed())
        return QStringLiteral("CATEGORY");
    // Pairs each compared field with the name shown for it. The order decides which difference is
    // told: when freezing point and latent heat both differ, the answer is "FREEZING POINT".
    // Product names and storage values are not compared.
    const struct
    {
        float ProductRecord::*field;
        const char *name;
    } constants[] = {
        {&ProductRecord::FreezingPoint, "FREEZING POINT"},
        {&ProductRecord::SHaboveFP, "SPECIFIC HEAT ABOVE FREEZING"},
        {&ProductRecord::SHbelowFP, "SPECIFIC HEAT BELOW FREEZING"},
        {&ProductRecord::LatentHeat, "LATENT HEAT"},
        {&ProductRecord::SHrespiration, "HEAT OF RESPIRATION"},
    };
    // The floats are compared exactly, without tolerance, so even a difference in the last bit
    // counts. Two values marked as not given are equal, as both hold -10000.
    for (const auto &c : constants)
        if (greek.*c.field != current.*c.field)
            return QLatin1String(c.name);
    return {};
}

} // namespace kv
