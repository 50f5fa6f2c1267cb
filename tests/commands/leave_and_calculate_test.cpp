#include "common/number_text.h"
#include "main/calc/results_file.h"
#include "main/dialogs/frm_forced_k.h"
#include "tests/commands/commands_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace kv;
using namespace kv::commandstest;

namespace {

using LeaveChecks = MainProgram;

TEST_F(LeaveChecks, RepeatedDecimalSignsStopAtTheFirstBoxChecked)
{
    const struct
    {
        const char *boxes[2]; // boxes given two decimal signs
        const char *focused;  // nullptr: the check passes
    } cases[] = {
        {{"Txt32", nullptr}, "Txt32"},
        {{"Txt71", "Txt22"}, "Txt22"}, // Txt22 comes first in the order of checking
        {{"Txt33", nullptr}, nullptr}, // the height is not checked
    };
    for (const auto &c : cases) {
        typeChamber(fruitStore());
        type(form->Txt22, QStringLiteral("50"));
        form->CmdMean->click();
        for (const char *name : c.boxes)
            if (name)
                form->findChild<QLineEdit *>(QLatin1String(name))->setText(QStringLiteral("1.2.3"));
        test::ScriptedMsgBox &boxes = script();
        boxes.answerAll(vbOK);
        CalculateAllChambers();
        ASSERT_FALSE(boxes.shown().empty());
        const bool unacceptable =
            boxes.first().prompt == QStringLiteral("!!  ENTERING UNACCEPTABLE  !!");
        EXPECT_EQ(unacceptable, c.focused != nullptr) << boxes.first().prompt.toStdString();
        if (c.focused) {
            EXPECT_EQ(focusedName(), QLatin1String(c.focused));
        }
        EXPECT_EQ(CountChambers(), 0);
        EXPECT_EQ(ResultsForm(), nullptr);
        EXPECT_EQ(Common().AbortFlag, 0);
    }
}

TEST_F(LeaveChecks, MeanTemperatureSetByTheFile)
{
    const struct
    {
        int records; // -1: no file
        int chamber;
        int16_t flag;
    } cases[] = {{-1, 1, -1}, {0, 1, -1}, {2, 2, 0}, {2, 3, -1}, {3, 1, 0}};
    for (const auto &c : cases) {
        EXPECT_TRUE(AirTempsWorkFile().remove());
        if (c.records >= 0)
            folder.writeFile(QStringLiteral("AIRTEMPS.TMP"),
                             QByteArray(c.records * kAirTempsRecordLength, '\0'));
        State().CurrentChamber = c.chamber;
        CheckMeanTempSet();
        EXPECT_EQ(Common().AbortFlag, c.flag) << c.records << " " << c.chamber;
    }
}

TEST_F(LeaveChecks, PreviousGoesOnOnlyWhenTheDialogStoredTheTemperatures)
{
    enterChambers({fruitStore(QStringLiteral("ONE")), fruitStore(QStringLiteral("TWO"))});
    typeChamber(fruitStore(QStringLiteral("THREE")));
    ASSERT_EQ(State().CurrentChamber, 3);
    // Only the two stored chambers have their surrounding temperatures.
    folder.writeFile(
        QStringLiteral("AIRTEMPS.TMP"),
        folder.readFile(QStringLiteral("AIRTEMPS.TMP")).left(2 * kAirTempsRecordLength));

    // Closing the dialog without storing: the command ends.
    modal = [](QDialog &d) { d.reject(); };
    {
        test::ScriptedMsgBox &boxes = script();
        boxes.expect(
            QStringLiteral("... Pls. Set the  < Mean Outdoor Temperature > of the Chamber ..."));
        PrevChamberData();
        boxes.verifyDone();
    }
    EXPECT_EQ(State().CurrentChamber, 3);
    EXPECT_EQ(CountChambers(), 2);

    // Storing them: Previous stores the complete new chamber and goes on.
    modal = nullptr;
    {
        test::ScriptedMsgBox &boxes = script();
        boxes.expect(QStringLiteral("Pls. Set the"));
        PrevChamberData();
        boxes.verifyDone();
    }
    EXPECT_EQ(CountChambers(), 3);
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("TWO"));
}

TEST_F(LeaveChecks, MissingDataOfAStoredChamberIsReportedWithTheFocusOnItsBox)
{
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    FirstChamberData();
    ASSERT_EQ(State().CurrentChamber, 1);
    form->Txt11->clear();
    test::ScriptedMsgBox &boxes = script();
    boxes.expect(QStringLiteral("!! Pls. Enter a name for the Current Chamber !!"));
    LastChamberData();
    boxes.verifyDone();
    EXPECT_EQ(focusedName(), QStringLiteral("Txt11"));
    EXPECT_EQ(ReadChamber(1).SpaceName, QStringLiteral("ONE"));
}

class Calculate : public MainProgram
{
};

// A forced k set on a new chamber before its surroundings leaves them unset:
// Calculate asks for them, the dialog opens with the last chamber's (or the
// ambient on every surface, without one), and the walls are counted against
// them, not against 0 °C.
TEST_F(Calculate, AForcedKBeforeTheSurroundingsLeavesThemToBeAskedFor)
{
    for (const bool chamberBefore : {false, true}) {
        newStudy();
        QString start; // what the surroundings dialog opened with
        if (chamberBefore) {
            enterChambers({fruitStore(QStringLiteral("ONE"))});
            AirTempsRecord one = AirTempsWorkFile().read(1);
            one.Wall1Temp = 28;
            ASSERT_TRUE(AirTempsWorkFile().write(1, one));
        }
        const int chamber = chamberBefore ? 2 : 1;
        typeChamber(fruitStore(QStringLiteral("FORCED")));
        modal = [&](QDialog &d) {
            if (auto *k = qobject_cast<FrmForced_k *>(&d)) {
                k->TxtNew->setText(QStringLiteral("0.3"));
                k->CmdOK->click();
            } else if (auto *mean = qobject_cast<FrmMeanT *>(&d)) {
                start = mean->Text1->text() + QLatin1Char(' ') + mean->Text5->text();
                mean->CmdOK->click();
            } else {
                d.reject();
            }
        };
        form->CmdForced_k->click();
        ASSERT_EQ(AirTempsWorkFile().read(chamber).ForcedKappa, 0.3f) << chamberBefore;

        CheckMeanTempSet();
        EXPECT_EQ(Common().AbortFlag, -1) << chamberBefore;
        Common().AbortFlag = 0;
        {
            test::ScriptedMsgBox &boxes = script();
            boxes.expect(QStringLiteral(
                "... Pls. Set the < Mean Outdoor Temperature > of current Chamber ..."));
            CalculateAllChambers();
            boxes.verifyDone();
        }
        const QString ambient = form->Txt21->text();
        EXPECT_EQ(start, chamberBefore ? QStringLiteral("28 ") + ambient
                                       : ambient + QLatin1Char(' ') + ambient)
            << chamberBefore;
        // Nothing was calculated: the data form stays.
        EXPECT_TRUE(form->isVisible()) << chamberBefore;
        EXPECT_FALSE(QFile::exists(ResultsFilePath())) << chamberBefore;

        CalculateAllChambers();
        ASSERT_TRUE(QFile::exists(ResultsFilePath())) << chamberBefore;
        EXPECT_FALSE(form->isVisible()) << chamberBefore;
        const ChamberRecord forced = ReadChamber(chamber);
        EXPECT_EQ(forced.Kappa, 0.3f) << chamberBefore;
        EXPECT_GT(forced.WallHeatGain, 0) << chamberBefore;
        EXPECT_EQ(AirTempsWorkFile().read(chamber).ForcedKappa, 0.3f) << chamberBefore;
        modal = nullptr;
        BackToData();
    }
}

TEST_F(Calculate, AllChambersAndTheResultsOfTheFirst)
{
    enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO")),
                   fruitStore(QStringLiteral("THREE"))});
    // Chamber 2 on the form.
    {
        test::ScriptedMsgBox &boxes = script();
        boxes.answerAll(vbNo); // the new chamber 4 is not kept
        PrevChamberData();
        PrevChamberData();
    }
    ASSERT_EQ(State().CurrentChamber, 2);
    CalculateAllChambers();
    ASSERT_NE(ResultsForm(), nullptr);
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(ResultsForm()->Txt11->text().trimmed(), QStringLiteral("ONE"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(main->findChild<QToolBar *>(QStringLiteral("Toolbar2"))->isVisible());
    EXPECT_FALSE(main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->isVisible());
    QFile results(ResultsFilePath());
    EXPECT_EQ(results.size(), 3 * kResultsRecordLength);
    for (int n = 1; n <= 3; ++n)
        EXPECT_GT(ReadChamber(n).WallHeatGain, 0) << n;
    EXPECT_EQ(State().LoadsCalculated, kFalse);
    EXPECT_EQ(Common().DecimalSign, '.');
}

// Calls `seen` once, on the first event of the results form: once it is
// made, before its load has run.
class ResultsFormMade : public QObject
{
public:
    explicit ResultsFormMade(std::function<void()> seen) : m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~ResultsFormMade() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen && qobject_cast<FrmReslt *>(watched)) {
            const std::function<void()> seen = std::move(m_seen);
            m_seen = nullptr;
            seen();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_seen;
};

// Every chamber takes the percentage and hours the results form opens with
// (chamber 1's): Calculate writes them with the calculated gains, in the
// calculation's own set, so the form's load has no chamber left to rewrite.
TEST_F(Calculate, TheChambersTakeTheShownSettingsWithTheirGains)
{
    enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO")),
                   fruitStore(QStringLiteral("THREE"))});
    {
        test::ScriptedMsgBox &boxes = script();
        boxes.answerAll(vbNo); // the new chamber 4 is not kept
        FirstChamberData();
    }
    ASSERT_EQ(State().CurrentChamber, 1);
    // Chambers 2 and 3 with settings of their own.
    for (int n = 2; n <= 3; ++n) {
        ChamberRecord rec = ReadChamber(n);
        rec.Percentage = static_cast<int16_t>(20 + n);
        rec.CompressorTime = static_cast<int16_t>(10 + n);
        ASSERT_TRUE(WriteChamber(n, rec));
    }
    QByteArray atOpening;
    ResultsFormMade made([&] { atOpening = folder.readFile(QStringLiteral("DATARES.TMP")); });
    CalculateAllChambers();
    ASSERT_NE(ResultsForm(), nullptr);
    ASSERT_EQ(atOpening.size(), 3 * kChamberRecordLength);
    // The load writes only chamber 1 again, as the form shows it.
    const QByteArray now = folder.readFile(QStringLiteral("DATARES.TMP"));
    EXPECT_EQ(now.mid(kChamberRecordLength), atOpening.mid(kChamberRecordLength));
    const ChamberRecord first = ReadChamber(1);
    EXPECT_EQ(ResultsForm()->Txt101->text(), TrimStr(first.Percentage));
    EXPECT_EQ(ResultsForm()->Cmb102->currentText(), TrimStr(first.CompressorTime));
    for (int n = 1; n <= 3; ++n) {
        ChamberRecord opened;
        DecodeChamberNumbers(
            QByteArrayView(atOpening).sliced((n - 1) * kChamberRecordLength, kChamberRecordLength),
            opened);
        const ChamberRecord rec = ReadChamber(n);
        EXPECT_EQ(opened.Percentage, first.Percentage) << n;
        EXPECT_EQ(opened.CompressorTime, first.CompressorTime) << n;
        EXPECT_EQ(opened.HourlyLoad, rec.HourlyLoad) << n;
        EXPECT_GT(rec.HourlyLoad, 0.0) << n;
    }
    EXPECT_EQ(State().LoadsCalculated, kFalse);
}

// Counts the resize events a widget gets.
class Resizes : public QObject
{
public:
    explicit Resizes(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The results form made while the program is idle waits behind the data
// form in the holder it is shown in, laid out at the size it is shown at:
// Calculate brings that form to the front and lays nothing out again.
TEST_F(Calculate, TheFormMadeAheadIsShownAsItWasLaidOut)
{
    enterChambers({fruitStore(QStringLiteral("ONE"))});
    {
        test::ScriptedMsgBox &boxes = script();
        boxes.answerAll(vbNo); // the new chamber 2 is not kept
        FirstChamberData();
    }
    // The window at the size its start fits it to, which the refit after
    // the first show finds again: nothing else resizes it before the click.
    main->fitToScreen();
    QApplication::processEvents();
    // What the pointer is over and what is held down, and the buttons shown.
    const auto buttonsOf = [](const QToolBar *bar) {
        QStringList shown;
        for (const QToolButton *b : bar->findChildren<QToolButton *>())
            if (!b->isHidden())
                shown << b->objectName();
        return shown;
    };
    const auto buttonStates = [this] {
        QStringList states;
        // The main window's own buttons: the form made brings its menu
        // bar's.
        for (const QToolButton *b : main->findChildren<QToolButton *>()) {
            bool onTheForm = false;
            for (const QWidget *w = b; w && !onTheForm; w = w->parentWidget())
                onTheForm = qobject_cast<const FrmReslt *>(w) != nullptr;
            if (onTheForm)
                continue;
            states << QStringLiteral("%1 %2 %3")
                          .arg(b->objectName())
                          .arg(b->underMouse())
                          .arg(b->isDown());
        }
        return states;
    };
    const QStringList statesBefore = buttonStates();
    PrepareResultsForm();
    ASSERT_TRUE(ResultsFormPrepared());
    auto *prepared = main->findChild<FrmReslt *>();
    ASSERT_NE(prepared, nullptr);
    QScrollArea *holder = main->holderOf(prepared);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(main->currentChild(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(prepared->isVisible());
    EXPECT_TRUE(holder->isHidden());
    // The wait label, drawn ahead, is hidden again: the banner shows.
    EXPECT_TRUE(form->LblWait->isHidden());
    EXPECT_TRUE(form->Image1->isVisible());

    // Laid out with the captions that follow the chamber it opens on, and
    // the count of chambers, which size its columns.
    EXPECT_EQ(prepared->LblSpaceNo->text(), QStringLiteral("1"));
    EXPECT_EQ(prepared->Lbl_TOTR->text(), QStringLiteral("1"));
    EXPECT_EQ(prepared->LblRH->text(), TrimStr(ReadChamber(1).SpaceRH));
    EXPECT_EQ(prepared->Lbl22->text(), QStringLiteral("Product Cooling Down Time, in [h]:"));
    // Its toolbar stays hidden until the results.
    QToolBar *results = main->findChild<QToolBar *>(QStringLiteral("Toolbar2"));
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isHidden());
    // What the pointer is over and what is held down is left as it was.
    EXPECT_EQ(buttonStates(), statesBefore);
    QToolBar *data = main->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_NE(data, nullptr);
    const QStringList dataButtons = buttonsOf(data);

    Resizes resizes(prepared);
    const QSize laidOut = prepared->size();
    CalculateAllChambers();
    EXPECT_FALSE(buttonsOf(results).isEmpty());
    EXPECT_EQ(buttonsOf(data), dataButtons);
    ASSERT_EQ(ResultsForm(), prepared);
    EXPECT_EQ(main->currentChild(), prepared);
    EXPECT_TRUE(prepared->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(prepared->size(), laidOut);
    EXPECT_EQ(resizes.count, 0);
    EXPECT_EQ(prepared->Txt11->text().trimmed(), QStringLiteral("ONE"));
}

TEST_F(Calculate, AChamberThatCannotBeCalculatedIsShownToBeMended)
{
    enterChambers({fruitStore(QStringLiteral("ONE")), fruitStore(QStringLiteral("TWO"))});
    ChamberRecord two = ReadChamber(2);
    two.WallKind = QStringLiteral("NO SUCH WALL");
    ASSERT_TRUE(WriteChamber(2, two));
    {
        test::ScriptedMsgBox &boxes = script();
        boxes.answerAll(vbNo);
        FirstChamberData();
    }
    ASSERT_EQ(State().CurrentChamber, 1);

    Common().DecimalSign = ',';
    Common().ThousandsSign = '.';
    test::ScriptedMsgBox &boxes = script();
    boxes.expect(QStringLiteral("CHAMBER 2"));
    // Shown, the chamber keeps its wall, which the form says is in no line.
    boxes.expect(QStringLiteral("< NO SUCH WALL > is NOT in the Walls Catalogue"));
    CalculateAllChambers();
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.first().prompt.contains(QLatin1String("NO SUCH WALL")));
    EXPECT_TRUE(boxes.shown()[1].prompt.contains(QLatin1String("Chamber No < 2 >")));
    EXPECT_EQ(ResultsForm(), nullptr);
    for (int n = 1; n <= 2; ++n) // nothing calculated was written
        EXPECT_EQ(ReadChamber(n).WallHeatGain, 0) << n;
    EXPECT_FALSE(QFile::exists(ResultsFilePath()));
    EXPECT_EQ(Common().DecimalSign, ',');
    EXPECT_EQ(Common().ThousandsSign, '.');
    // The chamber that stopped it is on the form, the focus on its wall.
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("TWO"));
    EXPECT_EQ(focusedName(), QStringLiteral("Cmb41"));
    EXPECT_EQ(form->Cmb41->currentIndex(), -1) << "no other wall is offered in its place";
    EXPECT_TRUE(form->Image1->isVisibleTo(form));
    EXPECT_FALSE(form->LblWait->isVisibleTo(form));
}

TEST_F(Calculate, MissingDataOfANewChamberCalculatesNothing)
{
    type(form->Txt11, QStringLiteral("ONLY A NAME"));
    test::ScriptedMsgBox &boxes = script();
    boxes.answerAll(vbOK);
    form->Txt31->clear();
    CalculateAllChambers();
    EXPECT_EQ(ResultsForm(), nullptr);
    EXPECT_EQ(CountChambers(), 0);
}

} // namespace

namespace {

// What stopped a calculation, and the box the focus goes to for it: the box
// of the cause, whatever words the names in its message hold.
struct StopCase
{
    const char *wall;       // the chamber's wall, nullptr: as typed
    const char *insulation; // the chamber's insulation, nullptr: as typed
    const char *focused;
};

class CalculateStop : public MainProgram, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(CalculateStop, PutsTheFocusInTheBoxOfTheCause)
{
    const StopCase &c = GetParam();
    enterChambers({fruitStore(QStringLiteral("ONE")), fruitStore(QStringLiteral("TWO"))});
    ChamberRecord two = ReadChamber(2);
    if (c.wall)
        two.WallKind = QString::fromLatin1(c.wall);
    if (c.insulation)
        two.Insulation = QString::fromLatin1(c.insulation);
    ASSERT_GT(two.InsulMM, 0.0f);
    ASSERT_TRUE(WriteChamber(2, two));
    {
        test::ScriptedMsgBox &boxes = script();
        boxes.answerAll(vbNo);
        FirstChamberData();
    }
    test::ScriptedMsgBox &boxes = script();
    boxes.answerAll(vbOK);
    CalculateAllChambers();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_TRUE(boxes.first().prompt.contains(QLatin1String("CHAMBER 2")))
        << boxes.first().prompt.toStdString();
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(focusedName(), QLatin1String(c.focused)) << boxes.first().prompt.toStdString();
}

// A wall whose name holds the word of another box is still the wall's.
INSTANTIATE_TEST_SUITE_P(Names, CalculateStop,
                         ::testing::Values(StopCase{"INSULATION BRICK X", nullptr, "Cmb41"},
                                           StopCase{"NO SUCH WALL", nullptr, "Cmb41"}));

} // namespace
