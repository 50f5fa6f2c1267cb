#include "main/calc/calculate_all.h"

#include "common/file_io.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "main/calc/air_heat_gain.h"
#include "main/calc/air_tables.h"
#include "main/calc/load_units.h"
#include "main/calc/old_gains.h"
#include "main/calc/product_heat_gain.h"
#include "main/calc/results_file.h"
#include "main/calc/shown_settings.h"
#include "main/calc/wall_heat_gain.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kv {

namespace {

// "." and "," for the calculators, the locale's signs back on every path.
class PointSigns
{
public:
    PointSigns() { SetPointDecimalSign(); }
    ~PointSigns() { RestoreDecimalSign(); }
    PointSigns(const PointSigns &) = delete;
    PointSigns &operator=(const PointSigns &) = delete;
};

using Cause = CalculationResult::Cause;

struct Stop
{
    Stop(int c, Cause why, QString text, QString f = {})
        : chamber(c), cause(why), message(std::move(text)), field(std::move(f))
    {
    }
    int chamber = 0;
    Cause cause = Cause::None;
    QString message;
    QString field;
};

QString banner(const QString &text)
{
    return QStringLiteral("!! ") + text + QStringLiteral(" !!");
}

QString chamberBanner(int chamber, const QString &text)
{
    return banner(QStringLiteral("CHAMBER %1 : %2").arg(chamber).arg(text));
}

QString fileName(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

// A value that is not a finite number, by the name of its field.
struct Field
{
    const char *name;
    double value;
};

template <size_t N> const char *firstNonFinite(const Field (&fields)[N])
{
    for (const Field &f : fields)
        if (!std::isfinite(f.value))
            return f.name;
    return nullptr;
}

// The numbers of a chamber record that the calculation reads.
const char *badInput(const ChamberRecord &c)
{
    const Field fields[] = {
        {"UsageCoef", c.UsageCoef},
        {"SpaceTemp", c.SpaceTemp},
        {"SpaceRH", c.SpaceRH},
        {"SpaceLength", c.SpaceLength},
        {"SpaceWidth", c.SpaceWidth},
        {"SpaceHeight", c.SpaceHeight},
        {"SpaceArea", c.SpaceArea},
        {"WallCM", c.WallCM},
        {"InsulMM", c.InsulMM},
        {"SensiblePerPerson", c.SensiblePerPerson},
        {"LatentPerPerson", c.LatentPerPerson},
        {"Light", c.Light},
        {"Appliances", c.Appliances},
        {"PeopleTime", c.PeopleTime},
        {"LightTime", c.LightTime},
        {"AppliTime", c.AppliTime},
        {"OutAirDBTemp", c.OutAirDBTemp},
        {"Fluctuat", c.Fluctuat},
        {"ProdInsertTemp", c.ProdInsertTemp},
        {"DailyKG", c.DailyKG},
        {"CoolingTime", c.CoolingTime},
    };
    return firstNonFinite(fields);
}

const char *badInput(const AirTempsRecord &a)
{
    const Field fields[] = {{"MeanTemp", a.MeanTemp}, {"ForcedKappa", a.ForcedKappa}};
    return firstNonFinite(fields);
}

const char *badInput(const PackagingRecord &p)
{
    const Field fields[] = {{"SpecificHeat", p.SpecificHeat}, {"Weight", p.Weight}};
    return firstNonFinite(fields);
}

const char *badInput(const ProductRecord &p)
{
    const Field fields[] = {{"FreezingPoint", p.FreezingPoint},
                            {"SHaboveFP", p.SHaboveFP},
                            {"SHbelowFP", p.SHbelowFP},
                            {"LatentHeat", p.LatentHeat},
                            {"SHrespiration", p.SHrespiration}};
    return firstNonFinite(fields);
}

// What the calculation writes into a chamber record; finite inputs can
// still overflow.
const char *badOutput(const ChamberRecord &c)
{
    const Field fields[] = {
        {"Kappa", c.Kappa},
        {"SpaceVolume", c.SpaceVolume},
        {"WallHeatGain", c.WallHeatGain},
        {"PLEHeatGain", c.PLEHeatGain},
        {"AirChanges", c.AirChanges},
        {"AirHeatGain", c.AirHeatGain},
        {"ProHeatGain", c.ProHeatGain},
    };
    return firstNonFinite(fields);
}

Stop badValueStop(int chamber, const char *field, const QString &file)
{
    return Stop{chamber, Cause::BadValue,
                chamberBanner(chamber, QStringLiteral("THE VALUE OF %1 IN \"%2\" IS NOT A "
                                                      "VALID NUMBER")
                                           .arg(QLatin1String(field), file)),
                QString::fromLatin1(field)};
}

Stop unreadableStop(Cause cause, const QString &what, const IoStatus &status)
{
    return Stop{0, cause,
                banner(QStringLiteral("%1 CANNOT BE READ: %2").arg(what, status.message))};
}

// Where a product's name lies in its catalogue record.
constexpr qsizetype kProductNameOffset = 58;

bool isAsciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A text field as stored, up to its first NUL and without the blanks at
// either end: two fields with the same stored bytes read as the same text.
QByteArrayView StoredName(QByteArrayView b)
{
    const char *first = b.data();
    const char *end = first + b.size();
    if (const void *nul = std::memchr(first, '\0', static_cast<size_t>(b.size())))
        end = static_cast<const char *>(nul);
    while (first < end && isAsciiBlank(*first))
        ++first;
    while (end > first && isAsciiBlank(end[-1]))
        --end;
    return QByteArrayView(first, end - first);
}

// The tables and catalogues of one calculation, each read once when a
// chamber first needs it.
class Sources
{
public:
    const LambdaCatalogue &walls()
    {
        if (!m_walls)
            m_walls = LambdaCatalogue::Walls(WallsFilePath());
        return *m_walls;
    }
    const LambdaCatalogue &insulations()
    {
        if (!m_insul)
            m_insul = LambdaCatalogue::Insulations(InsulationFilePath());
        return *m_insul;
    }
    // The chamber steps keep what they found of each name (NamesSeen).
    LambdaLookup wall(const QString &name) { return walls().lookup(name); }
    LambdaLookup insulation(const QString &name) { return insulations().lookup(name); }
    // nullptr, with the reason, when the table cannot be read.
    const QList<AirChangeRow> *airChanges(const QString &fileName, QString *error)
    {
        Table &t = fileName == kAirChangesAboveZeroFileName ? m_above : m_below;
        if (!t.read) {
            t.read = true;
            t.rows = ReadAirChangeTable(ProgramFile(fileName), &t.error);
        }
        *error = t.error;
        return t.rows ? &*t.rows : nullptr;
    }
    const AirHeatGrid *grid(QString *error)
    {
        if (!m_gridRead) {
            m_gridRead = true;
            m_gridOk = m_grid.load(ProgramFile(kAirHeatTableFileName), &m_gridError);
        }
        *error = m_gridError;
        return m_gridOk ? &m_grid : nullptr;
    }
    // The whole catalogue, or why it cannot be had (Missing, Unreadable).
    const Result<QList<ProductRecord>> &products()
    {
        if (!m_products) {
            const Result<QByteArray> bytes = ReadFileBytes(ProductsCatalogue::Current().path());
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
                for (int k = 0; k < n; ++k) {
                    all.append(DecodeProductRecord(
                        bytes->mid(k * kProductRecordLength, kProductRecordLength)));
                    const qsizetype at = qsizetype(k) * kProductRecordLength + kProductNameOffset;
                    m_productNames.push_back(
                        StoredName(QByteArrayView(std::as_const(m_productBytes))
                                       .sliced(std::min(at, m_productBytes.size()),
                                               std::clamp<qsizetype>(m_productBytes.size() - at, 0,
                                                                     kProductNameWidth))));
                }
                m_products = Result<QList<ProductRecord>>::Of(std::move(all));
            }
        }
        return *m_products;
    }
    // The name of product k (from 0) as stored, trimmed; products() first.
    QByteArrayView storedProductName(qsizetype k) const { return m_productNames[size_t(k)]; }
    // Position (from 1) of the first product of a name; 0 when none. The
    // index is made when a chamber first needs it.
    int productNamed(const QString &name)
    {
        if (!m_productIndex) {
            m_productIndex.emplace();
            const QList<ProductRecord> &all = *products();
            for (qsizetype k = all.size() - 1; k >= 0; --k)
                m_productIndex->insert(all[k].ProdName, int(k + 1));
        }
        return m_productIndex->value(name, 0);
    }
    // "PRODUCTS_GR.PRD", read when a chamber first needs it; empty when it
    // is missing or cannot be read (the name is then not found in it).
    const QList<ProductRecord> &greekProducts()
    {
        if (!m_greek) {
            m_greek = ProductsCatalogue::Greek().readAll();
            m_greekIndex.emplace();
            for (qsizetype k = m_greek->size() - 1; k >= 0; --k)
                m_greekIndex->insert((*m_greek)[k].ProdName, int(k + 1));
        }
        return *m_greek;
    }
    int greekProductNamed(const QString &name)
    {
        greekProducts();
        return m_greekIndex->value(name, 0);
    }

private:
    struct Table
    {
        bool read = false;
        std::optional<QList<AirChangeRow>> rows;
        QString error;
    };
    std::optional<LambdaCatalogue> m_walls;
    std::optional<LambdaCatalogue> m_insul;
    Table m_above;
    Table m_below;
    bool m_gridRead = false;
    bool m_gridOk = false;
    AirHeatGrid m_grid;
    QString m_gridError;
    std::optional<Result<QList<ProductRecord>>> m_products;
    QByteArray m_productBytes;
    std::vector<QByteArrayView> m_productNames; // into m_productBytes
    std::optional<QHash<QString, int>> m_productIndex;
    std::optional<QList<ProductRecord>> m_greek;
    std::optional<QHash<QString, int>> m_greekIndex;
};

QString lambdaProblemText(LambdaProblem p, const QString &what, const QString &name,
                          const QString &fileName, const LambdaCatalogue &catalogue)
{
    switch (p) {
    case LambdaProblem::FileMissing:
        return QStringLiteral("THE %1 CATALOGUE \"%2\" IS MISSING").arg(what, fileName);
    case LambdaProblem::FileUnreadable:
        return QStringLiteral("THE %1 CATALOGUE \"%2\" CANNOT BE READ: %3")
            .arg(what, fileName, catalogue.readError());
    case LambdaProblem::NotANumber:
        return QStringLiteral("THE %1 \"%2\" HAS NO VALID CONDUCTIVITY IN \"%3\"")
            .arg(what, name, fileName);
    case LambdaProblem::NameMissing:
        return QStringLiteral("THE %1 \"%2\" IS NOT IN THE CATALOGUE \"%3\"")
            .arg(what, name, fileName);
    case LambdaProblem::Zero:
        return QStringLiteral("THE %1 \"%2\" HAS NO CONDUCTIVITY (λ = 0) IN \"%3\"")
            .arg(what, name, fileName);
    case LambdaProblem::None:
        break;
    }
    return {};
}

// A wall or insulation name of the chambers, and what the calculation finds
// of it, kept once for each stored form.
struct NameSeen
{
    QString text;
    bool panel = false;                 // a panel wall (WallIsPanel)
    std::optional<LambdaLookup> lookup; // in its catalogue, once looked up
};

// The chambers of a study share a handful of wall and insulation names: each
// stored form is decoded and looked up once.
class NamesSeen
{
public:
    NamesSeen() { m_seen.reserve(kKept); }

    // Valid until the next call.
    NameSeen &seen(const char *field, int width)
    {
        const QByteArrayView stored(field, width);
        for (Kept &k : m_seen)
            if (k.stored == stored)
                return k.name;
        NameSeen name;
        name.text = RecordReader(QByteArray::fromRawData(field, width), width).text(0, width);
        name.panel = WallIsPanel(name.text);
        if (m_seen.size() == kKept) {
            m_other = std::move(name);
            return m_other;
        }
        m_seen.push_back({stored.toByteArray(), std::move(name)});
        return m_seen.back().name;
    }

private:
    static constexpr size_t kKept = 32;
    struct Kept
    {
        QByteArray stored;
        NameSeen name;
    };
    std::vector<Kept> m_seen;
    NameSeen m_other; // a name past the kept ones
};

// The steps of a calculation, in the order their stops are told: a value
// that is not a number in any chamber before a wall of any chamber, a wall
// before an air change, and so on. Each step is done chamber by chamber; the
// first stop of the earliest step is the one reported.
enum class Step { Input, Wall, Air, Product, Output, Defaults, Power, None };

// Walls with people, lights and appliances, for one chamber (`i`, counted
// from 1); `air` is the chamber's own surroundings record, if any, and
// `wall` and `insulation` its names as seen.
std::optional<Stop> wallStep(int i, ChamberRecord &rec, const std::optional<AirTempsRecord> &air,
                             NameSeen &wall, NameSeen &insulation, Sources &src)
{
    WallConditions c;
    if (air && air->ForcedKappa != 0.0f) {
        c.Kappa = air->ForcedKappa;
    } else {
        float wallLambda = 0;
        if (rec.WallCM != 0.0f && !wall.panel) {
            if (!wall.lookup)
                wall.lookup = src.wall(wall.text);
            const LambdaLookup w = *wall.lookup;
            if (w.Problem != LambdaProblem::None)
                return Stop{i, Cause::Wall,
                            chamberBanner(i, lambdaProblemText(w.Problem, QStringLiteral("WALL"),
                                                               wall.text,
                                                               QStringLiteral("WALLS.CMB"),
                                                               src.walls()))};
            wallLambda = w.Lambda;
        }
        float insulLambda = 0;
        if (rec.InsulMM != 0.0f) {
            if (!insulation.lookup)
                insulation.lookup = src.insulation(insulation.text);
            const LambdaLookup n = *insulation.lookup;
            if (n.Problem != LambdaProblem::None)
                return Stop{
                    i, Cause::Insulation,
                    chamberBanner(i, lambdaProblemText(n.Problem, QStringLiteral("INSULATION"),
                                                       insulation.text, QStringLiteral("INSUL.CMB"),
                                                       src.insulations()))};
            insulLambda = n.Lambda;
        }
        c.Kappa = ComputedKappa(rec.WallCM, wallLambda, wall.panel, rec.InsulMM, insulLambda);
    }
    c.OutdoorTemp = air ? air->MeanTemp : rec.OutAirDBTemp;
    ApplyWallHeatGain(rec, c);
    ApplyPLEHeatGain(rec);
    return std::nullopt;
}

// Air changes; `air` is the surroundings record of the chamber's number.
std::optional<Stop> airStep(int i, ChamberRecord &rec, const std::optional<AirTempsRecord> &air,
                            Sources &src)
{
    const QString tableName = AirChangeTableFileFor(rec.SpaceTemp);
    QString error;
    const QList<AirChangeRow> *rows = src.airChanges(tableName, &error);
    if (!rows)
        return Stop{i, Cause::AirChangeTable,
                    chamberBanner(i, QStringLiteral("THE AIR-CHANGE TABLE \"%1\" CANNOT "
                                                    "BE READ: %2")
                                         .arg(tableName, error))};
    const AirHeatGrid *grid = src.grid(&error);
    if (!grid)
        return Stop{i, Cause::AirHeatTable,
                    chamberBanner(i, QStringLiteral("THE AIR HEAT TABLE \"%1\" CANNOT BE "
                                                    "READ: %2")
                                         .arg(kAirHeatTableFileName, error))};
    const float ac = ScanAirChanges(*rows, AirChangeVolume(rec));
    const std::optional<float> h = grid->lookup(rec.SpaceTemp, EnteringAirTemperature(rec, air));
    if (!h)
        return Stop{i, Cause::AirHeatTable,
                    chamberBanner(i, QStringLiteral("THE AIR HEAT TABLE \"%1\" IS DAMAGED")
                                         .arg(kAirHeatTableFileName))};
    ApplyAirHeatGain(rec, ac, *h);
    return std::nullopt;
}

// Why the product step has no catalogue, if it has none.
std::optional<Stop> catalogueStop(Sources &src)
{
    const Result<QList<ProductRecord>> &catalogue = src.products();
    if (catalogue.error() == IoError::Missing)
        return Stop{0, Cause::ProductsCatalogue,
                    banner(QStringLiteral("THE PRODUCTS CATALOGUE \"PRODUCTS.PRD\" IS "
                                          "MISSING"))};
    if (!catalogue)
        return unreadableStop(Cause::ProductsCatalogue,
                              QStringLiteral("THE PRODUCTS CATALOGUE \"PRODUCTS.PRD\""),
                              catalogue.status);
    return std::nullopt;
}

// The same product in the older Greek catalogue and in this one: the two
// list their products at the same places until the products editor deletes
// one from this catalogue.
bool sameProduct(const ProductRecord &greek, const ProductRecord &current)
{
    return EnglishCategory(greek.Category) == current.Category &&
           greek.FreezingPoint == current.FreezingPoint && greek.SHaboveFP == current.SHaboveFP &&
           greek.SHbelowFP == current.SHbelowFP && greek.LatentHeat == current.LatentHeat &&
           greek.SHrespiration == current.SHrespiration;
}

// The catalogue record of chamber i's product. The stored number is only
// where the product was when it was chosen: the record there must hold the
// chamber's product name (`record` is the chamber's stored record), else the
// product is looked up by name, in this catalogue and then in the older Greek
// one. A chamber without a product name keeps its number.
std::variant<const ProductRecord *, Stop> chamberProduct(int i, const char *record, int no,
                                                         Sources &src)
{
    const QList<ProductRecord> &products = *src.products();
    const QByteArrayView stored =
        StoredName(QByteArrayView(record + chamber_offset::ProdName, chamber_width::ProdName));
    const bool atNumber = no >= 1 && no <= products.size();
    // The usual case costs a comparison of the stored bytes.
    if (atNumber && (stored.isEmpty() || stored == src.storedProductName(no - 1)))
        return &products[no - 1];
    if (stored.isEmpty())
        return Stop{i, Cause::Product,
                    chamberBanner(i, QStringLiteral("PRODUCT No %1 IS NOT IN THE PRODUCTS "
                                                    "CATALOGUE")
                                         .arg(no))};
    const QString name = RecordReader(QByteArray::fromRawData(record + chamber_offset::ProdName,
                                                              chamber_width::ProdName),
                                      chamber_width::ProdName)
                             .text(0, chamber_width::ProdName);
    if (atNumber && products[no - 1].ProdName == name)
        return &products[no - 1];
    if (const int k = src.productNamed(name); k > 0)
        return &products[k - 1];
    // A study of the Greek edition names its products in Greek.
    const QList<ProductRecord> &greek = src.greekProducts();
    int g = no >= 1 && no <= greek.size() && greek[no - 1].ProdName == name ? no : 0;
    if (g == 0)
        g = src.greekProductNamed(name);
    if (g > 0) {
        if (g <= products.size() && sameProduct(greek[g - 1], products[g - 1]))
            return &products[g - 1];
        return Stop{i, Cause::Product,
                    chamberBanner(i, QStringLiteral("THE PRODUCT \"%1\" OF \"PRODUCTS_GR.PRD\" "
                                                    "IS NOT AT THE SAME PLACE IN "
                                                    "\"PRODUCTS.PRD\"")
                                         .arg(name))};
    }
    return Stop{i, Cause::Product,
                chamberBanner(i, QStringLiteral("THE PRODUCT \"%1\" IS NOT IN THE PRODUCTS "
                                                "CATALOGUE \"PRODUCTS.PRD\"")
                                     .arg(name))};
}

// The product of one chamber, and its packaging when it has a record.
std::optional<Stop> productStep(int i, ChamberRecord &rec, PackagingRecord *pack,
                                const ProductRecord &product)
{
    if (IsSpecialKind(product.ProdName)) {
        rec.ProHeatGain = 0.0;
    } else {
        if (const char *bad = badInput(product))
            return Stop{i, Cause::Product,
                        chamberBanner(i, QStringLiteral("THE PRODUCT \"%1\" HAS NO VALID NUMBER "
                                                        "FOR %2 IN \"PRODUCTS.PRD\"")
                                             .arg(product.ProdName, QLatin1String(bad))),
                        QString::fromLatin1(bad)};
        if (!(rec.CoolingTime > 0.0f))
            return Stop{i, Cause::CoolingTime,
                        chamberBanner(i, QStringLiteral("THE PRODUCT \"%1\" HAS NO COOLING "
                                                        "DOWN TIME")
                                             .arg(product.ProdName))};
        const QString missing = MissingProductConstant(rec, product);
        if (!missing.isEmpty())
            return Stop{i, Cause::Product,
                        chamberBanner(i, QStringLiteral("THE CATALOGUE GIVES NO %1 FOR THE "
                                                        "PRODUCT \"%2\"")
                                             .arg(missing, product.ProdName))};
        rec.ProHeatGain = ProductHeatGain(rec, product);
    }
    if (pack)
        pack->PackagingHeatGain = PackagingHeatGain(*pack, rec, product);
    return std::nullopt;
}

// What the calculation gives that is not a number (finite inputs can still
// overflow).
std::optional<Stop> outputStop(int i, const ChamberRecord &rec, const PackagingRecord *pack)
{
    if (const char *bad = badOutput(rec))
        return Stop{i, Cause::BadValue,
                    chamberBanner(i, QStringLiteral("THE CALCULATION GIVES NO VALID NUMBER FOR %1")
                                         .arg(QLatin1String(bad))),
                    QString::fromLatin1(bad)};
    if (pack && !std::isfinite(pack->PackagingHeatGain))
        return Stop{i, Cause::BadValue,
                    chamberBanner(i, QStringLiteral("THE CALCULATION GIVES NO VALID NUMBER FOR "
                                                    "PackagingHeatGain")),
                    QStringLiteral("PackagingHeatGain")};
    return std::nullopt;
}

// What the other outputs need of a chamber once its own record is written.
struct Computed
{
    float SpaceVolume = 0;
    double PackagingHeatGain = 0;
    double PowerWatts = 0;
};

template <class T> void put(char *record, int offset, T v)
{
    std::memcpy(record + offset, &v, sizeof v); // little-endian, as on file
}

// The fields the steps set (walls, people, air, product) over the chamber's
// record as read; the rest of it is written back as it was.
void writeComputed(char *record, const ChamberRecord &c)
{
    namespace o = chamber_offset;
    put(record, o::SpaceVolume, c.SpaceVolume);
    put(record, o::Kappa, c.Kappa);
    put(record, o::SensiblePerPerson, c.SensiblePerPerson);
    put(record, o::LatentPerPerson, c.LatentPerPerson);
    put(record, o::AirChanges, c.AirChanges);
    put(record, o::WallHeatGain, c.WallHeatGain);
    put(record, o::PLEHeatGain, c.PLEHeatGain);
    put(record, o::ProHeatGain, c.ProHeatGain);
    put(record, o::AirHeatGain, c.AirHeatGain);
}

// Records are read and written this many at a time.
constexpr qsizetype kRecordsPerPiece = 256;

// The numbers of a packaging record (the calculation reads no material).
PackagingRecord packagingNumbers(const char *record)
{
    namespace o = packaging_offset;
    const RecordReader in(QByteArray::fromRawData(record, kPackagingRecordLength),
                          kPackagingRecordLength);
    PackagingRecord p;
    p.ChamberNo = in.i16(o::ChamberNo);
    p.SpecificHeat = in.f64(o::SpecificHeat);
    p.Weight = in.f64(o::Weight);
    p.PackagingHeatGain = in.f64(o::PackagingHeatGain);
    return p;
}

// A working file opened for reading; nullopt when it is missing. A file that
// is there but cannot be read stops the calculation.
std::optional<FileReader> openWorkingFile(const QString &path, std::optional<Stop> *stop)
{
    Result<FileReader> r = FileReader::Open(path);
    if (r)
        return std::move(*r.value);
    if (r.error() != IoError::Missing)
        *stop = unreadableStop(Cause::WorkingFile,
                               QStringLiteral("THE FILE \"%1\"").arg(fileName(path)), r.status);
    return std::nullopt;
}

// Items 18 and 19 of "DEFAULT_NIMBO.DEF" (the load increase in % and the
// position of the running hours); empty texts when the file is missing.
std::optional<Stop> readDefaultItems(QString *item18, QString *item19)
{
    const QString path = DefaultsFilePath();
    const Result<QByteArray> bytes = ReadFileBytes(path);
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
    *item18 = items.value(17);
    *item19 = items.value(18);
    return std::nullopt;
}

CalculationResult stopped(CalculationResult r, Stop stop)
{
    r.status = CalculationResult::Status::Stopped;
    r.ok = false;
    r.chamber = stop.chamber;
    r.cause = stop.cause;
    r.field = std::move(stop.field);
    r.message = std::move(stop.message);
    return r;
}

// The steps of every chamber, one chamber at a time, keeping the first stop
// of the earliest step (see Step) and what the full calculation of each
// chamber gives. Runs with "." as the decimal sign.
class ChamberSteps
{
public:
    // `after`, when given, is the results form's after-calculation pass,
    // done on each chamber as it is written.
    ChamberSteps(const QByteArray &airBytes, float factor, float hours, bool defaultsStopped,
                 bool keepOldGains, int count, const AfterCalculationPass *after)
        : m_air(airBytes), m_factor(factor), m_hours(hours), m_defaultsStopped(defaultsStopped),
          m_keepOldGains(keepOldGains), m_after(after)
    {
        m_computed.reserve(static_cast<size_t>(std::min<qsizetype>(count, kRecordsPerPiece)));
    }

    Step stopStep() const { return m_stopStep; }
    const std::optional<Stop> &stop() const { return m_stop; }
    // What the chambers run since the last startPiece() give, in order.
    const std::vector<Computed> &computed() const { return m_computed; }
    void startPiece() { m_computed.clear(); }
    bool changed() const { return m_changed; }
    // With the after-calculation pass: the power the results form stores for
    // chamber 1 when it opens, in Watts.
    double shownPowerWatts() const { return m_shownPowerWatts; }

    void noteStop(Step step, Stop st)
    {
        if (step < m_stopStep) {
            m_stopStep = step;
            m_stop = std::move(st);
        }
    }

    // Chamber k (from 0): `record` its bytes and `packRecord` those of its
    // packaging record (if it has one), which get the computed fields once
    // it is computed in full. Once a step has stopped, a chamber goes only as far as the
    // steps before it.
    void run(int k, char *record, char *packRecord)
    {
        const int i = k + 1;
        ChamberRecord &rec = m_rec; // its numbers; the walls take their names as seen
        DecodeChamberNumbers(QByteArrayView(record, kChamberRecordLength), rec);
        NameSeen &wall = m_wallKinds.seen(record + chamber_offset::WallKind,
                                          chamber_width::WallKind);
        NameSeen &insulation = m_insulations.seen(record + chamber_offset::Insulation,
                                                  chamber_width::Insulation);
        const std::optional<AirTempsRecord> ownAir = airRecord(k);
        PackagingRecord pack;
        PackagingRecord *packOf = nullptr;
        if (packRecord) {
            pack = packagingNumbers(packRecord);
            packOf = &pack;
        }

        // A value that is not a number would run through every gain.
        if (const char *bad = badInput(rec))
            noteStop(Step::Input, badValueStop(i, bad, kChamberFileName));
        else if (const char *badAir = ownAir ? badInput(*ownAir) : nullptr)
            noteStop(Step::Input, badValueStop(i, badAir, kAirTempsFileName));
        else if (const char *badPack = packOf ? badInput(*packOf) : nullptr)
            noteStop(Step::Input, badValueStop(i, badPack, kPackagingFileName));
        if (m_stopStep <= Step::Wall)
            return;

        const double oldGains[] = {rec.WallHeatGain, rec.PLEHeatGain, rec.ProHeatGain,
                                   rec.AirHeatGain};
        if (std::optional<Stop> st = wallStep(i, rec, ownAir, wall, insulation, m_src))
            noteStop(Step::Wall, std::move(*st));
        if (m_stopStep <= Step::Air)
            return;
        // The entering air is that of the chamber's number.
        if (std::optional<Stop> st =
                airStep(i, rec, airRecord(qsizetype(rec.SpaceNumber) - 1), m_src))
            noteStop(Step::Air, std::move(*st));
        if (m_stopStep <= Step::Product)
            return;
        if (std::optional<Stop> st = catalogueStop(m_src)) {
            noteStop(Step::Product, std::move(*st));
        } else {
            std::variant<const ProductRecord *, Stop> product =
                chamberProduct(i, record, rec.ProdRecNo, m_src);
            if (Stop *pst = std::get_if<Stop>(&product))
                noteStop(Step::Product, std::move(*pst));
            else if (std::optional<Stop> st =
                         productStep(i, rec, packOf, *std::get<const ProductRecord *>(product)))
                noteStop(Step::Product, std::move(*st));
        }
        if (m_stopStep <= Step::Output)
            return;
        if (std::optional<Stop> st = outputStop(i, rec, packOf))
            noteStop(Step::Output, std::move(*st));
        if (m_stopStep <= Step::Defaults || m_defaultsStopped)
            return;

        Computed c;
        c.SpaceVolume = rec.SpaceVolume;
        c.PackagingHeatGain = packOf ? packOf->PackagingHeatGain : 0.0;
        c.PowerWatts = DefaultPowerWatts(rec, m_factor, m_hours);
        if (!std::isfinite(c.PowerWatts))
            noteStop(Step::Power, Stop{i, Cause::BadValue,
                                       chamberBanner(i, QStringLiteral("THE CALCULATION GIVES NO "
                                                                       "VALID NUMBER FOR "
                                                                       "PowerWatts")),
                                       QStringLiteral("PowerWatts")});
        if (m_stopStep != Step::None)
            return;
        writeComputed(record, rec);
        if (m_after) {
            m_after->apply(rec, nineHourKind(record), static_cast<float>(c.PackagingHeatGain));
            namespace o = chamber_offset;
            put(record, o::Percentage, rec.Percentage);
            put(record, o::CompressorTime, rec.CompressorTime);
            put(record, o::HourlyLoad, rec.HourlyLoad);
            if (k == 0) {
                // The form shows chamber 1's power in Watts and stores what it shows.
                QString shown =
                    FormatNumberGrouped(ToUnitExact(rec.HourlyLoad, LoadUnit::Watts), 2, 2);
                CleanNumberText(shown);
                m_shownPowerWatts = CeeDbl(shown);
            }
        }
        if (packRecord)
            put(packRecord, packaging_offset::PackagingHeatGain, c.PackagingHeatGain);
        m_computed.push_back(c);
        // Change detection against the old gains, in single precision, only
        // while the study has no unsaved change.
        if (m_keepOldGains && !m_changed) {
            const double now[] = {rec.WallHeatGain, rec.PLEHeatGain, rec.ProHeatGain,
                                  rec.AirHeatGain};
            for (size_t g = 0; g < 4 && !m_changed; ++g)
                m_changed = OldGainAsStored(oldGains[g]) != static_cast<float>(now[g]);
        }
    }

private:
    // The product name of a stored chamber record is one of the 9-hour kinds.
    static bool nineHourKind(const char *record)
    {
        const QByteArrayView name =
            StoredName(QByteArrayView(record + chamber_offset::ProdName, chamber_width::ProdName));
        if (std::all_of(name.begin(), name.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
            return name == QByteArrayView("LOW TEMPERATURE AC") ||
                   name == QByteArrayView("PRE-CHAMBER");
        return IsNineHourKind(
            RecordReader(
                QByteArray::fromRawData(record + chamber_offset::ProdName, chamber_width::ProdName),
                chamber_width::ProdName)
                .text(0, chamber_width::ProdName));
    }

    // Record k of the surroundings; none beyond the end of the file.
    std::optional<AirTempsRecord> airRecord(qsizetype k) const
    {
        if (k < 0 || k >= m_air.size() / kAirTempsRecordLength)
            return std::nullopt;
        return DecodeAirTempsRecord(QByteArray::fromRawData(
            m_air.constData() + k * kAirTempsRecordLength, kAirTempsRecordLength));
    }

    const QByteArray m_air;
    const float m_factor;
    const float m_hours;
    const bool m_defaultsStopped;
    const bool m_keepOldGains;
    const AfterCalculationPass *const m_after;
    double m_shownPowerWatts = 0;
    Sources m_src;
    NamesSeen m_wallKinds;
    NamesSeen m_insulations;
    ChamberRecord m_rec;
    Step m_stopStep = Step::None;
    std::optional<Stop> m_stop;
    std::vector<Computed> m_computed;
    bool m_changed = false;
};

} // namespace

CalculationResult CalculateAllChambersCore(AfterCalculation after)
{
    ProgramState &s = State();
    CalculationResult r;

    // Outputs left half in place by a kill are made whole before reading.
    if (const IoStatus recovered = RecoverCalculationOutputs(); !recovered)
        return stopped(r, Stop{0, Cause::WorkingFile,
                               banner(QStringLiteral("AN EARLIER CALCULATION WAS NOT FINISHED: %1")
                                          .arg(recovered.message))});

    // Each file is read once: the chamber and packaging records a piece at a
    // time as their outputs are written, the others whole.
    const QString chamberPath = ChamberWorkFile().path();
    std::optional<Stop> stop;
    const std::optional<FileReader> chamberFile = openWorkingFile(chamberPath, &stop);
    if (stop)
        return stopped(r, *stop);
    if (!chamberFile)
        return r;
    const int count = static_cast<int>(chamberFile->size() / kChamberRecordLength);
    s.ChamberCount = count;
    r.chamberCount = count;
    if (count == 0)
        return r;

    const QString airPath = AirTempsWorkFile().path();
    const Result<QByteArray> airRead = ReadFileBytes(airPath);
    if (!airRead && airRead.error() != IoError::Missing)
        return stopped(r, unreadableStop(Cause::WorkingFile,
                                         QStringLiteral("THE FILE \"%1\"").arg(fileName(airPath)),
                                         airRead.status));
    const QByteArray airBytes = airRead ? *airRead : QByteArray();

    const QString packPath = PackagingWorkFile().path();
    const std::optional<FileReader> packFile = openWorkingFile(packPath, &stop);
    if (stop)
        return stopped(r, *stop);
    // Record i of the packaging file belongs to chamber i; none is kept for
    // a chamber beyond the stored ones.
    const int packCount =
        packFile ? static_cast<int>(std::min<qint64>(packFile->size() / kPackagingRecordLength,
                                                     count))
                 : 0;

    // The defaults' percentage and running hours, read with the locale's
    // signs.
    QString item18, item19;
    const std::optional<Stop> defaultsStop = readDefaultItems(&item18, &item19);
    const float factor = static_cast<float>(1.0 + CeeDbl(item18) / 100.0);
    // Item 19 is a position in the list "24" down to "1".
    const double position = std::clamp(std::floor(CeeDbl(item19)), 0.0, 23.0);
    const float hours = static_cast<float>(24.0 - position);

    // Chambers are calculated as their records are written to the staging
    // file, so that the disk writes while the program computes; a stop
    // abandons the set, and every file stays as it was. Pieces of chamber
    // records (with their packaging records) are read here.
    const auto readPiece = [&](int k, int n, QByteArray &chambers,
                               QByteArray &packs) -> std::optional<Stop> {
        const auto unreadable = [&](const QString &path, const IoStatus &why) {
            return unreadableStop(Cause::WorkingFile,
                                  QStringLiteral("THE FILE \"%1\"").arg(fileName(path)), why);
        };
        if (IoStatus read = chamberFile->read(qint64(k) * kChamberRecordLength,
                                              qsizetype(n) * kChamberRecordLength, chambers);
            !read)
            return unreadable(chamberPath, read);
        packs.clear();
        const int packsHere = std::clamp(packCount - k, 0, n);
        if (packsHere > 0)
            if (IoStatus read = packFile->read(qint64(k) * kPackagingRecordLength,
                                               qsizetype(packsHere) * kPackagingRecordLength,
                                               packs);
                !read)
                return unreadable(packPath, read);
        return std::nullopt;
    };
    // The results form's pass takes chamber 1's percentage and hours as the
    // form shows them, read with the locale's signs.
    std::optional<AfterCalculationPass> pass;
    if (after == AfterCalculation::AsResultsFormOpens && !defaultsStop) {
        QByteArray first;
        if (IoStatus read = chamberFile->read(0, kChamberRecordLength, first); !read)
            return stopped(
                r,
                unreadableStop(Cause::WorkingFile,
                               QStringLiteral("THE FILE \"%1\"").arg(fileName(chamberPath)), read));
        pass = AfterCalculationPass::AsFormOpens(DecodeChamberRecord(first), ReadDefaults());
    }
    const bool keepOldGains = !s.DataChanged;
    PointSigns signs;
    ChamberSteps steps(airBytes, factor, hours, defaultsStop.has_value(), keepOldGains, count,
                       pass ? &*pass : nullptr);
    std::optional<Stop> readStop;
    int next = 0; // the first chamber not yet run
    // The piece in hand: its chamber records and the packaging records that
    // go with them, computed in place, and its first chamber.
    QByteArray chambers, packs;
    int pieceFirst = 0;
    int pieceNumber = 0;
    const auto runPiece = [&]() {
        const int n = static_cast<int>(std::min<qsizetype>(kRecordsPerPiece, count - next));
        if ((readStop = readPiece(next, n, chambers, packs)))
            return false;
        steps.startPiece();
        for (int k = 0; k < n; ++k)
            steps.run(next + k, chambers.data() + qsizetype(k) * kChamberRecordLength,
                      k * kPackagingRecordLength < packs.size()
                          ? packs.data() + qsizetype(k) * kPackagingRecordLength
                          : nullptr);
        pieceFirst = next;
        ++pieceNumber;
        next += n;
        return true;
    };

    // The three outputs as one set: a failure leaves all three as they were.
    // The set writes a piece of each file in turn, so the packaging and
    // results pieces are made from the chamber piece just computed.
    FileSet outputs(CalculationSetPath());
    QStringList targets;
    bool tailGiven = false;
    outputs.replace(chamberPath, [&](QByteArrayView *piece) -> IoStatus {
        *piece = {};
        if (next == count) {
            // A partial record at the end stays as it was.
            const qint64 from = qint64(count) * kChamberRecordLength;
            if (tailGiven || from == chamberFile->size())
                return {};
            tailGiven = true;
            if (IoStatus st = chamberFile->read(from, chamberFile->size() - from, chambers); !st)
                return st;
            *piece = chambers;
            return {};
        }
        if (!runPiece() || steps.stopStep() != Step::None)
            return IoStatus::Fail(IoError::WriteFailed, QStringLiteral("calculation stopped"));
        *piece = chambers;
        return {};
    });
    targets << chamberPath;
    if (packFile) {
        int packsGiven = 0; // pieces
        outputs.replace(packPath, [&, packsGiven](QByteArrayView *piece) mutable -> IoStatus {
            // None beyond the stored ones, so the pieces may end first.
            *piece = packsGiven == pieceNumber ? QByteArrayView() : QByteArrayView(packs);
            packsGiven = pieceNumber;
            return {};
        });
        targets << packPath;
    }
    int resultsGiven = 0; // pieces
    QByteArray results;
    const std::vector<Computed> &computed = steps.computed();
    outputs.replace(ResultsFilePath(), [&](QByteArrayView *piece) -> IoStatus {
        *piece = {};
        if (resultsGiven == pieceNumber)
            return {};
        resultsGiven = pieceNumber;
        const int n = static_cast<int>(chambers.size() / kChamberRecordLength);
        results.resize(qsizetype(n) * kResultsRecordLength);
        for (int k = 0; k < n; ++k) {
            const Computed &c = computed[size_t(k)];
            const int n1 = pieceFirst + k + 1;
            WriteResultsRecordFor(results.data() + qsizetype(k) * kResultsRecordLength, n1,
                                  chambers.constData() + qsizetype(k) * kChamberRecordLength,
                                  c.SpaceVolume,
                                  pass && n1 == 1 ? steps.shownPowerWatts() : c.PowerWatts);
        }
        *piece = results;
        return {};
    });
    targets << ResultsFilePath();
    // Without the defaults no power can be given: only the stops are looked
    // for, and nothing is written.
    IoStatus written;
    if (!defaultsStop)
        written = outputs.commit();
    if (readStop)
        return stopped(r, *readStop);
    if (defaultsStop || steps.stopStep() != Step::None) {
        // A later chamber may still stop an earlier step.
        while (next < count && steps.stopStep() != Step::Input)
            if (!runPiece())
                return stopped(r, *readStop);
        if (defaultsStop)
            steps.noteStop(Step::Defaults, *defaultsStop);
        return stopped(r, *steps.stop());
    }
    // The old gains are compared in memory; a file of them left by an
    // interrupted calculation goes.
    QFile::remove(ProgramFile(kOldGainsFileName));
    if (!written) {
        QString failed = targets.first();
        for (const QString &t : targets)
            if (written.message.contains(t))
                failed = t;
        r.status = CalculationResult::Status::WriteFailed;
        r.cause = Cause::Write;
        r.ok = false;
        r.message = banner(QStringLiteral("THE FILE \"%1\" CANNOT BE WRITTEN: %2")
                               .arg(fileName(failed), written.message));
        return r;
    }

    s.DataChanged = keepOldGains ? (steps.changed() ? kTrue : kFalse) : kTrue;
    r.gainsChanged = keepOldGains && steps.changed();
    // The results form's pass, when done here, is not done again.
    s.LoadsCalculated = pass ? kFalse : kTrue;
    s.ChamberCount = count;
    r.status = CalculationResult::Status::Done;
    r.ok = true;
    return r;
}

} // namespace kv
