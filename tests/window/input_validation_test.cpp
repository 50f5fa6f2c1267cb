/*
 * Checks the rules for the data form's entries, the message boxes that go with them and the
 * reopening of a stored study. The table tests take one complete set of texts, change a few of
 * them and compare the verdict or the id of the first missing field. The message tests put the
 * field id or the chamber count into the shared program state, script the boxes, call the routine,
 * then read the recorded boxes and the state again. The last test writes chamber records and logs
 * the hooks in the order they run.
 */
#include "common/common_state.h"
#include "main/dataform/entry_validation.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/window/open_old_study.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// A chamber with every required value given.
EntryTexts CompleteChamber()
{
    // The tables below rely on this set passing by itself: ambient 35 lies above the chamber's 0,
    // humidity is under 100 and the hours are within 24. A value changed here can turn the verdict
    // of rows that do not mention it.
    EntryTexts t;
    t.Title = QStringLiteral("Fruit Depot Larissa");
    t.Name = QStringLiteral("Apples 1");
    t.Ambient = QStringLiteral("35");
    t.Humidity = QStringLiteral("60");
    t.Length = QStringLiteral("10");
    t.Width = QStringLiteral("8");
    t.Height = QStringLiteral("4.5");
    t.PeopleHours = QStringLiteral("4");
    t.LightHours = QStringLiteral("6");
    t.ApplHours = QStringLiteral("2");
    t.Loading = QStringLiteral("5000");
    t.ProductTemp = QStringLiteral("20");
    t.ChamberTemp = QStringLiteral("0");
    t.CoolDownTime = QStringLiteral("24");
    t.Product = QStringLiteral("APPLES");
    return t;
}

// One row: `change` edits a fresh complete chamber, then the check of `fieldId` must answer
// `wrong`. Only that one check is asked, so a row can leave another field out of range.
struct WrongCase
{
    const char *what;
    int fieldId;
    std::function<void(EntryTexts &)> change;
    bool wrong;
};

TEST(InputValidation, LimitsOfEachField)
{
    // Ids 21 and 71 judge the same pair of temperatures: ambient 30 with chamber 30 passes both,
    // chamber 31 fails both. The upper limits are inclusive: humidity 100 and 24 hours pass, 100.5
    // and 24.5 do not.
    const WrongCase cases[] = {
        {"equal temperatures pass the ambient check", 21,
         [](EntryTexts &t) {
             t.Ambient = "30";
             t.ChamberTemp = "30";
         },
         false},
        {"equal temperatures pass the chamber check", 71,
         [](EntryTexts &t) {
             t.Ambient = "30";
             t.ChamberTemp = "30";
         },
         false},
        {"chamber warmer than ambient fails 21", 21,
         [](EntryTexts &t) {
             t.Ambient = "30";
             t.ChamberTemp = "31";
         },
         true},
        {"chamber warmer than ambient fails 71", 71,
         [](EntryTexts &t) {
             t.Ambient = "30";
             t.ChamberTemp = "31";
         },
         true},
        {"freezer below a cold ambient", 21,
         [](EntryTexts &t) {
             // Both values are below zero and must compare as signed numbers: -25 is colder than
             // -5, so the entry is right. Comparing sizes without the sign would reject it.
             t.Ambient = "-5";
             t.ChamberTemp = "-25";
         },
         false},
        {"empty humidity reads as 0", 22, [](EntryTexts &t) { t.Humidity = ""; }, true},
        {"humidity 100 passes", 22, [](EntryTexts &t) { t.Humidity = "100"; }, false},
        {"humidity above 100", 22, [](EntryTexts &t) { t.Humidity = "100.5"; }, true},
        {"people 24 h", 54, [](EntryTexts &t) { t.PeopleHours = "24"; }, false},
        {"people 24.5 h", 54, [](EntryTexts &t) { t.PeopleHours = "24.5"; }, true},
        {"lights 24.5 h", 55, [](EntryTexts &t) { t.LightHours = "24.5"; }, true},
        {"appliances 25 h", 56, [](EntryTexts &t) { t.ApplHours = "25"; }, true},
        {"cool-down 24 h", 81, [](EntryTexts &t) { t.CoolDownTime = "24"; }, false},
        {"cool-down 24.5 h", 81, [](EntryTexts &t) { t.CoolDownTime = "24.5"; }, true},
        {"an id without a check", 33, [](EntryTexts &t) { t.Height = "-3"; }, false},
        {"hours of people do not count for the lights", 55,
         [](EntryTexts &t) { t.PeopleHours = "30"; }, false},
    };
    for (const WrongCase &c : cases) {
        // A new copy for each row keeps one row's change out of the next.
        EntryTexts t = CompleteChamber();
        c.change(t);
        EXPECT_EQ(IsEntryWrong(c.fieldId, t), c.wrong) << c.what;
    }
}

// One row: `id` is the field expected to be asked for first after `change`, with 0 for a complete
// chamber.
struct MissingCase
{
    const char *what;
    std::function<void(EntryTexts &)> change;
    int id;
};

TEST(InputValidation, MissingFieldIsTheFirstInFormOrder)
{
    const MissingCase cases[] = {
        {"nothing missing", [](EntryTexts &) {}, 0},
        {"default title only", [](EntryTexts &t) { t.Title = kDefaultProjectTitle; }, 1},
        {"default title with blanks",
         [](EntryTexts &t) { t.Title = "  " + kDefaultProjectTitle + " "; }, 1},
        {"empty title", [](EntryTexts &t) { t.Title = "   "; }, 1},
        {"default title and no name",
         [](EntryTexts &t) {
             // Two fields are missing and 11 is expected, not 1: the name is asked for before the
             // title, so the order is not that of the ids.
             t.Title = kDefaultProjectTitle;
             t.Name = "  ";
         },
         11},
        {"ambient 0 counts as missing", [](EntryTexts &t) { t.Ambient = "0"; }, 21},
        {"chamber at 0 is given", [](EntryTexts &t) { t.ChamberTemp = "0"; }, 0},
        {"chamber temperature empty", [](EntryTexts &t) { t.ChamberTemp = " "; }, 71},
        {"product entering temperature 0 is given", [](EntryTexts &t) { t.ProductTemp = "0"; }, 0},
        {"product entering temperature empty", [](EntryTexts &t) { t.ProductTemp = ""; }, 62},
        {"loading 0", [](EntryTexts &t) { t.Loading = "0"; }, 61},
        {"cool-down 0", [](EntryTexts &t) { t.CoolDownTime = ""; }, 81},
        {"height, width and length: length first",
         [](EntryTexts &t) {
             // Cleared from last to first, yet 31 is expected: the answer follows the form's
             // order, not the order of the edits.
             t.Height = "";
             t.Width = "";
             t.Length = "";
         },
         31},
        {"width and height: width first",
         [](EntryTexts &t) {
             t.Height = "";
             // A width of "0" counts as missing just as an empty one does, which gives 32 ahead of
             // the height's 33.
             t.Width = "0";
         },
         32},
        {"height", [](EntryTexts &t) { t.Height = "0"; }, 33},
        {"humidity before the dimensions",
         [](EntryTexts &t) {
             t.Humidity = "";
             t.Length = "";
         },
         22},
        {"everything empty reports the name", [](EntryTexts &t) { t = EntryTexts{}; }, 11},
        {"pre-chamber needs no product values",
         [](EntryTexts &t) {
             // The product's text decides which values are required. With this one, loading,
             // entering temperature and cool-down time are all empty and the answer is still 0.
             t.Product = "PRE-CHAMBER OF FREEZERS";
             t.Loading = t.ProductTemp = t.CoolDownTime = "";
         },
         0},
        {"low-temperature AC needs the cool-down time",
         [](EntryTexts &t) {
             // The same three values are empty, but here 81 is expected: loading and entering
             // temperature are waived, the cool-down time is not.
             t.Product = "ROOM - LOW TEMPERATURE AC";
             t.Loading = t.ProductTemp = t.CoolDownTime = "";
         },
         81},
        {"the marks are case-sensitive",
         [](EntryTexts &t) {
             // In lower case the text waives nothing, so the empty loading is reported as 61.
             t.Product = "pre-chamber";
             t.Loading = "";
         },
         61},
    };
    for (const MissingCase &c : cases) {
        EntryTexts t = CompleteChamber();
        c.change(t);
        EXPECT_EQ(MissingFieldId(t), c.id) << c.what;
    }
}

TEST(InputValidation, EveryCheckAndRequestHasItsText)
{
    for (int id : {21, 22, 54, 55, 56, 71, 81})
        EXPECT_TRUE(WrongValueText(id).startsWith("!! ")) << id;
    // These are the ids other than 0 that the missing-field table expects; a new required field
    // needs its id here and its own text.
    for (int id : {1, 11, 21, 22, 31, 32, 33, 61, 62, 71, 81})
        EXPECT_TRUE(MissingDataText(id).startsWith("!! Pls. Enter ")) << id;
    EXPECT_EQ(WrongValueText(54), "!! Peoples Presence in Chamber, MUST NOT EXCEED 24 Hours !!");
    EXPECT_EQ(MissingDataText(62),
              "!! Pls. Enter the < Entering Temperature of Product >, in [°C] !!");
    // An id has a text only for the question that applies to it: 33 has no limit check and 54 is
    // not a required value, so each gives an empty string.
    EXPECT_TRUE(WrongValueText(33).isEmpty());
    EXPECT_TRUE(MissingDataText(54).isEmpty());
}

class InputMessages : public ::testing::Test
{
protected:
    // The field id, the dialog answer and the chamber count live in shared state and would
    // otherwise carry over from an earlier test.
    void SetUp() override
    {
        ResetState();
        ResetCommon();
    }
    test::TestProgramFolder folder;
};

TEST_F(InputMessages, WrongValueHasNoTitleAndMissingDataHasItsTitle)
{
    test::ScriptedMsgBox boxes;
    boxes.expect("Relative Humidity CANNOT BE BIGGER THAN 100");
    boxes.expect("!! Pls. Enter the Ambient (DB) Temperature !!");
    State().FieldId = 22;
    MessagesWrongValue();
    State().FieldId = 21;
    MessagesMissingData();
    // Id 99 belongs to no field. The call must show no box, which is why two boxes are counted
    // below and not three.
    State().FieldId = 99;
    MessagesWrongValue(); // nothing for an unknown id
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.first().style, 48);
    EXPECT_TRUE(boxes.first().title.isEmpty());
    EXPECT_EQ(boxes.shown()[1].style, 48);
    EXPECT_EQ(boxes.shown()[1].title, kMissingDataTitle);
}

TEST_F(InputMessages, SaveCurrentRecordAnswers)
{
    State().ChamberCount = 3;
    const struct
    {
        int button;
        const char *answer;
    } cases[] = {{vbYes, "YES"}, {vbNo, "NO"}, {vbCancel, "CANCEL"}};
    for (const auto &c : cases) {
        test::ScriptedMsgBox boxes;
        boxes.expect("... Upto NOW The number of Chambers, is : 3 ...", c.button);
        // A leftover that is none of the three answers, so a call that failed to store the reply
        // would be noticed.
        State().DialogAnswer = "stale";
        AskSaveCurrentRecord(1);
        boxes.verifyDone();
        EXPECT_EQ(State().DialogAnswer, c.answer);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // The third button of Yes, No and Cancel is the default, so pressing Enter without reading
        // cancels.
        EXPECT_EQ(boxes.first().style, vbYesNoCancel | vbQuestion | vbDefaultButton3);
        EXPECT_EQ(boxes.first().title, kSaveRecordTitle);
        const QStringList lines = boxes.first().prompt.split(QChar(13));
        ASSERT_EQ(lines.size(), 5); // four lines, each ended by a carriage return
        EXPECT_EQ(lines[1], QString(8, ' '));
        EXPECT_EQ(lines[2], "... Do yoy want the Data of Current Record to be Saved ?? ...");
        EXPECT_TRUE(lines[4].isEmpty());
    }
}

TEST_F(InputMessages, SaveCurrentRecordOtherKinds)
{
    test::ScriptedMsgBox boxes;
    boxes.expect("NO MEANING for the one and only Chamber");
    // Neither of the next two kinds asks a question, so this earlier answer must still be there at
    // the end.
    State().DialogAnswer = "NO";
    AskSaveCurrentRecord(2);
    AskSaveCurrentRecord(13); // only beeps
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.first().style, vbInformation);
    EXPECT_EQ(boxes.first().title, kSimilaritiesTitle);
    EXPECT_EQ(State().DialogAnswer, "NO");
}

TEST_F(InputMessages, OldStudyReopensOnItsFirstChamber)
{
    for (int n = 1; n <= 3; ++n) {
        ChamberRecord rec;
        rec.RecordNumber = rec.SpaceNumber = static_cast<int16_t>(n);
        rec.SpaceName = QStringLiteral("Chamber %1").arg(n);
        ASSERT_TRUE(WriteChamber(n, rec));
    }
    // Starts away from the first chamber, so that the 1 expected below can come only from the
    // reopening. The chamber count is not set here: its 3 has to come from the stored records.
    State().CurrentChamber = 3;
    QStringList calls;
    AppHooks() = Hooks{};
    // The name and the lock are read while the hook runs: the record must already be loaded and
    // events locked (-1) while the form is filled. After the call the lock is expected to be
    // released.
    AppHooks().ShowChamber = [&calls] {
        calls << QStringLiteral("show %1 locked %2")
                     .arg(State().ChamberRec.SpaceName)
                     .arg(State().EventLock);
    };
    AppHooks().SnapshotChamberFields = [&calls] { calls << "snapshot"; };
    AppHooks().GetSimilarityState = [&calls] { calls << "similarity"; };
    OpenAnOldStudy();
    // The hooks hold a reference to the local `calls`, so they must be gone before it is
    // destroyed.
    AppHooks() = Hooks{};
    EXPECT_EQ(State().ChamberCount, 3);
    EXPECT_EQ(State().CurrentChamber, 1);
    EXPECT_EQ(State().ChamberRec.SpaceName, "Chamber 1");
    EXPECT_EQ(State().EventLock, kFalse);
    EXPECT_EQ(calls, QStringList({"show Chamber 1 locked -1", "snapshot", "similarity"}));
}

} // namespace
} // namespace kv
