/*
 * Builds the small study that the calculation tests run on: records with known values, and writers
 * that put chambers, surroundings, packaging, catalogues and air tables into place. The builders
 * return records for the caller to adjust, and the list writers replace whatever was stored
 * before. WriteCatalogues is given its folder, while the list writers use the working files' own
 * locations, so a program folder must be set up first.
 */
#pragma once

#include "editors/products/catalogue/products_catalogue.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/calc/air_tables.h"
#include "main/records/working_files.h"
#include "tests/support/chamber_builder.h"
#include "tests/support/test_folder.h"

#include <QList>

#include <gtest/gtest.h>

namespace kv::calctest {

// A cold-store chamber of 10 x 8 x 4 m at 0 °C with a 10 cm wall and 100 mm
// of insulation, product record 1, no people, lights or appliances.
inline ChamberRecord PlainChamber(int n)
{
    // The last two sizes follow from the first three: 10 × 8 gives the area of 80, and 80 × 4 the
    // volume of 320. Changing a length afterwards leaves the area as it was.
    return test::ChamberBuilder(n)
        .named(QStringLiteral("CHAMBER %1").arg(n))
        .usage(1.3f)
        .room(0, 90)
        .size(10, 8, 4, 80, 320)
        .walls(QStringLiteral("BRICK"), 10, QStringLiteral("POLYSTYRENE"), 100)
        .outsideAir(30, 50)
        .fluctuation(12)
        .product(1, QStringLiteral("APPLES"))
        .loading(20, 1000, 12);
}

// The five numbers are freezing point, specific heat above it, specific heat below it, latent heat
// and respiration. They share one type, so a swapped pair still compiles.
inline ProductRecord Product(int no, const QString &name, float tf, float ca, float cb, float lat,
                             float resp)
{
    ProductRecord p;
    p.RecordNumber = static_cast<int16_t>(no);
    p.Category = QStringLiteral("FRUITS");
    p.ProdName = name;
    p.FreezingPoint = tf;
    p.SHaboveFP = ca;
    p.SHbelowFP = cb;
    p.LatentHeat = lat;
    p.SHrespiration = resp;
    return p;
}

// The old file goes first, so a short list leaves no records of a longer one behind. List index 0
// becomes record 1. A failed ASSERT_TRUE leaves this helper, not the test that called it.
inline void WriteChambers(const QList<ChamberRecord> &recs)
{
    const ChamberFile f = ChamberWorkFile();
    EXPECT_TRUE(f.remove());
    for (int i = 0; i < recs.size(); ++i)
        ASSERT_TRUE(f.write(i + 1, recs[i]));
}

inline void WriteAirTemps(const QList<AirTempsRecord> &recs)
{
    const AirTempsFile f = AirTempsWorkFile();
    EXPECT_TRUE(f.remove());
    for (int i = 0; i < recs.size(); ++i)
        ASSERT_TRUE(f.write(i + 1, recs[i]));
}

inline void WritePackaging(const QList<PackagingRecord> &recs)
{
    const PackagingFile f = PackagingWorkFile();
    EXPECT_TRUE(f.remove());
    for (int i = 0; i < recs.size(); ++i)
        ASSERT_TRUE(f.write(i + 1, recs[i]));
}

// A forced k of 0 means none is forced.
inline AirTempsRecord AirTemps(int n, int16_t entering, float mean, float forced = 0)
{
    AirTempsRecord a;
    a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(n);
    a.EnteringAirTemp = entering;
    a.MeanTemp = mean;
    a.ForcedKappa = forced;
    return a;
}

// A grid whose value at row r, column c is 10 r + c, so every record read
// can be told from the result.
inline QList<AirHeatTableRecord> NumberedGrid()
{
    QList<AirHeatTableRecord> g;
    for (int r = 1; r <= kAirHeatGridRows; ++r)
        for (int c = 1; c <= kAirHeatGridColumns; ++c) {
            AirHeatTableRecord rec;
            // Records are numbered row by row from 1: row 4, column 6 is record 30 and holds 46.
            // The 8 is the row length, so it has to agree with kAirHeatGridColumns.
            rec.GridRecordNo = static_cast<int16_t>((r - 1) * 8 + c);
            rec.GridChamberTemp = GridRowChamberTemp(r);
            rec.GridOutdoorTemp = GridColumnOutdoorTemp(c);
            rec.AirHeatValue = static_cast<float>(10 * r + c);
            g.append(rec);
        }
    return g;
}

inline QByteArray GridBytes(const QList<AirHeatTableRecord> &g)
{
    QByteArray b;
    for (const AirHeatTableRecord &r : g)
        b.append(EncodeAirHeatTableRecord(r));
    return b;
}

// Catalogues, products and air tables of a small study.
inline void WriteCatalogues(const test::TestProgramFolder &dir)
{
    ASSERT_TRUE(WriteWallCatalogue(
        dir.file(QStringLiteral("WALLS.CMB")),
        {{QStringLiteral("BRICK"), QStringLiteral("10"), QStringLiteral("0.5")},
         {QStringLiteral("POLYURETHANE PANEL 10cm"), QStringLiteral("10"), QStringLiteral("0.02")},
         {QStringLiteral("CONCRETE"), QStringLiteral("20"), QStringLiteral("1.2")}}));
    ASSERT_TRUE(
        WriteInsulationCatalogue(dir.file(QStringLiteral("INSUL.CMB")),
                                 {{QStringLiteral("POLYSTYRENE"), QStringLiteral("0.05")},
                                  {QStringLiteral("POLYURETHANE"), QStringLiteral("0.02")}}));
    ASSERT_TRUE(
        ProductsCatalogue(dir.file(QStringLiteral("PRODUCTS.PRD")))
            .writeAll({Product(1, QStringLiteral("APPLES"), -1, 0.9f, 0.45f, 67, 0.5f),
                       Product(2, QStringLiteral("BEEF"), -2, 0.8f, 0.4f, 60, 0),
                       Product(3, QStringLiteral("PRE-CHAMBER"), kProductNotGiven, kProductNotGiven,
                               kProductNotGiven, kProductNotGiven, kProductNotGiven)}));
    // Lines pair a volume with its air changes, by rising volume. The tests expect linear values
    // in between.
    dir.writeFile(kAirChangesAboveZeroFileName, "10,20\r\n100,10\r\n1000,5\r\n3000,2\r\n");
    dir.writeFile(kAirChangesBelowZeroFileName, "10,15\r\n100,8\r\n1000,4\r\n3000,1.5\r\n");
    dir.writeFile(kAirHeatTableFileName, GridBytes(NumberedGrid()));
}

} // namespace kv::calctest
