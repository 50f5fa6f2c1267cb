// The generated study of the calculation tests and the benchmarks holds only
// what the data form takes: every chamber, shown and left with Next as a user
// does, passes each check of the form without a word.

#include "common/entry_limits.h"
#include "common/number_text.h"
#include "main/dataform/entry_validation.h"
#include "main/window/frm_old_study.h"
#include "tests/calc/generated_study.h"
#include "tests/commands/commands_fixture.h"

#include <QLabel>

using namespace kv;
using namespace kv::commandstest;

namespace {

class GeneratedStudy : public MainProgram
{
protected:
    void answerModal(QDialog &d) override
    {
        if (auto *q = qobject_cast<FrmOldStudy *>(&d)) {
            q->Command1->click(); // go on with the study in the working files
            return;
        }
        MainProgram::answerModal(d);
    }
};

TEST_F(GeneratedStudy, EveryChamberPassesTheDataFormsChecks)
{
    // Enough chambers for every temperature, wall, product and loading the
    // generator mixes.
    constexpr int kChambers = 120;
    main.reset();
    calctest::WriteGeneratedStudy(folder.path(), kChambers);
    const int withSurroundings = AirTempsWorkFile().count();
    ASSERT_LT(withSurroundings, kChambers);
    script();
    startProgram();
    ASSERT_EQ(CountChambers(), kChambers);

    FirstChamberData();
    for (int k = 1; k <= kChambers; ++k) {
        SCOPED_TRACE(testing::Message() << "chamber " << k);
        ASSERT_EQ(State().CurrentChamber, k);
        // The checks of the boxes as the user leaves them.
        const EntryTexts texts = ReadEntryTexts(*form);
        for (int id : {21, 22, 54, 55, 56, 71, 81})
            EXPECT_FALSE(IsEntryWrong(id, texts)) << WrongValueText(id).toStdString();
        // The entering air is never colder than the chamber.
        EXPECT_GE(CeeDbl(form->CboTin->currentText()), CeeDbl(form->Txt71->text()));
        // The values of the surroundings and packaging dialogs.
        if (const auto air = AirTempsWorkFile().readExisting(k)) {
            for (int16_t t :
                 {air->Wall1Temp, air->Wall2Temp, air->Wall3Temp, air->Wall4Temp, air->RoofTemp})
                EXPECT_TRUE(IsWithinLimits(t, limits::SurroundingTemp)) << t;
            EXPECT_TRUE(IsWithinLimits(air->MeanTemp, limits::SurroundingTemp));
            EXPECT_TRUE(IsWithinLimits(air->ForcedKappa, limits::ForcedKappa));
        }
        if (const auto pack = PackagingWorkFile().readExisting(k)) {
            EXPECT_TRUE(IsWithinLimits(pack->SpecificHeat, limits::PackagingHeat));
            EXPECT_TRUE(IsWithinLimits(pack->Weight, limits::PackagingWeight));
        }
        // A chamber past the surroundings file is asked for them, as any
        // chamber without them is, and stays until they are set; nothing
        // else is said.
        if (k > withSurroundings) {
            test::ScriptedMsgBox &asked = script();
            asked.expect(MeanTempPrompt(LeaveCommand::Next));
            NextChamberData();
            asked.verifyDone();
            ASSERT_EQ(State().CurrentChamber, k);
        }
        test::ScriptedMsgBox &boxes = script();
        NextChamberData();
        boxes.verifyDone();
    }
    // Every Next went on: the form is on the new chamber after the study.
    EXPECT_EQ(State().CurrentChamber, kChambers + 1);
    EXPECT_EQ(CountChambers(), kChambers);
}

} // namespace
