/*
 * Pins down the data form's input rules by calling its lookup and text functions directly with
 * plain values, with no window opened. Key filtering, entering air positions and hot keys are
 * checked through local tables of cases, where a loop feeds each row to the function and compares
 * the result. Box rules and message texts are checked by looking up entries or splitting the text
 * at carriage returns. Number formatting also depends on the shared state behind Common(), so that
 * test resets it before it starts.
 */
#include "common/common_state.h"
#include "main/dataform/data_form_menus.h"
#include "main/dataform/data_form_messages.h"
#include "main/dataform/entry_boxes.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(InputRules, KeyFilters)
{
    using K = KeyFilter;
    const struct
    {
        // The decimal sign is passed in with each key, so '.' passes in one row and fails in
        // another. The text is what the box holds before the key. For Title, 77 characters plus
        // 'y' make 78 and pass, while 78 already there refuse another letter but still let
        // backspace (8) through. 77 characters plus three spaces also pass, so trailing spaces
        // don't count towards the limit.
        K filter;
        QChar typed;
        QChar decimal;
        QString text;
        bool passes;
    } cases[] = {
        {K::DigitsMinusDecimal, 'a', '.', "", false},
        {K::DigitsMinusDecimal, '-', '.', "", true},
        {K::DigitsMinusDecimal, '.', '.', "1", true},
        {K::DigitsMinusDecimal, ',', '.', "1", false},
        {K::DigitsDecimal, '-', '.', "", false},
        {K::DigitsDecimal, ',', ',', "2", true},
        {K::DigitsDecimal, '.', ',', "2", false},
        {K::Digits, '.', '.', "1", false},
        {K::Digits, '7', '.', "1", true},
        {K::Digits, QChar(8), '.', "1", true},
        {K::Digits, QChar(13), '.', "1", true},
        {K::Digits, QChar(0x0662), '.', "", false}, // a digit of another script
        {K::Digits, ' ', '.', "", false},
        {K::Title, '.', '.', "", false},
        {K::Title, ',', '.', "", true},
        {K::Title, QChar(13), '.', "", false},
        {K::Title, QChar(8), '.', QString(78, 'x'), true},
        {K::Title, 'y', '.', QString(77, 'x'), true},
        {K::Title, 'y', '.', QString(78, 'x'), false},
        {K::Title, 'y', '.', QString(77, 'x') + "   ", true},
        {K::Title, QChar(0x03A9), '.', "", true}, // Greek letters are printable
        {K::Any, '.', '.', "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyPasses(c.filter, c.typed, c.decimal, c.text), c.passes)
            << int(c.filter) << " '" << QString(c.typed).toStdString() << "'";
}

TEST(InputRules, TableOfBoxes)
{
    // Only the three temperature boxes take a minus sign.
    QStringList minus;
    for (const EntryBoxRule &r : EntryBoxRules())
        if (r.keys == KeyFilter::DigitsMinusDecimal)
            minus << r.control;
    // The comparison includes order, so moving these rows around in the rule table fails here too.
    EXPECT_EQ(minus, QStringList({"Txt21", "Txt62", "Txt71"}));
    const EntryBoxRule *title = FindEntryBoxRule("Txt100");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->enter, EnterAction::Ignored);
    // The same limit of 78 that the Title filter applies in the key cases; change both together.
    EXPECT_EQ(title->maxLength, 78);
    EXPECT_EQ(FindEntryBoxRule("Txt54")->checkId, 54);
    EXPECT_EQ(FindEntryBoxRule("Txt61")->keys, KeyFilter::Digits);
    EXPECT_EQ(FindEntryBoxRule("TxtArea"), nullptr);
}

TEST(InputRules, NumbersShownByTheBoxes)
{
    ResetCommon();
    EXPECT_EQ(FloorAreaText(2.5, 3.3), "8.25");
    // 1.2345 has no exact binary form, so rounding the stored value as it is may not give the
    // upper result expected here.
    EXPECT_EQ(FloorAreaText(1.2345, 1), "1.235"); // a half upward
    EXPECT_EQ(FloorAreaText(1.2344, 1), "1.234");
    EXPECT_EQ(FloorAreaText(0, 7), "0");
    EXPECT_EQ(LoadingText(1500), "1,500");
    // A single digit is padded to two, yet zero gives an empty text rather than "00".
    EXPECT_EQ(LoadingText(5), "05");
    EXPECT_EQ(LoadingText(1234567), "1,234,567");
    EXPECT_EQ(LoadingText(999), "999");
    EXPECT_EQ(LoadingText(0), "");
    // Both signs are read on each call, so the new ones show in the very next texts.
    Common().DecimalSign = ',';
    Common().ThousandsSign = '.';
    EXPECT_EQ(FloorAreaText(2.5, 3.3), "8,25");
    EXPECT_EQ(LoadingText(1500), "1.500");
}

TEST(InputRules, EnteringAirFollowsTheChamber)
{
    const struct
    {
        double t;
        // Fractions go up to the next position: 10.4 - 5 = 5.4 gives 6, and 5.2 gives 1, where
        // rounding to nearest would give 5 and 0.
        int position; // list position p holds p + 5 °C
    } cases[] = {{10, 5}, {10.4, 6}, {10.7, 6}, {11.5, 7}, {15, 10}, {5.2, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(EnteringAirPositionFor(c.t), c.position) << c.t;
    EXPECT_TRUE(EnteringAirText(true).contains("BE EQUALIZED with the one of the Chamber"));
    EXPECT_TRUE(EnteringAirText(false).contains("BE ALMOST EQUAL to the one of the Chamber"));
    // Four parts mean three carriage returns in the text.
    EXPECT_EQ(EnteringAirText(true).split(QChar(13)).size(), 4);
}

TEST(InputRules, HotKeyTable)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // Modifiers decide the match per key: Page Down works with or without Ctrl, Home needs a
        // modifier, and F2 accepts Alt or Shift but not Ctrl.
        const char *action; // nullptr: no row
    } cases[] = {
        {Qt::Key_PageDown, Qt::NoModifier, "NextChamberData"},
        {Qt::Key_PageDown, Qt::ControlModifier, "NextChamberData"},
        {Qt::Key_PageUp, Qt::ShiftModifier | Qt::AltModifier, "PrevChamberData"},
        {Qt::Key_Home, Qt::NoModifier, nullptr},
        {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, "FirstChamberData"},
        {Qt::Key_End, Qt::ControlModifier, "LastChamberData"},
        {Qt::Key_F2, Qt::AltModifier, "ShowRecentFiles"},
        {Qt::Key_F2, Qt::ShiftModifier, "ShowRecentFiles"},
        {Qt::Key_F2, Qt::ControlModifier, nullptr}, // the menu's shortcut
        {Qt::Key_F12, Qt::NoModifier, nullptr},
        {Qt::Key_F12, Qt::ShiftModifier, "SaveStudyAs"},
        {Qt::Key_Escape, Qt::NoModifier, nullptr},
        {Qt::Key_Escape, Qt::ShiftModifier, "ToggleFileButtons"},
        {Qt::Key_C, Qt::NoModifier, nullptr},
        {Qt::Key_C, Qt::ControlModifier, "CalculateAllChambers"},
        {Qt::Key_F1, Qt::NoModifier, "MessagesData"},
        {Qt::Key_F5, Qt::ControlModifier, "GoToChamberData"},
    };
    for (const auto &c : cases) {
        const HotKey *h = MatchHotKey(c.key, c.mods);
        // EXPECT_STREQ compares characters, not addresses, and treats two null pointers as equal,
        // which covers the rows without a match.
        EXPECT_STREQ(h ? h->action : nullptr, c.action) << c.key << " " << int(c.mods);
    }
}

TEST(InputRules, HotKeyHelpText)
{
    const QStringList lines = HotKeysText().split(QChar(13));
    // Stops the test on a wrong count, because the fixed indexes below, up to 19, would otherwise
    // run past the list.
    ASSERT_EQ(lines.size(), 21); // 20 lines, each ended by a carriage return
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i : {0, 4, 7, 10, 15, 18})
        EXPECT_EQ(lines[i], QString(49, '=')) << i;
    EXPECT_EQ(lines[2], "  ... < Shift+F12 > -----> Save File As ...");
    EXPECT_EQ(lines[19], "  ... < F5 > ------------> GoTo Chamber No ...");
}

TEST(InputRules, RefusalTexts)
{
    // Exactly two parts, so this text has no closing carriage return, unlike the hot key help.
    EXPECT_EQ(
        DefaultsRefusalText().split(QChar(13)),
        QStringList({"... Default values CANNOT BE CHANGED ...", "... while Data EXIST ..."}));
    EXPECT_TRUE(WallsRefusalText().startsWith("... YOU CANNOT CHANGE WALLS DATA ..."));
}

} // namespace
} // namespace kv
