/*
 * Calls the commands that move between chambers, first on the data form and then on the results
 * form, and checks the current chamber, the working files, the boxes shown and the focus they
 * leave. A test fills the study through the fixture's helpers, puts a handler in `modal` for the
 * dialogs a command opens and calls script() for its message boxes; both must be in place before
 * the command, which runs them from inside itself. Most data tests start from twoStored(), with a
 * new chamber 3 on the form and not yet in the files. The results tests start from a finished
 * calculation of three chambers.
 */
#include "common/number_text.h"
#include "common/program_folder.h"
#include "main/calc/chamber_totals.h"
#include "main/calc/results_file.h"
#include "main/dialogs/frm_goto.h"
#include "main/dialogs/frm_sysk.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/results/results_totals.h"
#include "tests/commands/commands_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>

#include <unistd.h>

using namespace kv;
using namespace kv::commandstest;

namespace {

// 800 kg of wooden packaging for chamber `n`.
PackagingRecord WoodPackaging(int n)
{
    PackagingRecord p;
    p.ChamberNo = static_cast<int16_t>(n);
    p.Material = QStringLiteral("WOOD");
    p.SpecificHeat = 0.6;
    p.Weight = 800;
    return p;
}

class DataNavigation : public MainProgram
{
protected:
    // Entering a chamber ends by going on to the next, so the current number is 3 while the count
    // is 2: chamber 3 exists on the form but not in DATARES.TMP. A failing ASSERT here returns
    // from this helper and not from the test that called it.
    void twoStored()
    {
        enterChambers({fruitStore(QStringLiteral("ONE")), fruitStore(QStringLiteral("TWO"))});
        ASSERT_EQ(CountChambers(), 2);
        ASSERT_EQ(State().CurrentChamber, 3);
    }
};

TEST_F(DataNavigation, NextAfterTheLastStartsANewChamberWithTheDefaults)
{
    twoStored();
    EXPECT_EQ(form->LblSpaceNo->text(), QStringLiteral("3"));
    EXPECT_TRUE(form->Txt11->text().isEmpty());
    // Two whole records and not a byte more: showing chamber 3 has not written it.
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")).size(), 2 * kChamberRecordLength);
    // The new chamber has no companion records until it is stored.
    EXPECT_EQ(AirTempsWorkFile().count(), 2);
    // Filling the form with the defaults must leave the lock off when it is done.
    EXPECT_EQ(State().EventLock, kFalse);
}

TEST_F(DataNavigation, ANewChamberTakesTheStudyWideValuesOfItsStudy)
{
    // A study at 60 % and 12 °C; the defaults say 50 % and 10 °C.
    type(form->Txt22, QStringLiteral("60"));
    // The fluctuation is chosen with the focus in the box, which is then left with Tab, so that
    // whatever the form does on leaving the box runs as it does for a user.
    form->Cmb21->setFocus();
    form->Cmb21->setCurrentIndex(form->Cmb21->findText(QStringLiteral("12")));
    QTest::keyClick(form->Cmb21, Qt::Key_Tab);
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    ASSERT_EQ(ReadChamber(1).OutAirRH, 60.0f);
    ASSERT_EQ(ReadChamber(1).Fluctuat, 12.0f);
    // Chamber 1 has a forced U-value; it is shown before the new chamber.
    AirTempsRecord air = AirTempsWorkFile().read(1);
    // The record is read, changed in one field and written back, so the temperatures stored with
    // chamber 1 stay as they were.
    air.ForcedKappa = 0.25f;
    ASSERT_TRUE(AirTempsWorkFile().write(1, air));
    script();
    FirstChamberData();
    // Shows that the button does carry 0.25 before the move; without this, the empty caption
    // checked below could pass without anything having been cleared.
    ASSERT_EQ(form->CmdForced_k->text(), TrimStr(0.25f));
    NextChamberData(); // past the last
    m_boxes->verifyDone();
    ASSERT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(form->Txt22->text(), QStringLiteral("60"));
    EXPECT_EQ(form->Cmb21->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(form->CmdForced_k->text().isEmpty());
    EXPECT_TRUE(form->Txt11->text().isEmpty()); // the rest from the defaults
    EXPECT_EQ(form->Txt21->text(), QStringLiteral("35"));

    // Tabbing through the humidity box of the new chamber keeps the study's.
    form->Txt22->setFocus();
    QTest::keyClick(form->Txt22, Qt::Key_Tab);
    // Events posted while the box was left are handled here, so a late write to chamber 1 would be
    // seen by the check that follows.
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadChamber(1).OutAirRH, 60.0f);
    // Stored, the new chamber has the study's values.
    enterChambers({fruitStore(QStringLiteral("TWO"))});
    ASSERT_EQ(CountChambers(), 2);
    EXPECT_EQ(ReadChamber(2).OutAirRH, 60.0f);
    EXPECT_EQ(ReadChamber(2).Fluctuat, 12.0f);
    EXPECT_EQ(ReadChamber(1).Fluctuat, 12.0f);
}

// A name the records cannot hold, or a value no chamber can have, pasted
// into its box and followed by a toolbar command without leaving the box:
// nothing is stored and the box keeps the focus.
TEST_F(DataNavigation, AValueNoChamberCanHaveIsNeverStored)
{
    const struct
    {
        const char *what;
        // A plain function pointer is enough for the lambdas of the print command too, as they
        // capture nothing.
        void (*command)();
        QLineEdit *FrmData::*box;
        // 47 nines are beyond the range of a float (about 3.4e38) though not of a double, and 400
        // nines are beyond a double as well (about 1.8e308). Both must still be told as more than
        // the limit of their box, like the plain 150.
        QString text;
        const char *message;
    } cases[] = {
        {"Next", NextChamberData, &FrmData::Txt31, QString(47, QLatin1Char('9')),
         "!! < Mean Width, in [m] > CANNOT be MORE than 1000 !!"},
        {"Calculate", CalculateAllChambers, &FrmData::Txt56, QString(400, QLatin1Char('9')),
         "!! < Appliances Operation Time (Daily), [Hours] > CANNOT be MORE than 24 !!"},
        {"Print Data", [] { AppHooks().PrintChamberData(); }, &FrmData::Txt62,
         QStringLiteral("150"),
         "!! < Product Entering Temperature, in [°C] > CANNOT be MORE than 100 !!"},
        {"Next", NextChamberData, &FrmData::Txt11, QStringLiteral("山田 太郎"),
         "< Chamber's Name > CANNOT be Stored as typed"},
        {"Calculate", CalculateAllChambers, &FrmData::Txt11, QStringLiteral("山田 太郎"),
         "< Chamber's Name > CANNOT be Stored as typed"},
        {"Print Data", [] { AppHooks().PrintChamberData(); }, &FrmData::Txt11,
         QStringLiteral("山田 太郎"), "< Chamber's Name > CANNOT be Stored as typed"},
    };
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    script();
    FirstChamberData();
    // The whole file is kept as bytes, so a change in any field of the chamber shows, not just one
    // in the field of the case.
    const QByteArray stored = folder.readFile(QStringLiteral("DATARES.TMP"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.message);
        // The table holds pointers to members of FrmData, and `->*` applies one to the form of
        // this test to get the actual box.
        QLineEdit *box = form->*c.box;
        const QString before = box->text();
        // Pasted into the box, and the toolbar used without leaving it.
        box->setText(c.text);
        test::ScriptedMsgBox &boxes = script();
        boxes.expect(QString::fromUtf8(c.message));
        c.command();
        boxes.verifyDone();
        EXPECT_EQ(State().CurrentChamber, 1);
        EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), stored);
        EXPECT_EQ(focusedName(), box->objectName());
        EXPECT_EQ(ResultsForm(), nullptr);
        // The cases share one form: a bad value left in this box could stop the next command
        // before it reached the box of its own case.
        box->setText(before);
    }
}

TEST_F(DataNavigation, AnUntouchedNewChamberIsDiscardedWithoutAWord)
{
    const struct
    {
        void (*command)();
        const char *shown;
    } cases[] = {{FirstChamberData, "ONE"},
                 {PrevChamberData, "TWO"},
                 {LastChamberData, "TWO"},
                 {GoToChamberData, "ONE"}};
    twoStored();
    // Of the four commands only the go-to opens a dialog here. List rows count from 0 and chambers
    // from 1, so row 0 leads to chamber 1, "ONE".
    modal = [](QDialog &d) {
        if (auto *go = qobject_cast<FrmGoTo *>(&d)) {
            go->LstSpaces->setCurrentRow(0);
            go->Cmd_OK->click();
        }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // Nothing is expected of this script, and so verifyDone() holds the command to its
        // silence.
        script(); // no message at all
        c.command();
        m_boxes->verifyDone();
        EXPECT_EQ(CountChambers(), 2);
        EXPECT_EQ(form->Txt11->text(), QLatin1String(c.shown));
        // Dropping chamber 3 must leave no companion record behind either, or the chamber entered
        // next as number 3 would find data that is not its own.
        EXPECT_EQ(PackagingWorkFile().count(), 2);
        EXPECT_EQ(AirTempsWorkFile().count(), 2);
        // The cases end on chamber 1 or 2. From either, Last shows chamber 2 and Next goes past it
        // to a new chamber 3, where the following case starts.
        LastChamberData(); // to the new chamber again
        NextChamberData();
        ASSERT_EQ(State().CurrentChamber, 3);
    }
}

TEST_F(DataNavigation, AnIncompleteNewChamberIsAskedAboutInTheWordsOfItsCommand)
{
    const struct
    {
        const char *what;
        void (*command)();
        int answer;
        const char *words; // of the question
        bool temperaturesSet;
        int count;
        int current;
        const char *shown;
    } cases[] = {
        {"First, cancel", FirstChamberData, vbCancel, "and then the FIRST Chamber is shown", true,
         2, 3, "HALF"},
        {"First, no", FirstChamberData, vbNo, "and then the FIRST Chamber is shown", true, 2, 1,
         "ONE"},
        {"First, yes", FirstChamberData, vbYes, "will be Chamber No 3", true, 3, 1, "ONE"},
        {"Previous, yes", PrevChamberData, vbYes, "and then its PREVIOUS Chamber is shown", true, 3,
         2, "TWO"},
        {"Go-to, no", GoToChamberData, vbNo, "before you Go To another Chamber", true, 2, 1, "ONE"},
        {"Go-to, yes", GoToChamberData, vbYes, "before you Go To another Chamber", true, 3, 1,
         "ONE"},
        {"Last, yes", LastChamberData, vbYes, "will be the Last one", true, 3, 3, "HALF"},
        {"Last, no", LastChamberData, vbNo, "will be the Last one", true, 2, 2, "TWO"},
        // Stored incomplete, it still gets its surrounding temperatures first.
        {"Previous, yes, no temperatures", PrevChamberData, vbYes, "its PREVIOUS Chamber", false, 3,
         2, "TWO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One handler serves the clicks that prepare the chamber and the command under test: it
        // accepts the temperatures, makes the packaging and picks the first chamber of the go-to
        // list. It must be set before the clicks below, as they open their dialogs at once.
        modal = [](QDialog &d) {
            if (auto *mean = qobject_cast<FrmMeanT *>(&d)) {
                mean->CmdOK->click();
            } else if (auto *sysk = qobject_cast<FrmSysk *>(&d)) {
                // findText() gives -1 when no entry contains the word; the first entry is then
                // taken, which is why the test compares the material with what was stored and not
                // with "WOOD".
                const int wood =
                    sysk->Cbo_SyskMaterial->findText(QStringLiteral("WOOD"), Qt::MatchContains);
                sysk->Cbo_SyskMaterial->setCurrentIndex(wood >= 0 ? wood : 0);
                // Called directly because choosing the row that is already current emits no index
                // change. The specific heat and weight are set after it, so they stand whatever
                // the selection puts in those boxes.
                sysk->Cbo_SyskMaterial_Click();
                sysk->Txt_cp->setText(QStringLiteral("0.6"));
                sysk->Txt_Weight->setText(QStringLiteral("800"));
                sysk->Cmd_OK->click();
            } else if (auto *go = qobject_cast<FrmGoTo *>(&d)) {
                go->LstSpaces->setCurrentRow(0);
                go->Cmd_OK->click();
            }
        };
        newStudy();
        twoStored();
        // Name and size, no daily loading; packaging made for it.
        TypedChamber half = fruitStore(QStringLiteral("HALF"));
        // Without a daily loading the chamber is incomplete, and this is what makes the commands
        // ask before they store or drop it.
        half.dailyKg.clear();
        typeChamber(half);
        // When this click is left out, the temperatures are still missing at the time the command
        // stores the chamber. The command then shows a second message and opens the dialog itself,
        // hence the extra expectation below.
        if (c.temperaturesSet)
            form->CmdMean->click();
        form->Cmd_Sysk->click();
        // Packaging record 3 is already in its file although the study still counts 2 chambers.
        // Answering Yes must keep it as it is, and answering No must take it away again.
        const QString material = PackagingWorkFile().read(3).Material;
        ASSERT_FALSE(material.isEmpty());

        test::ScriptedMsgBox &boxes = script();
        boxes.expect(QLatin1String(c.words), c.answer);
        if (!c.temperaturesSet)
            boxes.expect(QStringLiteral("Pls. Set the  < Mean Outdoor Temperature >"));
        c.command();
        boxes.verifyDone();
        // The third button of Yes, No and Cancel is the default, so pressing Enter by mistake
        // neither stores nor drops the chamber.
        EXPECT_EQ(boxes.shown().at(0).style, vbYesNoCancel | vbQuestion | vbDefaultButton3);
        // The count told is 2 in every case: the chamber being asked about is not yet counted.
        EXPECT_TRUE(boxes.shown().at(0).prompt.startsWith(
            QStringLiteral("... Upto NOW The number of Chambers, is : 2 ...")));
        EXPECT_EQ(CountChambers(), c.count);
        EXPECT_EQ(State().CurrentChamber, c.current);
        EXPECT_EQ(form->Txt11->text(), QLatin1String(c.shown));
        // Cancel falls in neither branch. The chamber stays on the form, still new, and what
        // becomes of its companion records is left unchecked.
        if (c.count == 3) {
            // Stored with what it has, its packaging and temperatures included.
            EXPECT_EQ(ReadChamber(3).SpaceName, QStringLiteral("HALF"));
            EXPECT_EQ(PackagingWorkFile().read(3).Material, material);
            EXPECT_EQ(AirTempsWorkFile().count(), 3);
        } else if (c.answer == vbNo) {
            EXPECT_EQ(PackagingWorkFile().count(), 2);
            EXPECT_EQ(AirTempsWorkFile().count(), 2);
        }
    }
}

TEST_F(DataNavigation, ACompleteNewChamberIsStoredWithoutAsking)
{
    const struct
    {
        const char *what;
        void (*command)();
        int current;
        const char *shown;
    } cases[] = {
        {"First", FirstChamberData, 1, "ONE"},
        {"Previous", PrevChamberData, 2, "TWO"},
        {"Next", NextChamberData, 4, ""},
        {"Go-to, cancelled", GoToChamberData, 3, "THREE"},
    };
    // The temperatures are accepted when CmdMean is clicked, and any other dialog is refused. The
    // cancelled go-to therefore stays on chamber 3, which must be stored all the same.
    modal = [](QDialog &d) {
        if (auto *mean = qobject_cast<FrmMeanT *>(&d))
            mean->CmdOK->click();
        else
            d.reject(); // the go-to list is cancelled
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before NewProject(), so that the chambers of the case before do not count as
        // unsaved changes when the new study begins.
        State().DataChanged = kFalse;
        script();
        NewProject();
        twoStored();
        typeChamber(fruitStore(QStringLiteral("THREE")));
        form->CmdMean->click();
        // Entering the chambers may have set the flag. It is cleared again here so that the kTrue
        // checked below can come only from the command storing chamber 3.
        State().DataChanged = kFalse;
        script(); // no question
        c.command();
        m_boxes->verifyDone();
        EXPECT_EQ(CountChambers(), 3);
        EXPECT_EQ(ReadChamber(3).SpaceName, QStringLiteral("THREE"));
        EXPECT_EQ(State().DataChanged, kTrue);
        EXPECT_EQ(State().CurrentChamber, c.current);
        EXPECT_EQ(form->Txt11->text(), QLatin1String(c.shown));
    }
}

TEST_F(DataNavigation, LastAsksAboutACompleteNewChamber)
{
    twoStored();
    // The order of the cases matters, as they share one study: Cancel and No leave it at two
    // chambers for the case after them, while Yes adds the third and so has to come last.
    const struct
    {
        int answer;
        int count;
        int current;
        const char *shown;
    } cases[] = {
        {vbCancel, 2, 3, "THREE"}, // stays, nothing stored
        {vbNo, 2, 2, "TWO"},
        {vbYes, 3, 3, "THREE"},
    };
    for (const auto &c : cases) {
        // After Cancel the new chamber 3 is still on the form. After No the form shows chamber 2,
        // and Next has to start chamber 3 again before it can be typed.
        if (State().CurrentChamber != 3) {
            script();
            LastChamberData();
            NextChamberData();
        }
        typeChamber(fruitStore(QStringLiteral("THREE")));
        form->CmdMean->click();
        script().expect(QStringLiteral("... If < Yes >, then Current Record, will be the Last one, "
                                       "and NOT its PREVIOUS Record ..."),
                        c.answer);
        LastChamberData();
        m_boxes->verifyDone();
        EXPECT_EQ(CountChambers(), c.count) << c.answer;
        EXPECT_EQ(State().CurrentChamber, c.current) << c.answer;
        EXPECT_EQ(form->Txt11->text(), QLatin1String(c.shown)) << c.answer;
    }
    EXPECT_EQ(ReadChamber(3).SpaceName, QStringLiteral("THREE"));
}

TEST_F(DataNavigation, FirstOnTheNewChamberOfAnEmptyStudyKeepsWhatIsStored)
{
    typeChamber(fruitStore(QStringLiteral("ONLY")));
    form->CmdMean->click();
    script(); // stored without a question
    // Storing turns the new chamber 1 into the first chamber of the study, which is the one the
    // command has to show. The count goes from 0 to 1 while the form keeps its contents.
    FirstChamberData();
    m_boxes->verifyDone();
    EXPECT_EQ(CountChambers(), 1);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("ONLY")); // not refilled with the defaults
    // Going on stores it in place, never over it with the defaults.
    script();
    NextChamberData();
    // Still 1: Next has written record 1 again and not added a second one.
    EXPECT_EQ(CountChambers(), 1);
    EXPECT_EQ(ReadChamber(1).SpaceName, QStringLiteral("ONLY"));
    EXPECT_EQ(State().CurrentChamber, 2);
}

TEST_F(DataNavigation, BoundsOnlyStoreAndFocusTheName)
{
    twoStored();
    script();
    FirstChamberData();
    ASSERT_EQ(State().CurrentChamber, 1);
    type(form->Txt11, QStringLiteral("ONE RENAMED"));
    // There is no chamber before the first, so the number stays 1, but the new name must reach the
    // file as it does with a real move.
    PrevChamberData();
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(ReadChamber(1).SpaceName, QStringLiteral("ONE RENAMED"));
    EXPECT_EQ(focusedName(), QStringLiteral("Txt11"));
    // The first call moves from chamber 1 to 2. The second finds itself at the last chamber
    // already and must stay there without starting chamber 3.
    LastChamberData();
    LastChamberData();
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("TWO"));
}

TEST_F(DataNavigation, GoToCancelledKeepsTheChamberStored)
{
    twoStored();
    script();
    FirstChamberData();
    type(form->Txt11, QStringLiteral("ONE AGAIN"));
    modal = [](QDialog &d) { d.reject(); };
    GoToChamberData();
    EXPECT_EQ(State().CurrentChamber, 1);
    // The new name is in the file although the list was cancelled, so storing the chamber does not
    // depend on the answer to the dialog.
    EXPECT_EQ(ReadChamber(1).SpaceName, QStringLiteral("ONE AGAIN"));
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("ONE AGAIN"));

    modal = [](QDialog &d) {
        if (auto *go = qobject_cast<FrmGoTo *>(&d)) {
            // Row 1 is chamber 2.
            go->LstSpaces->setCurrentRow(1);
            go->Cmd_OK->click();
        }
    };
    GoToChamberData();
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("TWO"));
}

// A template whose changes cannot be carried to its similar chamber (here
// the packaging file has a second name, which no write goes through) is
// told, and the command stays on the template, as it stays when the chamber
// itself cannot be stored: a move does not move, a calculation does not
// calculate the study as if all were done.
TEST_F(DataNavigation, ACommandStaysOnATemplateWhoseChangesCouldNotBeCarried)
{
    twoStored();
    ASSERT_TRUE(PackagingWorkFile().write(1, WoodPackaging(1)));
    SimilarityRecord link;
    // Chamber 1 is the template and chamber 2 its similar one. The link is written before chamber
    // 1 is shown, as the similarity state checked below is that of the chamber on the form.
    link.EntryNo = 1;
    link.TemplateNo = 1;
    link.MemberNo = 2;
    ASSERT_TRUE(WriteSimilarityLinks({link}));
    script().answerAll(vbOK);
    FirstChamberData();
    ASSERT_EQ(State().CurrentChamber, 1);
    ASSERT_EQ(State().SimilarityState, kSimilarityTemplate);
    const QString second = folder.file(QStringLiteral("PROSYSK.SECOND"));
    // The leading `::` is needed: the local record named `link` hides the POSIX function. A hard
    // link gives the same file a second name and needs both names on one file system, hence the
    // place in the same folder. It returns 0 when it succeeds.
    ASSERT_EQ(::link(QFile::encodeName(PackagingWorkFile().path()).constData(),
                     QFile::encodeName(second).constData()),
              0);
    const struct
    {
        const char *what;
        void (*command)();
    } commands[] = {{"next", &NextChamberData}, {"calculate", &CalculateAllChambers}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.what);
        // Each round has a name of its own, so the second command also has a change to store and
        // cannot pass on what the first one left.
        const QString name = QStringLiteral("ONE BEFORE ") + QString::fromLatin1(c.what);
        form->ChkUpd->setChecked(true);
        type(form->Txt11, name);
        script().expect(QStringLiteral("have NOT BEEN CARRIED to its Similar Chamber No 2"));
        c.command();
        m_boxes->verifyDone();
        EXPECT_EQ(State().CurrentChamber, 1);
        // The template itself is stored with its new name; it is the carrying to chamber 2 that
        // failed, and this alone keeps the command from going on.
        EXPECT_EQ(ReadChamber(1).SpaceName, name);
        EXPECT_EQ(form->Txt11->text(), name);
        EXPECT_FALSE(QFileInfo::exists(ProgramFile(kResultsFileName)));
    }
    QFile::remove(second);
}

class ResultsNavigation : public MainProgram
{
protected:
    // The base must run first, as it makes the program and the form that the chambers are typed
    // into. The tests then begin on the results of chamber 1, with chambers 1 to 3 calculated.
    void SetUp() override
    {
        MainProgram::SetUp();
        enterChambers({fruitStore(QStringLiteral("ONE")), fruitStore(QStringLiteral("TWO")),
                       freezer(QStringLiteral("THREE"))});
        // Chamber 2 has packaging.
        ASSERT_TRUE(PackagingWorkFile().write(2, WoodPackaging(2)));
        script();
        // Leaves the untouched new chamber 4, which is dropped without a question, so the
        // calculation covers the three stored chambers.
        LastChamberData();
        CalculateAllChambers();
        ASSERT_NE(ResultsForm(), nullptr);
        // Without a load above 0 here, the tests that tell chamber 2 from those without packaging
        // would prove nothing.
        ASSERT_GT(ChamberPackagingLoad(2), 0.0f);
    }
};

TEST_F(ResultsNavigation, MovingStoresTheHourlyLoadWithTheChambersOwnPackaging)
{
    NextChamberResults();
    ASSERT_EQ(State().CurrentChamber, 2);
    const ChamberRecord r = ReadChamber(2);
    // The factor is rounded to float before it is widened again, and the expected value must
    // follow that. For 10 percent it is about 1.10000002 and not 1.1, a difference far larger than
    // the 4 units in the last place that EXPECT_DOUBLE_EQ allows.
    const float factor = static_cast<float>(1.0 + r.Percentage / 100.0);
    // The hourly load is the sum of the five daily gains, raised by the percentage and divided by
    // the compressor's hours. The packaging is added from its own function, as it is no field of
    // the chamber record.
    EXPECT_DOUBLE_EQ(r.HourlyLoad, static_cast<double>(factor) *
                                       (r.WallHeatGain + r.PLEHeatGain + r.AirHeatGain +
                                        r.ProHeatGain + ChamberPackagingLoad(2)) /
                                       r.CompressorTime);
    EXPECT_EQ(ResultsForm()->LblSpaceNo->text(), QStringLiteral("2"));
    EXPECT_FALSE(ResultsForm()->Txt99->text().isEmpty());
}

// Moving onto a chamber without packaging empties the packaging box, in
// whatever unit the loads are shown; one with packaging shows its load.
TEST_F(ResultsNavigation, PackagingBoxIsEmptyForAChamberWithout)
{
    // Each step starts where the one before ended, so the path is 1, 2, 3, 2, 1, 3. Chamber 2 is
    // reached from both sides, and chambers 1 and 3 each follow a chamber that may have left a
    // load in the box.
    const struct
    {
        LoadUnit unit;
        void (*move)();
        int chamber;
        bool packaging;
    } steps[] = {
        {LoadUnit::Kw, &NextChamberResults, 2, true},
        {LoadUnit::Kw, &NextChamberResults, 3, false},
        {LoadUnit::Watts, &PrevChamberResults, 2, true},
        {LoadUnit::KcalH, &FirstChamberResults, 1, false},
        {LoadUnit::BtuH, &LastChamberResults, 3, false},
    };
    FrmReslt *results = ResultsForm();
    for (const auto &step : steps) {
        // The unit is set before the move because the move is what fills the boxes.
        SetUnitFlags(step.unit);
        step.move();
        ASSERT_EQ(State().CurrentChamber, step.chamber);
        EXPECT_EQ(results->Txt99->text().isEmpty(), !step.packaging)
            << "chamber " << step.chamber << ": " << results->Txt99->text().toStdString();
        EXPECT_FALSE(results->Txt99a->text().isEmpty()) << "chamber " << step.chamber;
    }
}

TEST_F(ResultsNavigation, BoundsChangeNothing)
{
    const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
    const QByteArray results = folder.readFile(QStringLiteral("RESULTS.@@@"));
    FirstChamberResults();
    PrevChamberResults();
    EXPECT_EQ(State().CurrentChamber, 1);
    LastChamberResults();
    ASSERT_EQ(State().CurrentChamber, 3);
    // Both files are read after the arrival at chamber 3, since a real move may write. The
    // comparison below thus covers just the two calls that have nowhere to go.
    const QByteArray atLast = folder.readFile(QStringLiteral("DATARES.TMP"));
    const QByteArray resultsAtLast = folder.readFile(QStringLiteral("RESULTS.@@@"));
    NextChamberResults();
    LastChamberResults();
    EXPECT_EQ(State().CurrentChamber, 3);
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), atLast);
    EXPECT_EQ(folder.readFile(QStringLiteral("RESULTS.@@@")), resultsAtLast);
    Q_UNUSED(chambers);
    Q_UNUSED(results);
}

TEST_F(ResultsNavigation, GoToShowsWithoutRewriting)
{
    // Read before the go-to, unlike in the test of the bounds: this move changes the chamber shown
    // and must still leave every byte as it was.
    const QByteArray chambers = folder.readFile(QStringLiteral("DATARES.TMP"));
    modal = [](QDialog &d) {
        if (auto *go = qobject_cast<FrmGoTo *>(&d)) {
            // Row 2 is chamber 3.
            go->LstSpaces->setCurrentRow(2);
            go->Cmd_OK->click();
        }
    };
    GoToChamberResults();
    EXPECT_EQ(State().CurrentChamber, 3);
    EXPECT_EQ(ResultsForm()->Txt11->text().trimmed(), QStringLiteral("THREE"));
    EXPECT_EQ(folder.readFile(QStringLiteral("DATARES.TMP")), chambers);
}

TEST_F(ResultsNavigation, BackToDataShowsTheChamberOfTheResults)
{
    NextChamberResults();
    BackToData();
    // Going back removes the results file, so no results stay on disk for data that can now be
    // changed.
    EXPECT_FALSE(QFile::exists(ResultsFilePath()));
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("TWO"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->isVisible());
    EXPECT_FALSE(main->findChild<QToolBar *>(QStringLiteral("Toolbar2"))->isVisible());
    // Closing the results must not be taken for leaving the program.
    EXPECT_FALSE(ProgramEnding());
}

} // namespace

// The new chamber 1 of a study just started, or of a new study, left
// untouched by First or Previous: dropped without a word; one with a name
// typed is still asked about.
TEST_F(DataNavigation, AnUntouchedFirstChamberIsDroppedAsSoonAsTheProgramStarts)
{
    const struct
    {
        const char *what;
        void (*command)();
        bool newStudy;
        const char *typed; // into the name box, nullptr for none
    } cases[] = {{"First at start", FirstChamberData, false, nullptr},
                 {"Previous at start", PrevChamberData, false, nullptr},
                 {"First in a new study", FirstChamberData, true, nullptr},
                 {"Previous in a new study", PrevChamberData, true, nullptr},
                 {"Previous at start, named", PrevChamberData, false, "HALF"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The running program is taken down before its files are removed, and the next start then
        // finds no chambers. NewProject() in the cases of a new study comes on top of this.
        main.reset();
        for (const char *name : {"DATARES.TMP", "AIRTEMPS.TMP", "PROSYSK.TMP"})
            QFile::remove(folder.file(QLatin1String(name)));
        // Set before the start, as messages could come up during it. The script made after it
        // covers the command alone.
        script();
        startProgram();
        if (c.newStudy)
            NewProject();
        if (c.typed)
            type(form->Txt11, QLatin1String(c.typed));
        test::ScriptedMsgBox &boxes = script();
        if (c.typed)
            boxes.expect(QStringLiteral("NOT complete"), vbNo);
        c.command();
        boxes.verifyDone();
        // One question for the named chamber and none for the untouched one. Answered No, the
        // named chamber ends like the others: nothing stored, chamber 1 empty on the form and the
        // focus on its name.
        EXPECT_EQ(boxes.shown().size(), c.typed ? 1u : 0u);
        EXPECT_EQ(CountChambers(), 0);
        EXPECT_EQ(State().CurrentChamber, 1);
        EXPECT_TRUE(form->Txt11->text().isEmpty());
        EXPECT_EQ(focusedName(), QStringLiteral("Txt11"));
    }
}
