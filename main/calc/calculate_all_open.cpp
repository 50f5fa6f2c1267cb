// Opening the inputs of a calculation: the working files, the defaults, and
// the tables and catalogues, each read once.

#include "main/calc/calculate_all_parts.h"

#include "common/file_io.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/record_bytes.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "main/calc/air_tables.h"
#include "main/calc/product_heat_gain.h"
#include "main/calc/wall_heat_gain.h"
#include "main/records/working_files.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace kv::calculation {

namespace {

// Where a product's name lies in its catalogue record.
constexpr qsizetype kProductNameOffset = 58;

} // namespace

const LambdaCatalogue &Sources::walls()
{
    if (!m_walls)
        m_walls = LambdaCatalogue::Walls(WallsFilePath());
    return *m_walls;
}

const LambdaCatalogue &Sources::insulations()
{
    if (!m_insul)
        m_insul = LambdaCatalogue::Insulations(InsulationFilePath());
    return *m_insul;
}

const Result<QList<AirChangeRow>> &Sources::airChanges(const QString &fileName)
{
    Table &t = fileName == kAirChangesAboveZeroFileName ? m_above : m_below;
    if (!t.rows)
        t.rows = ReadAirChangeTable(ProgramFile(fileName));
    return *t.rows;
}

const IoStatus &Sources::loadGrid()
{
    if (!m_gridStatus)
        m_gridStatus = m_grid.load(ProgramFile(kAirHeatTableFileName));
    return *m_gridStatus;
}

const Result<QList<ProductRecord>> &Sources::products()
{
    if (!m_products) {
        const Result<QByteArray> bytes =
            ReadFileBytesAtMost(ProductsCatalogue::Current().path(), ReadKind::ProductsCatalogue);
        if (!bytes) {
            m_products = Result<QList<ProductRecord>>::Fail(bytes.status);
        } else {
            // As ProductsCatalogue::readAll: a partial last record reads
            // its missing bytes as zeros.
            m_productBytes = *bytes;
            QList<ProductRecord> all;
            const int n = ProductCountForLength(bytes->size());
            all.reserve(n);
            m_productNames.reserve(size_t(n));
            m_specialKinds.reserve(size_t(n));
            m_nineHourKinds.reserve(size_t(n));
            m_nameFields.reserve(size_t(n));
            for (int k = 0; k < n; ++k) {
                all.append(DecodeProductRecord(
                    bytes->mid(k * kProductRecordLength, kProductRecordLength)));
                m_specialKinds.push_back(IsSpecialKind(all.back().ProdName));
                const qsizetype at = qsizetype(k) * kProductRecordLength + kProductNameOffset;
                m_productNames.push_back(
                    StoredText(QByteArrayView(std::as_const(m_productBytes))
                                   .sliced(std::min(at, m_productBytes.size()),
                                           std::clamp<qsizetype>(m_productBytes.size() - at, 0,
                                                                 kProductNameWidth))));
                m_nineHourKinds.push_back(calculation::nineHourKind(m_productNames.back()));
                const QByteArrayView name = m_productNames.back();
                auto &field = m_nameFields.emplace_back();
                if (!name.isEmpty() && name.size() <= chamber_width::ProdName) {
                    field.emplace();
                    field->fill(' ');
                    std::memcpy(field->data(), name.data(), size_t(name.size()));
                }
            }
            m_products = Result<QList<ProductRecord>>::Of(std::move(all));
        }
    }
    return *m_products;
}

int Sources::productNamed(const QString &name)
{
    if (!m_productIndex) {
        m_productIndex.emplace();
        const QList<ProductRecord> &all = *products();
        for (qsizetype k = all.size() - 1; k >= 0; --k)
            m_productIndex->insert(all[k].ProdName, int(k + 1));
    }
    return m_productIndex->value(name, 0);
}

const QList<ProductRecord> &Sources::greekProducts()
{
    if (!m_greek) {
        m_greek = ProductsCatalogue::Greek().readAll();
        m_greekIndex.emplace();
        for (qsizetype k = m_greek->size() - 1; k >= 0; --k)
            m_greekIndex->insert((*m_greek)[k].ProdName, int(k + 1));
    }
    return *m_greek;
}

int Sources::greekProductNamed(const QString &name)
{
    greekProducts();
    return m_greekIndex->value(name, 0);
}

// A working file opened for reading; nullopt when it is missing. A file that
// is there but cannot be read stops the calculation.
std::optional<FileReader> openWorkingFile(const QString &path, ReadKind kind,
                                          std::optional<Stop> *stop)
{
    Result<FileReader> r = FileReader::Open(path, kind);
    if (r)
        return std::move(*r.value);
    if (r.error() != IoError::Missing)
        *stop = unreadableStop(Cause::WorkingFile,
                               QStringLiteral("THE FILE \"%1\"").arg(fileName(path)), r.status);
    return std::nullopt;
}

// Items 18 and 19 of "DEFAULT_NIMBO.DEF" (the load increase in % and the
// position of the running hours); empty texts when the file is missing. One
// that is there but cannot be taken (larger than any defaults file, or with
// a damaged line) stops the calculation, which would else run without the
// increase.
std::optional<Stop> readDefaultItems(QString *item18, QString *item19)
{
    const QString path = DefaultsFilePath();
    const Result<QByteArray> bytes = ReadFileBytesAtMost(path, ReadKind::Defaults);
    if (!bytes) {
        if (bytes.error() == IoError::Missing)
            return std::nullopt;
        return unreadableStop(Cause::Defaults,
                              QStringLiteral("THE DEFAULTS FILE \"%1\"").arg(fileName(path)),
                              bytes.status);
    }
    // Value by value, as the defaults are read everywhere.
    QuotedTextReader in(*bytes);
    QStringList items;
    while (!in.atEnd() && items.size() < 19) {
        const QString v = in.readText();
        if (!in.ok())
            break;
        items.append(v);
    }
    if (in.damaged())
        return unreadableStop(Cause::Defaults,
                              QStringLiteral("THE DEFAULTS FILE \"%1\"").arg(fileName(path)),
                              QuotedTextDamaged(path));
    *item18 = items.value(17);
    *item19 = items.value(18);
    return std::nullopt;
}

} // namespace kv::calculation
