#include "common/common_state.h"
#include "common/number_text.h"
#include "common/widgets/refused_key.h"
#include "main/dialogs/frm_mean_t.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "tests/dialogs/limits_check.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class MeanTemp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
    }

    static MeanTempInputs inputs(const QString &ambient = QStringLiteral("35"))
    {
        return {ambient, QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("4"),
                QStringLiteral("25")};
    }
    static void fill(FrmMeanT &dlg, const QStringList &six)
    {
        QLineEdit *boxes[] = {dlg.Text1, dlg.Text2, dlg.Text3, dlg.Text4, dlg.Text5, dlg.Text6};
        for (int i = 0; i < 6; ++i)
            boxes[i]->setText(six[i]);
    }

    test::TestProgramFolder folder;
};

TEST_F(MeanTemp, WeightedBySurfaces)
{
    const struct
    {
        SurroundingTemps t;
        bool withFloor;
        float mean;
    } cases[] = {
        {{30, 30, 30, 30, 35, 0}, false, 31.8f},
        {{30, 30, 30, 30, 35, 8}, true, 25.5f},
        // A floor of 0 °C counts as 0 °C.
        {{30, 30, 30, 30, 35, 0}, true, 23.4f},
        {{-5, -5, -5, -5, -5, -5}, true, -5.0f},
    };
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(WeightedMeanTemp(10, 8, 4, c.t, c.withFloor), c.mean);
}

TEST_F(MeanTemp, SixTemperaturesWithAndWithoutGround)
{
    State().CurrentChamber = 1;
    FrmMeanT dlg(inputs());
    dlg.show();
    fill(dlg, {"30", "30", "30", "30", "35", ""});
    EXPECT_EQ(dlg.TxtMean->text(), QStringLiteral("31.8"));
    QTest::mouseClick(dlg.ChkD, Qt::LeftButton);
    EXPECT_EQ(dlg.Text6->text(), QStringLiteral("8"));
    EXPECT_EQ(dlg.TxtMean->text(), QStringLiteral("25.5"));
    QTest::mouseClick(dlg.CmdOK, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.meanText(), QStringLiteral("25.5"));

    const AirTempsRecord r = AirTempsWorkFile().read(1);
    EXPECT_EQ(r.ChamberNo, 1);
    EXPECT_EQ(r.ChamberNo2, 1);
    EXPECT_EQ(r.Wall1Temp, 30);
    EXPECT_EQ(r.RoofTemp, 35);
    EXPECT_EQ(r.FloorTemp, 8);
    EXPECT_EQ(r.MeanTemp, 25.5f);
    EXPECT_EQ(r.EnteringAirTemp, 25); // a new record takes the form's entering air
    EXPECT_EQ(State().DataChanged, kTrue);
}

TEST_F(MeanTemp, SignsAndEmptyBoxesCountAsZero)
{
    FrmMeanT dlg(inputs());
    fill(dlg, {"-5", "-", "", "0", "0", "0"});
    // (-5·40 + 0 + 0 + 0 + 0 + 0) / 304
    EXPECT_EQ(dlg.TxtMean->text(), TrimStr(WeightedMeanTemp(10, 8, 4, {-5, 0, 0, 0, 0, 0})));
    EXPECT_EQ(dlg.TxtMean->text(), QStringLiteral("-.7"));
}

TEST_F(MeanTemp, EmptyFloorBecomesTheGround)
{
    State().CurrentChamber = 1;
    FrmMeanT dlg(inputs());
    dlg.show();
    fill(dlg, {"30", "30", "30", "30", "35", "12"});
    dlg.Text6->clear();
    dlg.Text6_LostFocus();
    EXPECT_TRUE(dlg.ChkD->isChecked());
    EXPECT_EQ(dlg.Text6->text(), QStringLiteral("8"));
    dlg.Text6->setText(QStringLiteral("12"));
    dlg.Text6_LostFocus();
    EXPECT_FALSE(dlg.ChkD->isChecked());

    // OK with the floor box empty stores the ground, not a five-surface mean.
    dlg.Text6->clear();
    dlg.CmdOK_Click();
    EXPECT_EQ(AirTempsWorkFile().read(1).FloorTemp, 8);
    EXPECT_EQ(AirTempsWorkFile().read(1).MeanTemp, 25.5f);
}

TEST_F(MeanTemp, OpensFromTheStoredSurroundings)
{
    AirTempsRecord a;
    a.ChamberNo = a.ChamberNo2 = 1;
    a.EnteringAirTemp = 18;
    a.Wall1Temp = 20;
    a.Wall2Temp = 21;
    a.Wall3Temp = 22;
    a.Wall4Temp = 23;
    a.RoofTemp = 40;
    a.FloorTemp = kFloorOnGround;
    a.ForcedKappa = 0.3f;
    EXPECT_TRUE(AirTempsWorkFile().write(1, a));

    // A new chamber 2 starts from the last chamber's surroundings.
    for (int chamber : {2, 1}) {
        State().CurrentChamber = chamber;
        FrmMeanT dlg(inputs());
        EXPECT_EQ(dlg.Text1->text(), QStringLiteral("20"));
        EXPECT_EQ(dlg.Text4->text(), QStringLiteral("23"));
        EXPECT_EQ(dlg.Text5->text(), QStringLiteral("40"));
        EXPECT_EQ(dlg.Text6->text(), QStringLiteral("8"));
        EXPECT_TRUE(dlg.ChkD->isChecked());
        dlg.CmdOK_Click();
    }
    const AirTempsRecord one = AirTempsWorkFile().read(1);
    EXPECT_EQ(one.FloorTemp, 8);
    EXPECT_EQ(one.EnteringAirTemp, 18); // the dialog leaves what it does not set
    EXPECT_EQ(one.ForcedKappa, 0.3f);
    EXPECT_EQ(AirTempsWorkFile().count(), 2);
    EXPECT_EQ(AirTempsWorkFile().read(2).ChamberNo2, 2);
}

TEST_F(MeanTemp, WithoutRecordsEverySurfaceTakesTheAmbient)
{
    FrmMeanT dlg(inputs(QStringLiteral("33")));
    for (QLineEdit *box : {dlg.Text1, dlg.Text2, dlg.Text3, dlg.Text4, dlg.Text5, dlg.Text6})
        EXPECT_EQ(box->text(), QStringLiteral("33"));
    EXPECT_EQ(dlg.TxtMean->text(), QStringLiteral("33"));
}

// A record an earlier release wrote for a forced k given first, over which
// the stored chamber put the form's mean: its surfaces (all 0) cannot give
// that mean. The dialog and the mean the form works out again start from the
// mean the chamber is shown and calculated with, never from 0 °C.
TEST_F(MeanTemp, SurfacesThatCannotGiveTheStoredMeanStartFromTheMean)
{
    AirTempsRecord old;
    old.ChamberNo = old.ChamberNo2 = 1;
    old.EnteringAirTemp = 30;
    old.MeanTemp = 35;
    old.ForcedKappa = 0.3f;
    ASSERT_TRUE(AirTempsWorkFile().write(1, old));
    for (int chamber : {1, 2}) { // its own, and a new chamber after it
        State().CurrentChamber = chamber;
        FrmMeanT dlg(inputs(QStringLiteral("20")));
        for (QLineEdit *box : {dlg.Text1, dlg.Text2, dlg.Text3, dlg.Text4, dlg.Text5, dlg.Text6})
            EXPECT_EQ(box->text(), QStringLiteral("35")) << "chamber " << chamber;
        EXPECT_EQ(dlg.TxtMean->text(), QStringLiteral("35")) << "chamber " << chamber;
    }
    State().CurrentChamber = 1;
    EXPECT_EQ(MeanTempText(QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("3"),
                           QStringLiteral("20")),
              QStringLiteral("35"));
    // Surroundings truly all 0 °C keep their mean of 0.
    AirTempsRecord zero = old;
    zero.MeanTemp = 0;
    ASSERT_TRUE(AirTempsWorkFile().write(1, zero));
    FrmMeanT dlg(inputs(QStringLiteral("20")));
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.TxtMean->text(), QStringLiteral("0"));
}

TEST_F(MeanTemp, CancelStoresNothing)
{
    FrmMeanT dlg(inputs());
    dlg.show();
    fill(dlg, {"1", "2", "3", "4", "5", "6"});
    QTest::mouseClick(dlg.CmdCANCEL, Qt::LeftButton);
    // OK alone refuses too, with the other boxes sound.
    fill(dlg, {"30", "30", "30", "30", "35", "40000"});
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Floor, [°C] > CANNOT be MORE than 100 !!"));
    dlg.CmdOK_Click();
    boxes.verifyDone();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(AirTempsWorkFile().exists());
    EXPECT_EQ(State().DataChanged, kFalse);
}

TEST_F(MeanTemp, BoxesTakeWholeNumbersOnly)
{
    FrmMeanT dlg(inputs());
    dlg.show();
    dlg.Text1->clear();
    dlg.Text1->setFocus();
    QTest::keyClicks(dlg.Text1, QStringLiteral("-1x2.5"));
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("-125"));
}

TEST_F(MeanTemp, DataFormMeanIsTheDialogsMean)
{
    // The same surroundings give the same mean on both paths, a 0 °C floor
    // and a floor on the ground included.
    const struct
    {
        int16_t floor;
        QString mean;
    } cases[] = {{0, "23.4"}, {kFloorOnGround, "25.5"}, {8, "25.5"}};
    for (const auto &c : cases) {
        AirTempsRecord a;
        a.ChamberNo = a.ChamberNo2 = 1;
        a.Wall1Temp = a.Wall2Temp = a.Wall3Temp = a.Wall4Temp = 30;
        a.RoofTemp = 35;
        a.FloorTemp = c.floor;
        EXPECT_TRUE(AirTempsWorkFile().write(1, a));
        State().CurrentChamber = 1;
        EXPECT_EQ(MeanTempText(QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("4"),
                               QStringLiteral("35")),
                  c.mean)
            << "floor " << c.floor;
        FrmMeanT dlg(inputs());
        EXPECT_EQ(dlg.TxtMean->text(), c.mean) << "floor " << c.floor;
    }
    EXPECT_TRUE(AirTempsWorkFile().remove());
    EXPECT_EQ(MeanTempText(QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("4"),
                           QStringLiteral("29.6")),
              QStringLiteral("30"));
}

TEST_F(MeanTemp, SurroundingsNoChamberCanHaveAreRefusedWhenTheBoxIsLeft)
{
    State().CurrentChamber = 1;
    FrmMeanT dlg(inputs());
    test::ShowActive(dlg);
    const QString digits47(47, QLatin1Char('9'));
    const test::LimitsCase cases[] = {
        {dlg.Text1, "101",
         "!! < OutDoor Temperature beyond Wall 1, in [°C] > CANNOT be MORE than 100 !!"},
        {dlg.Text2, "-61",
         "!! < OutDoor Temperature beyond Wall 2, in [°C] > CANNOT be LESS than -60 !!"},
        {dlg.Text3, "-60", nullptr},
        {dlg.Text4, "100", nullptr},
        {dlg.Text5, digits47,
         "!! < Temperature above the Chamber's Roof, in [°C] > CANNOT be MORE than 100 !!"},
        // Once stored as 16-bit integers clipped to fit.
        {dlg.Text6, "99999",
         "!! < Temperature under the Chamber's Floor, [°C] > CANNOT be MORE than 100 !!"},
    };
    for (const auto &c : cases)
        test::ExpectLimitsOnLeaving(dlg, c, c.box == dlg.Text1 ? dlg.Text2 : dlg.Text1, dlg.CmdOK);
    EXPECT_FALSE(AirTempsWorkFile().exists());
    EXPECT_EQ(State().DataChanged, kFalse);
}

// A decimal sign typed into a surrounding temperature is refused where it
// is typed, with a note at the box: the temperatures are whole degrees, and
// "15.6" is never taken for 156 without a word. The boxes say what they take.
TEST_F(MeanTemp, ARefusedKeyIsToldAtItsBox)
{
    State().CurrentChamber = 1;
    FrmMeanT dlg(inputs());
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    for (QLineEdit *box : {dlg.Text1, dlg.Text2, dlg.Text3, dlg.Text4, dlg.Text5, dlg.Text6})
        EXPECT_TRUE(box->toolTip().contains(QStringLiteral("Whole Numbers")))
            << box->objectName().toStdString() << ": " << box->toolTip().toStdString();
    dlg.Text1->clear();
    dlg.Text1->setFocus();
    QTest::keyClicks(dlg.Text1, QStringLiteral("15."));
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("15"));
    const QLabel *note = RefusedKeyNote(dlg.Text1);
    ASSERT_TRUE(note) << "no note at the box";
    EXPECT_TRUE(note->text().contains(QStringLiteral("< . > is NOT taken here")))
        << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QStringLiteral("Whole Numbers")));
    EXPECT_TRUE(dlg.rect().contains(note->geometry()));
    // Digits and the minus sign are taken without a note.
    dlg.Text2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(RefusedKeyNote(dlg.Text1));
    dlg.Text2->clear();
    QTest::keyClicks(dlg.Text2, QStringLiteral("-5"));
    EXPECT_EQ(dlg.Text2->text(), QStringLiteral("-5"));
    EXPECT_FALSE(RefusedKeyNote(dlg.Text2));
}

} // namespace
