#include "main/calc/calculate_all.h"

#include "common/file_io.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "main/calc/air_heat_gain.h"
#include "main/calc/air_tables.h"
#include "main/calc/old_gains.h"
#include "main/calc/product_heat_gain.h"
#include "main/calc/results_file.h"
#include "main/calc/wall_heat_gain.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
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
    // Chambers share a handful of names: each is looked up once.
    LambdaLookup wall(const QString &name) { return lookup(m_wallLookups, walls(), name); }
    LambdaLookup insulation(const QString &name)
    {
        return lookup(m_insulLookups, insulations(), name);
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
                QList<ProductRecord> all;
                const int n = ProductCountForLength(bytes->size());
                all.reserve(n);
                for (int k = 0; k < n; ++k)
                    all.append(DecodeProductRecord(
                        bytes->mid(k * kProductRecordLength, kProductRecordLength)));
                m_products = Result<QList<ProductRecord>>::Of(std::move(all));
            }
        }
        return *m_products;
    }

private:
    static LambdaLookup lookup(QHash<QString, LambdaLookup> &seen, const LambdaCatalogue &c,
                               const QString &name)
    {
        auto it = seen.constFind(name);
        if (it == seen.constEnd())
            it = seen.insert(name, c.lookup(name));
        return *it;
    }
    struct Table
    {
        bool read = false;
        std::optional<QList<AirChangeRow>> rows;
        QString error;
    };
    std::optional<LambdaCatalogue> m_walls;
    std::optional<LambdaCatalogue> m_insul;
    QHash<QString, LambdaLookup> m_wallLookups;
    QHash<QString, LambdaLookup> m_insulLookups;
    Table m_above;
    Table m_below;
    bool m_gridRead = false;
    bool m_gridOk = false;
    AirHeatGrid m_grid;
    QString m_gridError;
    std::optional<Result<QList<ProductRecord>>> m_products;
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
                const LambdaLookup w = src.wall(rec.WallKind);
                if (w.Problem != LambdaProblem::None)
                    return Stop{
                        i, Cause::Wall,
                        chamberBanner(
                            i, lambdaProblemText(w.Problem, QStringLiteral("WALL"), rec.WallKind,
                                                 QStringLiteral("WALLS.CMB"), src.walls()))};
                wallLambda = w.Lambda;
            }
            float insulLambda = 0;
            if (rec.InsulMM != 0.0f) {
                const LambdaLookup n = src.insulation(rec.Insulation);
                if (n.Problem != LambdaProblem::None)
                    return Stop{i, Cause::Insulation,
                                chamberBanner(i, lambdaProblemText(
                                                     n.Problem, QStringLiteral("INSULATION"),
                                                     rec.Insulation, QStringLiteral("INSUL.CMB"),
                                                     src.insulations()))};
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
                                                        "BE READ: %2")
                                             .arg(tableName, error))};
        const AirHeatGrid *grid = src.grid(&error);
        if (!grid)
            return Stop{i, Cause::AirHeatTable,
                        chamberBanner(i, QStringLiteral("THE AIR HEAT TABLE \"%1\" CANNOT BE "
                                                        "READ: %2")
                                             .arg(kAirHeatTableFileName, error))};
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
    const Result<QList<ProductRecord>> &catalogue = src.products();
    if (catalogue.error() == IoError::Missing)
        return Stop{0, Cause::ProductsCatalogue,
                    banner(QStringLiteral("THE PRODUCTS CATALOGUE \"PRODUCTS.PRD\" IS "
                                          "MISSING"))};
    if (!catalogue)
        return unreadableStop(Cause::ProductsCatalogue,
                              QStringLiteral("THE PRODUCTS CATALOGUE \"PRODUCTS.PRD\""),
                              catalogue.status);
    const QList<ProductRecord> *products = &*catalogue;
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
    // Record i of the packaging file belongs to chamber i.
    const int n = std::min(static_cast<int>(packs.size()), static_cast<int>(recs.size()));
    for (int i = 1; i <= n; ++i) {
        PackagingRecord &pack = packs[i - 1];
        pack.PackagingHeatGain = PackagingHeatGain(pack, recs[static_cast<size_t>(i) - 1],
                                                   *productOf[static_cast<size_t>(i) - 1]);
    }
    return std::nullopt;
}

// The records of a file in memory: whole records only, as RecordFile counts
// them.
template <typename Rec>
QList<Rec> decodeAll(const QByteArray &bytes, int length, Rec (*decode)(const QByteArray &))
{
    QList<Rec> all;
    const qsizetype n = bytes.size() / length;
    all.reserve(n);
    for (qsizetype k = 0; k < n; ++k)
        all.append(decode(QByteArray::fromRawData(bytes.constData() + k * length, length)));
    return all;
}

// A working file's bytes; nullopt when it is missing. A file that is there
// but cannot be read stops the calculation.
std::optional<QByteArray> readWorkingFile(const QString &path, std::optional<Stop> *stop)
{
    Result<QByteArray> r = ReadFileBytes(path);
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

} // namespace

CalculationResult CalculateAllChambersCore()
{
    ProgramState &s = State();
    CalculationResult r;

    // Outputs left half in place by a kill are made whole before reading.
    if (const IoStatus recovered = RecoverCalculationOutputs(); !recovered)
        return stopped(r, Stop{0, Cause::WorkingFile,
                               banner(QStringLiteral("AN EARLIER CALCULATION WAS NOT FINISHED: %1")
                                          .arg(recovered.message))});

    // Read everything first, each file once.
    const QString chamberPath = ChamberWorkFile().path();
    std::optional<Stop> stop;
    const std::optional<QByteArray> chamberBytes = readWorkingFile(chamberPath, &stop);
    if (stop)
        return stopped(r, *stop);
    if (!chamberBytes)
        return r;
    const int count = static_cast<int>(chamberBytes->size() / kChamberRecordLength);
    s.ChamberCount = count;
    r.chamberCount = count;
    if (count == 0)
        return r;
    std::vector<ChamberRecord> recs;
    recs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        recs.push_back(DecodeChamberRecord(QByteArray::fromRawData(
            chamberBytes->constData() + i * kChamberRecordLength, kChamberRecordLength)));

    const std::optional<QByteArray> airBytes = readWorkingFile(AirTempsWorkFile().path(), &stop);
    if (stop)
        return stopped(r, *stop);
    const bool airTempsExist = airBytes.has_value();
    const QList<AirTempsRecord> airTemps =
        airTempsExist ? decodeAll(*airBytes, kAirTempsRecordLength, DecodeAirTempsRecord)
                      : QList<AirTempsRecord>();

    const QString packPath = PackagingWorkFile().path();
    const std::optional<QByteArray> packBytes = readWorkingFile(packPath, &stop);
    if (stop)
        return stopped(r, *stop);
    const bool packsExist = packBytes.has_value();
    QList<PackagingRecord> packs =
        packsExist ? decodeAll(*packBytes, kPackagingRecordLength, DecodePackagingRecord)
                   : QList<PackagingRecord>();
    // No packaging record for a chamber beyond the stored ones.
    if (packs.size() > count)
        packs.resize(count);

    // A value that is not a number would run through every gain.
    for (int i = 1; i <= count; ++i) {
        if (const char *bad = badInput(recs[static_cast<size_t>(i) - 1]))
            return stopped(r, badValueStop(i, bad, kChamberFileName));
        if (i <= airTemps.size())
            if (const char *bad = badInput(airTemps[i - 1]))
                return stopped(r, badValueStop(i, bad, kAirTempsFileName));
        if (i <= packs.size())
            if (const char *bad = badInput(packs[i - 1]))
                return stopped(r, badValueStop(i, bad, kPackagingFileName));
    }

    // The gains before, for the change check.
    std::vector<std::array<double, 4>> oldGains;
    oldGains.reserve(recs.size());
    for (const ChamberRecord &o : recs)
        oldGains.push_back({o.WallHeatGain, o.PLEHeatGain, o.ProHeatGain, o.AirHeatGain});

    // Compute every chamber in memory; a stop leaves every file as it was.
    {
        PointSigns signs;
        Sources src;
        stop = wallPass(recs, airTemps, airTempsExist, src);
        if (!stop)
            stop = airPass(recs, airTemps, airTempsExist, src);
        if (!stop)
            stop = productPass(recs, packs, src);
        if (stop)
            return stopped(r, *stop);
    }
    for (int i = 1; i <= count; ++i) {
        if (const char *bad = badOutput(recs[static_cast<size_t>(i) - 1]))
            return stopped(r, Stop{i, Cause::BadValue,
                                   chamberBanner(i, QStringLiteral("THE CALCULATION GIVES NO "
                                                                   "VALID NUMBER FOR %1")
                                                        .arg(QLatin1String(bad))),
                                   QString::fromLatin1(bad)});
        if (i <= packs.size() && !std::isfinite(packs[i - 1].PackagingHeatGain))
            return stopped(r, Stop{i, Cause::BadValue,
                                   chamberBanner(i, QStringLiteral("THE CALCULATION GIVES NO "
                                                                   "VALID NUMBER FOR "
                                                                   "PackagingHeatGain")),
                                   QStringLiteral("PackagingHeatGain")});
    }

    // Results with the defaults' percentage and running hours.
    QString item18, item19;
    if (std::optional<Stop> bad = readDefaultItems(&item18, &item19))
        return stopped(r, *bad);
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
        if (!std::isfinite(res.PowerWatts))
            return stopped(r, Stop{i + 1, Cause::BadValue,
                                   chamberBanner(i + 1, QStringLiteral("THE CALCULATION GIVES NO "
                                                                       "VALID NUMBER FOR "
                                                                       "PowerWatts")),
                                   QStringLiteral("PowerWatts")});
        results.append(EncodeResultsRecord(res));
    }

    // Change detection against the old gains, in single precision, only
    // while the study has no unsaved change.
    const bool keepOldGains = !s.DataChanged;
    bool changed = false;
    if (keepOldGains) {
        for (size_t i = 0; i < recs.size() && !changed; ++i) {
            const ChamberRecord &n = recs[i];
            const double now[] = {n.WallHeatGain, n.PLEHeatGain, n.ProHeatGain, n.AirHeatGain};
            for (size_t k = 0; k < 4 && !changed; ++k)
                changed = OldGainAsStored(oldGains[i][k]) != static_cast<float>(now[k]);
        }
    }

    // The three outputs as one set: a failure leaves all three as they were.
    FileSet outputs(CalculationSetPath());
    QStringList targets;
    if (packsExist) {
        QByteArray bytes;
        bytes.reserve(packs.size() * kPackagingRecordLength);
        for (const PackagingRecord &p : packs)
            bytes.append(EncodePackagingRecord(p));
        outputs.replace(packPath, bytes);
        targets << packPath;
    }
    {
        QByteArray bytes;
        bytes.reserve(chamberBytes->size());
        for (const ChamberRecord &rec : recs)
            bytes.append(EncodeChamberRecord(rec));
        // A partial record at the end stays as it was.
        bytes.append(chamberBytes->mid(count * kChamberRecordLength));
        outputs.replace(chamberPath, bytes);
        targets << chamberPath;
    }
    outputs.replace(ResultsFilePath(), results);
    targets << ResultsFilePath();
    const IoStatus written = outputs.commit();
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

    s.DataChanged = keepOldGains ? (changed ? kTrue : kFalse) : kTrue;
    r.gainsChanged = keepOldGains && changed;
    s.LoadsCalculated = kTrue;
    s.ChamberCount = count;
    r.status = CalculationResult::Status::Done;
    r.ok = true;
    return r;
}

} // namespace kv
