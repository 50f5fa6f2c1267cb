#pragma once

// What the steps of the calculation of all chambers share: the stops they
// tell, the tables and catalogues read once, the chamber steps. Private to
// calculate_all*.cpp.

#include "common/file_io.h"
#include "common/number_text.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "main/calc/air_tables.h"
#include "main/calc/calculate_all.h"
#include "main/calc/shown_settings.h"
#include "main/calc/wall_heat_gain.h"
#include "main/records/working_files.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace kv::calculation {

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

QString banner(const QString &text);
QString chamberBanner(int chamber, const QString &text);
QString fileName(const QString &path);
Stop unreadableStop(Cause cause, const QString &what, const IoStatus &status);
CalculationResult stopped(CalculationResult r, Stop stop);

// A gain or load carried on as a Single: finite once narrowed.
inline bool FiniteAsSingle(double v)
{
    return std::isfinite(static_cast<float>(v));
}
// Chamber i's packaging gain, finite as a Double, overflows the Single of
// the hourly load: the stop names the input that makes it so.
Stop packagingLoadStop(int i, const PackagingRecord &p);
// Chamber i's hourly load is not a finite number.
Stop hourlyLoadStop(int i);
// A load of chamber i that some form, report or unit cannot take
// (FirstUnprintableLoad), named with the input that makes it so.
std::optional<Stop> unprintableStop(int i, const ChamberRecord &rec,
                                    const std::optional<AirTempsRecord> &air,
                                    const PackagingRecord *pack, bool hourly);

// Opening the inputs (calculate_all_open.cpp).

// The tables and catalogues of one calculation, each read once when a
// chamber first needs it.
class Sources
{
public:
    const LambdaCatalogue &walls();
    const LambdaCatalogue &insulations();
    // The chamber steps keep what they found of each name (NamesSeen).
    LambdaLookup wall(const QString &name) { return walls().lookup(name); }
    LambdaLookup insulation(const QString &name) { return insulations().lookup(name); }
    // The air-change table of that name, or why it cannot be read.
    const Result<QList<AirChangeRow>> &airChanges(const QString &fileName);
    // The heat-per-volume table, read the first time; grid() once it is ok.
    const IoStatus &loadGrid();
    const AirHeatGrid &grid() const { return m_grid; }
    // The whole catalogue, or why it cannot be had (Missing, Unreadable).
    const Result<QList<ProductRecord>> &products();
    // The name of product k (from 0) as stored, trimmed; products() first.
    QByteArrayView storedProductName(qsizetype k) const { return m_productNames[size_t(k)]; }
    // Product k (from 0) is a special kind (IsSpecialKind); products() first.
    bool specialKind(qsizetype k) const { return m_specialKinds[size_t(k)]; }
    // The product name field of a chamber record (`field`,
    // chamber_width::ProdName bytes) holds product k's stored name as a
    // chamber stores it, the name and then spaces: its stored name
    // (storedProductName) is then that product's, without trimming it;
    // products() first.
    bool nameFieldHolds(qsizetype k, const char *field) const
    {
        return m_nameFields[size_t(k)] &&
               std::memcmp(m_nameFields[size_t(k)]->data(), field, chamber_width::ProdName) == 0;
    }
    // Product k's stored name is one of the 9-hour kinds (nineHourKind);
    // products() first.
    bool nineHourKind(qsizetype k) const { return m_nineHourKinds[size_t(k)]; }
    // Position (from 1) of the first product of a name; 0 when none. The
    // index is made when a chamber first needs it.
    int productNamed(const QString &name);
    // "PRODUCTS_GR.PRD", read when a chamber first needs it; empty when it
    // is missing or cannot be read (the name is then not found in it).
    const QList<ProductRecord> &greekProducts();
    int greekProductNamed(const QString &name);

private:
    struct Table
    {
        std::optional<Result<QList<AirChangeRow>>> rows;
    };
    std::optional<LambdaCatalogue> m_walls;
    std::optional<LambdaCatalogue> m_insul;
    Table m_above;
    Table m_below;
    std::optional<IoStatus> m_gridStatus;
    AirHeatGrid m_grid;
    std::optional<Result<QList<ProductRecord>>> m_products;
    QByteArray m_productBytes;
    std::vector<QByteArrayView> m_productNames; // into m_productBytes
    std::vector<bool> m_specialKinds;           // of each product, as decoded
    std::vector<bool> m_nineHourKinds;          // of each product's stored name
    // Each product's stored name as a chamber's field holds it; none for a
    // name that is empty or too long for the field.
    std::vector<std::optional<std::array<char, chamber_width::ProdName>>> m_nameFields;
    std::optional<QHash<QString, int>> m_productIndex;
    std::optional<QList<ProductRecord>> m_greek;
    std::optional<QHash<QString, int>> m_greekIndex;
};

// A working file opened for reading; nullopt when it is missing. A file that
// is there but cannot be read stops the calculation.
std::optional<FileReader> openWorkingFile(const QString &path, ReadKind kind,
                                          std::optional<Stop> *stop);

// Items 18 and 19 of "DEFAULT_NIMBO.DEF" (the load increase in % and the
// position of the running hours); empty texts when the file is missing.
std::optional<Stop> readDefaultItems(QString *item18, QString *item19);

// The chamber steps (calculate_all_compute.cpp).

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
    NameSeen &seen(const char *field, int width);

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

// What the other outputs need of a chamber once its own record is written.
struct Computed
{
    float SpaceVolume = 0;
    double PackagingHeatGain = 0;
    double PowerWatts = 0;
};

// Records are read and written this many at a time.
constexpr qsizetype kRecordsPerPiece = 256;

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
    void run(int k, char *record, char *packRecord);

private:
    // Record k of the surroundings; none beyond the end of the file.
    std::optional<AirTempsRecord> airRecord(qsizetype k) const;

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

// Writing the outputs (calculate_all_write.cpp).

template <class T> void put(char *record, int offset, T v)
{
    std::memcpy(record + offset, &v, sizeof v); // little-endian, as on file
}

// The fields the steps set (walls, people, air, product) over the chamber's
// record as read; the rest of it is written back as it was.
void writeComputed(char *record, const ChamberRecord &c);

// The product name of a stored chamber record, its padding left out.
QByteArrayView storedProductName(const char *record);

// A product name as stored (storedProductName) is one of the 9-hour kinds.
bool nineHourKind(QByteArrayView storedName);

// The results form's after-calculation pass on a stored chamber record:
// `rec`, its numbers, takes the pass with `packagingLoad` (`nineHour`: its
// product name is a 9-hour kind), and its percentage, hours and hourly load
// are put into `record`.
void applyAfterPass(const AfterCalculationPass &pass, char *record, ChamberRecord &rec,
                    float packagingLoad, bool nineHour);

// The numbers of a packaging record (the calculation reads no material).
PackagingRecord packagingNumbers(const char *record);

} // namespace kv::calculation
