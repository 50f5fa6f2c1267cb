/*
 * Presses the data form's buttons and plays the user inside the dialogs they open. The usual path
 * is to seed chambers and their surrounding temperatures into a test folder, load one chamber into
 * State() and the form, install a modal handler that fills in the dialog, and only then click the
 * button. The outcome is read back from the working files, from State() and from the form's
 * widgets. The handler, State() and AppHooks() are global, so the fixture resets them around each
 * test.
 */
#include "common/common_state.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "main/dataform/frm_data.h"
#include "main/dialogs/frm_forced_k.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/dialogs/frm_people.h"
#include "main/dialogs/frm_same.h"
#include "main/dialogs/frm_sysk.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "tests/support/test_folder.h"
#include "tests/support/write_failures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace kv;

namespace {

// Temperature, width and name depend on n, so a copied record shows where it came from: chamber(3)
// has -3, 3 and "Room 3", chamber(1) has -1, 1 and "Room 1". Length and height are the same in all
// of them and prove nothing about a copy.
ChamberRecord chamber(int n)
{
    ChamberRecord r;
    r.RecordNumber = r.SpaceNumber = static_cast<int16_t>(n);
    r.SpaceName = QStringLiteral("Room %1").arg(n);
    r.SpaceTemp = static_cast<float>(-n);
    r.SpaceLength = 10;
    r.SpaceWidth = static_cast<float>(n);
    r.SpaceHeight = 4;
    r.UsageCoef = 1.3f;
    r.ProdName = QStringLiteral("APPLES");
    // Matches the APPLES record that SetUp writes as number 1; name and number have to agree with
    // the catalogue.
    r.ProdRecNo = 1;
    return r;
}

// The chamber dialogs as the data form's buttons open them.
class DataFormDialogs : public ::testing::Test
{
protected:
    // Global state is cleared first and the catalogue is written before the form is built, so the
    // form finds the products at whatever moment it reads them.
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        ProductRecord apples;
        apples.RecordNumber = 1;
        apples.Category = QStringLiteral("FRUIT");
        apples.ProdName = QStringLiteral("APPLES");
        ProductRecord pre;
        pre.RecordNumber = 2;
        pre.Category = QStringLiteral("SPECIAL");
        pre.ProdName = QStringLiteral("PRE-CHAMBER");
        ASSERT_TRUE(ProductsCatalogue::Current().writeAll({apples, pre}));
        form = std::make_unique<FrmData>();
    }
    // The handler goes first because some lambdas capture locals of a test that has already
    // returned. The hooks outlive the fixture, so they are emptied once the form is gone and the
    // next test starts without old callbacks.
    void TearDown() override
    {
        SetModalHandler({});
        form.reset();
        AppHooks() = Hooks{};
    }

    // Writes records 1 to n in both files. The air temperatures differ by chamber as well: chamber
    // 1 gets 11 entering and a mean of 31, chamber 3 gets 13 and 33. Calling it again overwrites
    // the same records, which the test that loops over its cases relies on.
    void seedChambers(int n)
    {
        for (int i = 1; i <= n; ++i) {
            EXPECT_TRUE(WriteChamber(i, chamber(i)));
            AirTempsRecord a;
            a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(i);
            a.EnteringAirTemp = static_cast<int16_t>(10 + i);
            a.MeanTemp = 30.0f + static_cast<float>(i);
            EXPECT_TRUE(AirTempsWorkFile().write(i, a));
        }
        State().ChamberCount = n;
    }
    // The hooks take no chamber number, so the record must be in State() before they run. The
    // snapshot follows the showing, so that it is taken of this chamber's fields and not of those
    // shown before.
    void show(int n)
    {
        State().ChamberRec = ReadChamber(n);
        AppHooks().ShowChamber();
        AppHooks().SnapshotChamberFields();
        AppHooks().GetSimilarityState();
    }

    // Declared before the form, hence destroyed after it: the folder still exists while the form
    // goes away.
    test::TestProgramFolder folder;
    std::unique_ptr<FrmData> form;
};

TEST_F(DataFormDialogs, MakingSimilarCopiesTheTemplateButKeepsNumberAndName)
{
    seedChambers(3);
    show(3);
    SetModalHandler([](QDialog &d) {
        auto *same = qobject_cast<FrmSame *>(&d);
        // A failed ASSERT leaves only the lambda, not the test; the checks after the click still
        // run.
        ASSERT_NE(same, nullptr);
        // Row 0 is chamber 1, the template.
        same->LstSame->setCurrentRow(0);
        same->CmdSelect_Click();
    });
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbOK);
    form->Command1->click();

    // One link, numbered 1: chamber 3 follows template 1.
    EXPECT_EQ(SimilarityLinksOrNone(), (QList<SimilarityRecord>{{1, 3, 1}}));
    const ChamberRecord copy = ReadChamber(3);
    EXPECT_EQ(copy.SpaceNumber, 3);
    EXPECT_EQ(copy.RecordNumber, 3);
    EXPECT_EQ(copy.SpaceName, QStringLiteral("Room 3"));
    // The template's values; chamber 3 was seeded with -3 and 3.
    EXPECT_EQ(copy.SpaceTemp, -1.0f);
    EXPECT_EQ(copy.SpaceWidth, 1.0f);
    const AirTempsRecord air = AirTempsWorkFile().read(3);
    EXPECT_EQ(air.ChamberNo2, 3);
    // The surroundings are copied too: 10 + 1 from chamber 1 instead of chamber 3's own 13, while
    // the record keeps its number 3.
    EXPECT_EQ(air.EnteringAirTemp, 11);
    EXPECT_EQ(State().ChamberRec.SpaceNumber, 3);
    EXPECT_EQ(State().SimilarityState, -11);
    EXPECT_EQ(State().DataChanged, kTrue);
    EXPECT_EQ(ReadChamber(1), chamber(1));
}

// A new chamber made similar is stored by the copy: the form counts it.
TEST_F(DataFormDialogs, ANewChamberMadeSimilarCountsAmongTheStored)
{
    seedChambers(3);
    // Its wall and insulation are in no list of the form, as it shows them.
    ChamberRecord two = chamber(2);
    two.WallListIndex = two.InsulationListIndex = -1;
    ASSERT_TRUE(WriteChamber(2, two));
    show(3);
    State().CurrentChamber = 4; // a new chamber, not stored yet
    form->Txt11->setText(QStringLiteral("Room 4"));
    SetModalHandler([](QDialog &d) {
        auto *same = qobject_cast<FrmSame *>(&d);
        ASSERT_NE(same, nullptr);
        // Row 1 is chamber 2, the one whose list indexes were set to -1 above.
        same->LstSame->setCurrentRow(1);
        same->CmdSelect_Click();
    });
    test::ScriptedMsgBox boxes;
    boxes.answerAll(vbOK);
    form->Command1->click();

    // The file grows from 3 records to 4; without the fourth, the reading below would mean
    // nothing.
    ASSERT_EQ(ChamberWorkFile().count(), 4);
    EXPECT_EQ(ReadChamber(4).SpaceWidth, chamber(2).SpaceWidth);
    EXPECT_EQ(State().ChamberCount, 4);
    EXPECT_EQ(form->Lbl_TOTD->text(), QStringLiteral("4"));
}

TEST_F(DataFormDialogs, ACopyThatCannotBeWrittenIsToldAndChangesNothing)
{
    seedChambers(3);
    show(3);
    // The whole file is compared byte by byte later, so a partial write would show as well.
    const QByteArray before = folder.readFile(QStringLiteral("DATARES.TMP"));
    // The folder refuses writes once the choice is made.
    std::optional<test::ReadOnlyFolder> readOnly;
    SetModalHandler([&](QDialog &d) {
        auto *same = qobject_cast<FrmSame *>(&d);
        ASSERT_NE(same, nullptr);
        same->LstSame->setCurrentRow(0);
        same->CmdSelect_Click();
        // The guard lives outside the handler because the copy is written after the dialog
        // returns. Made as a local of the lambda, it would end before that write, and nothing
        // would be refused.
        readOnly.emplace(folder.path());
    });
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Chamber No 3 has NOT BEEN MADE SIMILAR to Chamber No 1"));
    form->Command1->click();
    // Ended before the fixture is torn down, so that the folder is writable again by then.
    readOnly.reset();
    boxes.verifyDone();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_TRUE(boxes.shown().at(0).prompt.contains(QLatin1String("DATARES.TMP")));
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), before);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("Room 3"));
    EXPECT_EQ(State().ChamberRec.SpaceWidth, chamber(3).SpaceWidth); // not the template's
}

TEST_F(DataFormDialogs, ClosingTheSimilarityDialogCopiesNothing)
{
    seedChambers(3);
    show(3);
    // Leaves the dialog without a choice: SimilarChoice must stay 0, and not even an empty
    // similarity file may appear.
    SetModalHandler([](QDialog &d) { d.close(); });
    form->Command1->click();
    EXPECT_EQ(ReadChamber(3), chamber(3));
    EXPECT_FALSE(SimilarityWorkFile().exists());
    EXPECT_EQ(State().SimilarChoice, 0);
}

TEST_F(DataFormDialogs, TemplatePackagingReachesItsMembers)
{
    seedChambers(3);
    // Chambers 2 and 3 both follow chamber 1, so packaging entered at the template has two members
    // to reach.
    EXPECT_TRUE(WriteSimilarityLinks({{1, 2, 1}, {2, 3, 1}}));
    show(1);
    // isHidden is asked instead of isVisible because the fixture does not show the form, and a
    // child of an unshown window is never visible.
    ASSERT_FALSE(form->ChkUpd->isHidden());
    form->ChkUpd->setChecked(true);
    SetModalHandler([](QDialog &d) {
        auto *sysk = qobject_cast<FrmSysk *>(&d);
        ASSERT_NE(sysk, nullptr);
        sysk->Cbo_SyskMaterial->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, the signal of a user's choice, so the click
        // handler is called directly.
        sysk->Cbo_SyskMaterial_Click();
        sysk->Txt_Weight->setText(QStringLiteral("40"));
        sysk->Cmd_OK_Click();
    });
    form->Cmd_Sysk->click();
    EXPECT_FALSE(form->Shape_Sysk->isHidden());
    EXPECT_EQ(form->Cmd_Sysk->toolTip(),
              QStringLiteral(" There is Packaging Data -> Presentation "));
    // The test types only the weight of 40; "Steel" and 0.1145 come with the chosen material. Each
    // record must carry its own chamber number, not the template's.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(
            PackagingWorkFile().read(i),
            (PackagingRecord{static_cast<int16_t>(i), QStringLiteral("Steel"), 0.1145, 40, 0}))
            << "chamber " << i;
}

TEST_F(DataFormDialogs, PreChamberGetsAnEmptyPackagingWithoutADialog)
{
    seedChambers(2);
    // Chamber 2 starts with real packaging, so that the blank record at the end proves a change.
    EXPECT_TRUE(
        PackagingWorkFile().write(2, PackagingRecord{2, QStringLiteral("Wood"), 0.45, 10, 0}));
    show(2);
    test::ScriptedMsgBox boxes; // the product rules may warn
    boxes.answerAll(vbOK);
    AppHooks().FillCatalogueLists();
    const int pre = form->Cmb61->findText(QStringLiteral("PRE-CHAMBER"), Qt::MatchContains);
    ASSERT_GE(pre, 0);
    form->Cmb61->setCurrentIndex(pre);
    bool opened = false;
    SetModalHandler([&](QDialog &) { opened = true; });
    form->Cmd_Sysk->click();
    EXPECT_FALSE(opened);
    EXPECT_EQ(PackagingWorkFile().read(2), BlankPackagingRecord(2));
}

// A write refused of values that were never on the form (the surrounding
// temperatures "Similar to" copies, the packaging a pre-chamber clears)
// says what stays of them, never that the form's values stay to be stored
// again; the file with a second name is told with what to do first.
TEST_F(DataFormDialogs, AWriteRefusedOfValuesNotOnTheFormSaysWhatStays)
{
    // Each case names the file whose write is refused, the start of the message expected, the
    // sentence saying what is kept, and the action that provokes the write.
    const struct
    {
        const char *what;
        QString file;
        QString heading;
        QString stays;
        std::function<void()> act;
    } cases[] = {
        {"Similar to", kAirTempsFileName,
         QStringLiteral("!! The Surrounding Temperatures of Chamber No 1 have NOT BEEN COPIED to "
                        "Chamber No 2 !!"),
         QStringLiteral("... Chamber No 2 keeps its own Surrounding Temperatures ...\r"),
         [this] {
             SetModalHandler([](QDialog &d) {
                 auto *same = qobject_cast<FrmSame *>(&d);
                 ASSERT_NE(same, nullptr);
                 same->LstSame->setCurrentRow(0);
                 same->CmdSelect_Click();
             });
             form->Command1->click();
         }},
        {"a pre-chamber's packaging", kPackagingFileName,
         QStringLiteral("!! The Packaging of Chamber No 2 has NOT BEEN CLEARED !!"),
         QStringLiteral("... The Packaging of Chamber No 2 keeps what it held ...\r"),
         [this] {
             AppHooks().FillCatalogueLists();
             const int pre =
                 form->Cmb61->findText(QStringLiteral("PRE-CHAMBER"), Qt::MatchContains);
             ASSERT_GE(pre, 0);
             form->Cmb61->setCurrentIndex(pre);
             form->Cmd_Sysk->click();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        seedChambers(2);
        EXPECT_TRUE(
            PackagingWorkFile().write(2, PackagingRecord{2, QStringLiteral("Wood"), 0.45, 10, 0}));
        show(2);
        const QString second = folder.file(QStringLiteral("SECOND.NAME"));
        // A hard link gives the file a second name, which makes the program refuse to write it. It
        // is made after seeding and showing, because seeding must still be able to write the file.
        ASSERT_EQ(::link(QFile::encodeName(folder.file(c.file)).constData(),
                         QFile::encodeName(second).constData()),
                  0);
        const QByteArray before = folder.readFile(c.file);
        test::ScriptedMsgBox boxes; // the product rules may warn first
        boxes.answerAll(vbOK);
        c.act();
        QStringList told;
        for (const ShownMessage &m : boxes.shown())
            if (m.prompt.startsWith(c.heading))
                told << m.prompt;
        // Other boxes are answered and passed over; exactly one may begin with this case's
        // heading.
        ASSERT_EQ(told.size(), 1);
        const QString prompt = told.front();
        EXPECT_TRUE(prompt.contains(c.stays + QStringLiteral("... \"") + folder.file(c.file) +
                                    QStringLiteral("\" has another Name too: Replace it by a Copy "
                                                   "of its own ...")))
            << prompt.toStdString();
        EXPECT_FALSE(prompt.contains(QStringLiteral("stay on the Form"))) << prompt.toStdString();
        EXPECT_EQ(folder.readFile(c.file), before);
        // With the second name left in place, the next case could neither seed this file nor
        // create the link again.
        QFile::remove(second);
        SetModalHandler({});
    }
}

TEST_F(DataFormDialogs, SurroundingsNeedTheThreeDimensions)
{
    seedChambers(1);
    show(1);
    form->Txt33->clear();
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("... YOU MUST HAVE SET ALL THREE DIMENSIONS ..."));
        form->CmdMean->click();
        boxes.verifyDone();
    }
    form->Txt31->setText(QStringLiteral("10"));
    form->Txt32->setText(QStringLiteral("1"));
    form->Txt33->setText(QStringLiteral("4"));
    // Typing the dimensions may have marked the data changed; cleared here, the flag at the end
    // can only come from what follows.
    State().DataChanged = kFalse;
    SetModalHandler([](QDialog &d) {
        auto *mean = qobject_cast<FrmMeanT *>(&d);
        ASSERT_NE(mean, nullptr);
        for (QLineEdit *box : {mean->Text1, mean->Text2, mean->Text3, mean->Text4, mean->Text5})
            box->setText(QStringLiteral("20"));
        // The sixth box is the floor, the one surface at 10. For 10 x 1 x 4 the walls have 80 + 8
        // and the ceiling 10, together 98 at 20 degrees, and the floor 10 more: 2060 / 108 =
        // 19.07, shown and stored as 19.1.
        mean->Text6->setText(QStringLiteral("10"));
        mean->CmdOK_Click();
    });
    form->CmdMean->click();
    // 10 x 1 x 4: (20 x 98 + 10 x 10) / 108
    EXPECT_EQ(form->TxtMean->text(), QStringLiteral("19.1"));
    EXPECT_EQ(AirTempsWorkFile().read(1).MeanTemp, 19.1f);
    EXPECT_EQ(AirTempsWorkFile().read(1).FloorTemp, 10);
    // Exiting now must ask to save.
    EXPECT_EQ(State().DataChanged, kTrue);
}

// AIRTEMPS.TMP made a link while the program runs: OK in the surroundings
// is told and stores nothing; the dialog, left by Cancel, leaves the form
// with the mean that is stored.
TEST_F(DataFormDialogs, SurroundingsALinkRefusesLeaveTheStoredMean)
{
    seedChambers(1);
    show(1);
    const QString shownMean = form->TxtMean->text();
    State().DataChanged = kFalse;
    QTemporaryDir elsewhere;
    const QString path = folder.file(QStringLiteral("AIRTEMPS.TMP"));
    // The real file moves to another folder and a symbolic link takes its place, so the path still
    // leads to readable data.
    ASSERT_TRUE(QFile::rename(path, elsewhere.filePath(QStringLiteral("AIRTEMPS.TMP"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("AIRTEMPS.TMP")), path));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! The Surrounding Temperatures of Chamber No 1 have NOT BEEN "
                                "STORED !!"));
    bool stayed = false;
    SetModalHandler([&](QDialog &d) {
        auto *mean = qobject_cast<FrmMeanT *>(&d);
        ASSERT_NE(mean, nullptr);
        for (QLineEdit *box : {mean->Text1, mean->Text2, mean->Text3, mean->Text4, mean->Text5})
            box->setText(QStringLiteral("5"));
        mean->CmdOK_Click();
        // Read before Cancel is clicked: the refused OK must not have accepted the dialog.
        stayed = d.result() != QDialog::Accepted;
        mean->CmdCANCEL->click();
    });
    form->CmdMean->click();
    boxes.verifyDone();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(form->TxtMean->text(), shownMean);
    EXPECT_EQ(State().DataChanged, kFalse);
}

// The hours boxes take two characters: where the hours are typed, the form
// says they are whole hours.
TEST_F(DataFormDialogs, TheHoursBoxesSayTheyTakeWholeHours)
{
    for (QLineEdit *box : {form->Txt54, form->Txt55, form->Txt56, form->Txt81})
        EXPECT_TRUE(box->toolTip().contains(QLatin1String("Whole hours")) &&
                    box->toolTip().contains(QLatin1String("two characters")))
            << box->objectName().toStdString() << ": " << box->toolTip().toStdString();
}

TEST_F(DataFormDialogs, LoadPerPersonOnlyBeforeChambersExist)
{
    seedChambers(1);
    {
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("... YOU CANNOT SET THE LOAD PER PERSON  ..."));
        form->CmdOtherThanDef->click();
        boxes.verifyDone();
    }
    // Without the chamber file and with chamber 1 current, the form is back before the first
    // stored chamber, where the load may be set.
    EXPECT_TRUE(ChamberWorkFile().remove());
    State().CurrentChamber = 1;
    SetModalHandler([](QDialog &d) {
        auto *people = qobject_cast<FrmPeople *>(&d);
        ASSERT_NE(people, nullptr);
        people->TxtSensible_New->setText(QStringLiteral("100"));
        people->TxtLatent_New->setText(QStringLiteral("150"));
        people->CmdOK_Click();
    });
    test::ScriptedMsgBox boxes;
    // The box asks about the sum, 100 sensible + 150 latent = 250, and needs a Yes.
    boxes.expect(QStringLiteral("... WILL BE : 250 [Kcal/h] "), vbYes);
    form->CmdOtherThanDef->click();
    boxes.verifyDone();
    EXPECT_EQ(form->Lbl12->toolTip(), QStringLiteral(" TOTAL LOAD PER PERSON : 250 [Kcal/h] "));
    EXPECT_EQ(form->Txt51->toolTip(), form->Lbl12->toolTip());
    EXPECT_EQ(State().ChamberRec.SensiblePerPerson, 100.0f);
}

TEST_F(DataFormDialogs, ForcedKappaShowsOnTheButton)
{
    seedChambers(2);
    show(2);
    SetModalHandler([](QDialog &d) {
        auto *forced = qobject_cast<FrmForced_k *>(&d);
        ASSERT_NE(forced, nullptr);
        forced->TxtNew->setText(QStringLiteral("0.35"));
        forced->CmdOK_Click();
    });
    form->CmdForced_k->click();
    EXPECT_EQ(form->CmdForced_k->text(), QStringLiteral("0.35"));
    EXPECT_EQ(AirTempsWorkFile().read(2).ForcedKappa, 0.35f);
    // Chamber 1 keeps 0, so the forced value went to the shown chamber alone.
    EXPECT_EQ(AirTempsWorkFile().read(1).ForcedKappa, 0.0f);
}

} // namespace
