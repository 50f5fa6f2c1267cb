/*
 * Fills a folder with one reproducible set of calculation inputs. The catalogues, air tables and
 * defaults are fixed and written first. Each chamber then gets its own number sequence, seeded
 * with its number, from which its chamber, surroundings and packaging records are drawn, encoded
 * and collected in three buffers that are written at the end. Each draw moves the sequence on, so
 * adding, removing or reordering one changes later fields and with them the outputs the golden
 * tests compare. A failed write aborts the process.
 */
#include "tests/calc/generated_study.h"

#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/calc/air_tables.h"
#include "main/records/working_files.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kv::calctest {

namespace {

// A small fixed generator (not std::rand: its sequence differs between
// libraries).
class Sequence
{
public:
    // The multiplication spreads neighbouring seeds, so chambers 1 and 2 do not start from nearly
    // equal states. Unsigned arithmetic wraps, so the result is the same on every platform.
    explicit Sequence(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    // 0 .. n - 1
    int next(int n)
    {
        // The wrap at 32 bits is the modulus of this linear congruential step.
        m_state = m_state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after very few steps (the last one merely
        // alternates), so eight are dropped before the remainder. n must be above zero.
        return static_cast<int>((m_state >> 8) % static_cast<uint32_t>(n));
    }
    // lo .. hi in steps of `step` (exact in a float for the values used).
    float pick(float lo, float hi, float step)
    {
        // The + 1 counts both ends: pick(80, 95, 5) has 15 / 5 + 1 = 4 steps and gives 80, 85, 90
        // or 95.
        const int steps = static_cast<int>((hi - lo) / step) + 1;
        return lo + step * static_cast<float>(next(steps));
    }

private:
    uint32_t m_state;
};

// A short write counts as a failure too, so a test does not go on with a cut-off file.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// The names of the products of writeCatalogues, in order.
constexpr const char *productNames[] = {"APPLES",      "BEEF, FRESH", "FISH, FROZEN",
                                        "PRE-CHAMBER", "ICE CREAM",   "LOW TEMPERATURE AC",
                                        "ΠΟΡΤΟΚΑΛΙΑ"};

ProductRecord product(int no, const char *name, float tf, float ca, float cb, float lat, float resp)
{
    ProductRecord p;
    p.RecordNumber = static_cast<int16_t>(no);
    p.Category = QStringLiteral("GENERATED");
    p.ProdName = QString::fromUtf8(name);
    p.FreezingPoint = tf;
    p.SHaboveFP = ca;
    p.SHbelowFP = cb;
    p.LatentHeat = lat;
    p.SHrespiration = resp;
    return p;
}

void writeCatalogues(const QString &folder)
{
    const auto file = [&](const char *name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    // The wall and insulation names are repeated in the arrays of WriteGeneratedStudy, so a name
    // changed here must change there as well. The last panel has the same value as the one above
    // it, but with a decimal comma.
    if (!WriteWallCatalogue(
            file("WALLS.CMB"),
            {{QStringLiteral("COMMON BRICK"), QStringLiteral("25"), QStringLiteral("0.6191")},
             {QStringLiteral("CONCRETE"), QStringLiteral("20"), QStringLiteral("1.4875")},
             {QStringLiteral("POLYURETHANE PANEL 10cm"), QStringLiteral("10"),
              QStringLiteral("0.0215")},
             {QStringLiteral("POLYURETHANE PANEL 15cm"), QStringLiteral("15"),
              QStringLiteral("0,0215")}}) ||
        !WriteInsulationCatalogue(
            file("INSUL.CMB"),
            {{QStringLiteral("POLYURETHANE"), QStringLiteral("0.0215")},
             {QStringLiteral("EXPANDED POLYSTYRENE (EPS)"), QStringLiteral("0.0310")},
             {QStringLiteral("CORKBOARD"), QStringLiteral("0.0370")}}))
        std::abort();
    const float no = kProductNotGiven;
    // The numbers 1 to 7 follow the order of productNames, which is indexed by ProdRecNo - 1.
    // Products 4 and 6 have no values given, and the test for a chamber without daily loading
    // relies on those two numbers.
    if (!ProductsCatalogue(file("PRODUCTS.PRD"))
             .writeAll({product(1, "APPLES", -1.1f, 0.87f, 0.45f, 67.0f, 0.35f),
                        product(2, "BEEF, FRESH", -2.2f, 0.77f, 0.4f, 55.0f, no),
                        product(3, "FISH, FROZEN", -2.2f, 0.76f, 0.41f, 60.0f, 0.0f),
                        product(4, "PRE-CHAMBER", no, no, no, no, no),
                        product(5, "ICE CREAM", -5.6f, 0.78f, 0.45f, 53.0f, no),
                        product(6, "LOW TEMPERATURE AC", no, no, no, no, no),
                        product(7, "ΠΟΡΤΟΚΑΛΙΑ", -0.8f, 0.9f, 0.46f, 69.5f, 0.12f)}))
        std::abort();
    writeBytes(file("ANACPTFH_AZ.vaf"), "5.7,44.0\r\n14.2,26.0\r\n28.3,17.5\r\n85.0,9.5\r\n"
                                        "283.0,4.9\r\n850.0,2.7\r\n2832.0,1.4\r\n3000.0,1.36\r\n");
    writeBytes(file("ANACPTFH_BZ.vaf"), "5.7,33.5\r\n14.2,20.0\r\n28.3,13.5\r\n85.0,7.3\r\n"
                                        "283.0,3.8\r\n850.0,2.1\r\n2832.0,1.1\r\n3000.0,1.07\r\n");
    QByteArray grid;
    for (int r = 1; r <= kAirHeatGridRows; ++r)
        for (int c = 1; c <= kAirHeatGridColumns; ++c) {
            AirHeatTableRecord rec;
            // Rows run outermost, so the numbers rise by one from 1 in the order the records are
            // appended: row 2, column 1 is the number of columns + 1.
            rec.GridRecordNo = static_cast<int16_t>((r - 1) * kAirHeatGridColumns + c);
            rec.GridChamberTemp = GridRowChamberTemp(r);
            rec.GridOutdoorTemp = GridColumnOutdoorTemp(c);
            const float dt = rec.GridOutdoorTemp - rec.GridChamberTemp;
            // A difference of 20 in column 1 gives 26 + 4.4 + 0.25 = 30.65. The column term keeps
            // cells with equal differences apart across columns, so reading the wrong column can
            // show in the results.
            rec.AirHeatValue = 1.3f * dt + 0.011f * dt * dt + 0.25f * static_cast<float>(c);
            grid.append(EncodeAirHeatTableRecord(rec));
        }
    writeBytes(file("ANACPTFH.idf"), grid);
    // The list is made with its twenty entries because assigning by index does not grow it.
    QStringList defaults(20);
    defaults[17] = QStringLiteral("10");
    defaults[18] = QStringLiteral("4");
    if (!WriteDefaults(file("DEFAULT_NIMBO.DEF"), defaults))
        std::abort();
}

} // namespace

// The folder must already exist, and the count must fit the 16-bit record numbers.
void WriteGeneratedStudy(const QString &folder, int chambers)
{
    writeCatalogues(folder);
    // Within the data form's range of cold-store temperatures (-40 to 15).
    static const std::array<float, 14> temps{-30.0f, -25.0f, -22.5f, -18.0f, -12.5f, -2.0f, 0.0f,
                                             0.5f,   2.0f,   4.0f,   7.5f,   10.0f,  12.0f, 15.0f};
    // COMMON BRICK stands twice and so is drawn twice as often as each other wall. The draw below
    // uses a literal 5, which must follow the length of this array.
    static const std::array<const char *, 5> walls{"COMMON BRICK", "CONCRETE",
                                                   "POLYURETHANE PANEL 10cm",
                                                   "POLYURETHANE PANEL 15cm", "COMMON BRICK"};
    static const std::array<const char *, 3> insulations{"POLYURETHANE",
                                                         "EXPANDED POLYSTYRENE (EPS)", "CORKBOARD"};
    QByteArray chamberBytes, airBytes, packBytes;
    for (int i = 1; i <= chambers; ++i) {
        // A fresh sequence per chamber makes its chamber record depend on its number alone:
        // chamber 5 is the same in a study of 60 as in one of 600.
        Sequence s(static_cast<uint32_t>(i));
        ChamberRecord c;
        c.RecordNumber = c.SpaceNumber = static_cast<int16_t>(i);
        c.Thema = QStringLiteral("GENERATED STUDY");
        c.SpaceName =
            i % 13 == 0 ? QStringLiteral("ΘΑΛΑΜΟΣ %1").arg(i) : QStringLiteral("CHAMBER %1").arg(i);
        c.UsageCoef = s.pick(0.6f, 2.0f, 0.1f);
        c.SpaceTemp = temps[static_cast<size_t>(s.next(static_cast<int>(temps.size())))];
        c.SpaceRH = s.pick(80.0f, 95.0f, 5.0f);
        c.SpaceLength = s.pick(2.0f, 40.0f, 0.5f);
        c.SpaceWidth = s.pick(1.5f, 25.0f, 0.5f);
        c.SpaceHeight = s.pick(2.5f, 9.0f, 0.25f);
        c.SpaceArea = c.SpaceLength * c.SpaceWidth;
        c.WallKind = QString::fromUtf8(walls[static_cast<size_t>(s.next(5))]);
        // A zero thickness skips the second draw, so the later fields of that chamber come from
        // one step earlier in the sequence. The insulation and appliances below work the same way.
        c.WallCM = s.next(6) == 0 ? 0.0f : s.pick(10.0f, 30.0f, 5.0f);
        c.Insulation = QString::fromUtf8(insulations[static_cast<size_t>(s.next(3))]);
        c.InsulMM = s.next(8) == 0 ? 0.0f : s.pick(50.0f, 200.0f, 10.0f);
        c.People = static_cast<int16_t>(s.next(5));
        c.PeopleTime = s.pick(0.0f, 12.0f, 1.0f);
        // The other two thirds of the chambers keep the values a new ChamberRecord starts with.
        if (s.next(3) == 0) {
            c.SensiblePerPerson = s.pick(100.0f, 200.0f, 10.0f);
            c.LatentPerPerson = s.pick(100.0f, 250.0f, 10.0f);
        }
        c.Light = s.pick(0.0f, 2000.0f, 50.0f);
        c.LightTime = s.pick(0.0f, 16.0f, 0.5f);
        c.Appliances = s.next(2) == 0 ? 0.0f : s.pick(100.0f, 3000.0f, 100.0f);
        c.AppliTime = s.pick(0.0f, 8.0f, 0.5f);
        c.OutAirDBTemp = s.pick(22.0f, 42.0f, 0.5f);
        c.OutAirRH = s.pick(30.0f, 70.0f, 5.0f);
        c.Fluctuat = s.pick(6.0f, 16.0f, 0.25f);
        c.ProdRecNo = static_cast<int16_t>(1 + s.next(7));
        // The chamber names its product as the catalogue does.
        c.ProdName = QString::fromUtf8(productNames[static_cast<size_t>(c.ProdRecNo - 1)]);
        c.ProdInsertTemp = s.pick(-25.0f, 30.0f, 0.5f);
        // Only a chamber without product load goes without a daily loading.
        const bool noLoading = s.next(10) == 0 && (c.ProdRecNo == 4 || c.ProdRecNo == 6);
        // The one-in-ten draw above stands before the product test so that it is made for every
        // chamber. With the operands swapped, && would skip it for most products and shift what
        // follows.
        c.DailyKG = noLoading ? 0.0f : s.pick(100.0f, 20000.0f, 100.0f);
        c.CoolingTime = s.pick(6.0f, 24.0f, 1.0f);
        c.Reserved3 = s.pick(0.0f, 10.0f, 2.5f);
        chamberBytes.append(EncodeChamberRecord(c));

        // The surroundings stop three chambers short, the packaging two.
        if (i <= chambers - 3) {
            // The entering temperature is rounded up before the cast, which would cut 7.5 to 7,
            // below the chamber. With a chamber at 7.5 and a draw of 5, the result is 8.
            AirTempsRecord a;
            a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(i);
            // From the form's list (5 to 40 °C), never colder than the chamber.
            a.EnteringAirTemp =
                static_cast<int16_t>(std::max(s.pick(5.0f, 40.0f, 1.0f), std::ceil(c.SpaceTemp)));
            a.MeanTemp = s.pick(10.0f, 40.0f, 0.5f);
            a.FloorTemp = s.next(2) == 0 ? kFloorOnGround : static_cast<int16_t>(15);
            if (s.next(7) == 0)
                a.ForcedKappa = s.pick(0.15f, 0.6f, 0.05f);
            airBytes.append(EncodeAirTempsRecord(a));
        }
        // In a study of 60, chamber 58 has packaging but no surroundings, so its packaging draws
        // start earlier in the sequence than in a longer study, and that record can differ between
        // the two.
        if (i <= chambers - 2) {
            PackagingRecord p = BlankPackagingRecord(static_cast<int16_t>(i));
            if (s.next(3) != 0) {
                p.Material = QStringLiteral("WOOD");
                p.SpecificHeat = 0.6;
                p.Weight = s.pick(10.0f, 1000.0f, 10.0f);
            }
            // Blank records are appended as well, so the place of a record in the file still
            // matches its chamber number.
            packBytes.append(EncodePackagingRecord(p));
        }
    }
    writeBytes(folder + QLatin1Char('/') + kChamberFileName, chamberBytes);
    // With three chambers or fewer this buffer is empty, and the file is still created.
    writeBytes(folder + QLatin1Char('/') + kAirTempsFileName, airBytes);
    writeBytes(folder + QLatin1Char('/') + kPackagingFileName, packBytes);
}

} // namespace kv::calctest
