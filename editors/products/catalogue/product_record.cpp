#include "product_record.h"

#include "common/code_page.h"
#include "common/record_bytes.h"

#include <array>
#include <utility>

namespace kv {

QByteArray EncodeProductRecord(const ProductRecord &r)
{
    RecordWriter o(kProductRecordLength);
    o.putI16(0, r.RecordNumber);
    o.putText(2, kProductCategoryWidth, r.Category);
    o.putText(58, kProductNameWidth, r.ProdName);
    o.putF32(108, r.FreezingPoint);
    o.putF32(112, r.SHaboveFP);
    o.putF32(116, r.SHbelowFP);
    o.putF32(120, r.LatentHeat);
    o.putF32(124, r.SHrespiration);
    o.putF32(128, r.FREStorageTemp);
    o.putF32(132, r.FREStorageRH);
    o.putF32(136, r.FREStorageLife);
    o.putF32(140, r.FROStorageTemp);
    o.putF32(144, r.FROStorageRH);
    o.putF32(148, r.FROStorageLife);
    o.putI16(152, r.Erasure);
    o.putI16(154, r.SpaceNumber);
    o.putF32(156, r.InsertTemp);
    o.putF32(160, r.SpaceTemp);
    o.putF32(164, r.SpaceRH);
    o.putF32(168, r.DailyKG);
    o.putF32(172, r.CoolingTime);
    return o.bytes();
}

ProductRecord DecodeProductRecord(const QByteArray &bytes)
{
    const RecordReader i(bytes, kProductRecordLength);
    ProductRecord r;
    r.RecordNumber = i.i16(0);
    r.Category = i.text(2, kProductCategoryWidth);
    r.ProdName = i.text(58, kProductNameWidth);
    r.FreezingPoint = i.f32(108);
    r.SHaboveFP = i.f32(112);
    r.SHbelowFP = i.f32(116);
    r.LatentHeat = i.f32(120);
    r.SHrespiration = i.f32(124);
    r.FREStorageTemp = i.f32(128);
    r.FREStorageRH = i.f32(132);
    r.FREStorageLife = i.f32(136);
    r.FROStorageTemp = i.f32(140);
    r.FROStorageRH = i.f32(144);
    r.FROStorageLife = i.f32(148);
    r.Erasure = i.i16(152);
    r.SpaceNumber = i.i16(154);
    r.InsertTemp = i.f32(156);
    r.SpaceTemp = i.f32(160);
    r.SpaceRH = i.f32(164);
    r.DailyKG = i.f32(168);
    r.CoolingTime = i.f32(172);
    return r;
}

namespace {

QByteArray Padded(const QString &text, int width, const QString &codePage)
{
    QByteArray b = ToCodePage(text, codePage).left(width);
    return b + QByteArray(width - b.size(), ' ');
}

QString Trimmed(const QByteArray &bytes, const QString &codePage)
{
    QByteArray b = bytes;
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    return FromCodePage(b, codePage).trimmed();
}

} // namespace

QByteArray EncodeProductRecord(const ProductRecord &rec, const QString &codePage)
{
    QByteArray b = EncodeProductRecord(rec);
    b.replace(2, kProductCategoryWidth, Padded(rec.Category, kProductCategoryWidth, codePage));
    b.replace(58, kProductNameWidth, Padded(rec.ProdName, kProductNameWidth, codePage));
    return b;
}

ProductRecord DecodeProductRecord(const QByteArray &bytes, const QString &codePage)
{
    ProductRecord r = DecodeProductRecord(bytes);
    r.Category = Trimmed(bytes.mid(2, kProductCategoryWidth), codePage);
    r.ProdName = Trimmed(bytes.mid(58, kProductNameWidth), codePage);
    return r;
}

QString EnglishCategory(const QString &category)
{
    static const std::array<std::pair<const char *, const char *>, 6> kOlder = {{
        {"Κρέατα", "MEATS"},
        {"Φρούτα", "FRUITS"},
        {"Ψάρια & Οστρακοειδή", "FISH & SHELLFISH"},
        {"Γαλακτοκομικά", "DAIRY PRODUCTS"},
        {"Οπωρολαχανικά", "VEGETABLES"},
        {"Διάφορα Είδη", "MISCELLANEOUS"},
    }};
    const QString t = category.trimmed();
    for (const auto &[older, english] : kOlder)
        if (t == QString::fromUtf8(older))
            return QString::fromLatin1(english);
    return t;
}

} // namespace kv
