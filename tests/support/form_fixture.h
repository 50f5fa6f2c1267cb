#pragma once

// Small catalogues and defaults of a program folder for the data form's
// tests, with values chosen so that every rule shows.

#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "tests/support/test_folder.h"

#include "common/common_state.h"
#include "platform/modal.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kv::formtest {

// Catalogue record numbers of the fixture.
enum FixtureProduct : int16_t {
    kApples = 1, // freezing point -2, fresh RH 90, frozen RH 95
    kBeef = 2,   // freezing point -2.2, fresh RH 88, no frozen RH
    kPreChamber = 3,
    kLowTempAC = 4,
    kCarrots = 5, // no fresh RH, no freezing point
};

inline ProductRecord FixtureProductRecord(int16_t no, const QString &category, const QString &name,
                                          float fp, float fre, float fro)
{
    ProductRecord p;
    p.RecordNumber = no;
    p.Category = category;
    p.ProdName = name;
    p.FreezingPoint = fp;
    p.SHaboveFP = 0.86f;
    p.SHbelowFP = 0.45f;
    p.LatentHeat = 67.2f;
    p.SHrespiration = 0.23f;
    p.FREStorageTemp = 0;
    p.FREStorageRH = fre;
    p.FREStorageLife = 17;
    p.FROStorageTemp = -20;
    p.FROStorageRH = fro;
    p.FROStorageLife = 39;
    return p;
}

inline QList<ProductRecord> FixtureProducts()
{
    return {
        FixtureProductRecord(kApples, QStringLiteral("FRUITS"), QStringLiteral("APPLES"), -2, 90,
                             95),
        FixtureProductRecord(kBeef, QStringLiteral("MEAT"), QStringLiteral("BEEF"), -2.2f, 88,
                             kProductNotGiven),
        FixtureProductRecord(kPreChamber, QStringLiteral("SPECIAL"),
                             QStringLiteral("PRE-CHAMBER (ANTECHAMBER)"), kProductNotGiven, 85,
                             kProductNotGiven),
        FixtureProductRecord(kLowTempAC, QStringLiteral("SPECIAL"),
                             QStringLiteral("LOW TEMPERATURE AC ROOM"), kProductNotGiven, 60,
                             kProductNotGiven),
        FixtureProductRecord(kCarrots, QStringLiteral("VEGETABLES"), QStringLiteral("CARROTS"),
                             kProductNotGiven, kProductNotGiven, kProductNotGiven),
    };
}

// The same products under their Greek names, at the same places; the
// categories that the older catalogue names in Greek are Greek.
inline QList<ProductRecord> FixtureGreekProducts()
{
    QList<ProductRecord> all = FixtureProducts();
    const QStringList greek = {QStringLiteral("ΜΗΛΑ"), QStringLiteral("ΒΟΔΙΝΟ"),
                               QStringLiteral("ΠΡΟΘΑΛΑΜΟΣ"), QStringLiteral("ΚΛΙΜΑΤΙΣΜΟΣ"),
                               QStringLiteral("ΚΑΡΟΤΑ")};
    for (int i = 0; i < all.size(); ++i) {
        all[i].ProdName = greek[i];
        if (all[i].Category == QLatin1String("FRUITS"))
            all[i].Category = QStringLiteral("Φρούτα");
        else if (all[i].Category == QLatin1String("VEGETABLES"))
            all[i].Category = QStringLiteral("Οπωρολαχανικά");
    }
    return all;
}

// Two brick walls, the eleven panels (20 cm down to 4 cm), one plaster wall.
inline QList<WallEntry> FixtureWalls()
{
    QList<WallEntry> walls = {
        {QStringLiteral("COMMON BRICK"), QStringLiteral("25"), QStringLiteral("0.6191")},
        {QStringLiteral("FACE BRICK"), QStringLiteral("12"), QStringLiteral("1.1177")}};
    for (const char *cm : {"20", "18", "15", "12", "10", "9", "8", "7", "6", "5", "4"})
        walls.append(
            {QStringLiteral("POLYURETHANE PANEL ") + QLatin1String(cm) + QStringLiteral(" cm"),
             QLatin1String(cm), QStringLiteral("0.0215")});
    walls.append({QStringLiteral("CEMENT PLASTER"), QStringLiteral("2"), QStringLiteral("0.6191")});
    return walls;
}
inline constexpr int kFirstPanel = 2;
inline constexpr int kPlasterWall = 13;

inline QList<InsulationEntry> FixtureInsulation()
{
    return {{QStringLiteral("POLYURETHANE"), QStringLiteral("0.0215")},
            {QStringLiteral("EXTRUDED POLYSTYRENE (XPS)"), QStringLiteral("0.0249")},
            {QStringLiteral("CORK"), QStringLiteral("0.037")}};
}

// Item n of the defaults is at index n - 1.
inline QStringList FixtureDefaults()
{
    return {
        QStringLiteral("35"),  QStringLiteral("55"),  QStringLiteral("3"),  QStringLiteral("2"),
        QStringLiteral("400"), QStringLiteral("150"), QStringLiteral("6"),  QStringLiteral("8"),
        QStringLiteral("5"),   QStringLiteral("0"),   QStringLiteral("0"),  QStringLiteral("0"),
        QStringLiteral("1"),   QStringLiteral("0"),   QStringLiteral("10"), QStringLiteral("20"),
        QStringLiteral("2"),   QStringLiteral("10"),  QStringLiteral("6"),  QStringLiteral("12")};
}

inline void WriteFixtureFiles(const test::TestProgramFolder &f,
                              const QStringList &defaults = FixtureDefaults())
{
    EXPECT_TRUE(WriteWallCatalogue(f.file(QStringLiteral("WALLS.CMB")), FixtureWalls()));
    EXPECT_TRUE(WriteInsulationCatalogue(f.file(QStringLiteral("INSUL.CMB")), FixtureInsulation()));
    EXPECT_TRUE(WriteShortList(f.file(QStringLiteral("FLUCT.CMB")), DefaultFluctList()));
    EXPECT_TRUE(WriteShortList(f.file(QStringLiteral("INSMM.CMB")), DefaultInsMMList()));
    EXPECT_TRUE(WriteDefaults(f.file(QStringLiteral("DEFAULT_NIMBO.DEF")), defaults));
    EXPECT_TRUE(WriteUnitWord(f.file(QStringLiteral("EXTRAS.DEF")), QStringLiteral("Kcal/h")));
    EXPECT_TRUE(
        ProductsCatalogue(f.file(QStringLiteral("PRODUCTS.PRD"))).writeAll(FixtureProducts()));
    EXPECT_TRUE(ProductsCatalogue(f.file(QStringLiteral("PRODUCTS_GR.PRD")))
                    .writeAll(FixtureGreekProducts()));
}

// Fresh program-wide state and no hooks, modal handler or message answerer
// left from another test.
inline void ResetAll()
{
    ResetState();
    ResetCommon();
    AppHooks() = Hooks{};
    SetModalHandler({});
}

} // namespace kv::formtest
