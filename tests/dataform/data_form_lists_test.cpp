/*
 * Drives the data form as a user would and checks how its list boxes are filled, preselected,
 * linked and locked. A test may first rewrite a catalogue or defaults file, then
 * FillCatalogueLists loads the lists, and a changed index lets the form's handlers run. Results
 * are read back from the widgets, the work files and the shared State(). Filling has to come
 * before ApplyDefaults, because the defaults are positions in the filled lists. A ScriptedMsgBox
 * has to exist before the step that raises a message. The EnteringAir and UnitWord tests call
 * plain functions and need no form.
 */
#include "tests/support/form_fixture.h"
#include "tests/support/write_failures.h"

#include "common/number_text.h"
#include "common/quoted_text.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/dataform/catalogue_lists.h"
#include "main/dataform/chamber_defaults.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/product_selection.h"
#include "main/dataform/show_chamber.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace kv {
namespace {

using namespace formtest;

// Gives each test a fresh program folder, reset shared state and its own form, so no list position
// or work file carries over from the test before.
class DataFormLists : public ::testing::Test
{
protected:
    // The order matters: shared state is reset first, then the catalogue files are written, and
    // only then is the form built, so it never meets the state or files of another test.
    void SetUp() override
    {
        ResetAll();
        WriteFixtureFiles(folder);
        form = std::make_unique<FrmData>();
    }
    void TearDown() override
    {
        // The form goes before the hooks are replaced, so anything it does while being destroyed
        // still meets the hooks the test ran with.
        form.reset();
        AppHooks() = Hooks{};
    }
    // Copies the entry texts in list order, so two lists can be compared whole, order and padding
    // included.
    QStringList items(const QComboBox *c) const
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    // Declared before the form, so the folder is constructed first and outlives it even if
    // TearDown has not released the form.
    test::TestProgramFolder folder;
    std::unique_ptr<FrmData> form;
};

TEST_F(DataFormLists, FillingTakesEveryCatalogueLineOnceAlsoOnARefill)
{
    FillCatalogueLists(*form);
    // The second call is the point of the test: a fill that appended instead of replacing would
    // double every count checked below.
    FillCatalogueLists(*form);
    EXPECT_EQ(form->Cmb41->count(), FixtureWalls().size());
    EXPECT_EQ(form->Cmb43->count(), FixtureWalls().size());
    EXPECT_EQ(form->Cmb41->itemText(kPlasterWall), QStringLiteral("CEMENT PLASTER"));
    EXPECT_EQ(form->Cmb43->itemText(kPlasterWall), QStringLiteral("2"));
    EXPECT_EQ(items(form->Cmb42).size(), 3);
    EXPECT_EQ(items(form->Cmb21), DefaultFluctList());
    EXPECT_EQ(items(form->Cmb44), DefaultInsMMList());
    EXPECT_EQ(State().WallPanelFirst, kFirstPanel);
    // Product names keep the catalogue's 50-character width; the A-to-Z list
    // holds the same names in order.
    ASSERT_EQ(form->Cmb61->count(), 5);
    // APPLES has 6 characters, so the entry carries 44 trailing blanks. Code that compares a list
    // entry with a bare name has to trim or pad first.
    EXPECT_EQ(form->Cmb61->itemText(0), QStringLiteral("APPLES").leftJustified(50));
    const QStringList sorted = items(form->Cmb61S);
    QStringList expected = items(form->Cmb61);
    // The expected order is made from the category list itself, so the check covers both the same
    // set of names and the case-insensitive order.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(form->Cmb41->currentIndex(), -1) << "no chamber stored: no preselection";
}

// The record is set up before the fill, because the fill itself does the preselecting. The stored
// values are found by their text or number, not by a stored position.
TEST_F(DataFormLists, StoredChamberPreselectsTheLists)
{
    ProgramState &s = State();
    s.ChamberSaved = kTrue;
    s.ChamberRec.Fluctuat = 15; // the last value of the list
    // The wall kind is stored padded to 35 characters while the insulation is stored bare; both
    // forms have to find their catalogue line.
    s.ChamberRec.WallKind = QStringLiteral("FACE BRICK").leftJustified(35);
    s.ChamberRec.Insulation = QStringLiteral("CORK");
    s.ChamberRec.InsulMM = 80;
    s.ChamberRec.ProdName = QStringLiteral("BEEF");
    FillCatalogueLists(*form);
    EXPECT_EQ(form->Cmb21->currentText(), QStringLiteral("15"));
    EXPECT_EQ(form->Cmb41->currentIndex(), 1);
    // Kind and thickness come from the same catalogue line, so a wall found at position 1 puts
    // both lists at 1.
    EXPECT_EQ(form->Cmb43->currentIndex(), 1);
    EXPECT_EQ(form->Cmb42->currentText(), QStringLiteral("CORK"));
    EXPECT_EQ(form->Cmb44->currentText(), QStringLiteral("80"));
    // Product constants count from 1 and list positions from 0, hence the minus one here and in
    // the tests further down.
    EXPECT_EQ(form->Cmb61->currentIndex(), kBeef - 1);
    // Only the by-category list is preselected; its click moves the other.
    EXPECT_EQ(form->Cmb61S->currentText().trimmed(), QStringLiteral("BEEF"));
}

// Walls from kFirstPanel on form the panel block. Choosing one sets and locks both insulation
// lists, and choosing a wall outside the block unlocks them again.
TEST_F(DataFormLists, PanelsFixTheirInsulationAndOtherWallsFreeIt)
{
    FillCatalogueLists(*form);
    // Positions in the insulation thickness list, one for each of the 11 panels. The entry at
    // position p reads p times 10, so the first panel's 20 stands for 200 and the last one's 4 for
    // 40.
    const int expected[] = {20, 18, 15, 12, 10, 9, 8, 7, 6, 5, 4};
    for (int k = 0; k < 11; ++k) {
        form->Cmb41->setCurrentIndex(kFirstPanel + k);
        EXPECT_EQ(form->Cmb44->currentIndex(), expected[k]) << "panel " << k;
        EXPECT_EQ(form->Cmb44->currentText().toInt(), expected[k] * 10) << "panel " << k;
        EXPECT_EQ(form->Cmb42->currentIndex(), 0);
        EXPECT_FALSE(form->Cmb42->isEnabled());
        EXPECT_FALSE(form->Cmb44->isEnabled());
        EXPECT_EQ(form->Cmb43->currentIndex(), kFirstPanel + k);
    }
    // A disabled list still accepts an index from code. Position 2 is one no panel would choose
    // here, so finding it afterwards shows that unlocking leaves the entry as it was.
    form->Cmb42->setCurrentIndex(2);
    form->Cmb41->setCurrentIndex(kPlasterWall);
    EXPECT_TRUE(form->Cmb42->isEnabled());
    EXPECT_TRUE(form->Cmb44->isEnabled());
    EXPECT_EQ(form->Cmb42->currentIndex(), 2) << "leaving the block changes no entry";
    // The thickness list leads the kind list as well.
    form->Cmb43->setCurrentIndex(1);
    EXPECT_EQ(form->Cmb41->currentIndex(), 1);
}

// The panels' insulation is the catalogue's POLYURETHANE wherever it stands;
// a catalogue without it says so and leaves the insulation to the user.
TEST_F(DataFormLists, APanelTakesItsInsulationByName)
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
        {"moved to the end", shipped.mid(1) + shipped.mid(0, 1), 2},
        {"not in the catalogue", QList<InsulationEntry>{test} + shipped.mid(1), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(
            WriteInsulationCatalogue(folder.file(QStringLiteral("INSUL.CMB")), c.insulation));
        FillCatalogueLists(*form);
        // Starts outside the panel block with no insulation chosen, so a position seen later can
        // only come from choosing the panel. In the last case the list has to stay at -1.
        form->Cmb41->setCurrentIndex(kPlasterWall);
        form->Cmb42->setCurrentIndex(-1);
        test::ScriptedMsgBox boxes;
        if (c.line < 0)
            boxes.expect(QStringLiteral(
                "!! The INSULATION < POLYURETHANE > of the PANELS is NOT in the INSULATION file "
                "INSUL.CMB !!\r... Pls. choose the Insulation of the Panel yourself ..."));
        // The fourth panel, whose insulation thickness stands at position 12 and so reads 120.
        form->Cmb41->setCurrentIndex(kFirstPanel + 3);
        boxes.verifyDone();
        EXPECT_EQ(form->Cmb42->currentIndex(), c.line);
        if (c.line >= 0) {
            EXPECT_EQ(form->Cmb42->currentText(), QStringLiteral("POLYURETHANE"));
        }
        // Only the missing kind is handed to the user. The thickness does not depend on INSUL.CMB,
        // so it stays set and locked in every case.
        EXPECT_EQ(form->Cmb42->isEnabled(), c.line < 0) << "the user chooses";
        EXPECT_FALSE(form->Cmb44->isEnabled());
        EXPECT_EQ(form->Cmb44->currentText().toInt(), 120);
    }
}

// With two plain walls and no panel line, positions 1 and 0 are both ordinary. A start of the
// panel block left at some low position would lock the insulation lists here.
TEST_F(DataFormLists, CatalogueWithoutPanelsHasNoPanelBlock)
{
    EXPECT_TRUE(WriteWallCatalogue(
        folder.file(QStringLiteral("WALLS.CMB")),
        {{QStringLiteral("COMMON BRICK"), QStringLiteral("25"), QStringLiteral("1")},
         {QStringLiteral("FACE BRICK"), QStringLiteral("12"), QStringLiteral("1")}}));
    FillCatalogueLists(*form);
    form->Cmb41->setCurrentIndex(1);
    form->Cmb41->setCurrentIndex(0);
    EXPECT_TRUE(form->Cmb42->isEnabled());
    EXPECT_TRUE(form->Cmb44->isEnabled());
}

// The cases fit a list of whole degrees starting at 5, with the position held between 0 and 35. 10
// gives 5; 10.3 goes up to 11 and gives 6; 39.5 goes up to 40 and gives 35. -2 and 41 lie outside
// the list and take its ends. A fraction always goes up, so 10.4 and 10.7 end alike.
TEST(EnteringAir, PositionIsTheChamberTemperatureOrTheNextWholeDegree)
{
    struct Case
    {
        double t;
        int position;
        bool whole;
    };
    const Case cases[] = {{10, 5, true},    {10.3, 6, false}, {10.4, 6, false}, {10.5, 6, false},
                          {10.7, 6, false}, {-2, 0, true},    {41, 35, true},   {39.5, 35, false}};
    for (const Case &c : cases) {
        // Starts as false, so a true seen after the call was set by the call.
        bool whole = false;
        EXPECT_EQ(EnteringAirPosition(c.t, whole), c.position) << c.t;
        EXPECT_EQ(whole, c.whole) << c.t;
    }
}

// A failed write must not stop the correction of the choice: the user is told first that the value
// was not stored, then that it was raised to the chamber temperature.
TEST_F(DataFormLists, EnteringAirThatCannotBeStoredIsTold)
{
    State().CurrentChamber = 1;
    // The record is written while the folder is still writable, so there is a file whose bytes can
    // be compared after the failed write.
    EXPECT_TRUE(AirTempsWorkFile().write(1, AirTempsRecord{}));
    const QByteArray before = folder.readFile(QStringLiteral("AIRTEMPS.TMP"));
    form->CboTin->setCurrentIndex(0);
    // Cleared after the move to position 0, so that the choice of position 3 below is handled as
    // one made by the user.
    form->SkipNextAirClick = 0;
    form->Txt71->setText(QStringLiteral("10"));
    test::ScriptedMsgBox box;
    box.expect(QStringLiteral("The Entering Air Temperature of Chamber No 1 has NOT BEEN STORED"));
    box.expect(QStringLiteral("EQUAL to that"));
    {
        // The folder is read-only just for this block and the one choice in it. Position 3 reads 8
        // degrees, below the chamber's 10, so the form tries to raise and store it.
        test::ReadOnlyFolder readOnly(folder.path());
        form->CboTin->setCurrentIndex(3);
    }
    box.verifyDone();
    ASSERT_FALSE(box.shown().empty());
    EXPECT_TRUE(box.shown().at(0).prompt.contains(QLatin1String("AIRTEMPS.TMP")));
    EXPECT_EQ(folder.readFile(QStringLiteral("AIRTEMPS.TMP")), before);
}

// Position 3 is 8 degrees, too cold for each of these chambers. A whole chamber temperature is
// taken as it is; 10.3, 10.5 and 10.7 all go up to 11 and bring the other message. List, stored
// record and skip flag have to agree afterwards.
TEST_F(DataFormLists, EnteringAirIsRaisedToTheChamberTemperature)
{
    struct Case
    {
        const char *chamberTemp;
        int listBefore; // position
        const char *message;
        QString listAfter;
        int16_t record;
    };
    const Case cases[] = {
        {"10", 3, "EQUAL to that", QStringLiteral("10"), 10},
        {"10.3", 3, "ALMOST EQUAL", QStringLiteral("11"), 11},
        {"10.7", 3, "ALMOST EQUAL", QStringLiteral("11"), 11},
        {"10.5", 3, "ALMOST EQUAL", QStringLiteral("11"), 11},
    };
    for (const Case &c : cases) {
        State().CurrentChamber = 1;
        // Removes the record of the previous case, so the value read back below was stored by this
        // one.
        EXPECT_TRUE(AirTempsWorkFile().remove());
        // Emptied before the list goes back to position 0: with the last case's 10 still in the
        // box, 5 degrees would count as too cold and raise a message nobody expects.
        form->Txt71->clear();
        form->CboTin->setCurrentIndex(0);
        form->SkipNextAirClick = 0;
        form->Txt71->setText(QString::fromLatin1(c.chamberTemp));
        test::ScriptedMsgBox box;
        box.expect(QString::fromLatin1(c.message));
        form->CboTin->setCurrentIndex(c.listBefore);
        box.verifyDone();
        EXPECT_EQ(form->CboTin->currentText(), c.listAfter) << c.chamberTemp;
        EXPECT_EQ(AirTempsWorkFile().read(1).EnteringAirTemp, c.record) << c.chamberTemp;
        EXPECT_EQ(form->SkipNextAirClick, 0) << "the raised click cleared the flag";
        // The next choice of the user is handled as usual.
        test::ScriptedMsgBox quiet;
        // Position 30 is 35 degrees, well above the chamber. If the raise had left the skip flag
        // set, this choice would be the one to suffer from it.
        form->CboTin->setCurrentIndex(30);
        EXPECT_EQ(form->CboTin->currentIndex(), 30);
    }
}

// 8 degrees is above a chamber at 0, so there is nothing to correct: no message, no move of the
// list and no work file created.
TEST_F(DataFormLists, EnteringAirAboveTheChamberTemperatureIsLeftAlone)
{
    test::ScriptedMsgBox box; // no message expected
    form->Txt71->setText(QStringLiteral("0"));
    form->CboTin->setCurrentIndex(3);
    EXPECT_EQ(form->CboTin->currentIndex(), 3);
    EXPECT_FALSE(AirTempsWorkFile().exists());
}

// The fluctuation is common to all chambers, so leaving its list rewrites every stored record with
// both the value and its list position: position 4 reads 12.
TEST_F(DataFormLists, LeavingTheFluctuationWritesItIntoEveryChamber)
{
    FillCatalogueLists(*form);
    ChamberRecord a;
    a.SpaceNumber = 1;
    ChamberRecord b = a;
    b.SpaceNumber = 2;
    EXPECT_TRUE(WriteChamber(1, a));
    EXPECT_TRUE(WriteChamber(2, b));
    // A value the list does not set here, so an overwritten record buffer would show at once. The
    // rewrite has to go through the file without disturbing the chamber on the screen.
    State().ChamberRec.Fluctuat = 99;
    form->Cmb21->setCurrentIndex(4);
    // The handler is called directly, so the test does not depend on real keyboard focus.
    form->Cmb21_LostFocus();
    for (int n : {1, 2}) {
        EXPECT_EQ(ReadChamber(n).Fluctuat, 12.0f);
        EXPECT_EQ(ReadChamber(n).FluctuatListIndex, 4);
    }
    EXPECT_EQ(State().ChamberRec.Fluctuat, 99.0f) << "the shown chamber's buffer stays";
    EXPECT_EQ(State().ChamberCount, 2);
}

// With no records to rewrite the handler still creates the work file, so existence alone does not
// mean that a chamber is stored; the count does.
TEST_F(DataFormLists, LeavingTheFluctuationWithoutChambersLeavesAnEmptyFile)
{
    FillCatalogueLists(*form);
    form->Cmb21_LostFocus();
    EXPECT_TRUE(ChamberWorkFile().exists());
    EXPECT_EQ(ChamberWorkFile().count(), 0);
    EXPECT_EQ(State().ChamberCount, 0);
}

// ---- defaults of a new chamber ----

TEST_F(DataFormLists, DefaultsFillANewChamber)
{
    test::ScriptedMsgBox box;
    State().CurrentChamber = 3;
    State().DataChanged = kFalse;
    FillCatalogueLists(*form);
    form->Txt11->setText(QStringLiteral("old name"));
    form->Txt31->setText(QStringLiteral("4"));
    form->Txt61->setText(QStringLiteral("500"));
    ApplyDefaults(*form);
    EXPECT_EQ(form->LblSpaceNo->text(), QStringLiteral("3"));
    EXPECT_TRUE(form->Txt11->text().isEmpty());
    EXPECT_EQ(form->Txt21->text(), QStringLiteral("35"));
    EXPECT_EQ(form->Txt22->text(), QStringLiteral("55"));
    EXPECT_EQ(form->Cmb21->currentIndex(), 3);
    for (QLineEdit *b : {form->Txt31, form->Txt32, form->Txt33, form->Txt61, form->Txt62})
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
    EXPECT_EQ(form->TxtArea->text(), QStringLiteral("0"));
    EXPECT_EQ(form->Txt51->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Txt52->text(), QStringLiteral("400"));
    EXPECT_EQ(form->Txt53->text(), QStringLiteral("150"));
    EXPECT_EQ(form->Txt54->text(), QStringLiteral("6"));
    EXPECT_EQ(form->Txt55->text(), QStringLiteral("8"));
    EXPECT_EQ(form->Txt56->text(), QStringLiteral("5"));
    EXPECT_TRUE(form->Opt92->isChecked());
    EXPECT_EQ(form->Txt71->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("20"));
    EXPECT_EQ(form->Cmb41->currentIndex(), 0);
    EXPECT_EQ(form->Cmb42->currentIndex(), 1);
    EXPECT_EQ(form->Cmb43->currentIndex(), 0);
    // Position 10 of the insulation thickness list, which reads 100.
    EXPECT_EQ(form->Cmb44->currentIndex(), 10);
    EXPECT_EQ(form->Cmb61->currentIndex(), 0);
    // The leading blank belongs to the text, unlike the humidity shown after a product is chosen.
    EXPECT_EQ(form->LblRH->text(), QStringLiteral(" 90"));
    EXPECT_EQ(form->CboTin->currentText(), QStringLiteral("25"));
    EXPECT_EQ(form->TxtMean->text(), form->Txt21->text());
    // The lock has to be released at the end, or the form's handlers would stay switched off.
    // Boxes filled by the program also must not count as a change made by the user.
    EXPECT_EQ(State().EventLock, kFalse);
    EXPECT_EQ(State().DataChanged, kFalse);
    EXPECT_EQ(State().UnitKcalH, kTrue);
    EXPECT_EQ(State().UnitWatts, kFalse);
}

// The results pin down the order in which defaults are applied: wall kind, insulation kind, wall
// thickness, insulation thickness. With kind 0 and thickness 4, insulation 2 is set first, then
// the thickness pulls the kind into the panel block, which resets the insulation to 0. The
// insulation thickness comes last, so its 7 stands instead of the panel's own value.
TEST_F(DataFormLists, DefaultWallPositionsFollowTheThicknessItem)
{
    struct Case
    {
        const char *kind, *thickness, *insulation, *insulMM;
        int wallAfter, insulationAfter, insulMMAfter;
        bool insulationEnabled;
    };
    const Case cases[] = {
        // Kind and thickness differ: the wall follows the thickness.
        {"0", "1", "2", "5", 1, 2, 5, true},
        // Both inside the panel block: the insulation lists end locked.
        {"3", "3", "2", "7", 3, 2, 7, false},
        // Thickness in the block, kind not: the insulation kind ends at 0.
        {"0", "4", "2", "7", 4, 0, 7, false},
    };
    for (const Case &c : cases) {
        // Each pass starts from a fresh copy and changes four entries: 9 is the wall kind, 10 the
        // wall thickness, 12 the insulation kind and 14 the insulation thickness.
        QStringList d = FixtureDefaults();
        d[9] = QString::fromLatin1(c.kind);
        d[10] = QString::fromLatin1(c.thickness);
        d[12] = QString::fromLatin1(c.insulation);
        d[14] = QString::fromLatin1(c.insulMM);
        EXPECT_TRUE(WriteDefaults(folder.file(QStringLiteral("DEFAULT_NIMBO.DEF")), d));
        FillCatalogueLists(*form);
        ApplyDefaults(*form);
        EXPECT_EQ(form->Cmb41->currentIndex(), c.wallAfter) << c.kind << "/" << c.thickness;
        EXPECT_EQ(form->Cmb43->currentIndex(), c.wallAfter);
        EXPECT_EQ(form->Cmb42->currentIndex(), c.insulationAfter) << c.kind << "/" << c.thickness;
        EXPECT_EQ(form->Cmb44->currentIndex(), c.insulMMAfter);
        EXPECT_EQ(form->Cmb42->isEnabled(), c.insulationEnabled);
    }
}

// Three kinds of bad entry end differently: an empty one selects nothing, a position past the end
// selects nothing and is told, and text that is no number counts as position 0.
TEST_F(DataFormLists, BadDefaultPositionsLeaveTheListsUnselected)
{
    QStringList d = FixtureDefaults();
    d[9] = QString(); // empty
    d[10] = QString();
    d[12] = QStringLiteral("99"); // beyond the list
    d[2] = QStringLiteral("x");   // not a number: position 0
    EXPECT_TRUE(WriteDefaults(folder.file(QStringLiteral("DEFAULT_NIMBO.DEF")), d));
    FillCatalogueLists(*form);
    test::ScriptedMsgBox box; // the insulation beyond the list is said
    box.expect(QStringLiteral("... Insulation Kind : its Line is NO LONGER in INSUL.CMB ..."));
    ApplyDefaults(*form);
    box.verifyDone();
    EXPECT_EQ(form->Cmb41->currentIndex(), -1);
    EXPECT_EQ(form->Cmb42->currentIndex(), -1);
    EXPECT_EQ(form->Cmb21->currentIndex(), 0);
}

// The walls editor marks a default whose catalogue line it found gone; a new
// chamber then starts without it and says so, naming the defaults, instead
// of taking whatever line is at some place.
TEST_F(DataFormLists, DefaultsWhoseLinesAreGoneAreSaid)
{
    QStringList d = FixtureDefaults();
    // Both wall entries are marked, because either one alone would still move the other list to
    // its line.
    d[9] = d[10] = QString::number(kDefaultsEntryGone);
    d[12] = QString::number(kDefaultsEntryGone);
    EXPECT_TRUE(WriteDefaults(folder.file(QStringLiteral("DEFAULT_NIMBO.DEF")), d));
    FillCatalogueLists(*form);
    State().CurrentChamber = 4;
    test::ScriptedMsgBox box;
    box.expect(QStringLiteral("!! Default Values of DEFAULT_NIMBO.DEF NO LONGER EXIST !!"));
    ApplyDefaults(*form);
    box.verifyDone();
    // Three defaults are gone but there is one message, which lists them all and names the chamber
    // being started.
    ASSERT_EQ(box.shown().size(), 1u);
    const QString told = box.first().prompt;
    for (const char *part : {"Kind of Walls : its Line is NO LONGER in WALLS.CMB",
                             "Walls Thickness : its Line is NO LONGER in WALLS.CMB",
                             "Insulation Kind : its Line is NO LONGER in INSUL.CMB",
                             "Chamber No < 4 > starts without them"})
        EXPECT_TRUE(told.contains(QLatin1String(part))) << part << ": " << told.toStdString();
    EXPECT_EQ(box.first().title, QStringLiteral("!!  ATTENTION  !!"));
    EXPECT_EQ(form->Cmb41->currentIndex(), -1);
    EXPECT_EQ(form->Cmb42->currentIndex(), -1);
    // The lock is released on the path with a message too.
    EXPECT_EQ(State().EventLock, kFalse);

    // Defaults that name their lines say nothing.
    EXPECT_TRUE(WriteDefaults(folder.file(QStringLiteral("DEFAULT_NIMBO.DEF")), FixtureDefaults()));
    // Expects no message, so one that appears for intact defaults fails the test.
    test::ScriptedMsgBox none;
    ApplyDefaults(*form);
    EXPECT_EQ(form->Cmb41->currentIndex(), 0);
}

// A list file larger than any of ours (one byte past its bound, the rest a
// hole) is told as damaged, unread, and its list stays empty: never taken for
// a missing file (a built-in list in its place), nor its defaults for lines
// gone from it. A defaults file so damaged is told the same way: the new
// chamber starts without its values, and no line is said to be gone.
TEST_F(DataFormLists, AListOrDefaultsFileLargerThanAnyOfOursIsToldAsDamaged)
{
    const struct
    {
        const char *name;
        qint64 most;
        // A pointer to the form's member, so one loop can check a different list in each case. It
        // is null for the defaults file, which fills no list.
        QComboBox *FrmData::*list; // the list it fills, empty after
    } cases[] = {
        {"WALLS.CMB", ReadBound(ReadKind::QuotedText), &FrmData::Cmb41},
        {"INSUL.CMB", ReadBound(ReadKind::QuotedText), &FrmData::Cmb42},
        {"FLUCT.CMB", ReadBound(ReadKind::QuotedText), &FrmData::Cmb21},
        {"INSMM.CMB", ReadBound(ReadKind::QuotedText), &FrmData::Cmb44},
        {"DEFAULT_NIMBO.DEF", ReadBound(ReadKind::Defaults), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the whole set again, so only the file of this case is damaged and exactly one
        // message is due.
        WriteFixtureFiles(folder);
        const QString path = folder.file(QString::fromLatin1(c.name));
        // Lengthening a file with truncate adds zero bytes without writing them, so the file
        // passes its bound by one byte at almost no cost in disk space or time.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.most + 1), 0);
        const QString damaged =
            path + QStringLiteral(" is damaged: it holds %1 bytes").arg(c.most + 1);
        test::ScriptedMsgBox box;
        if (c.list)
            box.expect(QStringLiteral("!! A List File of the Program CANNOT be READ !!"));
        else
            box.expect(
                QStringLiteral("!! The Default Values (DEFAULT_NIMBO.DEF) CANNOT be READ !!"));
        const qint64 before = FileWorkDone().bytesRead;
        FillCatalogueLists(*form);
        ApplyDefaults(*form);
        // The count covers the intact files read by both calls as well. Staying under 64 KiB shows
        // that the size was checked before the content was loaded.
        EXPECT_LT(FileWorkDone().bytesRead - before, 64 * 1024);
        box.verifyDone();
        // The fill and the defaults both run with the damaged file in place, yet the user is told
        // once.
        ASSERT_EQ(box.shown().size(), 1u);
        EXPECT_TRUE(box.first().prompt.contains(damaged)) << box.first().prompt.toStdString();
        if (c.list) {
            EXPECT_EQ((form.get()->*c.list)->count(), 0);
        }
        EXPECT_EQ(QFileInfo(path).size(), c.most + 1) << "kept as it is";
    }
}

// The defaults file carries "."; a comma machine shows and reads the same value.
TEST_F(DataFormLists, DefaultDecimalsShowInTheLocaleSign)
{
    QStringList d = FixtureDefaults();
    d[0] = QStringLiteral("35.5");
    d[15] = QStringLiteral("20.5");
    EXPECT_TRUE(WriteDefaults(folder.file(QStringLiteral("DEFAULT_NIMBO.DEF")), d));
    // Both signs are swapped together, so the decimal comma can never be taken for the thousands
    // sign when the text is read back.
    Common().DecimalSign = ',';
    Common().ThousandsSign = '.';
    FillCatalogueLists(*form);
    ApplyDefaults(*form);
    EXPECT_EQ(form->Txt21->text(), QStringLiteral("35,5"));
    EXPECT_DOUBLE_EQ(CeeDbl(form->Txt21->text()), 35.5);
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("20,5"));
    // Put back by hand because Common() is shared with the other tests. The checks above are
    // EXPECTs, which go on after a failure, so this is reached either way.
    Common().DecimalSign = '.';
    Common().ThousandsSign = ',';
}

// A known word sets its own flag and clears the other four. An unknown word returns false and
// leaves all five alone; the match is case-sensitive, so "kw" is unknown while "Kw" is not.
TEST(UnitWord, NamesExactlyOneUnit)
{
    struct Case
    {
        const char *word;
        int16_t ProgramState::*flag; // nullptr: nothing changes
    };
    const Case cases[] = {{"Watts", &ProgramState::UnitWatts},
                          {"Kw", &ProgramState::UnitKw},
                          {"Kcal/h", &ProgramState::UnitKcalH},
                          {"Btu/h", &ProgramState::UnitBtuH},
                          {"RT", &ProgramState::UnitRT},
                          {"kw", nullptr},
                          {"", nullptr}};
    int16_t ProgramState::*all[] = {&ProgramState::UnitWatts, &ProgramState::UnitKw,
                                    &ProgramState::UnitKcalH, &ProgramState::UnitBtuH,
                                    &ProgramState::UnitRT};
    for (const Case &c : cases) {
        ResetState();
        const ProgramState before = State();
        EXPECT_EQ(ApplyUnitWord(QString::fromLatin1(c.word)), c.flag != nullptr) << c.word;
        for (auto f : all) {
            // For an unknown word the expected value is the one copied before the call, whichever
            // unit the reset state starts with.
            const int16_t expected = c.flag ? (f == c.flag ? kTrue : kFalse) : before.*f;
            EXPECT_EQ(State().*f, expected) << c.word;
        }
    }
}

// ---- product selection ----

TEST_F(DataFormLists, HumidityComesFromTheProductAtTheChamberTemperature)
{
    struct Case
    {
        int16_t product;
        const char *chamberTemp;
        QString chosen, afterLeaving;
    };
    const Case cases[] = {
        {kApples, "-18", QStringLiteral("95"), QStringLiteral("90")},
        {kApples, "-2", QStringLiteral("90"), QStringLiteral("90")}, // at the freezing point
        {kBeef, "-25", QStringLiteral("90"), QStringLiteral("88")},  // no frozen RH
        {kCarrots, "-25", QStringLiteral("90"), QStringLiteral("90")},
    };
    FillCatalogueLists(*form);
    for (const Case &c : cases) {
        // Two cases in a row use apples, and a combo box reports no change when its index stays
        // the same. Going through -1 makes every choice a real one.
        form->Cmb61->setCurrentIndex(-1);
        // Set before the product, because the humidity is worked out at the moment of the choice.
        form->Txt71->setText(QString::fromLatin1(c.chamberTemp));
        form->Cmb61->setCurrentIndex(c.product - 1);
        EXPECT_EQ(form->LblRH->text(), c.chosen) << c.product << " at " << c.chamberTemp;
        form->Cmb61_LostFocus();
        EXPECT_EQ(form->LblRH->text(), c.afterLeaving) << c.product << " at " << c.chamberTemp;
    }
}

// The link works in both directions, and by name: the two lists hold the same products in
// different orders, so a position in one means nothing in the other.
TEST_F(DataFormLists, ChoosingAProductMovesTheOtherList)
{
    FillCatalogueLists(*form);
    form->Cmb61S->setCurrentIndex(ProductListPosition(*form->Cmb61S, QStringLiteral("CARROTS")));
    EXPECT_EQ(form->Cmb61->currentIndex(), kCarrots - 1);
    form->Cmb61->setCurrentIndex(kBeef - 1);
    EXPECT_EQ(form->Cmb61S->currentText().trimmed(), QStringLiteral("BEEF"));
    // An ordinary product brings the default cool-down time.
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("20"));
}

// Both kinds empty and disable the product amounts, set their own chamber temperature and fix the
// cool-down time at 1. One case starts from the category list and the other from the A-to-Z list,
// and both have to end with the two lists on the same product.
TEST_F(DataFormLists, SpecialKindsSwitchTheProductInputsOff)
{
    struct Case
    {
        int16_t product;
        bool byCategory;
        QString chamberTemp;
        QColor coolingColour;
    };
    const Case cases[] = {
        // Picked in one list, the other list's handling runs too: the
        // cool-down box ends in the colour of the list that ran last.
        {kPreChamber, true, QStringLiteral("0"), kSpecialKindGreen},
        {kLowTempAC, false, QStringLiteral("12"), kSpecialKindYellow},
    };
    for (const Case &c : cases) {
        FillCatalogueLists(*form);
        form->ProductKindMarker.clear();
        // Amounts typed beforehand, so the empty boxes checked below were really cleared by the
        // choice.
        form->Txt61->setText(QStringLiteral("500"));
        form->Txt62->setText(QStringLiteral("8"));
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("Target Temperature and Time Available"));
        if (c.byCategory) {
            form->Cmb61->setCurrentIndex(c.product - 1);
        } else {
            const QString name = FixtureProducts()[c.product - 1].ProdName;
            form->Cmb61S->setCurrentIndex(ProductListPosition(*form->Cmb61S, name));
        }
        box.verifyDone();
        for (QLineEdit *b : {form->Txt61, form->Txt62}) {
            EXPECT_TRUE(b->text().isEmpty());
            EXPECT_FALSE(b->isEnabled());
            EXPECT_EQ(BoxBackground(b), kSpecialKindYellow);
        }
        EXPECT_EQ(form->Txt71->text(), c.chamberTemp);
        EXPECT_EQ(form->Txt81->text(), QStringLiteral("1"));
        EXPECT_FALSE(form->Txt81->isEnabled());
        EXPECT_EQ(BoxBackground(form->Txt81), c.coolingColour);
        // Shown once, with the choice: nothing is due any more.
        EXPECT_TRUE(form->ProductKindMarker.isEmpty());
        EXPECT_EQ(form->Cmb61->currentIndex(), c.product - 1);
    }
}

TEST_F(DataFormLists, OrdinaryProductAfterASpecialKindEnablesTheInputsWithoutAWarning)
{
    FillCatalogueLists(*form);
    {
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("Check Accordingly"));
        form->Cmb61->setCurrentIndex(kPreChamber - 1);
        box.verifyDone();
    }
    // Any box from here on fails the test: the warning came with its choice.
    test::ScriptedMsgBox none;
    form->Cmb61->setCurrentIndex(kApples - 1);
    for (QLineEdit *b : {form->Txt61, form->Txt62, form->Txt81}) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_NE(BoxBackground(b), kSpecialKindYellow);
    }
    // The special kind had set this to 1; an ordinary product brings back the default.
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("20"));
    // Nor does the by-category list bring it back when the sort button
    // returns to it on another chamber.
    form->Cmb61S->show();
    form->Cmb61->hide();
    form->Cmb61S->setCurrentIndex(ProductListPosition(*form->Cmb61S, QStringLiteral("BEEF")));
    EXPECT_TRUE(none.shown().empty());
}

TEST_F(DataFormLists, SuppressedSelectionChangesNothing)
{
    FillCatalogueLists(*form);
    form->LblRH->setText(QStringLiteral("77"));
    State().SuppressProductClick = kTrue;
    // A special kind would change the humidity, the product boxes and the other list all at once,
    // so with the flag set each of them shows whether the handler held back.
    form->Cmb61->setCurrentIndex(kPreChamber - 1);
    EXPECT_EQ(form->LblRH->text(), QStringLiteral("77"));
    EXPECT_TRUE(form->Txt61->isEnabled());
    EXPECT_EQ(form->Cmb61S->currentIndex(), -1);
}

// A chamber counts as stored when its number is not above the chamber count, so chamber 2 of 1 is
// still new and typing in it marks nothing.
TEST_F(DataFormLists, TypingAnotherProductMarksOnlyAStoredChamberChanged)
{
    ProgramState &s = State();
    FillCatalogueLists(*form);
    s.OriginalFieldValues = QStringList(26, QString());
    // Entry 20 is the product name the typed text is compared with. Trailing blanks do not count,
    // so "APPLES " is no change.
    s.OriginalFieldValues[20] = QStringLiteral("APPLES");
    struct Case
    {
        int current, count;
        QString typed;
        int16_t changed;
    };
    const Case cases[] = {{1, 1, QStringLiteral("BEEF"), kTrue},
                          {1, 1, QStringLiteral("APPLES "), kFalse},
                          {2, 1, QStringLiteral("BEEF"), kFalse}}; // new chamber
    for (const Case &c : cases) {
        s.CurrentChamber = c.current;
        s.ChamberCount = c.count;
        s.DataChanged = kFalse;
        form->Cmb61S->setEditText(c.typed);
        // Called directly after the text is set, so the last flag checked belongs to this handler.
        form->Cmb61S_Change();
        EXPECT_EQ(s.DataChanged, c.changed) << c.typed.toStdString() << " " << c.current;
    }
}

// The two functions look up the same stored name in different lists: SelectChamberProduct gives
// the place in the A-to-Z list, SelectChamberCategory the place in catalogue order.
TEST_F(DataFormLists, StoredChamberProductPosition)
{
    FillCatalogueLists(*form);
    ChamberRecord r;
    r.SpaceNumber = 1;
    r.ProdName = QStringLiteral("CARROTS");
    EXPECT_TRUE(WriteChamber(1, r));
    State().CurrentChamber = 1;
    EXPECT_EQ(SelectChamberProduct(*form),
              ProductListPosition(*form->Cmb61S, QStringLiteral("CARROTS")));
    EXPECT_EQ(SelectChamberCategory(*form), kCarrots - 1);
    // A product no entry has is not replaced by the first one; a chamber not
    // stored yet gets the first.
    r.ProdName = QStringLiteral("NOTHING LIKE IT");
    // Rewriting the record in the file is enough to change the next result; the test sets nothing
    // in the state's own record.
    EXPECT_TRUE(WriteChamber(1, r));
    EXPECT_EQ(SelectChamberProduct(*form), -1);
    EXPECT_EQ(SelectChamberCategory(*form), -1);
    // One chamber is stored, so number 2 is a new one and gets position 0, unlike the -1 for a
    // stored name that is not found.
    State().CurrentChamber = 2;
    EXPECT_EQ(SelectChamberProduct(*form), 0);
}

} // namespace
} // namespace kv
