// A whole study through the main program's forms: three chambers typed on the
// data form, calculated, read and changed on the results form, one deleted,
// calculated again.
#include "common/common_state.h"
#include "common/number_text.h"
#include "main/calc/chamber_totals.h"
#include "main/calc/load_units.h"
#include "main/calc/results_file.h"
#include "main/commands/commands.h"
#include "main/commands/install_commands.h"
#include "main/dataform/frm_data.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/dialogs/frm_sysk.h"
#include "main/records/working_files.h"
#include "main/results/frm_res_more_than_24.h"
#include "main/results/frm_reslt.h"
#include "main/results/results_totals.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"
#include "main/window/startup.h"
#include "platform/modal.h"
#include "platform/sound.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Every field is text because typeChamber() sends it to its box key by key. A null pointer leaves
// the box untouched, which is not the same as "0": the freezer's entering temperature is typed as
// 0.
struct Chamber
{
    const char *name;
    const char *product;
    const char *length, *width, *height;
    const char *temp;
    const char *dailyKg, *entering, *coolDown; // nullptr: not asked for
};

// The loads worked out by hand in the test rest on these figures (8000 kg, from 20 down to 0), so
// changing one means working them out again.
const Chamber kFruitStore = {"APPLE STORE", "APPLES", "12", "10", "5", "0", "8000", "20", "24"};
const Chamber kFreezer = {"FREEZER", "BEEF FRESH LEAN", "10", "8", "4.5", "-25", "3000", "0", "24"};
const Chamber kPreChamber = {"PRE-CHAMBER", "PRE-CHAMBER", "6",     "4",    "4",
                             "2",           nullptr,       nullptr, nullptr};

class EndToEnd : public ::testing::Test
{
protected:
    // Message script and modal handler are in place before StartKelvara(), so that a dialog opened
    // during the start is answered instead of waiting for a user. The commands are installed once
    // the window exists, and the buttons refreshed after that. GoogleTest runs TearDown() even
    // when an assertion here fails.
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        AppHooks() = Hooks{};
        ResetProgramEnding();
        SetSplashSeconds(0);
        folder.seedAll();
        boxes = std::make_unique<test::ScriptedMsgBox>();
        SetModalHandler([this](QDialog &d) { answer(d); });
        main.reset(StartKelvara(folder.path()));
        ASSERT_TRUE(main);
        InstallCommands();
        InstallPrintHooks(PrintDataChecks());
        main->refreshCommandButtons();
        main->resize(1280, 800);
        // Set after the start, so that nothing the start does to the state can overwrite it.
        State().SoundsOn = kFalse;
        form = DataForm();
        ASSERT_TRUE(form);
        QApplication::setActiveWindow(main.get());
        // Empty when the variable is not set, which turns shoot() into a no-op.
        shots = qEnvironmentVariable("KELVARA_SHOTS");
    }
    // Undoes the global state in an order that matters: the results form is unloaded before the
    // main window is destroyed, and the state is reset last, since the steps before it still use
    // it.
    void TearDown() override
    {
        boxes.reset();
        State().UnloadingResults = kTrue;
        UnloadResultsForm();
        main.reset();
        QFile::remove(folder.file(QStringLiteral("echo.wav")));
        OpenAlertSound();
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        SetModalHandler({});
        AppHooks() = Hooks{};
        ResetProgramEnding();
        ResetState();
        ResetCommon();
    }

    // Plays the user at modal dialogs. qobject_cast gives null for another type, so the first
    // branch that matches answers; a dialog not known here is rejected so that it cannot block the
    // run.
    void answer(QDialog &d)
    {
        if (auto *mean = qobject_cast<FrmMeanT *>(&d)) {
            mean->CmdOK->click();
        } else if (auto *sysk = qobject_cast<FrmSysk *>(&d)) {
            // findText() gives -1 when no entry contains the word; the first entry is then taken.
            const int wood =
                sysk->Cbo_SyskMaterial->findText(QStringLiteral("WOOD"), Qt::MatchContains);
            sysk->Cbo_SyskMaterial->setCurrentIndex(wood >= 0 ? wood : 0);
            // Setting the index from code does not emit activated(), so the handler is called by
            // hand. It runs before the two boxes are filled, so 0.6 and 800 are the values OK
            // finds; the packaging load expected later is built on them.
            sysk->Cbo_SyskMaterial_Click();
            sysk->Txt_cp->setText(QStringLiteral("0.6"));
            sysk->Txt_Weight->setText(QStringLiteral("800"));
            sysk->Cmd_OK->click();
        } else if (auto *more = qobject_cast<FrmResMoreThan24 *>(&d)) {
            more->resize(1100, 700);
            shoot(more, "more_than_24_hours");
            more->CmdClose->click();
        } else {
            d.reject();
        }
    }

    void shoot(QWidget *w, const char *name)
    {
        if (shots.isEmpty())
            return;
        QDir().mkpath(shots);
        // Lets pending layout and resize events finish, so that the picture shows the window at
        // its new size.
        QApplication::processEvents();
        w->grab().save(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    // Sends real key events, so the box's own key handling applies, and ends with Tab because
    // leaving the box is part of entering a value.
    static void type(QLineEdit *box, const char *text)
    {
        box->setFocus();
        box->selectAll();
        box->clear();
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Tab);
    }

    // Takes the first entry that starts with the given text. The assertion returns from this
    // function only: a caller carries on after a product that was not found.
    void pick(const char *product)
    {
        QComboBox *list = form->visibleProductList();
        const int i = list->findText(QString::fromUtf8(product), Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << product;
        list->setFocus();
        list->setCurrentIndex(i);
        // activated() is emitted only for a user's choice, not by setCurrentIndex(), so it is sent
        // by hand.
        emit list->activated(i);
        QTest::keyClick(list, Qt::Key_Tab);
    }

    // The product comes before the temperature on purpose: choosing the pre-chamber sets a
    // temperature of its own, and the typed one must replace it. A FrmMeanT dialog opened by the
    // last click is accepted by answer().
    void typeChamber(const Chamber &c)
    {
        type(form->Txt11, c.name);
        pick(c.product);
        type(form->Txt31, c.length);
        type(form->Txt32, c.width);
        type(form->Txt33, c.height);
        type(form->Txt71, c.temp);
        if (c.dailyKg)
            type(form->Txt61, c.dailyKg);
        if (c.entering)
            type(form->Txt62, c.entering);
        if (c.coolDown)
            type(form->Txt81, c.coolDown);
        QTest::mouseClick(form->CmdMean, Qt::LeftButton); // the surrounding temperatures
    }

    void click(QToolButton *b)
    {
        // click() does nothing on a disabled button; without this check the test would fail later,
        // far from the cause.
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        b->click();
    }

    // The results form shows what the chamber record holds, in Watts.
    void expectResultsOf(int n)
    {
        // Needs the form to be showing Watts already. The record is read afresh on each call, so
        // the form is compared with what is stored and not with values the test kept.
        FrmReslt *r = ResultsForm();
        ASSERT_NE(r, nullptr);
        const ChamberRecord rec = ReadChamber(n);
        EXPECT_EQ(r->LblSpaceNo->text(), QString::number(n));
        auto watts = [](double kcal) {
            return FormatNumberGrouped(ToUnitExact(kcal, LoadUnit::Watts), 2, 2);
        };
        EXPECT_EQ(r->Txt91->text(), watts(rec.WallHeatGain)) << n;
        EXPECT_EQ(r->Txt93->text(), watts(rec.PLEHeatGain)) << n;
        EXPECT_EQ(r->Txt95->text(), watts(rec.AirHeatGain)) << n;
        EXPECT_EQ(r->Txt97->text(), watts(rec.ProHeatGain)) << n;
        EXPECT_EQ(r->Txt103->text(), watts(rec.HourlyLoad)) << n;
    }

    // Declared first and so destroyed last: the files outlive the other members.
    test::TestProgramFolder folder;
    std::unique_ptr<test::ScriptedMsgBox> boxes;
    std::unique_ptr<MDIForm1> main;
    // Not owned here; it is the form DataForm() returns.
    FrmData *form = nullptr;
    QString shots;
};

// One long scenario in which each part starts from the chamber, unit and records the part before
// it left, so the parts cannot be reordered.
TEST_F(EndToEnd, ThreeChambersCalculatedReadChangedAndRecalculated)
{
    // ---- data entry ----
    type(form->Txt100, "COLD STORES OF THE COOPERATIVE");
    typeChamber(kFruitStore);
    // Must come before Cmd_NextD, while the apples are still the current chamber, or the packaging
    // would go to another one.
    QTest::mouseClick(form->Cmd_Sysk, Qt::LeftButton); // packaging of the apples
    EXPECT_TRUE(form->Shape_Sysk->isVisibleTo(form));
    click(main->Cmd_NextD);
    ASSERT_EQ(CountChambers(), 1);
    typeChamber(kFreezer);
    click(main->Cmd_NextD);
    // Choosing the pre-chamber sets its own temperature and time, and says so.
    boxes->expect(QStringLiteral("have been Changed"));
    typeChamber(kPreChamber);
    boxes->verifyDone();
    shoot(main.get(), "data_form");
    // The third chamber is typed but not followed by Cmd_NextD; the count of 3 is checked only
    // after Cmd_Calc.
    ASSERT_EQ(State().CurrentChamber, 3);

    // ---- calculate ----
    click(main->Cmd_Calc);
    boxes->verifyDone();
    ASSERT_EQ(CountChambers(), 3);
    FrmReslt *results = ResultsForm();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(main->findChild<QToolBar *>(QStringLiteral("Toolbar2"))->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(State().CurrentChamber, 1);

    // Kept as copies from before any change; the apples' wall gain is compared with the record
    // again after the second calculation.
    const ChamberRecord apples = ReadChamber(1);
    const ChamberRecord freezer = ReadChamber(2);
    const ChamberRecord pre = ReadChamber(3);
    for (const ChamberRecord &r : {apples, freezer, pre}) {
        EXPECT_GT(r.WallHeatGain, 0) << r.SpaceName.toStdString();
        EXPECT_GT(r.AirHeatGain, 0) << r.SpaceName.toStdString();
    }
    EXPECT_GT(apples.ProHeatGain, 0);
    EXPECT_GT(freezer.ProHeatGain, 0);
    // Exactly zero, since no daily quantity was typed for the pre-chamber.
    EXPECT_EQ(pre.ProHeatGain, 0);
    // By hand: 8000 kg of apples from 20 to 0 °C (c 0.86) with respiration
    // 0.23 kcal/kg; 3000 kg of beef from 0 to -25 °C through its freezing
    // point -1.7 °C (c 0.77 above, 0.40 below, latent heat 55.6); 800 kg of
    // wood (c 0.6) from 20 °C.
    EXPECT_NEAR(apples.ProHeatGain, 8000 * 0.86 * 20 + 8000 * 0.23, 0.05);
    // The 25 degrees split at the freezing point into 1.7 above and 23.3 below: 3000 * (1.309 +
    // 55.6 + 9.32) = 198,687 kcal.
    EXPECT_NEAR(freezer.ProHeatGain, 3000 * (0.77 * 1.7 + 55.6 + 0.40 * 23.3), 0.05);
    const float packaging = ChamberPackagingLoad(1);
    EXPECT_NEAR(packaging, 800 * 0.6 * 20, 0.05);
    // Defaults: 10 % and entry 6 (18 hours) for every chamber, 9 for the pre-chamber.
    EXPECT_EQ(apples.Percentage, 10);
    EXPECT_EQ(apples.CompressorTime, 18);
    EXPECT_EQ(freezer.CompressorTime, 18);
    EXPECT_EQ(pre.CompressorTime, 9);
    // The factor 1.1 is the 10 % added on top, and the last argument is the running hours. The
    // pre-chamber below has no packaging, hence its 0.
    EXPECT_DOUBLE_EQ(apples.HourlyLoad, HourlyLoad(apples, 1.1f, packaging, 18));
    EXPECT_DOUBLE_EQ(pre.HourlyLoad, HourlyLoad(pre, 1.1f, 0, 9));

    // "EXTRAS.DEF" ships "Kw".
    EXPECT_EQ(results->Txt104->text(), QStringLiteral("[KW]"));
    // Switches to Watts, which expectResultsOf() relies on; the unit holds while moving between
    // chambers.
    results->Command11->click();
    expectResultsOf(1);
    EXPECT_EQ(results->Txt99->text(),
              FormatNumberGrouped(ToUnitExact(packaging, LoadUnit::Watts), 2, 2));
    shoot(main.get(), "results_watts");

    // ---- navigate ----
    click(main->Cmd_NextR);
    expectResultsOf(2);
    click(main->Cmd_LastR);
    expectResultsOf(3);
    EXPECT_EQ(results->Cmb102->currentText(), QStringLiteral("9"));
    EXPECT_EQ(results->Lbl22->text(), QStringLiteral("Pre-Chamber Cooling Down Time, in [h]:"));
    click(main->Cmd_FirstR);
    expectResultsOf(1);

    // ---- the five units ----
    const double hourly = ReadChamber(1).HourlyLoad;
    const struct
    {
        QPushButton *button;
        LoadUnit unit;
        const char *caption;
    } units[] = {{results->Command12, LoadUnit::KcalH, "[Kcal/h]"},
                 {results->Command11, LoadUnit::Watts, "[Watts]"},
                 {results->Command10, LoadUnit::Kw, "[KW]"},
                 {results->Command13, LoadUnit::RT, "[RT]"},
                 {results->Command14, LoadUnit::BtuH, "[Btu/h]"}};
    for (const auto &u : units) {
        QTest::mouseClick(u.button, Qt::LeftButton);
        EXPECT_EQ(results->Txt103->text(), FormatNumberGrouped(ToUnitExact(hourly, u.unit), 2, 2))
            << u.caption;
        EXPECT_EQ(results->Txt104->text(), QLatin1String(u.caption));
    }
    QTest::mouseClick(results->Command12, Qt::LeftButton);
    // 8000 * 0.86 * 20 = 137,600 plus 8000 * 0.23 = 1,840 for respiration; the packaging below is
    // 800 * 0.6 * 20 = 9,600. Both are loads per day, as their caption says, while Txt103 is per
    // hour.
    EXPECT_EQ(results->Txt97->text(), QStringLiteral("139,440.00"));
    EXPECT_EQ(results->Txt99->text(), QStringLiteral("9,600.00"));
    EXPECT_EQ(results->Txt98->text(), QStringLiteral("[Kcal/24h]"));
    shoot(main.get(), "results_kcal");
    main->resize(800, 600);
    shoot(main.get(), "results_800x600");
    main->resize(1280, 800);

    // ---- percentage and hours ----
    State().DataChanged = kFalse;
    type(results->Txt101, "15");
    results->Cmb102->setCurrentIndex(4); // 20 hours
    emit results->Cmb102->activated(4);
    // Read back at once: both changes must reach the record without leaving the form or
    // calculating again.
    const ChamberRecord changed = ReadChamber(1);
    EXPECT_EQ(changed.Percentage, 15);
    EXPECT_EQ(changed.CompressorTime, 20);
    EXPECT_DOUBLE_EQ(changed.HourlyLoad, HourlyLoad(changed, 1.15f, packaging, 20));
    EXPECT_EQ(results->Txt103->text(),
              FormatNumberGrouped(changed.HourlyLoad, 2, 2)); // kcal/h: no factor
    // The flag was cleared just before the two edits, so they are what set it.
    EXPECT_EQ(State().DataChanged, kTrue);

    // ---- the more-than-24-hours form, then the results form as it was ----
    QTest::mouseClick(results->CmdCompoundCalc, Qt::LeftButton);
    // answer() has closed the form by now; chamber and unit must be the same as before it opened.
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(State().UnitKcalH, kTrue);

    // ---- back to data on the freezer, delete it ----
    click(main->Cmd_NextR);
    click(main->Cmd_Back);
    EXPECT_TRUE(form->isVisible());
    // Going back to the data discards the results file, and the data form opens on the chamber the
    // results form was showing.
    EXPECT_FALSE(QFile::exists(ResultsFilePath()));
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("FREEZER"));
    boxes->expect(QStringLiteral("WILL BE DELETED"), vbYes);
    click(main->Cmd_Del);
    boxes->verifyDone();
    ASSERT_EQ(CountChambers(), 2);
    EXPECT_EQ(form->Txt11->text(), QStringLiteral("PRE-CHAMBER"));
    // The chamber after the deleted one moves up and is renumbered from 3 to 2.
    EXPECT_EQ(ReadChamber(2).SpaceNumber, 2);

    // ---- calculate again ----
    click(main->Cmd_Calc);
    boxes->verifyDone();
    // Fetched again, because the pointer from the first calculation must not be relied on after
    // the return to the data form.
    results = ResultsForm();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Lbl_TOTR->text(), QStringLiteral("2"));
    EXPECT_EQ(State().CurrentChamber, 1);
    // The percentage and hours given to the apples now hold for every chamber,
    // the pre-chamber keeping its 9 hours.
    EXPECT_EQ(ReadChamber(1).CompressorTime, 20);
    EXPECT_EQ(ReadChamber(2).CompressorTime, 9);
    EXPECT_EQ(ReadChamber(2).Percentage, 15);
    // Neither the deleted neighbour nor the new percentage and hours may alter the wall gain.
    EXPECT_DOUBLE_EQ(ReadChamber(1).WallHeatGain, apples.WallHeatGain);
    results->Command11->click();
    expectResultsOf(1);
    click(main->Cmd_NextR);
    expectResultsOf(2);
    EXPECT_EQ(results->Txt11->text().trimmed(), QStringLiteral("PRE-CHAMBER"));
}

} // namespace
