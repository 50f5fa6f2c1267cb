/*
 * Turns a file of fixed-length product records into decoded records and back. Reading goes through
 * one bounded read of the whole file, or a positioned read of a single record, and then through
 * decode; writing encodes first and hands the bytes to the shared file helpers. The counting rule
 * at the top settles how many records a length holds, so counting, loading and single reads agree
 * about a partial last record. An object keeps just a path and a code page, so nothing is cached
 * between calls.
 */
#include "products_catalogue.h"

#include "common/program_folder.h"
#include "common/record_file.h"

#include <QFileInfo>

#include <algorithm>

namespace kv {

int ProductCountForLength(qint64 length)
{
    if (length <= 0)
        return 0;
    const qint64 whole = length / kProductRecordLength;
    const qint64 rest = length % kProductRecordLength;
    const qint64 twice = rest * 2;
    qint64 n = whole;
    // Doubling the remainder tests for half a record in whole numbers. With 176-byte records, 264
    // bytes leave 88 over one record: twice is 176 and whole is odd, so the count is 2. With 440
    // bytes whole is already 2, even, and the count stays 2.
    if (twice > kProductRecordLength || (twice == kProductRecordLength && whole % 2 == 1))
        n = whole + 1;
    return static_cast<int>(n);
}

ProductsCatalogue::ProductsCatalogue(QString path) : m_path(std::move(path))
{
}

ProductsCatalogue::ProductsCatalogue(QString path, QString codePage)
    : m_path(std::move(path)), m_codePage(std::move(codePage))
{
}

ProductRecord ProductsCatalogue::decode(const QByteArray &bytes) const
{
    // encode makes the same choice, so a record is written in the code page it is read in.
    return m_codePage.isEmpty() ? DecodeProductRecord(bytes)
                                : DecodeProductRecord(bytes, m_codePage);
}

QByteArray ProductsCatalogue::encode(const ProductRecord &rec) const
{
    return m_codePage.isEmpty() ? EncodeProductRecord(rec) : EncodeProductRecord(rec, m_codePage);
}

ProductsCatalogue ProductsCatalogue::Current()
{
    return ProductsCatalogue(ProgramFile(QStringLiteral("PRODUCTS.PRD")));
}

ProductsCatalogue ProductsCatalogue::Greek()
{
    return ProductsCatalogue(ProgramFile(QStringLiteral("PRODUCTS_GR.PRD")),
                             QStringLiteral("WINDOWS-1253"));
}

bool ProductsCatalogue::exists() const
{
    return QFileInfo::exists(m_path);
}

int ProductsCatalogue::count() const
{
    const QFileInfo fi(m_path);
    // The cap is kMaxRecords records plus less than half of one, so even an oversized file, which
    // load() refuses, counts as kMaxRecords at most.
    return fi.exists() ? ProductCountForLength(
                             std::min<qint64>(fi.size(), ReadBound(ReadKind::ProductsCatalogue)))
                       : 0;
}

Result<QList<QByteArray>> ProductsCatalogue::loadBlocks() const
{
    using R = Result<QList<QByteArray>>;
    const Result<QByteArray> bytes = ReadFileBytesAtMost(m_path, ReadKind::ProductsCatalogue);
    if (!bytes)
        return R::Fail(bytes.status);
    const int n = ProductCountForLength(bytes->size());
    QList<QByteArray> blocks;
    blocks.reserve(n);
    for (int k = 0; k < n; ++k) {
        QByteArray b =
            bytes->mid(static_cast<qsizetype>(k) * kProductRecordLength, kProductRecordLength);
        // Only a last record that was rounded up comes out short: a 264-byte file gives a second
        // block of 88 bytes, filled here with 88 zeros. Full blocks get nothing added.
        b.append(QByteArray(kProductRecordLength - b.size(), '\0'));
        blocks.append(std::move(b));
    }
    return R::Of(std::move(blocks));
}

Result<QList<ProductRecord>> ProductsCatalogue::load() const
{
    using R = Result<QList<ProductRecord>>;
    const Result<QList<QByteArray>> blocks = loadBlocks();
    if (!blocks)
        return R::Fail(blocks.status);
    QList<ProductRecord> all;
    all.reserve(blocks->size());
    for (const QByteArray &b : *blocks)
        all.append(decode(b));
    return R::Of(std::move(all));
}

Result<ProductRecord> ProductsCatalogue::readRecord(int k) const
{
    using R = Result<ProductRecord>;
    Result<FileReader> file = FileReader::Open(m_path, ReadKind::ProductsCatalogue);
    if (!file)
        return R::Fail(file.status);
    // The range is checked against the size of the file just opened, not through count(), which
    // would look the path up again.
    if (k < 1 || k > ProductCountForLength(file->size()))
        return R::Fail(IoError::Short, QStringLiteral("%1 has no record %2").arg(m_path).arg(k));
    // Record 2 of a 264-byte file starts at 176, and the length is cut to the 88 bytes left so the
    // read stays inside the file.
    const qint64 at = static_cast<qint64>(k - 1) * kProductRecordLength;
    // A partial last record reads its missing bytes as zeros.
    const qsizetype length =
        static_cast<qsizetype>(std::min<qint64>(kProductRecordLength, file->size() - at));
    QByteArray bytes;
    if (IoStatus s = file->read(at, length, bytes); !s)
        return R::Fail(std::move(s));
    return R::Of(decode(bytes));
}

QList<ProductRecord> ProductsCatalogue::readAll() const
{
    Result<QList<ProductRecord>> all = load();
    return all ? std::move(*all.value) : QList<ProductRecord>();
}

std::optional<ProductRecord> ProductsCatalogue::read(int k) const
{
    Result<ProductRecord> r = readRecord(k);
    return std::move(r.value);
}

int FindProductByName(const QList<ProductRecord> &products, const QString &name)
{
    // The comparison minds letter case, and a blank name finds the first product without a name.
    const QString wanted = name.trimmed();
    for (int i = 0; i < products.size(); ++i)
        if (products[i].ProdName == wanted) // decoded names are trimmed
            return i + 1;
    return 0;
}

int ProductsCatalogue::findByName(const QString &name) const
{
    // Reads and decodes the whole file on each call; an unreadable file gives an empty list and so
    // the same 0 as a name not found.
    return FindProductByName(readAll(), name);
}

IoStatus ProductsCatalogue::write(int k, const ProductRecord &rec) const
{
    return RecordFile(m_path, kProductRecordLength).write(k, encode(rec));
}

IoStatus ProductsCatalogue::writeAll(const QList<ProductRecord> &records) const
{
    QByteArray contents;
    contents.reserve(records.size() * kProductRecordLength);
    for (const ProductRecord &r : records)
        contents.append(encode(r));
    // Every record is encoded before the file is touched; an empty list leaves it with no records.
    return ReplaceKeptFileContents(m_path, contents);
}

} // namespace kv
