#include "common/common_state.h"
#include "main/dialogs/frm_sysk.h"
#include "main/dialogs/packaging.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "tests/dialogs/limits_check.h"
#include "tests/support/record_files.h"
#include "tests/support/test_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class Packaging : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        ResetCommon();
    }

    static void seedPackaging(int n)
    {
        for (int i = 1; i <= n; ++i)
            EXPECT_TRUE(PackagingWorkFile().write(i, PackagingRecord{static_cast<int16_t>(i),
                                                                     QStringLiteral("M%1").arg(i),
                                                                     0.5 + i, 10.0 * i, 0}));
    }

    test::TestProgramFolder folder;
};

TEST_F(Packaging, NewChamberProposesHardPaperAndAsksForTheWeight)
{
    Common().DecimalSign = ',';
    State().CurrentChamber = 3;
    FrmSysk dlg(false);
    EXPECT_EQ(dlg.Cbo_SyskMaterial->count(), 5);
    EXPECT_EQ(dlg.Cbo_SyskMaterial->currentText(), QStringLiteral("Hard Paper"));
    EXPECT_EQ(dlg.Txt_cp->text(), QStringLiteral("0,3216"));
    EXPECT_TRUE(dlg.Txt_Weight->text().isEmpty());

    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("You HAVE NOT set the Weight of the Packaging Material ..."));
    dlg.show();
    dlg.Cmd_OK_Click();
    boxes.verifyDone();
    EXPECT_EQ(boxes.first().style, 16);
    EXPECT_EQ(boxes.first().title, QStringLiteral("!!... ATTENTION ...!!"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(PackagingWorkFile().exists());
}

TEST_F(Packaging, ProposedSpecificHeats)
{
    const struct
    {
        int index;
        QString text;
    } cases[] = {{0, "0.3216"}, {1, "0.4512"}, {2, "0.1145"}, {3, "0.24"}, {4, ""}, {5, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(ProposedSpecificHeat(c.index), c.text) << "index " << c.index;

    FrmSysk dlg(false);
    dlg.Cbo_SyskMaterial->setCurrentIndex(4);
    dlg.Cbo_SyskMaterial_Click();
    EXPECT_TRUE(dlg.Txt_cp->text().isEmpty());
}

TEST_F(Packaging, MissingValuesKeepTheDialogOpen)
{
    const struct
    {
        QString material, cp, weight, message;
    } cases[] = {
        {"", "0.4", "10", "... You HAVE NOT set the Packaging Material ..."},
        {"   ", "0.4", "10", "... You HAVE NOT set the Packaging Material ..."},
        {"Other Material", "", "10",
         "... You HAVE NOT set the Specific Heat of the Packaging Material ..."},
        {"Wood", "0.4.5", "10",
         "... You HAVE NOT set the Specific Heat of the Packaging Material ..."},
        {"Wood", "0.45", "0", "You HAVE NOT set the Weight of the Packaging Material ..."},
    };
    for (const auto &c : cases) {
        State().CurrentChamber = 1;
        FrmSysk dlg(false);
        dlg.show();
        dlg.Cbo_SyskMaterial->setEditText(c.material);
        dlg.Txt_cp->setText(c.cp);
        dlg.Txt_Weight->setText(c.weight);
        test::ScriptedMsgBox boxes;
        boxes.expect(c.message);
        dlg.Cmd_OK_Click();
        boxes.verifyDone();
        EXPECT_TRUE(dlg.isVisible()) << c.message.toStdString();
        EXPECT_FALSE(PackagingWorkFile().exists());
    }
}

TEST_F(Packaging, CreatedChangedAndDeleted)
{
    seedPackaging(2);
    ProgramState &st = State();
    st.CurrentChamber = 3;

    // Created for chamber 3 of 5: the file grows to its position.
    {
        FrmSysk dlg(false);
        dlg.Cbo_SyskMaterial->setCurrentIndex(1);
        dlg.Cbo_SyskMaterial_Click();
        dlg.Txt_Weight->setText(QStringLiteral("120"));
        dlg.Cmd_OK_Click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.indicatorShown());
    }
    EXPECT_EQ(PackagingWorkFile().read(3),
              (PackagingRecord{3, QStringLiteral("Wood"), 0.4512, 120, 0}));
    EXPECT_EQ(st.DataChanged, kTrue);
    EXPECT_EQ(st.PackagingDataExists, kTrue);

    // Shown again and changed: the values come back and the study changes.
    st.DataChanged = kFalse;
    {
        FrmSysk dlg(true);
        EXPECT_EQ(dlg.Cbo_SyskMaterial->currentText(), QStringLiteral("Wood"));
        EXPECT_EQ(dlg.Txt_cp->text(), QStringLiteral(".4512"));
        EXPECT_EQ(dlg.Txt_Weight->text(), QStringLiteral("120"));
        EXPECT_TRUE(dlg.HadPackagingData);
        dlg.Cbo_SyskMaterial->setEditText(QStringLiteral("Aluminium foil with a long name here"));
        dlg.Txt_Weight->setText(QStringLiteral("95"));
        dlg.Cmd_OK_Click();
    }
    EXPECT_EQ(PackagingWorkFile().read(3),
              (PackagingRecord{3, QStringLiteral("Aluminium foil with a lon"), 0.4512, 95, 0}));
    EXPECT_EQ(st.DataChanged, kTrue);

    // Deleted: the record is blanked and the indicator goes.
    st.DataChanged = kFalse;
    {
        FrmSysk dlg(true);
        // On its box, where a user clicks it (the dialog is laid out at its
        // size, and the check box spans its row beyond its text).
        QTest::mouseClick(dlg.Chk_Sysk_Del, Qt::LeftButton, {},
                          QPoint(8, dlg.Chk_Sysk_Del->height() / 2));
        EXPECT_EQ(st.PackagingDataExists, kFalse);
        EXPECT_FALSE(dlg.Txt_cp->isEnabled());
        EXPECT_FALSE(dlg.Cmd_NoMaterial->isEnabled());
        dlg.Cmd_OK_Click();
        EXPECT_FALSE(dlg.indicatorShown());
    }
    EXPECT_EQ(PackagingWorkFile().read(3), BlankPackagingRecord(3));
    EXPECT_EQ(st.DataChanged, kTrue);
    // The other chambers' records are untouched.
    EXPECT_EQ(PackagingWorkFile().read(1).Material, QStringLiteral("M1"));
    EXPECT_EQ(PackagingWorkFile().count(), 3);
}

TEST_F(Packaging, DeletingWhereThereWasNoDataLeavesTheStudyUnchanged)
{
    EXPECT_TRUE(
        PackagingWorkFile().write(1, PackagingRecord{1, QStringLiteral("Wood"), 0.6, 0, 0}));
    State().CurrentChamber = 1;
    FrmSysk dlg(false);
    EXPECT_FALSE(dlg.HadPackagingData);
    dlg.Chk_Sysk_Del->setChecked(true);
    dlg.Chk_Sysk_Del_Click();
    dlg.Cmd_OK_Click();
    EXPECT_EQ(PackagingWorkFile().read(1), BlankPackagingRecord(1));
    EXPECT_EQ(State().DataChanged, kFalse);
}

TEST_F(Packaging, UnchangedValuesLeaveTheStudyUnchanged)
{
    EXPECT_TRUE(
        PackagingWorkFile().write(1, PackagingRecord{1, QStringLiteral("Steel"), 0.1145, 40, 0}));
    State().CurrentChamber = 1;
    FrmSysk dlg(true);
    dlg.Cmd_OK_Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(State().DataChanged, kFalse);
}

TEST_F(Packaging, CancelWritesNothing)
{
    State().CurrentChamber = 1;
    FrmSysk dlg(false);
    dlg.show();
    dlg.Txt_Weight->setText(QStringLiteral("50"));
    QTest::mouseClick(dlg.Cmd_Cancel, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(PackagingWorkFile().exists());
}

TEST_F(Packaging, NoMaterialClearsTheChoice)
{
    FrmSysk dlg(false);
    dlg.Cmd_NoMaterial_Click();
    EXPECT_EQ(dlg.Cbo_SyskMaterial->currentIndex(), -1);
    EXPECT_TRUE(dlg.Cbo_SyskMaterial->currentText().isEmpty());
}

TEST_F(Packaging, NumberBoxesTakeDigitsAndTheDecimalSignOnly)
{
    Common().DecimalSign = ',';
    FrmSysk dlg(false);
    dlg.show();
    dlg.Txt_Weight->setFocus();
    QTest::keyClicks(dlg.Txt_Weight, QStringLiteral("1a2.,5-"));
    EXPECT_EQ(dlg.Txt_Weight->text(), QStringLiteral("12,5"));
    QTest::keyClick(dlg.Txt_Weight, Qt::Key_Backspace);
    EXPECT_EQ(dlg.Txt_Weight->text(), QStringLiteral("12,"));
}

TEST_F(Packaging, DeletingARecordRenumbersTheLaterOnes)
{
    seedPackaging(4);
    ASSERT_TRUE(DeletePackagingRecord(2, 4));
    const QList<PackagingRecord> after = test::RecordsOf(PackagingWorkFile());
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], (PackagingRecord{1, "M1", 1.5, 10, 0}));
    EXPECT_EQ(after[1], (PackagingRecord{2, "M3", 3.5, 30, 0}));
    EXPECT_EQ(after[2], (PackagingRecord{3, "M4", 4.5, 40, 0}));
}

TEST_F(Packaging, DeletingBeyondTheCountOnlyTrims)
{
    seedPackaging(6);
    ASSERT_TRUE(DeletePackagingRecord(5, 4));
    const QList<PackagingRecord> after = test::RecordsOf(PackagingWorkFile());
    ASSERT_EQ(after.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i].Material, QStringLiteral("M%1").arg(i + 1));
}

TEST_F(Packaging, TrimmingCutsToTheStoredChambers)
{
    const struct
    {
        int records, chambers, after;
    } cases[] = {{5, 3, 3}, {3, 3, 3}, {2, 3, 2}, {4, 0, 0}};
    for (const auto &c : cases) {
        EXPECT_TRUE(PackagingWorkFile().remove());
        seedPackaging(c.records);
        State().ChamberCount = c.chambers;
        ASSERT_TRUE(TrimPackagingFile());
        EXPECT_EQ(PackagingWorkFile().count(), c.after) << c.records << " records";
        EXPECT_EQ(PackagingWorkFile().read(1).Material, c.after ? QStringLiteral("M1") : QString());
    }
}

TEST_F(Packaging, ValuesNoPackagingCanHaveAreRefusedWhenTheBoxIsLeft)
{
    State().CurrentChamber = 1;
    FrmSysk dlg(false);
    test::ShowActive(dlg);
    const QString point(QChar(Common().DecimalSign));
    const test::LimitsCase cases[] = {
        {dlg.Txt_cp, "11",
         "!! < MATERIAL's SPECIFIC HEAT, [Kcal/Kg.°C] > CANNOT be MORE than 10 !!"},
        {dlg.Txt_cp, "0" + point + "5", nullptr},
        {dlg.Txt_Weight, QString(47, QLatin1Char('9')),
         "!! < PACKAGING MATERIAL WEIGHT, [Kg] > CANNOT be MORE than 100,000,000 !!"},
        {dlg.Txt_Weight, "100000000", nullptr},
    };
    for (const auto &c : cases)
        test::ExpectLimitsOnLeaving(dlg, c, c.box == dlg.Txt_cp ? dlg.Txt_Weight : dlg.Txt_cp,
                                    dlg.Cmd_OK);
    // OK alone refuses too, with the other box sound.
    dlg.Txt_cp->setText("0" + point + "5");
    dlg.Txt_Weight->setText(QStringLiteral("200000000"));
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("WEIGHT, [Kg] > CANNOT be MORE than 100,000,000 !!"));
    dlg.Cmd_OK_Click();
    boxes.verifyDone();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(PackagingWorkFile().count(), 0);
    EXPECT_EQ(State().DataChanged, kFalse);
}

} // namespace
