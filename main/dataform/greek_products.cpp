/*
 * Carries the current chamber's product over from the Greek catalogue, then rewrites the packaging
 * work file with English material names. The lookup goes in stages, and each early return reports
 * how far it got through the outcome set so far. The shared ChamberRec and the packaging file are
 * written only after the two product records compare as the same.
 */
#include "main/dataform/greek_products.h"

#include "main/dialogs/record_writes.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include "editors/products/catalogue/products_catalogue.h"

namespace kv {

QString EnglishPackagingMaterial(const QString &material)
{
    static const std::pair<QString, QString> names[] = {
        {QStringLiteral("Χαρτόνι"), QStringLiteral("Hard Paper")},
        {QStringLiteral("Ξύλο"), QStringLiteral("Wood")},
        {QStringLiteral("Σίδηρος ή Χάλυβας"), QStringLiteral("Steel")},
        {QStringLiteral("Πλαστικό PVC"), QStringLiteral("PVC")},
        {QStringLiteral("Αλλο Υλικό"), QStringLiteral("Other Material")},
    };
    const QString m = material.trimmed();
    for (const auto &[greek, english] : names)
        if (m == greek)
            return english;
    // Names already in English match no entry and pass through, so translating the same packaging
    // twice does no harm.
    return m;
}

GreekMapping TranslateGreekProduct()
{
    ChamberRecord &rec = State().ChamberRec;
    GreekMapping out;
    const int k = ProductsCatalogue::Greek().findByName(rec.ProdName);
    if (k <= 0)
        return out;
    const std::optional<ProductRecord> greek = ProductsCatalogue::Greek().read(k);
    if (!greek)
        return out;
    // The two catalogues keep the same products at the same places only
    // until the products editor deletes, inserts or changes one.
    out.outcome = GreekMapping::AnotherProduct;
    // Set before the read, so the caller learns the place even when no product is there; heldThere
    // then stays empty.
    out.place = greek->RecordNumber;
    const std::optional<ProductRecord> product = ProductsCatalogue::Current().read(out.place);
    if (!product)
        return out;
    out.heldThere = product->ProdName.trimmed();
    if (!GreekProductDifference(*greek, *product).isEmpty())
        return out;
    out.outcome = GreekMapping::Mapped;
    rec.ProdName = product->ProdName;
    rec.ProdCategory = product->Category;
    rec.ProdRecNo = product->RecordNumber;

    const PackagingFile packaging = PackagingWorkFile();
    const int n = packaging.count();
    // Packaging records count from 1; with none, the loop is skipped and the result is still
    // Mapped.
    for (int i = 1; i <= n; ++i) {
        PackagingRecord p = packaging.read(i);
        p.Material = EnglishPackagingMaterial(p.Material);
        // What refuses one record refuses the rest: told once.
        if (const IoStatus w = WriteRecordOf(packaging, i, p); !w) {
            TellWriteFailed(QStringLiteral("The Packaging Materials have NOT BEEN WRITTEN in "
                                           "English"),
                            RecordNotWrittenText(i, w), w,
                            QStringLiteral("The Packaging keeps the Material Names it had"));
            break;
        }
    }
    // A failed packaging write leaves the outcome at Mapped, because ChamberRec already has its
    // product by then.
    return out;
}

} // namespace kv
