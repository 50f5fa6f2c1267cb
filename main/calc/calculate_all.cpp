#include "main/calc/calculate_all.h"

#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/record_file.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "main/calc/air_heat_gain.h"
#include "main/calc/air_tables.h"
#include "main/calc/product_heat_gain.h"
#include "main/calc/results_file.h"
#include "main/calc/wall_heat_gain.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>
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
    int chamber = 0;
    Cause cause = Cause::None;
    QString message;
};

QString banner(const QString &text)
{
    return QStringLiteral("!! ") + text + QStringLiteral(" !!");
}

QString chamberBanner(int chamber, const QString &text)
{
    return banner(QStringLiteral("CHAMBER %1 : %2").arg(chamber).arg(text));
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
    const QList<ProductRecord> *products()
    {
        if (!m_productsRead) {
            m_productsRead = true;
            const ProductsCatalogue cat = ProductsCatalogue::Current();
            if (cat.exists())
                m_products = cat.readAll();
        }
        return m_products ? &*m_products : nullptr;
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
    bool m_productsRead = false;
    std::optional<QList<ProductRecord>> m_products;
};

QString lambdaProblemText(LambdaProblem p, const QString &what, const QString &name,
                          const QString &fileName)
{
    switch (p) {
    case LambdaProblem::FileMissing:
        return QStringLiteral("THE %1 CATALOGUE \"%2\" IS MISSING").arg(what, fileName);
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

// Walls with people, lights and appliances, for every chamber.
std::optional<Stop> wallPass(std::vector<ChamberRecord> &recs,
                             const QList<AirTempsRecord> &airTemps, bool airTempsExist,
                             Sources &src)
{
    for (size_t k = 0; k < recs.size(); ++k) {
        ChamberRecord &rec = recs[k];
        const int i = static_cast<int>(k) + 1;
        // A chamber beyond the end of the file has no surroundings of its own.
        const AirTempsRecord *air =
            airTempsExist && i <= airTemps.size() ? &airTemps[i - 1] : nullptr;
        WallConditions c;
        if (air && air->ForcedKappa != 0.0f) {
            c.Kappa = air->ForcedKappa;
        } else {
            const bool panel = WallIsPanel(rec.WallKind);
            float wallLambda = 0;
            if (rec.WallCM != 0.0f && !panel) {
                const LambdaLookup w = src.walls().lookup(rec.WallKind);
                if (w.Problem != LambdaProblem::None)
                    return Stop{i, Cause::Wall,
                                chamberBanner(i, lambdaProblemText(
                                                     w.Problem, QStringLiteral("WALL"),
                                                     rec.WallKind, QStringLiteral("WALLS.CMB")))};
                wallLambda = w.Lambda;
            }
            float insulLambda = 0;
            if (rec.InsulMM != 0.0f) {
                const LambdaLookup n = src.insulations().lookup(rec.Insulation);
                if (n.Problem != LambdaProblem::None)
                    return Stop{i, Cause::Insulation,
                                chamberBanner(i, lambdaProblemText(
                                                     n.Problem, QStringLiteral("INSULATION"),
                                                     rec.Insulation, QStringLiteral("INSUL.CMB")))};
                insulLambda = n.Lambda;
            }
            c.Kappa = ComputedKappa(rec.WallCM, wallLambda, panel, rec.InsulMM, insulLambda);
        }
        c.OutdoorTemp = air ? air->MeanTemp : rec.OutAirDBTemp;
        ApplyWallHeatGain(rec, c);
        ApplyPLEHeatGain(rec);
    }
    return std::nullopt;
}

std::optional<Stop> airPass(std::vector<ChamberRecord> &recs, const QList<AirTempsRecord> &airTemps,
                            bool airTempsExist, Sources &src)
{
    for (size_t k = 0; k < recs.size(); ++k) {
        ChamberRecord &rec = recs[k];
        const int i = static_cast<int>(k) + 1;
        const QString tableName = AirChangeTableFileFor(rec.SpaceTemp);
        QString error;
        const QList<AirChangeRow> *rows = src.airChanges(tableName, &error);
        if (!rows)
            return Stop{i, Cause::AirChangeTable,
                        chamberBanner(i, QStringLiteral("THE AIR-CHANGE TABLE \"%1\" CANNOT "
                                                        "BE READ (%2)")
                                             .arg(tableName, error.toUpper()))};
        const AirHeatGrid *grid = src.grid(&error);
        if (!grid)
            return Stop{i, Cause::AirHeatTable,
                        chamberBanner(i, QStringLiteral("THE AIR HEAT TABLE \"%1\" CANNOT BE "
                                                        "READ (%2)")
                                             .arg(kAirHeatTableFileName, error.toUpper()))};
        const float ac = ScanAirChanges(*rows, AirChangeVolume(rec));
        std::optional<AirTempsRecord> air;
        const int n = rec.SpaceNumber;
        if (airTempsExist && n >= 1 && n <= airTemps.size())
            air = airTemps[n - 1];
        const std::optional<float> h =
            grid->lookup(rec.SpaceTemp, EnteringAirTemperature(rec, air));
        if (!h)
            return Stop{i, Cause::AirHeatTable,
                        chamberBanner(i, QStringLiteral("THE AIR HEAT TABLE \"%1\" IS DAMAGED")
                                             .arg(kAirHeatTableFileName))};
        ApplyAirHeatGain(rec, ac, *h);
    }
    return std::nullopt;
}

std::optional<Stop> productPass(std::vector<ChamberRecord> &recs, QList<PackagingRecord> &packs,
                                Sources &src)
{
    const QList<ProductRecord> *products = src.products();
    if (!products)
        return Stop{0, Cause::ProductsCatalogue,
                    banner(QStringLiteral("THE PRODUCTS CATALOGUE \"PRODUCTS.PRD\" IS "
                                          "MISSING"))};
    std::vector<const ProductRecord *> productOf(recs.size(), nullptr);
    for (size_t k = 0; k < recs.size(); ++k) {
        ChamberRecord &rec = recs[k];
        const int i = static_cast<int>(k) + 1;
        const int no = rec.ProdRecNo;
        if (no < 1 || no > products->size())
            return Stop{i, Cause::Product,
                        chamberBanner(i, QStringLiteral("PRODUCT No %1 IS NOT IN THE PRODUCTS "
                                                        "CATALOGUE")
                                             .arg(no))};
        const ProductRecord &product = (*products)[no - 1];
        productOf[k] = &product;
        if (IsSpecialKind(product.ProdName)) {
            rec.ProHeatGain = 0.0;
            continue;
        }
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
    // Record i of the packaging file belongs to chamber i.
    const int n = std::min(static_cast<int>(packs.size()), static_cast<int>(recs.size()));
    for (int i = 1; i <= n; ++i) {
        PackagingRecord &pack = packs[i - 1];
        pack.PackagingHeatGain = PackagingHeatGain(pack, recs[static_cast<size_t>(i) - 1],
                                                   *productOf[static_cast<size_t>(i) - 1]);
    }
    return std::nullopt;
}

bool writeAll(const QString &path, const QByteArray &contents, CalculationResult &r)
{
    if (ReplaceFileContents(path, contents))
        return true;
    r.status = CalculationResult::Status::WriteFailed;
    r.cause = Cause::Write;
    r.ok = false;
    r.message = banner(QStringLiteral("THE FILE \"%1\" CANNOT BE WRITTEN")
                           .arg(path.section(QLatin1Char('/'), -1)));
    return false;
}

} // namespace

CalculationResult CalculateAllChambersCore()
{
    ProgramState &s = State();
    CalculationResult r;

    const ChamberFile chambers = ChamberWorkFile();
    if (!chambers.exists())
        return r;
    const int count = chambers.count();
    s.ChamberCount = count;
    r.chamberCount = count;
    if (count == 0)
        return r;

    // Read everything first.
    const QByteArray chamberBytes = ReadWholeFile(chambers.path());
    std::vector<ChamberRecord> oldRecs;
    oldRecs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        oldRecs.push_back(
            DecodeChamberRecord(chamberBytes.mid(i * kChamberRecordLength, kChamberRecordLength)));
    const AirTempsFile airFile = AirTempsWorkFile();
    const bool airTempsExist = airFile.exists();
    const QList<AirTempsRecord> airTemps = airFile.readAll();
    const PackagingFile packFile = PackagingWorkFile();
    const bool packsExist = packFile.exists();
    QList<PackagingRecord> packs = packFile.readAll();
    // No packaging record for a chamber beyond the stored ones.
    if (packs.size() > count)
        packs.resize(count);

    // Compute every chamber in memory; a stop leaves every file as it was.
    std::vector<ChamberRecord> recs = oldRecs;
    {
        PointSigns signs;
        Sources src;
        std::optional<Stop> stop = wallPass(recs, airTemps, airTempsExist, src);
        if (!stop)
            stop = airPass(recs, airTemps, airTempsExist, src);
        if (!stop)
            stop = productPass(recs, packs, src);
        if (stop) {
            r.status = CalculationResult::Status::Stopped;
            r.chamber = stop->chamber;
            r.cause = stop->cause;
            r.message = stop->message;
            return r;
        }
    }

    // The old gains, only while the study has no unsaved change.
    const QString oldGainsPath = ProgramFile(kOldGainsFileName);
    const bool keepOldGains = !s.DataChanged;
    if (keepOldGains) {
        QuotedTextWriter w;
        for (int i = 0; i < count; ++i) {
            const ChamberRecord &o = oldRecs[static_cast<size_t>(i)];
            w.integer(i + 1)
                .number(o.WallHeatGain)
                .number(o.PLEHeatGain)
                .number(o.ProHeatGain)
                .number(o.AirHeatGain);
            w.endRecord();
        }
        if (!writeAll(oldGainsPath, w.bytes(), r))
            return r;
    }

    if (packsExist) {
        QByteArray bytes;
        for (const PackagingRecord &p : packs)
            bytes.append(EncodePackagingRecord(p));
        if (!writeAll(packFile.path(), bytes, r)) {
            QFile::remove(oldGainsPath);
            return r;
        }
    }
    s.DataChanged = kTrue;
    {
        QByteArray bytes;
        bytes.reserve(chamberBytes.size());
        for (const ChamberRecord &rec : recs)
            bytes.append(EncodeChamberRecord(rec));
        // A partial record at the end stays as it was.
        bytes.append(chamberBytes.mid(count * kChamberRecordLength));
        if (!writeAll(chambers.path(), bytes, r)) {
            QFile::remove(oldGainsPath);
            return r;
        }
    }
    s.LoadsCalculated = kTrue;

    // Change detection against the old gains, in single precision.
    bool changed = false;
    if (keepOldGains) {
        QuotedTextReader old;
        old.open(oldGainsPath);
        for (int i = 0; i < count; ++i) {
            old.readInteger();
            const ChamberRecord &n = recs[static_cast<size_t>(i)];
            for (double gain : {n.WallHeatGain, n.PLEHeatGain, n.ProHeatGain, n.AirHeatGain}) {
                const float before = static_cast<float>(old.readNumber());
                if (before != static_cast<float>(gain))
                    changed = true;
            }
        }
        s.DataChanged = changed ? kTrue : kFalse;
        r.gainsChanged = changed;
    }

    // Results with the defaults' percentage and running hours.
    const std::optional<QStringList> defaults = ReadDefaults();
    const QString item18 = defaults ? defaults->value(17) : QString();
    const QString item19 = defaults ? defaults->value(18) : QString();
    const float factor = static_cast<float>(1.0 + CeeDbl(item18) / 100.0);
    // Item 19 is a position in the list "24" down to "1".
    const double position = std::clamp(std::floor(CeeDbl(item19)), 0.0, 23.0);
    const float hours = static_cast<float>(24.0 - position);
    QByteArray results;
    results.reserve(count * kResultsRecordLength);
    for (int i = 0; i < count; ++i) {
        const ChamberRecord &rec = recs[static_cast<size_t>(i)];
        ResultsRecord res = ResultsRecordFor(i + 1, rec);
        res.PowerWatts = DefaultPowerWatts(rec, factor, hours);
        results.append(EncodeResultsRecord(res));
    }
    const bool resultsWritten = writeAll(ResultsFilePath(), results, r);
    QFile::remove(oldGainsPath);
    s.ChamberCount = count;
    if (!resultsWritten)
        return r;
    r.status = CalculationResult::Status::Done;
    r.ok = true;
    return r;
}

} // namespace kv
