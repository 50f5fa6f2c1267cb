#include "tests/editors_defaults/frm_def_fixture.h"

namespace kv::deftest {
namespace {

class Choice : public FormTest
{
protected:
    QString thickness() const { return form->Cmb51->currentText(); }
};

TEST_F(Choice, PanelsAreTheLinesWithTheMarker)
{
    open();
    const bool expected[] = {false, false, true, false, true, true};
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(form->isPanelWall(p), expected[p]) << p;
    EXPECT_FALSE(form->isPanelWall(-1));
    EXPECT_FALSE(form->isPanelWall(6));

    // The Greek build looks for its own marker.
    EXPECT_TRUE(WriteWallCatalogue(folder.file("WALLS.CMB"),
                                   FixtureWalls(QStringLiteral("ΠΑΝΕΛ ΠΟΛΥΟΥΡΕΘΑΝΗΣ"))));
    open(DefaultsBuild::Standalone);
    EXPECT_TRUE(form->isPanelWall(kPanel10));
    EXPECT_FALSE(form->isPanelWall(kPlaster));
    open(DefaultsBuild::MainProgram);
    EXPECT_FALSE(form->isPanelWall(kPanel10));
}

TEST_F(Choice, BothProgramsTakeTheShippedPanelsForPanels)
{
    const QStringList shipped = {"WALLS.CMB", "INSUL.CMB",         "INSMM.CMB", "FLUCT.CMB",
                                 "COMPH.CMB", "DEFAULT_NIMBO.DEF", "EXTRAS.DEF"};
    folder.seed(shipped);
    const QList<WallEntry> walls = ReadWallCatalogue(folder.file("WALLS.CMB"));
    int panel10 = -1;
    for (int p = 0; p < walls.size(); ++p)
        if (walls[p].Name.contains("POLYURETHANE PANEL") && walls[p].Thickness == "10")
            panel10 = p;
    ASSERT_GE(panel10, 0);
    for (DefaultsBuild build : {DefaultsBuild::MainProgram, DefaultsBuild::Standalone}) {
        SCOPED_TRACE(build == DefaultsBuild::Standalone ? "Defaults_NIMBO" : "main program");
        folder.seed(shipped);
        open(build);
        for (int p = 0; p < walls.size(); ++p)
            EXPECT_EQ(form->isPanelWall(p), walls[p].Name.contains("POLYURETHANE PANEL")) << p;
        // The same steps store the same defaults: a 10 cm panel keeps its
        // 100 mm whatever thickness is picked after it.
        pick(form->Cmb31, panel10);
        pick(form->Cmb51, 20);
        EXPECT_EQ(form->Cmb51->currentText(), "100");
        click(form->CmdMakeDef);
        EXPECT_EQ(storedDefaults().at(10), QString::number(panel10));
        EXPECT_EQ(storedDefaults().at(14), "10");
    }
}

TEST_F(Choice, PicksAndTheirChains)
{
    const struct
    {
        const char *what;
        FixtureWall wallBefore; // picked first, from a form with insulation 2 and 30 mm
        int listIndex;          // 0 wall kind, 1 thickness, 2 λ, 3 insulation, 4 its λ, 5 mm
        int position;
        std::vector<int> walls; // Cmb31, Cmb32, Cmb33, Cmb41, Cmb42 afterwards
        QString mm;
    } cases[] = {
        {"panel by its kind", kBrick12, 0, kPanel10, {2, 2, 2, 0, 0}, "100"},
        {"6 cm panel by its thickness", kBrick12, 1, kPanel6, {4, 4, 4, 0, 0}, "60"},
        {"a 20 cm brick wall sets 200 mm too", kPanel6, 0, kBrick20, {0, 0, 0, 0, 0}, "200"},
        {"wall without a table thickness", kBrick12, 0, kPlaster, {3, 3, 3, 2, 2}, "30"},
        {"wall λ moves nothing", kPanel10, 2, kBrick20, {2, 2, 0, 0, 0}, "100"},
        {"insulation of a panel snaps back", kPanel10, 3, 2, {2, 2, 2, 0, 0}, "100"},
        {"insulation λ of a panel snaps back", kPanel10, 4, 1, {2, 2, 2, 0, 0}, "100"},
        {"thickness of a panel snaps back", kPanel10, 5, 3, {2, 2, 2, 0, 0}, "100"},
        {"insulation of a brick wall takes its λ", kBrick12, 3, 1, {1, 1, 1, 1, 1}, "30"},
        {"insulation λ of a brick wall takes its kind", kBrick12, 4, 0, {1, 1, 1, 0, 0}, "30"},
        {"thickness of a brick wall stays as picked", kBrick12, 5, 3, {1, 1, 1, 2, 2}, "30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        pick(form->Cmb41, 2);
        pick(form->Cmb51, 3);
        pick(form->Cmb31, c.wallBefore);
        if (!form->isPanelWall(c.wallBefore)) {
            pick(form->Cmb41, 2);
            pick(form->Cmb51, 3);
        }
        QComboBox *lists[] = {form->Cmb31, form->Cmb32, form->Cmb33,
                              form->Cmb41, form->Cmb42, form->Cmb51};
        pick(lists[c.listIndex], c.position);
        EXPECT_EQ(walls(), c.walls);
        EXPECT_EQ(thickness(), c.mm);
    }
}

// A panel's insulation is POLYURETHANE by its name, wherever the catalogue
// has it; a catalogue without it says so, and the user chooses.
TEST_F(Choice, APanelTakesItsInsulationByName)
{
    const InsulationEntry test{QStringLiteral("AAA TEST INSULATION"), QStringLiteral("0.456")};
    const QList<InsulationEntry> shipped = FixtureInsulation();
    const struct
    {
        const char *what;
        QList<InsulationEntry> insulation;
        int line; // of POLYURETHANE, -1 for none
    } cases[] = {
        {"as shipped", shipped, 0},
        {"a line inserted at the top", QList<InsulationEntry>{test} + shipped, 1},
        {"not in the catalogue", QList<InsulationEntry>{test} + shipped.mid(1), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(WriteInsulationCatalogue(folder.file("INSUL.CMB"), c.insulation));
        open();
        pick(form->Cmb41, 2);
        test::ScriptedMsgBox boxes;
        if (c.line < 0)
            boxes.expect(QStringLiteral("!! The INSULATION < POLYURETHANE > of the PANELS is "
                                        "NOT in the INSULATION file INSUL.CMB !!"));
        pick(form->Cmb31, kPanel10);
        boxes.verifyDone();
        const int chosen = c.line < 0 ? 2 : c.line;
        EXPECT_EQ(walls(), (std::vector<int>{kPanel10, kPanel10, kPanel10, chosen, chosen}));
        // Another insulation snaps back to the panels' own; without it the
        // user's pick holds.
        pick(form->Cmb41, 1);
        EXPECT_EQ(FrmDef::ChosenPosition(form->Cmb41), c.line < 0 ? 1 : c.line);
        EXPECT_EQ(FrmDef::ChosenPosition(form->Cmb42), c.line < 0 ? 1 : c.line);
    }
}

TEST_F(Choice, ThePanelRuleLooksForTheValueInMm)
{
    // A 55 inserted before 60: a 6 cm panel still gets 60 mm.
    QStringList mm = DefaultInsMMList();
    mm.insert(6, "55");
    EXPECT_TRUE(WriteShortList(folder.file("INSMM.CMB"), mm));
    open();
    pick(form->Cmb31, kPanel6);
    EXPECT_EQ(thickness(), "60");
    EXPECT_EQ(form->Cmb51->currentIndex(), 7);

    // A thickness the list lacks leaves the list as it is.
    mm.removeAll("100");
    EXPECT_TRUE(WriteShortList(folder.file("INSMM.CMB"), mm));
    open();
    pick(form->Cmb51, 2);
    pick(form->Cmb31, kPanel10);
    EXPECT_EQ(thickness(), "20");
    // A short list: no position past its end is chosen.
    EXPECT_TRUE(WriteShortList(folder.file("INSMM.CMB"), {"0", "10", "40"}));
    open();
    pick(form->Cmb31, kPanel4);
    EXPECT_EQ(thickness(), "40");
    pick(form->Cmb31, kPanel10);
    EXPECT_EQ(thickness(), "40");
}

TEST_F(Choice, ACatalogueWithoutPanelsHasNoPanelWall)
{
    QList<WallEntry> walls = FixtureWalls();
    walls.removeAt(kPanel4);
    walls.removeAt(kPanel6);
    walls.removeAt(kPanel10);
    EXPECT_TRUE(WriteWallCatalogue(folder.file("WALLS.CMB"), walls));
    open();
    pick(form->Cmb41, 2);
    pick(form->Cmb31, kBrick20);
    EXPECT_EQ(walls.size(), 3);
    EXPECT_EQ(this->walls(), std::vector<int>({0, 0, 0, 2, 2})) << "the first wall is no panel";
    pick(form->Cmb41, 1);
    EXPECT_EQ(FrmDef::ChosenPosition(form->Cmb41), 1);
}

TEST_F(Choice, TypingRunsNoRule)
{
    open();
    pick(form->Cmb31, kPanel10);
    type(form->Cmb51, "30");
    EXPECT_EQ(thickness(), "30");
    EXPECT_EQ(walls(), std::vector<int>({2, 2, 2, 0, 0}));
    QTest::mouseDClick(form->Image1, Qt::RightButton);
    type(form->Cmb32, "6");
    EXPECT_EQ(walls(), std::vector<int>({2, 4, 2, 0, 0})) << "the text names an entry, no more";
    focus(form->Txt21);
    EXPECT_EQ(thickness(), "30") << "leaving a list picks nothing";
    EXPECT_EQ(walls(), std::vector<int>({2, 4, 2, 0, 0}));
}

TEST_F(Choice, StoredPositionsChainAtLoad)
{
    QStringList d = FixtureDefaults();
    d[9] = QString::number(kPanel10); // wall kind: a panel, which moves the lists after it
    d[10] = "";                       // no thickness: its list is emptied, no rule runs
    d[11] = "-1";                     // wall λ: cleared
    d[12] = "1";                      // insulation kind: snapped back by the panel
    d[13] = "-1";                     // its λ: snapped back too
    d[14] = "3";
    writeFixture(d);
    open();
    EXPECT_EQ(walls(), std::vector<int>({2, -1, -1, 0, 0}));
    EXPECT_EQ(thickness(), "30") << "without a wall thickness the panel rule finds none";

    d[10] = "2";
    d[11] = "2";
    writeFixture(d);
    open();
    EXPECT_EQ(walls(), std::vector<int>({2, 2, 2, 0, 0}));
    EXPECT_EQ(thickness(), "100") << "item 15 snaps back to the panel's thickness";
}

} // namespace
} // namespace kv::deftest
