/*
 * Takes chambers from the data files to the form and back, with real files in a temporary program
 * folder. A test writes records, show() loads one into the shared State() buffer and fills the
 * form from it, and SaveCurrentChamber carries the form back to the files. To detect edits,
 * SnapshotChamberFields sets the baseline, DataChanged is cleared, the form is edited and
 * IsChamberChanged compares, in that order. Messages are caught by a scripted box, which must
 * exist before the call that may raise them. State(), Common() and the program's ending flag
 * outlast a single call, so the tests reset what they depend on.
 */
#include "tests/support/form_fixture.h"

#include "main/dataform/catalogue_lists.h"
#include "main/dataform/frm_data.h"
#include "main/dataform/greek_products.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"

#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/record_file.h"
#include "main/state/program_end.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

namespace kv {
namespace {

using namespace formtest;

// A stored chamber as the form writes it, every field set.
ChamberRecord StoredChamber(int16_t no)
{
    ChamberRecord r;
    // The chamber's number is also its place in the file: tests write StoredChamber(n) as record
    // n.
    r.RecordNumber = no;
    r.SpaceNumber = no;
    r.Client = QStringLiteral("J. PAPADOPOULOS");
    r.Thema = CenteredTitle(QStringLiteral("FRUIT STORE AT VOLOS"));
    r.SpaceName = QStringLiteral("APPLE ROOM A");
    r.UsageCoef = 1.3f;
    r.SpaceTemp = 2;
    r.SpaceRH = 90;
    r.SpaceLength = 12.5f;
    r.SpaceWidth = 8;
    r.SpaceHeight = 6.5f;
    // Derived from the sides, 8 x 12.5 = 100 and 100 x 6.5 = 650, so that the record agrees with
    // itself when the form's values are stored again.
    r.SpaceArea = r.SpaceWidth * r.SpaceLength;
    r.SpaceVolume = r.SpaceArea * r.SpaceHeight;
    r.WallKind = QStringLiteral("FACE BRICK");
    // This place must be where the fixture catalogue holds FACE BRICK, as place 2 below must be
    // that of CORK. Showing a chamber corrects places that do not match the names, and the stored
    // bytes would then differ from those first written.
    r.WallListIndex = 1;
    r.WallCM = 12;
    r.Insulation = QStringLiteral("CORK");
    r.InsulationListIndex = 2;
    r.InsulMM = 120;
    r.Kappa = 0.31f;
    r.People = 3;
    r.SensiblePerPerson = 130;
    r.LatentPerPerson = 170;
    r.Light = 600;
    r.Appliances = 1500.5f;
    r.PeopleTime = 4;
    r.LightTime = 6.5f;
    r.AppliTime = 2;
    r.OutAirDBTemp = 36.5f;
    r.OutAirWBTemp = 24;
    r.OutAirRH = 45;
    r.AirChanges = 3.2f;
    r.Fluctuat = 12;
    r.FluctuatListIndex = 4;
    r.RedFactor = 1;
    // Record numbers start at 1 and the list at 0, hence the - 1. The product's fields are copied
    // from the catalogue so that name, number and values agree and showing the chamber has nothing
    // to correct.
    const ProductRecord p = FixtureProducts()[kApples - 1];
    r.ProdRecNo = p.RecordNumber;
    r.ProdCategory = p.Category;
    r.ProdName = p.ProdName;
    r.ProdFreezingPoint = p.FreezingPoint;
    r.ProdSHAboveFP = p.SHaboveFP;
    r.ProdSHBelowFP = p.SHbelowFP;
    r.ProdLatentHeat = p.LatentHeat;
    r.ProdSHRespiration = p.SHrespiration;
    r.ProdFREStorageTemp = p.FREStorageTemp;
    r.ProdFREStorageRH = p.FREStorageRH;
    r.ProdFREStorageLife = p.FREStorageLife;
    r.ProdFROStorageTemp = p.FROStorageTemp;
    r.ProdFROStorageRH = p.FROStorageRH;
    r.ProdFROStorageLife = p.FROStorageLife;
    r.ProdInsertTemp = 14.5f;
    r.DailyKG = 12500;
    r.CoolingTime = 20;
    r.WallHeatGain = 12345.678;
    r.PLEHeatGain = 2345.5;
    r.ProHeatGain = 34567.25;
    r.AirHeatGain = 4567.125;
    r.Percentage = 10;
    r.CompressorTime = 18;
    r.HourlyLoad = 3141.59;
    // A value other than zero in a field the form has no box for in these tests: the round trip
    // and the clearing of the buffer must both keep it.
    r.Reserved3 = 7;
    return r;
}

// The surroundings of chamber no, kept in a file of their own. The mean of 31.8 and the entering
// air of 30 differ from the 36.5 ambient of StoredChamber, so a test can tell whether the form
// shows this record or falls back on the ambient.
AirTempsRecord StoredAir(int16_t no)
{
    AirTempsRecord a;
    a.ChamberNo = a.ChamberNo2 = no;
    a.EnteringAirTemp = 30;
    a.MeanTemp = 31.8f;
    a.Wall1Temp = a.Wall2Temp = a.Wall3Temp = a.Wall4Temp = 30;
    a.RoofTemp = 35;
    a.FloorTemp = kFloorOnGround;
    a.ForcedKappa = 0.25f;
    return a;
}

// Gives each test a program folder with the fixture files and a form whose lists are filled from
// them. A test that rewrites a catalogue and needs the new lines in the form must call
// FillCatalogueLists again, since the lists are filled once here.
class ChamberShowStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the shared state is reset first, and the catalogues must be on disk
        // before the form's lists are filled from them.
        ResetAll();
        WriteFixtureFiles(folder);
        form = std::make_unique<FrmData>();
        FillCatalogueLists(*form);
    }
    void TearDown() override
    {
        // The form is destroyed while the hooks are still in place; they are cleared after it.
        form.reset();
        AppHooks() = Hooks{};
    }
    // Reads chamber n into the buffer and shows it, as the commands do.
    void show(int n)
    {
        // ShowChamber gets no number: it takes the chamber from State(), so the count and the
        // buffer must be filled before the call.
        State().ChamberCount = CountChambers();
        State().ChamberRec = ReadChamber(n);
        ShowChamber(*form);
    }

    // Declared before the form, so the folder is removed after it.
    test::TestProgramFolder folder;
    std::unique_ptr<FrmData> form;
};

TEST_F(ChamberShowStore, StoredChamberShowsEveryFieldAndStoresBackTheSameBytes)
{
    test::ScriptedMsgBox box;
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    EXPECT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    // The raw 588 bytes of the record are kept, rather than its decoded fields, so that a change
    // in padding, blanks or an unshown field is noticed as well.
    const QByteArray before = RecordFile(ProgramFile(kChamberFileName), 588).read(1);
    ASSERT_EQ(before.size(), 588);

    show(1);
    EXPECT_EQ(form->LblSpaceNo->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Txt100->text(), QStringLiteral("FRUIT STORE AT VOLOS"));
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("APPLE ROOM A"));
    EXPECT_EQ(form->Txt21->text(), TrimStr(36.5f));
    EXPECT_EQ(form->Txt22->text(), QStringLiteral("45"));
    EXPECT_EQ(form->Cmb21->currentText(), QStringLiteral("12"));
    EXPECT_EQ(form->Txt31->text(), TrimStr(12.5f));
    EXPECT_EQ(form->Txt32->text(), QStringLiteral("8"));
    EXPECT_EQ(form->Txt33->text(), TrimStr(6.5f));
    EXPECT_EQ(form->Cmb41->currentText(), QStringLiteral("FACE BRICK"));
    EXPECT_EQ(form->Cmb42->currentText(), QStringLiteral("CORK"));
    EXPECT_EQ(form->Cmb43->currentText(), QStringLiteral("12"));
    EXPECT_EQ(form->Cmb44->currentText(), QStringLiteral("120"));
    EXPECT_EQ(form->Txt51->text(), QStringLiteral("3"));
    EXPECT_EQ(form->Txt52->text(), QStringLiteral("600"));
    EXPECT_EQ(form->Txt53->text(), TrimStr(1500.5f));
    EXPECT_EQ(form->Txt54->text(), QStringLiteral("4"));
    EXPECT_EQ(form->Txt55->text(), TrimStr(6.5f));
    EXPECT_EQ(form->Txt56->text(), QStringLiteral("2"));
    EXPECT_TRUE(form->Opt92->isChecked());
    EXPECT_EQ(form->Txt71->text(), QStringLiteral("2"));
    EXPECT_EQ(form->LblRH->text(), QStringLiteral("90"));
    // The list position is the record number less 1, as the list follows the order of the
    // catalogue.
    EXPECT_EQ(form->Cmb61->currentIndex(), kApples - 1);
    EXPECT_EQ(form->Txt61->text(),
              QStringLiteral("12") + QChar(Common().ThousandsSign) + QStringLiteral("500"));
    EXPECT_EQ(form->Txt62->text(), TrimStr(14.5f));
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("20"));
    EXPECT_EQ(form->CboTin->currentText(), QStringLiteral("30"));
    EXPECT_EQ(form->TxtMean->text(), TrimStr(31.8f));
    EXPECT_EQ(form->CmdForced_k->text(), TrimStr(0.25f));
    EXPECT_EQ(form->Lbl_TOTD->text(), QStringLiteral("1"));
    // The tip adds the two heats of one person, 130 + 170 = 300, although the box itself shows the
    // number of people.
    EXPECT_EQ(form->Txt51->toolTip(), QStringLiteral(" TOTAL LOAD PER PERSON : 300 [Kcal/h] "));
    // The lock must be off again once the form is filled.
    EXPECT_EQ(State().EventLock, kFalse);
    // The snapshot file holds the chamber as shown.
    ASSERT_TRUE(ReadChamberSnapshot().has_value());
    EXPECT_EQ(ReadChamberSnapshot()->SpaceName, QStringLiteral("APPLE ROOM A"));

    // Nothing was edited, so the store has to rebuild the same record from the texts on the form.
    // Any loss in turning numbers into text and back would show in the byte comparison.
    EXPECT_TRUE(SaveCurrentChamber(*form));
    EXPECT_EQ(RecordFile(ProgramFile(kChamberFileName), 588).read(1), before);
    EXPECT_EQ(CountChambers(), 1);
    // The air record keeps what the dialogs wrote.
    EXPECT_EQ(AirTempsWorkFile().read(1), StoredAir(1));
}

// A chamber past the end of the surroundings file is calculated with the
// ambient temperature around it and entering it: the form shows just that,
// not a mean of 0 and an entering air of 5.
TEST_F(ChamberShowStore, AChamberPastTheEndOfTheSurroundingsShowsTheAmbientItIsCalculatedWith)
{
    test::ScriptedMsgBox box;
    ChamberRecord second = StoredChamber(2);
    // Differs from the 36.5 of chamber 1, so the 35 on the form can have come only from chamber
    // 2's own record.
    second.OutAirDBTemp = 35;
    ASSERT_TRUE(WriteChamber(1, StoredChamber(1)));
    ASSERT_TRUE(WriteChamber(2, second));
    // Only record 1 is written, which puts chamber 2 past the end of this file.
    ASSERT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    show(2);
    EXPECT_EQ(form->TxtMean->text(), QStringLiteral("35"));
    EXPECT_EQ(form->CboTin->currentText(), QStringLiteral("35"));
    EXPECT_TRUE(form->CmdForced_k->text().isEmpty());
    // Going back to chamber 1 shows that the fallback belongs to the chamber shown and does not
    // stay on the form.
    show(1);
    EXPECT_EQ(form->TxtMean->text(), TrimStr(31.8f));
    EXPECT_EQ(form->CboTin->currentText(), QStringLiteral("30"));
}

// Storing a chamber whose working files are links to files elsewhere
// writes nothing through them: the user is told which file is a link, and
// the files the links lead to stay as they were.
TEST_F(ChamberShowStore, StoringNeverWritesThroughALink)
{
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    EXPECT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    // The chamber is shown while its files are still plain, so the links made below meet the store
    // and not the showing.
    show(1);
    form->Txt11->setText(QStringLiteral("PEAR ROOM B"));
    QTemporaryDir elsewhere;
    QMap<QString, QByteArray> before;
    for (const QString &name : {kChamberFileName, kAirTempsFileName}) {
        // Each file is moved away and a link to it takes its old name. The bytes are read before
        // the move, to compare with afterwards.
        before[name] = folder.readFile(name);
        ASSERT_TRUE(QFile::rename(folder.file(name), elsewhere.filePath(name)));
        ASSERT_TRUE(QFile::link(elsewhere.filePath(name), folder.file(name)));
    }
    test::ScriptedMsgBox box;
    // The message names the surroundings file although both files are links: its record is written
    // first, so its refusal ends the store before the chamber's record is tried.
    box.expect(QStringLiteral("!! Chamber No 1 has NOT BEEN STORED !!\rRecord 1 of \"") +
               folder.file(kAirTempsFileName) +
               QStringLiteral("\" cannot be written: it is a link to another file, which this "
                              "program does not write through\r") +
               // What to do: storing again cannot help while the link is there.
               QStringLiteral("... The Values stay on the Form, to be Stored again once \"") +
               folder.file(kAirTempsFileName) +
               QStringLiteral("\" is no Link: Remove the Link, or Replace it by a plain File ..."));
    EXPECT_FALSE(SaveCurrentChamber(*form));
    box.verifyDone();
    for (const QString &name : {kChamberFileName, kAirTempsFileName}) {
        QFile f(elsewhere.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before[name]) << name.toStdString();
    }
}

// Showing a chamber puts right what it reads (a blank packaging record, the
// places of its lists): a write of that refused by a link is told, and
// nothing is written through the link.
TEST_F(ChamberShowStore, ShowingTellsAWriteRefused)
{
    // Each case makes one file a link and needs a write to that file. Wall place 1 is right, so in
    // the first case only the packaging is refused. Place 0 is wrong for FACE BRICK, so in the
    // second the correction of the chamber's record is refused, while the packaging file is plain
    // and can be cleared without a message.
    const struct
    {
        QString file;
        QString what;
        int16_t wallPlace;
    } cases[] = {
        {kPackagingFileName, "!! The Packaging of Chamber No 1 has NOT BEEN CLEARED !!", 1},
        {kChamberFileName, "!! The Places in the Lists of Chamber No 1 have NOT BEEN STORED !!", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ChamberRecord rec = StoredChamber(1);
        rec.WallListIndex = c.wallPlace;
        ASSERT_TRUE(WriteChamber(1, rec));
        ASSERT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
        // Values without a weight are no packaging: the record is cleared.
        ASSERT_TRUE(
            PackagingWorkFile().write(1, PackagingRecord{1, QStringLiteral("Wood"), 0.45, 0, 0}));
        QTemporaryDir elsewhere;
        const QString path = folder.file(c.file);
        const QByteArray before = folder.readFile(c.file);
        ASSERT_TRUE(QFile::rename(path, elsewhere.filePath(c.file)));
        ASSERT_TRUE(QFile::link(elsewhere.filePath(c.file), path));
        test::ScriptedMsgBox box;
        box.expect(c.what + QStringLiteral("\rRecord 1 of \"") + path +
                   QStringLiteral("\" cannot be written: it is a link to another file"));
        show(1);
        box.verifyDone();
        // One message per case shows that the write to the file which is no link went through
        // silently.
        ASSERT_EQ(box.shown().size(), 1u);
        EXPECT_TRUE(box.first().prompt.contains(
            QStringLiteral("\" is a Link: Remove the Link, or Replace it by a plain File ...")));
        QFile f(elsewhere.filePath(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        // Removing the path removes the link and not the file it leads to. The file then moves
        // back, so that the next case starts with plain files.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::rename(elsewhere.filePath(c.file), path));
    }
}

// The copy of the chamber as shown (the snapshot its changes are carried to
// its similar chambers against) that cannot be written is told, with what
// stands in its place and what to do about it, and the chamber is shown.
TEST_F(ChamberShowStore, ShowingTellsTheSnapshotNotWritten)
{
    ASSERT_TRUE(WriteChamber(1, StoredChamber(1)));
    ASSERT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    const QString snapshot = folder.file(kChamberSnapshotFileName);
    // A folder under the snapshot's name cannot be replaced by a file, which makes the write fail
    // whatever the user's rights are.
    QFile::remove(snapshot);
    ASSERT_TRUE(QDir().mkpath(snapshot));
    test::ScriptedMsgBox box;
    box.expect(
        QStringLiteral("!! The Copy of Chamber No 1 as shown has NOT BEEN WRITTEN !!\r"
                       "cannot replace ") +
        snapshot + QStringLiteral(": it is a folder\r... The Copy last written stays ...\r... \"") +
        snapshot + QStringLiteral("\" is no plain File: Remove or Rename what stands there ..."));
    show(1);
    box.verifyDone();
    // The failed copy does not stop the showing: the form holds the chamber all the same.
    EXPECT_EQ(form->Txt11->text().trimmed(), StoredChamber(1).SpaceName.trimmed());
    EXPECT_TRUE(QFileInfo(snapshot).isDir());
    ASSERT_TRUE(QDir(snapshot).removeRecursively());
}

TEST_F(ChamberShowStore, StoringCountsAndMarksOnlyRealChanges)
{
    test::ScriptedMsgBox box;
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    EXPECT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    show(1);
    // Sets the baseline the store is compared with. The flag is cleared after the showing, so
    // whatever is found in it later was put there by the store.
    SnapshotChamberFields();
    State().DataChanged = kFalse;
    EXPECT_TRUE(SaveCurrentChamber(*form));
    EXPECT_EQ(State().DataChanged, kFalse) << "unchanged chamber stored again";
    // The store counts as done even when nothing differed; only the mark for changed data stays
    // off.
    EXPECT_EQ(State().ChamberSaved, kTrue);

    // The next chamber is appended.
    State().CurrentChamber = 2;
    // The number is set in the state and on the label, as for a new chamber. With one chamber on
    // file, number 2 lies just past the end and is appended.
    form->LblSpaceNo->setText(QStringLiteral("2"));
    EXPECT_TRUE(SaveCurrentChamber(*form));
    EXPECT_EQ(CountChambers(), 2);
    EXPECT_EQ(State().ChamberCount, 2);
    EXPECT_EQ(State().DataChanged, kTrue);
    EXPECT_EQ(ReadChamber(2).SpaceNumber, 2);
    EXPECT_EQ(form->Lbl_TOTD->text(), QStringLiteral("2"));
}

// Each case shows the chamber afresh, makes one edit and asks whether the form differs from the
// snapshot. The name is compared without its outer blanks and the loading as a number, so " APPLE
// ROOM A " and 12500 in place of 12,500 are no changes.
TEST_F(ChamberShowStore, ComparingTheFormWithTheSnapshot)
{
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    EXPECT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    struct Case
    {
        const char *what;
        std::function<void(FrmData &)> edit;
        int16_t changed;
        int16_t abort;
    };
    const Case cases[] = {
        {"nothing", [](FrmData &) {}, kFalse, 0},
        {"kind of use", [](FrmData &f) { f.Opt93->setChecked(true); }, kTrue, 0},
        {"name", [](FrmData &f) { f.Txt11->setText(QStringLiteral("ROOM B")); }, kTrue, 0},
        {"name back to itself",
         [](FrmData &f) { f.Txt11->setText(QStringLiteral(" APPLE ROOM A ")); }, kFalse, 0},
        {"loading with signs", [](FrmData &f) { f.Txt61->setText(QStringLiteral("12500")); },
         kFalse, 0},
        // No comparison with an empty name, but the chamber is reported.
        {"empty name",
         [](FrmData &f) {
             // The temperature is changed too, which would count as a change by itself. That
             // DataChanged stays off shows the empty name ended the comparison; AbortFlag carries
             // the report instead.
             f.Txt11->clear();
             f.Txt71->setText(QStringLiteral("-5"));
         },
         kFalse, kTrue},
    };
    for (const Case &c : cases) {
        test::ScriptedMsgBox box;
        // Showing again undoes the edit of the case before, and both flags are cleared so that no
        // result carries over.
        show(1);
        SnapshotChamberFields();
        State().DataChanged = kFalse;
        Common().AbortFlag = 0;
        c.edit(*form);
        IsChamberChanged(*form);
        EXPECT_EQ(State().DataChanged, c.changed) << c.what;
        EXPECT_EQ(Common().AbortFlag, c.abort) << c.what;
        // Comparing must leave the buffer alone: it still holds the stored name even where the
        // form's was edited or emptied.
        EXPECT_EQ(State().ChamberRec.SpaceName, QStringLiteral("APPLE ROOM A")) << c.what;
    }
}

TEST_F(ChamberShowStore, WallAndInsulationNamesAreComparedAsText)
{
    // Names with the thousands sign in them, as the shipped catalogues have,
    // and names that differ from them by that sign alone.
    ASSERT_EQ(Common().ThousandsSign, ',');
    // The two walls have the same thickness and the same coefficient, so the comma in the name is
    // all that tells them apart. A comparison that read the names as numbers, or dropped the
    // thousands sign, would take them for one.
    EXPECT_TRUE(WriteWallCatalogue(folder.file(QStringLiteral("WALLS.CMB")),
                                   {{QStringLiteral("CONCRETE BLOCK, SAND & GRAVEL"),
                                     QStringLiteral("20"), QStringLiteral("0.8787")},
                                    {QStringLiteral("CONCRETE BLOCK SAND & GRAVEL"),
                                     QStringLiteral("20"), QStringLiteral("0.8787")}}));
    EXPECT_TRUE(WriteInsulationCatalogue(
        folder.file(QStringLiteral("INSUL.CMB")),
        {{QStringLiteral("MINERAL WOOL, LOOSE FILL"), QStringLiteral("0.0335")},
         {QStringLiteral("MINERAL WOOL LOOSE FILL"), QStringLiteral("0.0335")}}));
    // The form still lists the fixture's walls and insulations until it is filled again from the
    // rewritten catalogues.
    FillCatalogueLists(*form);
    ChamberRecord r = StoredChamber(1);
    r.WallKind = QStringLiteral("CONCRETE BLOCK, SAND & GRAVEL");
    r.WallListIndex = 0;
    r.WallCM = 20;
    r.Insulation = QStringLiteral("MINERAL WOOL, LOOSE FILL");
    r.InsulationListIndex = 0;
    EXPECT_TRUE(WriteChamber(1, r));
    EXPECT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    const struct
    {
        const char *what;
        int wall;
        int insulation;
        int16_t changed;
    } cases[] = {
        {"shown and left as stored", 0, 0, kFalse},
        {"the wall without its comma", 1, 0, kTrue},
        {"the insulation without its comma", 0, 1, kTrue},
    };
    for (const auto &c : cases) {
        test::ScriptedMsgBox box;
        show(1);
        ASSERT_EQ(form->Cmb41->currentText(), r.WallKind) << c.what;
        ASSERT_EQ(form->Cmb42->currentText(), r.Insulation) << c.what;
        SnapshotChamberFields();
        State().DataChanged = kFalse;
        form->Cmb41->setCurrentIndex(c.wall);
        // The thickness is set outright after the wall is chosen, so that the name alone can make
        // the difference.
        form->Cmb43->setEditText(QStringLiteral("20"));
        form->Cmb42->setCurrentIndex(c.insulation);
        IsChamberChanged(*form);
        EXPECT_EQ(State().DataChanged, c.changed) << c.what;
    }
}

// The title is trimmed, then filled with blanks or cut to exactly 78 characters. An odd blank goes
// in front: ABC leaves 75, shared as 38 before and 37 after. With 77 characters the single blank
// goes in front too, and of 90 characters the first 78 are kept.
TEST(Title, IsCentredInSeventyEightCharacters)
{
    const QString t77(77, QLatin1Char('T'));
    const QString t90(90, QLatin1Char('L'));
    struct Case
    {
        QString title;
        QString stored;
    };
    const Case cases[] = {
        {QStringLiteral("ABC"),
         QString(38, QLatin1Char(' ')) + QStringLiteral("ABC") + QString(37, QLatin1Char(' '))},
        {QStringLiteral("  ABC  "),
         QString(38, QLatin1Char(' ')) + QStringLiteral("ABC") + QString(37, QLatin1Char(' '))},
        {t77, QStringLiteral(" ") + t77},
        {t90, t90.left(78)},
        {QString(), QString(78, QLatin1Char(' '))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CenteredTitle(c.title), c.stored) << c.title.toStdString();
        EXPECT_EQ(CenteredTitle(c.title).size(), 78);
    }
}

TEST_F(ChamberShowStore, FirstChamberKeepsTheSurroundingsAlreadyEntered)
{
    test::ScriptedMsgBox box;
    // The surroundings and forced-U dialogs wrote record 1 before the first
    // store.
    AirTempsRecord a = StoredAir(1);
    // The two values that the form also holds are zeroed, so that the 12 and the 28 found after
    // the store must have come from the form.
    a.EnteringAirTemp = 0;
    a.MeanTemp = 0;
    EXPECT_TRUE(AirTempsWorkFile().write(1, a));
    State().CurrentChamber = 1;
    // No chamber is counted yet while the surroundings file already has its record 1. The store
    // must merge into that record, not write a fresh one over it.
    State().ChamberCount = 0;
    form->CboTin->setCurrentIndex(7); // 12
    form->TxtMean->setText(QStringLiteral("28"));
    EXPECT_TRUE(SaveCurrentChamber(*form));
    const AirTempsRecord after = AirTempsWorkFile().read(1);
    EXPECT_EQ(after.EnteringAirTemp, 12);
    EXPECT_EQ(after.MeanTemp, 28.0f);
    // The form has no boxes for these in this test; they can survive only if the store reads the
    // old record before writing it.
    EXPECT_EQ(after.Wall1Temp, 30);
    EXPECT_EQ(after.FloorTemp, kFloorOnGround);
    EXPECT_EQ(after.ForcedKappa, 0.25f);
    // The chamber got its (blank) packaging record.
    EXPECT_EQ(PackagingWorkFile().count(), 1);
    EXPECT_EQ(PackagingWorkFile().read(1).ChamberNo, 1);
}

TEST_F(ChamberShowStore, ChangedSurroundingsOfAStoredChamberMarkTheStudy)
{
    test::ScriptedMsgBox box;
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    EXPECT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    show(1);
    State().DataChanged = kFalse;
    // Only the surroundings differ here, 25 in place of 31.8, and the chamber's own record is as
    // before. The change in the second file has to mark the study as well.
    form->TxtMean->setText(QStringLiteral("25"));
    EXPECT_TRUE(SaveCurrentChamber(*form));
    EXPECT_EQ(State().DataChanged, kTrue);
    EXPECT_EQ(AirTempsWorkFile().read(1).MeanTemp, 25.0f);
}

// A chamber whose store fails keeps the surroundings it has with its stored
// values: the air record its store wrote before the chamber's record was
// refused is put back as it was, and the chamber's record is unchanged.
TEST_F(ChamberShowStore, AChamberNotStoredKeepsItsSurroundingsAsStored)
{
    ASSERT_TRUE(WriteChamber(1, StoredChamber(1)));
    ASSERT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    {
        // This box lives only for the showing, so the one made later catches the messages of the
        // store alone.
        test::ScriptedMsgBox quiet;
        show(1);
    }
    form->TxtMean->setText(QStringLiteral("25"));
    form->CboTin->setCurrentIndex(7); // 12
    // The chamber file with a second name is never written in place (the
    // write would change it under that name too): its record is refused,
    // after the surroundings' record was written.
    const QByteArray chamberBefore = folder.readFile(kChamberFileName);
    // A second hard link, unlike a symbolic one, leaves the path a regular file. The surroundings
    // file keeps a single name and accepts its write, so the store fails halfway, which is the
    // case wanted here.
    ASSERT_EQ(::link(QFile::encodeName(folder.file(kChamberFileName)).constData(),
                     QFile::encodeName(folder.file(QStringLiteral("D.TMP"))).constData()),
              0);
    test::ScriptedMsgBox box;
    box.expect(QStringLiteral("!! Chamber No 1 has NOT BEEN STORED !!"));
    EXPECT_FALSE(SaveCurrentChamber(*form));
    box.verifyDone();
    EXPECT_EQ(box.shown().size(), 1u) << "the surroundings are put back, with nothing to tell";
    // The form held 25 and 12, so finding the first record again means that the write already made
    // was undone.
    EXPECT_EQ(AirTempsWorkFile().read(1), StoredAir(1));
    EXPECT_EQ(folder.readFile(kChamberFileName), chamberBefore);
}

// A packaging record counts only with both a material and a weight, and a material of blanks is
// none. The marker, the state flag and the button's tip must agree on the answer. Showing also
// writes: an incomplete record is replaced by a blank one with the chamber's number, while a
// complete one stays as it was.
TEST_F(ChamberShowStore, PackagingMarker)
{
    struct Case
    {
        PackagingRecord rec;
        bool marked;
    };
    const Case cases[] = {
        {{1, QStringLiteral("Wood"), 0.6, 120, 5}, true},
        {{1, QStringLiteral("Wood"), 0.6, 0, 5}, false}, // no weight
        {{1, QStringLiteral("  "), 0.6, 100, 0}, false}, // no material
    };
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    for (const Case &c : cases) {
        test::ScriptedMsgBox box;
        EXPECT_TRUE(PackagingWorkFile().write(1, c.rec));
        show(1);
        EXPECT_EQ(FrmData::IsShown(form->Shape_Sysk), c.marked);
        EXPECT_EQ(State().PackagingDataExists, c.marked ? kTrue : kFalse);
        EXPECT_EQ(form->Cmd_Sysk->toolTip(), c.marked ? kPackagingThereTip : kPackagingNoneTip);
        // An incomplete record is rewritten blank.
        const PackagingRecord after = PackagingWorkFile().read(1);
        // Read from the file again, since the blank record has to be stored and not merely shown.
        EXPECT_EQ(after, c.marked ? c.rec : BlankPackagingRecord(1));
    }
}

TEST_F(ChamberShowStore, SpecialKindChamberShowsItsBoxesOff)
{
    test::ScriptedMsgBox box;
    ChamberRecord r = StoredChamber(1);
    // Number and name are set together, so the chamber is found as this kind without any
    // correction. The daily load of 12500 stays in the record, and the box for it must still come
    // up empty.
    r.ProdRecNo = kPreChamber;
    r.ProdName = FixtureProducts()[kPreChamber - 1].ProdName;
    r.CoolingTime = 1;
    EXPECT_TRUE(WriteChamber(1, r));
    show(1);
    for (QLineEdit *b : {form->Txt61, form->Txt62}) {
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(BoxBackground(b), kSpecialKindYellow);
    }
    EXPECT_EQ(BoxBackground(form->Txt81), kSpecialKindGreen);
    EXPECT_EQ(form->Txt81->text(), QStringLiteral("1"));
    // The next ordinary chamber gets its boxes back.
    EXPECT_TRUE(WriteChamber(2, StoredChamber(2)));
    // The same form is used again, so whatever the special kind switched off or coloured must be
    // undone by showing an ordinary product.
    show(2);
    EXPECT_TRUE(form->Txt61->isEnabled());
    EXPECT_NE(BoxBackground(form->Txt61), kSpecialKindYellow);
}

TEST_F(ChamberShowStore, RenumberedCatalogueCorrectsTheStoredProductNumber)
{
    test::ScriptedMsgBox box;
    ChamberRecord r = StoredChamber(1);
    r.ProdName = QStringLiteral("BEEF");
    // The name is right and the number is not. The name decides: the number is corrected in the
    // file by the showing itself, with no store in between.
    r.ProdRecNo = 9;
    EXPECT_TRUE(WriteChamber(1, r));
    show(1);
    EXPECT_EQ(ReadChamber(1).ProdRecNo, kBeef);
    EXPECT_EQ(form->Cmb61->currentIndex(), kBeef - 1);
}

TEST_F(ChamberShowStore, GreekProductOfAnOlderStudyIsMappedWithItsPackaging)
{
    test::ScriptedMsgBox box;
    ChamberRecord r = StoredChamber(1);
    r.ProdName = QStringLiteral("ΒΟΔΙΝΟ");
    r.ProdCategory = QStringLiteral("ΚΑΤΗΓΟΡΙΑ");
    r.ProdRecNo = kBeef;
    EXPECT_TRUE(WriteChamber(1, r));
    EXPECT_TRUE(WriteChamber(2, StoredChamber(2)));
    // Three packaging records for two chambers, and only chamber 1 is shown: the names are
    // translated through the whole file, not just for the chamber on the form. Blanks in front of
    // a Greek name do not prevent the match, and a name that is not in the table stays.
    EXPECT_TRUE(PackagingWorkFile().write(1, {1, QStringLiteral("Ξύλο"), 0.6, 100, 0}));
    EXPECT_TRUE(PackagingWorkFile().write(2, {2, QStringLiteral("  Χαρτόνι"), 0.3, 50, 0}));
    EXPECT_TRUE(PackagingWorkFile().write(3, {3, QStringLiteral("Glass wool bags"), 0.2, 10, 0}));
    State().DataChanged = kFalse;
    show(1);
    const ChamberRecord &shown = State().ChamberRec;
    EXPECT_EQ(shown.ProdName, QStringLiteral("BEEF"));
    EXPECT_EQ(shown.ProdCategory, QStringLiteral("MEAT"));
    EXPECT_EQ(shown.ProdRecNo, kBeef);
    // Translating the product alters the study, so it is marked as changed without any edit by the
    // user.
    EXPECT_EQ(State().DataChanged, kTrue);
    EXPECT_EQ(form->Cmb61->currentIndex(), kBeef - 1);
    EXPECT_EQ(PackagingWorkFile().read(1).Material, QStringLiteral("Wood"));
    EXPECT_EQ(PackagingWorkFile().read(2).Material, QStringLiteral("Hard Paper"));
    EXPECT_EQ(PackagingWorkFile().read(3).Material, QStringLiteral("Glass wool bags"));
}

// The English names of the materials that a link refuses are told, and the
// file the link leads to keeps its Greek names.
TEST_F(ChamberShowStore, GreekMaterialsThatCannotBeWrittenAreTold)
{
    ChamberRecord r = StoredChamber(1);
    r.ProdName = QStringLiteral("ΒΟΔΙΝΟ");
    r.ProdRecNo = kBeef;
    EXPECT_TRUE(WriteChamber(1, r));
    // A weight of 100 makes this record complete, so the showing does not try to blank it and the
    // translation is the one write the link refuses.
    EXPECT_TRUE(PackagingWorkFile().write(1, {1, QStringLiteral("Ξύλο"), 0.6, 100, 0}));
    QTemporaryDir elsewhere;
    const QString path = folder.file(kPackagingFileName);
    const QByteArray before = folder.readFile(kPackagingFileName);
    ASSERT_TRUE(QFile::rename(path, elsewhere.filePath(kPackagingFileName)));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(kPackagingFileName), path));
    test::ScriptedMsgBox box;
    box.expect(QStringLiteral("!! The Packaging Materials have NOT BEEN WRITTEN in English !!\r"
                              "Record 1 of \"") +
               path +
               QStringLiteral("\" cannot be written: it is a link to another file, which this "
                              "program does not write through\r... The Packaging keeps the "
                              "Material Names it had ...\r... \"") +
               path +
               QStringLiteral("\" is a Link: Remove the Link, or Replace it by a plain File ..."));
    show(1);
    box.verifyDone();
    // The product is translated in the buffer even though the packaging file could not be written;
    // the one does not wait for the other.
    EXPECT_EQ(State().ChamberRec.ProdName, QStringLiteral("BEEF"));
    QFile f(elsewhere.filePath(kPackagingFileName));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Lines inserted or deleted in the catalogues after a chamber was stored move
// its wall and insulation: shown and stored again, it keeps them by name, and
// its stored places are corrected at once.
TEST_F(ChamberShowStore, StoredWallAndInsulationAreFoundByName)
{
    const WallEntry brickWall{QStringLiteral("BRICK WALL"), QStringLiteral("20"),
                              QStringLiteral("0.5")};
    const InsulationEntry test{QStringLiteral("AAA TEST INSULATION"), QStringLiteral("0.1")};
    const QList<WallEntry> walls = FixtureWalls();
    const QList<InsulationEntry> insulation = FixtureInsulation();
    // Panels that share one name, as the shipped catalogue has them.
    QList<WallEntry> shared = {walls[0]};
    for (const char *cm : {"20", "15", "12"})
        shared.append(
            {QStringLiteral("POLYURETHANE PANEL"), QLatin1String(cm), QStringLiteral("0.0189")});
    const struct
    {
        const char *what;
        QList<WallEntry> storedWith;
        QString wall;
        float cm;
        QString insulation;
        QList<WallEntry> walls;
        QList<InsulationEntry> insulations;
        // The places expected after the catalogue changed. A line inserted on top adds 1: FACE
        // BRICK goes from 1 to 2. Deleting the first insulation takes 1 off: CORK goes from 2 to
        // 1.
        int wallLine;
        int insulationLine;
    } cases[] = {
        {"a line at the top of both", walls, QStringLiteral("POLYURETHANE PANEL 12 cm"), 12,
         QStringLiteral("POLYURETHANE"), QList<WallEntry>{brickWall} + walls,
         QList<InsulationEntry>{test} + insulation, kFirstPanel + 4, 1},
        {"a wall at the top, the first insulation deleted", walls, QStringLiteral("FACE BRICK"), 12,
         QStringLiteral("CORK"), QList<WallEntry>{brickWall} + walls, insulation.mid(1), 2, 1},
        {"a panel of a shared name by its thickness", shared, QStringLiteral("POLYURETHANE PANEL"),
         12, QStringLiteral("EXTRUDED POLYSTYRENE (XPS)"), QList<WallEntry>{brickWall} + shared,
         insulation, 4, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // First the catalogues as they were when the chamber was stored; the changed ones replace
        // them further down, once the records are written.
        EXPECT_TRUE(WriteWallCatalogue(folder.file(QStringLiteral("WALLS.CMB")), c.storedWith));
        EXPECT_TRUE(WriteInsulationCatalogue(folder.file(QStringLiteral("INSUL.CMB")), insulation));
        FillCatalogueLists(*form);
        ChamberRecord r = StoredChamber(1);
        r.WallKind = c.wall;
        r.WallCM = c.cm;
        r.Insulation = c.insulation;
        // Looks up the place the chamber had at the time, by name and thickness together. For the
        // shared panel name the thickness picks place 3 out of 1, 2 and 3.
        for (int i = 0; i < c.storedWith.size(); ++i)
            if (c.storedWith[i].Name == c.wall && CeeDbl(c.storedWith[i].Thickness) == c.cm)
                r.WallListIndex = static_cast<int16_t>(i);
        for (int i = 0; i < insulation.size(); ++i)
            if (insulation[i].Name == c.insulation)
                r.InsulationListIndex = static_cast<int16_t>(i);
        EXPECT_TRUE(WriteChamber(1, r));
        EXPECT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));

        EXPECT_TRUE(WriteWallCatalogue(folder.file(QStringLiteral("WALLS.CMB")), c.walls));
        EXPECT_TRUE(
            WriteInsulationCatalogue(folder.file(QStringLiteral("INSUL.CMB")), c.insulations));
        // The form must list the changed catalogues before the chamber is shown, or the old places
        // would still appear to fit.
        FillCatalogueLists(*form);
        test::ScriptedMsgBox box; // nothing to tell
        show(1);
        EXPECT_EQ(form->Cmb41->currentIndex(), c.wallLine);
        EXPECT_EQ(form->Cmb41->currentText().trimmed(), c.wall);
        EXPECT_EQ(form->Cmb43->currentText(), TrimStr(c.cm));
        EXPECT_EQ(form->Cmb42->currentText(), c.insulation);
        EXPECT_EQ(ReadChamber(1).WallListIndex, c.wallLine) << "corrected at once";
        EXPECT_EQ(ReadChamber(1).InsulationListIndex, c.insulationLine);

        // The corrected places are the program's doing, so comparing with a snapshot taken after
        // them must find no change by the user.
        SnapshotChamberFields();
        State().DataChanged = kFalse;
        IsChamberChanged(*form);
        EXPECT_EQ(State().DataChanged, kFalse);
        // Loads the record as corrected on file, so the store below starts from that and must keep
        // both the names and the new places.
        State().ChamberRec = ReadChamber(1);
        EXPECT_TRUE(SaveCurrentChamber(*form));
        const ChamberRecord stored = ReadChamber(1);
        EXPECT_EQ(stored.WallKind, c.wall);
        EXPECT_EQ(stored.WallCM, c.cm);
        EXPECT_EQ(stored.Insulation, c.insulation);
        EXPECT_EQ(stored.WallListIndex, c.wallLine);
        EXPECT_EQ(stored.InsulationListIndex, c.insulationLine);
    }
}

// A wall, insulation or product that no catalogue entry has any more is
// told, naming the chamber and the entry, and stays the chamber's (shown
// greyed in its list) until the user chooses another.
TEST_F(ChamberShowStore, UnlistedEntriesAreToldAndKept)
{
    ChamberRecord r = StoredChamber(2);
    r.WallKind = QStringLiteral("MARBLE");
    // The place is valid but holds another wall. A chamber looked up by place would silently get
    // that wall; looked up by name it is found to be missing.
    r.WallListIndex = 0;
    r.Insulation = QStringLiteral("STRAW");
    r.InsulationListIndex = 1;
    r.ProdName = QStringLiteral("DRAGON FRUIT");
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    EXPECT_TRUE(WriteChamber(2, r));
    EXPECT_TRUE(AirTempsWorkFile().write(2, StoredAir(2)));
    // Kept to show that telling the user about unknown entries writes nothing into the record.
    const QByteArray before = RecordFile(ProgramFile(kChamberFileName), 588).read(2);
    {
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("!! Chamber No < 2 > holds Data that are NOT in the Catalogues"));
        show(2);
        box.verifyDone();
        // The wall, the insulation and the product share one message, which gives each name with
        // the catalogue it was sought in.
        ASSERT_EQ(box.shown().size(), 1u);
        const QString told = box.first().prompt;
        for (const char *part : {"< MARBLE >", "WALLS.CMB", "< STRAW >", "INSUL.CMB",
                                 "< DRAGON FRUIT >", "PRODUCTS.PRD"})
            EXPECT_TRUE(told.contains(QLatin1String(part))) << part << ": " << told.toStdString();
        EXPECT_EQ(box.first().title, QStringLiteral("!!  ATTENTION  !!"));
    }
    // No line is selected, and the stored name appears as the placeholder. This lets the form show
    // an entry that its list does not have.
    EXPECT_EQ(form->Cmb41->currentIndex(), -1) << "no other wall is offered in its place";
    EXPECT_EQ(form->Cmb41->placeholderText(), QStringLiteral("MARBLE"));
    EXPECT_EQ(form->Cmb42->currentIndex(), -1);
    EXPECT_EQ(form->Cmb42->placeholderText(), QStringLiteral("STRAW"));
    EXPECT_EQ(RecordFile(ProgramFile(kChamberFileName), 588).read(2), before);

    SnapshotChamberFields();
    State().DataChanged = kFalse;
    IsChamberChanged(*form);
    EXPECT_EQ(State().DataChanged, kFalse) << "shown and left, nothing changed";
    State().ChamberRec = ReadChamber(2);
    // With nothing selected, the store has to keep the names of the record in the buffer; taking
    // them from the empty selection would lose them.
    EXPECT_TRUE(SaveCurrentChamber(*form));
    ChamberRecord stored = ReadChamber(2);
    EXPECT_EQ(stored.WallKind, QStringLiteral("MARBLE"));
    EXPECT_EQ(stored.Insulation, QStringLiteral("STRAW"));
    EXPECT_EQ(stored.ProdName, QStringLiteral("DRAGON FRUIT"));

    // Told once; an ordinary chamber shows no name greyed.
    {
        test::ScriptedMsgBox again;
        // Chamber 2 is shown a second time without an expected message. Chamber 1 follows on the
        // same form, to check that the placeholder is cleared.
        show(2);
        show(1);
    }
    EXPECT_TRUE(form->Cmb41->placeholderText().isEmpty());
    EXPECT_EQ(form->Cmb41->currentText(), QStringLiteral("FACE BRICK"));

    // The user's choice replaces it.
    {
        test::ScriptedMsgBox again;
        show(2);
    }
    // A line that is really selected takes the place of the kept name, and its name and place are
    // stored together.
    form->Cmb41->setCurrentIndex(kPlasterWall);
    form->Cmb42->setCurrentIndex(2);
    State().ChamberRec = ReadChamber(2);
    EXPECT_TRUE(SaveCurrentChamber(*form));
    stored = ReadChamber(2);
    EXPECT_EQ(stored.WallKind, QStringLiteral("CEMENT PLASTER"));
    EXPECT_EQ(stored.WallListIndex, kPlasterWall);
    EXPECT_EQ(stored.Insulation, QStringLiteral("CORK"));
}

// After a product was deleted in the products editor, a Greek name's place
// holds another product: the chamber keeps its product and the form says so,
// naming what the place holds, instead of taking that product.
TEST_F(ChamberShowStore, GreekProductWhosePlaceHoldsAnotherIsKept)
{
    QList<ProductRecord> products = FixtureProducts();
    products.removeFirst(); // APPLES deleted: BEEF is 1, the pre-chamber 2
    // Closes the gap left by the deletion, so that number and place agree again. BEEF is now 1,
    // and the place a chamber stored with kBeef points to holds the pre-chamber.
    for (int i = 0; i < products.size(); ++i)
        products[i].RecordNumber = static_cast<int16_t>(i + 1);
    ASSERT_TRUE(ProductsCatalogue(folder.file(QStringLiteral("PRODUCTS.PRD"))).writeAll(products));
    FillCatalogueLists(*form);
    ChamberRecord r = StoredChamber(1);
    r.ProdName = QStringLiteral("ΒΟΔΙΝΟ");
    r.ProdCategory = QStringLiteral("ΚΡΕΑΣ");
    r.ProdRecNo = kBeef;
    EXPECT_TRUE(WriteChamber(1, r));
    EXPECT_TRUE(PackagingWorkFile().write(1, {1, QStringLiteral("Ξύλο"), 0.6, 100, 0}));
    State().DataChanged = kFalse;
    {
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("< ΒΟΔΙΝΟ > of PRODUCTS_GR.PRD is Record No 2"));
        show(1);
        box.verifyDone();
        ASSERT_EQ(box.shown().size(), 1u);
        EXPECT_TRUE(box.first().prompt.contains(QStringLiteral("< PRE-CHAMBER (ANTECHAMBER) >")));
    }
    EXPECT_EQ(State().ChamberRec.ProdName, QStringLiteral("ΒΟΔΙΝΟ"));
    EXPECT_EQ(form->Cmb61->currentIndex(), -1);
    EXPECT_EQ(form->Cmb61->placeholderText(), QStringLiteral("ΒΟΔΙΝΟ"));
    // The pre-chamber is a special kind whose loading boxes are switched off. Enabled boxes that
    // still show the load prove its rules were not applied to this chamber.
    EXPECT_TRUE(form->Txt61->isEnabled()) << "the loading boxes stay the chamber's";
    EXPECT_EQ(form->Txt61->text(),
              QStringLiteral("12") + QChar(Common().ThousandsSign) + QStringLiteral("500"));
    // While the product stays in Greek the packaging keeps its Greek material as well: the study
    // is not left half translated.
    EXPECT_EQ(PackagingWorkFile().read(1).Material, QStringLiteral("Ξύλο"));
    EXPECT_TRUE(SaveCurrentChamber(*form));
    EXPECT_EQ(ReadChamber(1).ProdName, QStringLiteral("ΒΟΔΙΝΟ"));
    // The old number is stored again unchanged. It still identifies the product by its place in
    // the Greek catalogue, so correcting it would lose that link.
    EXPECT_EQ(ReadChamber(1).ProdRecNo, kBeef);
}

// Outer blanks are ignored in the match, letter case is not. A name without a match comes back as
// it was given, so English names pass through and translating twice does no harm.
TEST(GreekMaterials, MapToTheEnglishNames)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Χαρτόνι"), QStringLiteral("Hard Paper")},
        {QStringLiteral("Ξύλο "), QStringLiteral("Wood")},
        {QStringLiteral("Σίδηρος ή Χάλυβας"), QStringLiteral("Steel")},
        {QStringLiteral("Πλαστικό PVC"), QStringLiteral("PVC")},
        {QStringLiteral("Αλλο Υλικό"), QStringLiteral("Other Material")},
        {QStringLiteral("ξύλο"), QStringLiteral("ξύλο")}, // exact case only
        {QStringLiteral("Wood"), QStringLiteral("Wood")},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(EnglishPackagingMaterial(in), out) << in.toStdString();
}

// Without products the chamber cannot be shown: a catalogue that is missing or
// holds none is said to be missing, one that is there but cannot be read is
// named with why; either way the program quits.
TEST_F(ChamberShowStore, NoUsableCatalogueQuits)
{
    const QString catalogue = folder.file(QStringLiteral("PRODUCTS.PRD"));
    struct Case
    {
        const char *what;
        std::function<void()> make;
        QStringList told;
    };
    // The lists were filled from a good catalogue in SetUp, so each failure must be noticed by the
    // showing itself. A folder under the catalogue's name stands for one that is there but cannot
    // be read.
    const Case cases[] = {
        {"missing", [] {}, {QStringLiteral("PRODUCTS DATABASE IS MISSING")}},
        {"empty",
         [&] { folder.writeFile(QStringLiteral("PRODUCTS.PRD"), QByteArray()); },
         {QStringLiteral("PRODUCTS DATABASE IS MISSING")}},
        {"a folder",
         [&] { ASSERT_TRUE(QDir().mkdir(catalogue)); },
         {QStringLiteral("PRODUCTS DATABASE CANNOT BE READ"), catalogue}},
    };
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    for (const Case &c : cases) {
        // Clears away the file of the fixture or of the case before, so that each case starts with
        // nothing under that name.
        QFile::remove(catalogue);
        c.make();
        // The ending flag is shared and stays set by the case before; without the reset the check
        // below would pass on an old result.
        ResetProgramEnding();
        {
            test::ScriptedMsgBox box;
            box.expect(QStringLiteral("Kelvara QUITS"));
            show(1);
            box.verifyDone();
            ASSERT_EQ(box.shown().size(), 1u) << c.what;
            for (const QString &part : c.told) {
                EXPECT_TRUE(box.first().prompt.contains(part))
                    << c.what << ": " << box.first().prompt.toStdString();
            }
            // The cases with a single expected part are those for a missing catalogue; their
            // message must not speak of one that cannot be read.
            if (c.told.size() == 1) {
                EXPECT_FALSE(box.first().prompt.contains(QStringLiteral("CANNOT BE READ")))
                    << c.what;
            }
        }
        EXPECT_TRUE(ProgramEnding()) << c.what;
        EXPECT_EQ(ProgramExitCode(), 1) << c.what;
        // Removes the folder of the last case, which QFile::remove could not. In the other cases
        // there is no folder and the call does nothing.
        QDir().rmdir(catalogue);
    }
    // Later tests in the same process must not find the program ending.
    ResetProgramEnding();
}

TEST_F(ChamberShowStore, ProductInNeitherCatalogueStaysAndIsToldOnce)
{
    ChamberRecord r = StoredChamber(1);
    r.ProdName = QStringLiteral("DRAGON FRUIT");
    r.ProdCategory = QStringLiteral("EXOTIC");
    // Number 3 and the freezing point of -1.5 belong to no entry looked up here. Finding both
    // after the store shows that the product's values were carried over from the record, not
    // fetched from whatever stands third in the catalogue.
    r.ProdRecNo = 3;
    r.ProdFreezingPoint = -1.5f;
    EXPECT_TRUE(WriteChamber(1, r));
    EXPECT_TRUE(AirTempsWorkFile().write(1, StoredAir(1)));
    {
        test::ScriptedMsgBox box;
        box.expect(QStringLiteral("DRAGON FRUIT"));
        show(1);
        box.verifyDone();
    }
    EXPECT_EQ(State().ChamberRec.ProdName, QStringLiteral("DRAGON FRUIT"));
    EXPECT_EQ(form->Cmb61->currentIndex(), -1) << "no other product is offered in its place";
    {
        // Showing the same chamber again must stay quiet: the product is remembered as told.
        test::ScriptedMsgBox again; // no second message
        show(1);
    }
    EXPECT_TRUE(SaveCurrentChamber(*form));
    const ChamberRecord stored = ReadChamber(1);
    EXPECT_EQ(stored.ProdName, QStringLiteral("DRAGON FRUIT"));
    EXPECT_EQ(stored.ProdCategory, QStringLiteral("EXOTIC"));
    EXPECT_EQ(stored.ProdRecNo, 3);
    EXPECT_EQ(stored.ProdFreezingPoint, -1.5f);
}

TEST_F(ChamberShowStore, StoringTakesTheChosenProductFromTheCatalogue)
{
    test::ScriptedMsgBox box;
    // Answers whatever the change of product may ask, so the test does not depend on how many
    // messages there are.
    box.answerAll(vbOK);
    EXPECT_TRUE(WriteChamber(1, StoredChamber(1)));
    show(1);
    // The buffer still holds the apples at this point. The store must replace all the product's
    // fields with those of the selected entry, not just the name and the number.
    form->Cmb61->setCurrentIndex(kBeef - 1);
    EXPECT_TRUE(SaveCurrentChamber(*form));
    const ChamberRecord stored = ReadChamber(1);
    EXPECT_EQ(stored.ProdName, QStringLiteral("BEEF"));
    EXPECT_EQ(stored.ProdRecNo, kBeef);
    EXPECT_EQ(stored.ProdCategory, QStringLiteral("MEAT"));
    EXPECT_EQ(stored.ProdFreezingPoint, -2.2f);
    // A value the catalogue does not give is stored as its marker, not as zero and not as the
    // figure of the product before.
    EXPECT_EQ(stored.ProdFROStorageRH, kProductNotGiven);
}

// Clearing resets the chamber's own values but not everything: the client, the heats per person
// and Reserved3 carry over to the next chamber. The product's name and category become the text 0
// and not an empty one, while the chamber's name becomes empty.
TEST_F(ChamberShowStore, ClearingTheBufferKeepsThePerPersonHeatsAndClient)
{
    State().ChamberRec = StoredChamber(4);
    ClearChamberRecord();
    const ChamberRecord &r = State().ChamberRec;
    EXPECT_EQ(r.SpaceNumber, 0);
    EXPECT_EQ(r.DailyKG, 0.0f);
    EXPECT_EQ(r.ProdName, QStringLiteral("0"));
    EXPECT_EQ(r.ProdCategory, QStringLiteral("0"));
    EXPECT_TRUE(r.SpaceName.isEmpty());
    EXPECT_EQ(r.SensiblePerPerson, 130.0f);
    EXPECT_EQ(r.Client, QStringLiteral("J. PAPADOPOULOS"));
    EXPECT_EQ(r.Reserved3, 7.0f);
}

TEST(GroupedNumber, WholeNumbersWithThousandsSigns)
{
    // This test has no fixture to reset the shared settings, and the thousands sign is read from
    // them.
    ResetCommon();
    const QChar sep(Common().ThousandsSign);
    struct Case
    {
        double v;
        int minDigits;
        QString text;
    };
    // A half is rounded up, so 12500.5 gives 12,501 where rounding to even would give 12,500. The
    // minimum of digits adds zeros in front, 5 becoming 05, and has no effect on longer numbers.
    // The minus sign does not count towards the groups of three.
    const Case cases[] = {
        {12500.5, 1, QStringLiteral("12") + sep + QStringLiteral("501")},
        {0, 1, QStringLiteral("0")},
        {5, 2, QStringLiteral("05")},
        {1500, 2, QStringLiteral("1") + sep + QStringLiteral("500")},
        {1234567, 1,
         QStringLiteral("1") + sep + QStringLiteral("234") + sep + QStringLiteral("567")},
        {-2500, 1, QStringLiteral("-2") + sep + QStringLiteral("500")}};
    for (const Case &c : cases)
        EXPECT_EQ(FormatGrouped(c.v, c.minDigits), c.text) << c.v;
}

} // namespace
} // namespace kv
