#pragma once

#include "product_record.h"

#include "common/file_io.h"
#include "common/record_file.h"

#include <QList>
#include <QString>

#include <optional>

namespace kv {

// A file of products is read within the bound of its kind: a product's
// record number is an Integer on file, and the count takes in a last record
// of fewer than half of its bytes no more.
static_assert(ReadBound(ReadKind::ProductsCatalogue) ==
              qint64(kMaxRecords) * kProductRecordLength + kProductRecordLength / 2 - 1);

// Reads a file of ProductRecords ("PRODUCTS.PRD", "PRODUCTS_GR.PRD", the
// editor's working copies). Every call opens and closes the file. A file
// larger than the bound of its kind is damaged and not read.
class ProductsCatalogue
{
public:
    // A path inside the program folder by default.
    explicit ProductsCatalogue(QString path);
    // Texts in a named code page instead of the code page setting.
    ProductsCatalogue(QString path, QString codePage);
    static ProductsCatalogue Current(); // "PRODUCTS.PRD"
    static ProductsCatalogue Greek();   // "PRODUCTS_GR.PRD", always windows-1253

    const QString &path() const { return m_path; }
    bool exists() const;
    // File length / 176, an exact half rounded to the even neighbour; 0 when
    // the file is missing; at most the records of the largest catalogue.
    int count() const;

    // Every record in file order, or why the file cannot be had: Missing (no
    // file of that name), Unreadable (a folder, a pipe or a device of that
    // name, no permission), Damaged (larger than any catalogue).
    Result<QList<ProductRecord>> load() const;
    // The same as the 176-byte records on file, a partial last record that
    // the count takes in completed with zero bytes.
    Result<QList<QByteArray>> loadBlocks() const;
    // Record k (1-based); a partial last record reads its missing bytes as
    // zeros. Missing, Unreadable, or Short for k outside 1..count().
    Result<ProductRecord> readRecord(int k) const;

    // For callers to whom a catalogue that cannot be read is as good as none
    // (the Greek one, the lookups behind a list already filled): load() and
    // readRecord() without the reason. Empty, nullopt and 0 on any failure.
    QList<ProductRecord> readAll() const;
    std::optional<ProductRecord> read(int k) const;
    // Position (1-based) of the first record whose trimmed name equals the
    // trimmed `name`; 0 when none.
    int findByName(const QString &name) const;

    // Writes record k (the editor's side): RecordFile::writeRecord's outcome.
    IoStatus write(int k, const ProductRecord &rec) const;
    // Writes the whole file from `records` through a companion file.
    IoStatus writeAll(const QList<ProductRecord> &records) const;

private:
    ProductRecord decode(const QByteArray &bytes) const;
    QByteArray encode(const ProductRecord &rec) const;

    QString m_path;
    QString m_codePage; // empty: the code page setting
};

// Whole-file count rule on its own: length / 176, half to even.
int ProductCountForLength(qint64 length);

// Position (1-based) in `products` of the first whose name equals the trimmed
// `name`; 0 when none.
int FindProductByName(const QList<ProductRecord> &products, const QString &name);

} // namespace kv
