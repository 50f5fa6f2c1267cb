#include "products_catalogue.h"

#include "common/program_folder.h"
#include "common/record_file.h"

#include <QFile>
#include <QFileInfo>

namespace kv {

int ProductCountForLength(qint64 length)
{
    if (length <= 0)
        return 0;
    const qint64 whole = length / kProductRecordLength;
    const qint64 rest = length % kProductRecordLength;
    const qint64 twice = rest * 2;
    qint64 n = whole;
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
    return fi.exists() ? ProductCountForLength(fi.size()) : 0;
}

std::optional<ProductRecord> ProductsCatalogue::read(int k) const
{
    QFile f(m_path);
    if (k < 1 || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (k > ProductCountForLength(f.size()))
        return std::nullopt;
    f.seek(static_cast<qint64>(k - 1) * kProductRecordLength);
    // A partial last record reads its missing bytes as zeros.
    return decode(f.read(kProductRecordLength));
}

QList<ProductRecord> ProductsCatalogue::readAll() const
{
    QList<ProductRecord> all;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return all;
    const QByteArray bytes = f.readAll();
    const int n = ProductCountForLength(bytes.size());
    for (int k = 0; k < n; ++k)
        all.append(decode(bytes.mid(k * kProductRecordLength, kProductRecordLength)));
    return all;
}

int ProductsCatalogue::findByName(const QString &name) const
{
    const QString wanted = name.trimmed();
    const QList<ProductRecord> all = readAll();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].ProdName == wanted) // decoded names are trimmed
            return i + 1;
    return 0;
}

bool ProductsCatalogue::write(int k, const ProductRecord &rec) const
{
    return RecordFile(m_path, kProductRecordLength).write(k, encode(rec));
}

bool ProductsCatalogue::writeAll(const QList<ProductRecord> &records) const
{
    QByteArray contents;
    contents.reserve(records.size() * kProductRecordLength);
    for (const ProductRecord &r : records)
        contents.append(encode(r));
    return ReplaceFileContents(m_path, contents);
}

} // namespace kv
