/*
 * Exercises the dialog that overrides a wall's k, from the catalogue lookup behind it to the
 * record it stores. The fixture writes two small catalogues and makes chamber 2 current, and the
 * tests build the dialog from text inputs and drive it through its boxes and buttons. Results are
 * read back from the air temperatures work file and from the shared program state, chiefly its
 * DataChanged flag. Message boxes are scripted before the click that raises them. Formatting,
 * focus, captions and placement on the screen are checked as well.
 */
#include "common/common_state.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/dialogs/frm_forced_k.h"
#include "main/dialogs/frm_people.h"
#include "main/dialogs/frm_sysk.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "tests/dialogs/limits_check.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace kv;

namespace {

// Shared state is process-wide, so each test starts by resetting it and then builds on the same
// catalogues and the same current chamber. No air temperatures record is written here: a test that
// needs one writes it itself, and others rely on the work file not existing yet.
class ForcedKappa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
        // The last column is the wall's λ. The three rows cover a usable λ, a panel whose own λ
        // must not enter the result, and an empty λ that must give no k at all.
        ASSERT_TRUE(WriteWallCatalogue(WallsFilePath(), {{"BRICK", "10", "0.5"},
                                                         {"POLYURETHANE PANEL 10 cm", "10", "0.02"},
                                                         {"NO VALUE", "10", ""}}));
        ASSERT_TRUE(WriteInsulationCatalogue(InsulationFilePath(),
                                             {{"POLYSTYRENE", "0.05"}, {"ZERO", "0"}}));
        // Chamber 2, not 1, so that the tests can tell a record stored at the chamber's own
        // position from one stored at the first. The trailing blanks in the name let the opening
        // test see that the dialog trims it.
        State().CurrentChamber = 2;
        State().ChamberRec.SpaceName = QStringLiteral("Freezer  ");
    }

    // The order is wall, insulation, wall thickness in cm, insulation thickness in mm and entering
    // air temperature. The last one, 22, is what a newly made record must carry.
    static ForcedKappaInputs inputs(const QString &wall = QStringLiteral("BRICK"),
                                    const QString &insulation = QStringLiteral("POLYSTYRENE"))
    {
        return {wall, insulation, QStringLiteral("10"), QStringLiteral("100"),
                QStringLiteral("22")};
    }

    // As a fixture member it is built before SetUp runs, so it is already in place when the
    // catalogues are written.
    test::TestProgramFolder folder;
};

// Expected k for a total resistance r. The sum is rounded to single precision before the division,
// to follow the same rounding as the result it is compared with. For BRICK 10 cm with 100 mm
// POLYSTYRENE the layers give 0.10 / 0.5 = 0.2 and 0.10 / 0.05 = 2, so r is 1/7 + 1/20 + 2.2 =
// 2.392857 and k is about 0.41791.
double kappa(double r)
{
    return 1.0 / static_cast<double>(static_cast<float>(r));
}

TEST_F(ForcedKappa, ComputedFromTheCatalogues)
{
    const struct
    {
        // Thicknesses are text because they come from form boxes; the row with "10 cm" and "100
        // mm" shows that a unit after the number does not change the result.
        QString wall, wallCm, insulation, insulationMm;
        std::optional<double> k;
    } cases[] = {
        {"BRICK", "10", "POLYSTYRENE", "100", kappa(1.0 / 7 + 1.0 / 20 + 0.2 + 2)},
        // A panel and a wall of 0 cm leave the wall layer out.
        {"POLYURETHANE PANEL 10 cm", "10", "POLYSTYRENE", "100", kappa(1.0 / 7 + 1.0 / 20 + 2)},
        {"BRICK", "0", "POLYSTYRENE", "100", kappa(1.0 / 7 + 1.0 / 20 + 2)},
        {"BRICK", "10 cm", "POLYSTYRENE", "100 mm", kappa(1.0 / 7 + 1.0 / 20 + 0.2 + 2)},
        // A λ of 0 or a name the catalogue lacks gives no value.
        {"NO VALUE", "10", "POLYSTYRENE", "100", std::nullopt},
        {"UNKNOWN", "10", "POLYSTYRENE", "100", std::nullopt},
        {"BRICK", "10", "ZERO", "100", std::nullopt},
        {"BRICK", "10", "", "100", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto k = WallKappa(c.wall, c.wallCm, c.insulation, c.insulationMm);
        // Stops the test on a mismatch, since the comparison below dereferences both optionals.
        ASSERT_EQ(k.has_value(), c.k.has_value()) << c.wall.toStdString();
        if (k) {
            EXPECT_NEAR(*k, *c.k, 1e-6) << c.wall.toStdString();
        }
    }
}

TEST_F(ForcedKappa, FormatKeepsTwoToTenDecimals)
{
    Common().DecimalSign = ',';
    const struct
    {
        double k;
        QString text;
    } cases[] = {{0.3, "0,30"}, {2, "2,00"}, {0.4242424242424, "0,4242424242"}, {0.125, "0,125"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatKappa(c.k), c.text);
}

TEST_F(ForcedKappa, OpensWithTheComputedAndTheForcedValue)
{
    {
        FrmForced_k dlg(inputs());
        EXPECT_EQ(dlg.LblSpaceNo->text(), QStringLiteral("2"));
        EXPECT_EQ(dlg.TxtSpaceName->text(), QStringLiteral("Freezer"));
        EXPECT_EQ(dlg.TxtNormal->text(), FormatKappa(kappa(1.0 / 7 + 1.0 / 20 + 0.2 + 2)));
        // With no stored record for the chamber, the value in force is the computed one.
        EXPECT_EQ(dlg.TxtNow->text(), dlg.TxtNormal->text());
        EXPECT_TRUE(dlg.TxtNew->text().isEmpty());
        // Over any of its boxes the dialog tells the unit of k.
        EXPECT_TRUE(dlg.toolTip().contains(QStringLiteral("kcal/h·m²·°C")))
            << dlg.toolTip().toStdString();
        EXPECT_TRUE(dlg.TxtNew->toolTip().isEmpty());
    }
    AirTempsRecord a;
    // A stored forced value wins over the catalogue: with an unknown wall the computed box is
    // empty, yet the current one shows the stored 0.3. It appears as ".3", without the leading
    // zero that FormatKappa writes.
    a.ChamberNo = a.ChamberNo2 = 2;
    a.ForcedKappa = 0.3f;
    EXPECT_TRUE(AirTempsWorkFile().write(2, a));
    FrmForced_k dlg(inputs(QStringLiteral("UNKNOWN")));
    EXPECT_TRUE(dlg.TxtNormal->text().isEmpty());
    EXPECT_EQ(dlg.TxtNow->text(), QStringLiteral(".3"));
}

// The three values are told in their unit beside them, and the dialog opens
// ready for the new value to be typed.
TEST_F(ForcedKappa, CaptionsSayTheUnitAndTheNewValueHasTheFocus)
{
    FrmForced_k dlg(inputs());
    // Qt reports a focus widget only while a window of the application is active, so showing the
    // dialog is not enough here.
    test::ShowActive(dlg);
    EXPECT_EQ(QApplication::focusWidget(), dlg.TxtNew);
    const QString unit = QStringLiteral("[kcal/h·m²·°C]");
    const char *const captions[] = {"< k > , that emerges from wall selected",
                                    "Current Value of Coefficient < k >",
                                    "New Value of Coefficient < k >"};
    const QList<QLabel *> labels = dlg.findChildren<QLabel *>();
    for (const char *caption : captions) {
        const auto it = std::find_if(labels.begin(), labels.end(), [caption](const QLabel *l) {
            return l->text().startsWith(QString::fromUtf8(caption));
        });
        // Must stop the test when no label matches, because the iterator is dereferenced next.
        ASSERT_NE(it, labels.end()) << caption;
        EXPECT_TRUE((*it)->text().contains(unit)) << (*it)->text().toStdString();
        // The whole caption is seen.
        EXPECT_GE((*it)->width(), (*it)->sizeHint().width()) << caption;
    }
}

// The data form's dialogs stand centred by the size they are shown at,
// whole on the screen (they were placed by the size a window has before its
// layout sizes it: at 800 x 600 their right edges stood at the screen's).
TEST_F(ForcedKappa, TheDialogsAreCentredByTheSizeTheyAreShownAt)
{
    FrmForced_k forced(inputs());
    FrmPeople people;
    FrmSysk packaging(false);
    for (QDialog *dlg : std::initializer_list<QDialog *>{&forced, &people, &packaging}) {
        SCOPED_TRACE(dlg->objectName().toStdString());
        test::ShowActive(*dlg);
        const QRect screen = dlg->screen()->availableGeometry();
        // Read after the dialog is shown, since only then do its layout size and the window frame
        // count.
        const QRect frame = dlg->frameGeometry();
        // Within the frame's border: CenterForm centres the size inside it.
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 4)
            << frame.x() << " + " << frame.width() << " on " << screen.width();
        EXPECT_TRUE(screen.contains(frame)) << frame.y() << " + " << frame.height();
        dlg->hide();
    }
}

TEST_F(ForcedKappa, ForcingAndClearing)
{
    AirTempsRecord a;
    a.ChamberNo = a.ChamberNo2 = 1;
    a.MeanTemp = 31;
    // Record 1 exists beforehand with a mean of its own, so the test can see that storing chamber
    // 2 leaves its neighbour untouched.
    EXPECT_TRUE(AirTempsWorkFile().write(1, a));
    {
        // A chamber without a record yet gets one at its position.
        FrmForced_k dlg(inputs());
        dlg.show();
        dlg.TxtNew->setFocus();
        QTest::keyClicks(dlg.TxtNew, QStringLiteral("0.3"));
        QTest::mouseClick(dlg.CmdOK, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.caption(), QStringLiteral("0.3"));
    }
    AirTempsRecord r = AirTempsWorkFile().read(2);
    EXPECT_EQ(r.ForcedKappa, 0.3f);
    EXPECT_EQ(r.ChamberNo, 2);
    EXPECT_EQ(r.ChamberNo2, 2);
    // Comes from the inputs, not from the dialog's boxes: a new record takes the form's entering
    // air.
    EXPECT_EQ(r.EnteringAirTemp, 22);
    EXPECT_EQ(AirTempsWorkFile().read(1), a);
    EXPECT_EQ(State().DataChanged, kTrue);

    // Clearing asks first: No keeps the dialog open, Yes stores 0.
    const struct
    {
        int answer;
        float stored;
        bool open;
    } cases[] = {{vbNo, 0.3f, true}, {vbYes, 0.0f, false}};
    // The order of the cases matters. Both start from the 0.3 stored above; No must leave it
    // there, and only then may Yes replace it with 0.
    for (const auto &c : cases) {
        // Lowered in each round, so the check below sees the effect of this click alone.
        State().DataChanged = kFalse;
        FrmForced_k dlg(inputs());
        dlg.show();
        // The new value box is left empty, which is what makes OK ask. The script has to exist
        // before the click, because the question is answered from it during the call.
        test::ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("will be set automatically from the Wall selected"), c.answer);
        dlg.CmdOK_Click();
        boxes.verifyDone();
        EXPECT_EQ(boxes.first().title, QStringLiteral("  ! !   ATTENTION   ! ! "));
        EXPECT_EQ(dlg.isVisible(), c.open);
        EXPECT_EQ(AirTempsWorkFile().read(2).ForcedKappa, c.stored);
        EXPECT_EQ(State().DataChanged, c.open ? kFalse : kTrue);
        EXPECT_TRUE(State().DialogAnswer.isEmpty());
        if (!c.open) {
            EXPECT_TRUE(dlg.caption().isEmpty());
        }
    }
}

TEST_F(ForcedKappa, CancelStoresNothing)
{
    FrmForced_k dlg(inputs());
    dlg.show();
    dlg.TxtNew->setText(QStringLiteral("0.4"));
    QTest::mouseClick(dlg.CmdCANCEL, Qt::LeftButton);
    // Nothing was written before, so a cancelled dialog must not even create the work file.
    EXPECT_FALSE(AirTempsWorkFile().exists());
}

TEST_F(ForcedKappa, ValuesNoWallCanHaveAreRefusedWhenTheBoxIsLeft)
{
    FrmForced_k dlg(inputs());
    test::ShowActive(dlg);
    // The accepted fraction is typed with the decimal sign in force, so the case does not depend
    // on which sign that is.
    const QString point(QChar(Common().DecimalSign));
    // A null message marks a value that must be taken. The limit is inclusive: 100 passes and 101
    // does not. The 44 nines are near 1e44, beyond the range of a float (about 3.4e38), and must
    // still be refused as too large.
    const test::LimitsCase cases[] = {
        {dlg.TxtNew, "101", "!! < New Value of Coefficient k > CANNOT be MORE than 100 !!"},
        {dlg.TxtNew, QString(44, QLatin1Char('9')),
         "!! < New Value of Coefficient k > CANNOT be MORE than 100 !!"},
        {dlg.TxtNew, "100", nullptr},
        {dlg.TxtNew, "0" + point + "3", nullptr},
    };
    for (const auto &c : cases)
        test::ExpectLimitsOnLeaving(dlg, c, dlg.TxtSpaceName, dlg.CmdOK);
    // OK alone refuses too.
    dlg.TxtNew->setText(QStringLiteral("250"));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("!! < New Value of Coefficient k > CANNOT be MORE than 100 !!"));
    dlg.CmdOK_Click();
    boxes.verifyDone();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // Asks for an existing record, so a refused OK is shown to have stored nothing for chamber 2.
    EXPECT_FALSE(AirTempsWorkFile().readExisting(2).has_value());
    EXPECT_EQ(State().DataChanged, kFalse);
}

TEST_F(ForcedKappa, CancelLeavesAValueOutsideItsLimitsWithoutAWord)
{
    FrmForced_k dlg(inputs());
    test::ShowActive(dlg);
    dlg.TxtNew->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(dlg.TxtNew, QStringLiteral("101"));
    test::ScriptedMsgBox boxes; // any box fails the test
    // The focus settles on Cancel before the button is let go.
    QTest::mousePress(dlg.CmdCANCEL, Qt::LeftButton);
    // Lets whatever follows from leaving the box run while the button is still down; pressing and
    // releasing in one go would skip that moment.
    test::SettleEvents();
    QTest::mouseRelease(dlg.CmdCANCEL, Qt::LeftButton);
    test::SettleEvents();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(AirTempsWorkFile().readExisting(2).has_value());
}

} // namespace
