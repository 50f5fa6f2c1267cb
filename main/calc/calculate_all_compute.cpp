// The steps of each chamber: walls with people, lights and appliances, air
// changes, product and packaging, and the checks of what they read and give.

#include "main/calc/calculate_all_parts.h"

#include "common/code_page.h"
#include "common/entry_limits.h"
#include "common/number_text.h"
#include "common/record_bytes.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "main/calc/air_heat_gain.h"
#include "main/calc/air_tables.h"
#include "main/calc/load_units.h"
#include "main/calc/old_gains.h"
#include "main/calc/printable_load.h"
#include "main/calc/product_heat_gain.h"
#include "main/calc/results_file.h"
#include "main/calc/wall_heat_gain.h"
#include "main/records/working_files.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

namespace kv::calculation {

namespace {

// A value that is not a finite number, by the name of its field.
struct Field
{
    const char *name;
    double value;
};

template <size_t N> const char *FirstNonFinite(const Field (&fields)[N])
{
    for (const Field &f : fields)
        if (!std::isfinite(f.value))
            return f.name;
    return nullptr;
}

// A value of a chamber that is not a finite number: its field, and the box
// or dialog where the user gives it, in the words of the forms.
struct Input
{
    const char *name;
    const char *words;
    double value;
};

// A number of a record of type R that the calculation reads, by its field
// and its words: the tables below are made once, not for every chamber.
template <class R, class T> struct InputOf
{
    const char *name;
    const char *words;
    T R::*field;
};

template <class R, class T, size_t N>
std::optional<Input> FirstNonFinite(const R &record, const InputOf<R, T> (&inputs)[N])
{
    // A value less itself is 0 when it is finite and NaN when it is not, so
    // the sum of these differences tells at once that every value is a
    // number; only a record with one that is not is searched for it.
    T none = 0;
#pragma GCC unroll 32
    for (const InputOf<R, T> &in : inputs)
        none += record.*in.field - record.*in.field;
    if (none == 0)
        return std::nullopt;
    for (const InputOf<R, T> &in : inputs)
        if (!std::isfinite(record.*in.field))
            return Input{in.name, in.words, double(record.*in.field)};
    return std::nullopt;
}

// The numbers of a chamber record that the calculation reads.
constexpr InputOf<ChamberRecord, float> kChamberInputs[] = {
    {"UsageCoef", "COLD STORE's KIND of USE", &ChamberRecord::UsageCoef},
    {"SpaceTemp", "Cold Store Temperature, in [°C]", &ChamberRecord::SpaceTemp},
    {"SpaceRH", "Cold Store Relative Humidity, %", &ChamberRecord::SpaceRH},
    {"SpaceLength", "Mean Width, in [m]", &ChamberRecord::SpaceLength},
    {"SpaceWidth", "Mean Depth, in [m]", &ChamberRecord::SpaceWidth},
    {"SpaceHeight", "Mean Height, in [m]", &ChamberRecord::SpaceHeight},
    {"SpaceArea", "Floor Area, in [m²]", &ChamberRecord::SpaceArea},
    {"WallCM", "Wall Thickness, [cm]", &ChamberRecord::WallCM},
    {"InsulMM", "Insulation Thickness, [mm]", &ChamberRecord::InsulMM},
    {"SensiblePerPerson", "SENSIBLE LOAD PER PERSON, [Kcal/h]", &ChamberRecord::SensiblePerPerson},
    {"LatentPerPerson", "LATENT LOAD PER PERSON, [Kcal/h]", &ChamberRecord::LatentPerPerson},
    {"Light", "Power of Lights , in [Watts]", &ChamberRecord::Light},
    {"Appliances", "Appliances Power, in [Watts]", &ChamberRecord::Appliances},
    {"PeopleTime", "Daily Presence of People, [Hours]", &ChamberRecord::PeopleTime},
    {"LightTime", "Lights Operation Time (Daily), [Hours]", &ChamberRecord::LightTime},
    {"AppliTime", "Appliances Operation Time (Daily), [Hours]", &ChamberRecord::AppliTime},
    {"OutAirDBTemp", "Maximum Ambient Temperature, [°C]", &ChamberRecord::OutAirDBTemp},
    {"Fluctuat", "Daily Temperaure Fluctuation, [°C]", &ChamberRecord::Fluctuat},
    {"ProdInsertTemp", "Product Entering Temperature, in [°C]", &ChamberRecord::ProdInsertTemp},
    {"DailyKG", "Mean Daily Product Loading, in [Kg]", &ChamberRecord::DailyKG},
    {"CoolingTime", "Time to Cool Down the Product, in [h]", &ChamberRecord::CoolingTime},
};

constexpr InputOf<AirTempsRecord, float> kAirTempsInputs[] = {
    {"MeanTemp", "Mean Temperature Around, [°C]", &AirTempsRecord::MeanTemp},
    {"ForcedKappa", "Forced < k >", &AirTempsRecord::ForcedKappa}};

constexpr InputOf<PackagingRecord, double> kPackagingInputs[] = {
    {"SpecificHeat", "MATERIAL's SPECIFIC HEAT, [Kcal/Kg.°C]", &PackagingRecord::SpecificHeat},
    {"Weight", "PACKAGING MATERIAL WEIGHT, [Kg]", &PackagingRecord::Weight}};

std::optional<Input> BadInput(const ChamberRecord &c)
{
    return FirstNonFinite(c, kChamberInputs);
}

std::optional<Input> BadInput(const AirTempsRecord &a)
{
    return FirstNonFinite(a, kAirTempsInputs);
}

std::optional<Input> BadInput(const PackagingRecord &p)
{
    return FirstNonFinite(p, kPackagingInputs);
}

const char *BadInput(const ProductRecord &p)
{
    const Field fields[] = {{"FreezingPoint", p.FreezingPoint},
                            {"SHaboveFP", p.SHaboveFP},
                            {"SHbelowFP", p.SHbelowFP},
                            {"LatentHeat", p.LatentHeat},
                            {"SHrespiration", p.SHrespiration}};
    return FirstNonFinite(fields);
}

// What the calculation writes into a chamber record; finite inputs can
// still overflow.
const char *BadOutput(const ChamberRecord &c)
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
    return FirstNonFinite(fields);
}

// The message names the box of the value, as the user knows it; the field
// goes with the stop for the program.
Stop BadValueStop(int chamber, const Input &bad)
{
    return Stop{chamber, Cause::BadValue,
                chamberBanner(chamber, QStringLiteral("THE < %1 > IS NOT A VALID NUMBER")
                                           .arg(QString::fromUtf8(bad.words))),
                QString::fromLatin1(bad.name)};
}

QString LambdaProblemText(LambdaProblem p, const QString &what, const QString &name,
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

// Walls with people, lights and appliances, for one chamber (`i`, counted
// from 1); `air` is the chamber's own surroundings record, if any, and
// `wall` and `insulation` its names as seen.
std::optional<Stop> WallStep(int i, ChamberRecord &rec, const std::optional<AirTempsRecord> &air,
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
                return Stop{
                    i, Cause::Wall,
                    chamberBanner(i, LambdaProblemText(w.Problem, QStringLiteral("WALL"), wall.text,
                                                       QStringLiteral("WALLS.CMB"), src.walls()))};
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
                    chamberBanner(i, LambdaProblemText(n.Problem, QStringLiteral("INSULATION"),
                                                       insulation.text, QStringLiteral("INSUL.CMB"),
                                                       src.insulations()))};
            insulLambda = n.Lambda;
        }
        c.Kappa = ComputedKappa(rec.WallCM, wallLambda, wall.panel, rec.InsulMM, insulLambda);
    }
    c.OutdoorTemp = MeanTempTaken(air, rec.OutAirDBTemp);
    ApplyWallHeatGain(rec, c);
    ApplyPLEHeatGain(rec);
    return std::nullopt;
}

// Air changes; `air` is the surroundings record of the chamber's number.
std::optional<Stop> AirStep(int i, ChamberRecord &rec, const std::optional<AirTempsRecord> &air,
                            Sources &src)
{
    const QString &tableName = AirChangeTableFileFor(rec.SpaceTemp);
    const Result<QList<AirChangeRow>> &rows = src.airChanges(tableName);
    if (!rows)
        return Stop{i, Cause::AirChangeTable,
                    chamberBanner(i, QStringLiteral("THE AIR-CHANGE TABLE \"%1\" CANNOT "
                                                    "BE READ: %2")
                                         .arg(tableName, rows.message()))};
    if (const IoStatus &loaded = src.loadGrid(); !loaded)
        return Stop{i, Cause::AirHeatTable,
                    chamberBanner(i, QStringLiteral("THE AIR HEAT TABLE \"%1\" CANNOT BE "
                                                    "READ: %2")
                                         .arg(kAirHeatTableFileName, loaded.message))};
    const float ac = ScanAirChanges(*rows, AirChangeVolume(rec));
    const std::optional<float> h =
        src.grid().lookup(rec.SpaceTemp, EnteringAirTemperature(rec, air));
    if (!h)
        return Stop{i, Cause::AirHeatTable,
                    chamberBanner(i, QStringLiteral("THE AIR HEAT TABLE \"%1\" IS DAMAGED")
                                         .arg(kAirHeatTableFileName))};
    ApplyAirHeatGain(rec, ac, *h);
    return std::nullopt;
}

// Why the product step has no catalogue, if it has none.
std::optional<Stop> CatalogueStop(Sources &src)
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

// The place (from 0) in the catalogue of chamber i's product. The stored number is only
// where the product was when it was chosen: the record there must hold the
// chamber's product name (`record` is the chamber's stored record, its
// product name storedProductName), else the
// product is looked up by name, in this catalogue and then in the older Greek
// one. A chamber without a product name keeps its number. `asStored` tells
// whether the stored name is, byte for byte, that of the product found.
std::variant<qsizetype, Stop> ChamberProduct(int i, const char *record, int no, Sources &src,
                                             bool *asStored)
{
    const QList<ProductRecord> &products = *src.products();
    const bool atNumber = no >= 1 && no <= products.size();
    // The usual case costs a comparison of the field's bytes.
    if (atNumber && src.nameFieldHolds(no - 1, record + chamber_offset::ProdName)) {
        *asStored = true;
        return qsizetype(no - 1);
    }
    const QByteArrayView stored = storedProductName(record);
    *asStored = atNumber && !stored.isEmpty() && stored == src.storedProductName(no - 1);
    if (atNumber && (stored.isEmpty() || *asStored))
        return qsizetype(no - 1);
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
        return qsizetype(no - 1);
    if (const int k = src.productNamed(name); k > 0)
        return qsizetype(k - 1);
    // A study of the Greek edition names its products in Greek.
    const QList<ProductRecord> &greek = src.greekProducts();
    int g = no >= 1 && no <= greek.size() && greek[no - 1].ProdName == name ? no : 0;
    if (g == 0)
        g = src.greekProductNamed(name);
    if (g > 0) {
        // The two catalogues keep the same products at the same places until
        // the products editor deletes, inserts or changes one.
        if (g > products.size())
            return Stop{i, Cause::Product,
                        chamberBanner(i, QStringLiteral("THE PRODUCT \"%1\" IS RECORD No %2 OF "
                                                        "\"PRODUCTS_GR.PRD\", BUT "
                                                        "\"PRODUCTS.PRD\" HOLDS ONLY %3 "
                                                        "PRODUCTS")
                                             .arg(name)
                                             .arg(g)
                                             .arg(products.size()))};
        const QString differs = GreekProductDifference(greek[g - 1], products[g - 1]);
        if (differs.isEmpty())
            return qsizetype(g - 1);
        return Stop{i, Cause::Product,
                    chamberBanner(i, QStringLiteral("THE PRODUCT \"%1\" IS RECORD No %2 OF "
                                                    "\"PRODUCTS_GR.PRD\", BUT RECORD No %2 OF "
                                                    "\"PRODUCTS.PRD\", \"%3\", IS ANOTHER "
                                                    "PRODUCT: ITS %4 DIFFERS")
                                         .arg(name)
                                         .arg(g)
                                         .arg(products[g - 1].ProdName.trimmed(), differs))};
    }
    return Stop{i, Cause::Product,
                chamberBanner(i, QStringLiteral("THE PRODUCT \"%1\" IS NOT IN THE PRODUCTS "
                                                "CATALOGUE \"PRODUCTS.PRD\"")
                                     .arg(name))};
}

// The product of one chamber, and its packaging when it has a record.
std::optional<Stop> ProductStep(int i, ChamberRecord &rec, PackagingRecord *pack,
                                const ProductRecord &product, bool specialKind)
{
    if (specialKind) {
        rec.ProHeatGain = 0.0;
    } else {
        if (const char *bad = BadInput(product))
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
        rec.ProHeatGain = ProductHeatGain(rec, product, false);
    }
    if (pack)
        pack->PackagingHeatGain = PackagingHeatGain(*pack, rec, specialKind);
    return std::nullopt;
}

// What the calculation gives that is not a number (finite inputs can still
// overflow), also once the packaging gain is narrowed to the Single the
// hourly load takes.
std::optional<Stop> OutputStop(int i, const ChamberRecord &rec, const PackagingRecord *pack)
{
    if (const char *bad = BadOutput(rec))
        return Stop{i, Cause::BadValue,
                    chamberBanner(i, QStringLiteral("THE CALCULATION GIVES NO VALID NUMBER FOR %1")
                                         .arg(QLatin1String(bad))),
                    QString::fromLatin1(bad)};
    if (pack && !FiniteAsSingle(pack->PackagingHeatGain))
        return packagingLoadStop(i, *pack);
    return std::nullopt;
}

} // namespace

Stop packagingLoadStop(int i, const PackagingRecord &p)
{
    QStringList named;
    QString field;
    for (const InputOf<PackagingRecord, double> &in : kPackagingInputs)
        if (!FiniteAsSingle(p.*in.field)) {
            named << QStringLiteral("< %1 > %2")
                         .arg(QString::fromUtf8(in.words), GeneralNumberText(p.*in.field, 7));
            field = QString::fromLatin1(in.name);
        }
    // Each fits, but not the heat they make together.
    if (named.isEmpty())
        for (const InputOf<PackagingRecord, double> &in : kPackagingInputs)
            named << QStringLiteral("< %1 >").arg(QString::fromUtf8(in.words));
    if (named.size() > 1)
        field = QStringLiteral("PackagingHeatGain");
    return Stop{i, Cause::BadValue,
                chamberBanner(i, QStringLiteral("THE PACKAGING HEAT GAIN IS TOO LARGE FOR A "
                                                "LOAD: CHECK THE %1")
                                     .arg(named.join(QStringLiteral(" AND THE ")))),
                field};
}

std::optional<Stop> unprintableStop(int i, const ChamberRecord &rec,
                                    const std::optional<AirTempsRecord> &air,
                                    const PackagingRecord *pack, bool hourly)
{
    const double packagingGain = pack ? pack->PackagingHeatGain : 0.0;
    if (LoadsFarWithinEveryUnit(rec, pack, packagingGain, hourly))
        return std::nullopt;
    const std::optional<PackagingRecord> record =
        pack ? std::optional<PackagingRecord>(*pack) : std::nullopt;
    const std::optional<UnprintableLoad> bad =
        FirstUnprintableLoad(rec, air, record, packagingGain, hourly);
    if (!bad)
        return std::nullopt;
    return Stop{i, Cause::BadValue, chamberBanner(i, UnprintableLoadText(*bad)), bad->field};
}

Stop hourlyLoadStop(int i)
{
    return Stop{i, Cause::BadValue,
                chamberBanner(i, QStringLiteral("THE CALCULATION GIVES NO VALID NUMBER FOR "
                                                "HourlyLoad")),
                QStringLiteral("HourlyLoad")};
}

// Valid until the next call.
NameSeen &NamesSeen::seen(const char *field, int width)
{
    const QByteArrayView stored(field, width);
    for (Kept &k : m_seen)
        if (k.stored.size() == width &&
            std::memcmp(k.stored.constData(), field, size_t(width)) == 0)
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

void ChamberSteps::run(int k, char *record, char *packRecord)
{
    const int i = k + 1;
    ChamberRecord &rec = m_rec; // its numbers; the walls take their names as seen
    DecodeChamberNumbers(QByteArrayView(record, kChamberRecordLength), rec);
    NameSeen &wall = m_wallKinds.seen(record + chamber_offset::WallKind, chamber_width::WallKind);
    NameSeen &insulation =
        m_insulations.seen(record + chamber_offset::Insulation, chamber_width::Insulation);
    const std::optional<AirTempsRecord> ownAir = airRecord(k);
    PackagingRecord pack;
    PackagingRecord *packOf = nullptr;
    if (packRecord) {
        pack = packagingNumbers(packRecord);
        packOf = &pack;
    }

    // A value that is not a number would run through every gain.
    if (const std::optional<Input> bad = BadInput(rec))
        noteStop(Step::Input, BadValueStop(i, *bad));
    else if (const std::optional<Input> badAir = ownAir ? BadInput(*ownAir) : std::nullopt)
        noteStop(Step::Input, BadValueStop(i, *badAir));
    else if (const std::optional<Input> badPack = packOf ? BadInput(*packOf) : std::nullopt)
        noteStop(Step::Input, BadValueStop(i, *badPack));
    else if (ownAir && !SurroundingsSet(*ownAir))
        noteStop(Step::Input,
                 Stop{i, Cause::Surroundings,
                      chamberBanner(i, QStringLiteral("THE < Mean Temperature Around > HAS NOT "
                                                      "BEEN SET: SET THE SURROUNDING "
                                                      "TEMPERATURES FIRST")),
                      QStringLiteral("MeanTemp")});
    else if (ownAir && !IsWithinLimits(ownAir->MeanTemp, limits::SurroundingTemp))
        // The mean of temperatures the dialog holds within their limits is
        // within them too: one past them is no value any dialog stored.
        noteStop(Step::Input,
                 Stop{i, Cause::BadValue,
                      chamberBanner(i, QStringLiteral("THE < Mean Temperature Around, [°C] > OF "
                                                      "%1 IS NOT A VALID VALUE: SET THE "
                                                      "SURROUNDING TEMPERATURES AGAIN")
                                           .arg(ownAir->MeanTemp)),
                      QStringLiteral("MeanTemp")});
    if (m_stopStep <= Step::Wall)
        return;

    const double oldGains[] = {rec.WallHeatGain, rec.PLEHeatGain, rec.ProHeatGain, rec.AirHeatGain};
    if (std::optional<Stop> st = WallStep(i, rec, ownAir, wall, insulation, m_src))
        noteStop(Step::Wall, std::move(*st));
    if (m_stopStep <= Step::Air)
        return;
    // The entering air is that of the chamber's number, mostly its own.
    const qsizetype enteringRecord = qsizetype(rec.SpaceNumber) - 1;
    if (std::optional<Stop> st =
            AirStep(i, rec, enteringRecord == k ? ownAir : airRecord(enteringRecord), m_src))
        noteStop(Step::Air, std::move(*st));
    if (m_stopStep <= Step::Product)
        return;
    bool nameAsStored = false; // the name is that of product `at` in the catalogue
    qsizetype at = 0;
    if (std::optional<Stop> st = CatalogueStop(m_src)) {
        noteStop(Step::Product, std::move(*st));
    } else {
        std::variant<qsizetype, Stop> product =
            ChamberProduct(i, record, rec.ProdRecNo, m_src, &nameAsStored);
        if (Stop *pst = std::get_if<Stop>(&product)) {
            noteStop(Step::Product, std::move(*pst));
        } else {
            at = std::get<qsizetype>(product);
            if (std::optional<Stop> st =
                    ProductStep(i, rec, packOf, (*m_src.products())[at], m_src.specialKind(at)))
                noteStop(Step::Product, std::move(*st));
        }
    }
    if (m_stopStep <= Step::Output)
        return;
    if (std::optional<Stop> st = OutputStop(i, rec, packOf))
        noteStop(Step::Output, std::move(*st));
    else if (std::optional<Stop> unprintable = unprintableStop(i, rec, ownAir, packOf, false))
        noteStop(Step::Output, std::move(*unprintable));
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
        applyAfterPass(*m_after, record, rec, static_cast<float>(c.PackagingHeatGain),
                       nameAsStored ? m_src.nineHourKind(at)
                                    : nineHourKind(storedProductName(record)));
        // The gains were found printable above, and the pass changes none of
        // them: only the hourly load it gives is new.
        if (!IsPrintableLoad(rec.HourlyLoad)) {
            std::optional<Stop> st = unprintableStop(i, rec, ownAir, packOf, true);
            noteStop(Step::Power, st ? std::move(*st) : hourlyLoadStop(i));
            return;
        }
        if (k == 0) {
            // The form shows chamber 1's power in Watts and stores what it shows.
            QString shown = FormatNumberGrouped(ToUnitExact(rec.HourlyLoad, LoadUnit::Watts), 2, 2);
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
        const double now[] = {rec.WallHeatGain, rec.PLEHeatGain, rec.ProHeatGain, rec.AirHeatGain};
        for (size_t g = 0; g < 4 && !m_changed; ++g)
            m_changed = OldGainAsStored(oldGains[g]) != static_cast<float>(now[g]);
    }
}

QByteArrayView storedProductName(const char *record)
{
    return StoredText(QByteArrayView(record + chamber_offset::ProdName, chamber_width::ProdName));
}

bool nineHourKind(QByteArrayView name)
{
    if (std::all_of(name.begin(), name.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return name == QByteArrayView("LOW TEMPERATURE AC") ||
               name == QByteArrayView("PRE-CHAMBER");
    // The code page keeps the ASCII bytes as they are: a name that holds
    // neither kind's name in its bytes is neither kind, and need not be
    // decoded.
    if (!name.contains(QByteArrayView("LOW TEMPERATURE AC")) &&
        !name.contains(QByteArrayView("PRE-CHAMBER")))
        return false;
    return IsNineHourKind(FromCodePage(name.toByteArray()).trimmed());
}

std::optional<AirTempsRecord> ChamberSteps::airRecord(qsizetype k) const
{
    if (k < 0 || k >= m_air.size() / kAirTempsRecordLength)
        return std::nullopt;
    return DecodeAirTempsRecord(QByteArray::fromRawData(
        m_air.constData() + k * kAirTempsRecordLength, kAirTempsRecordLength));
}

} // namespace kv::calculation
