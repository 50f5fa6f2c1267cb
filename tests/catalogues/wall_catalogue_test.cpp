/*
 * Holds the wall and insulation lists to their text format: one entry a line, quoted fields parted
 * by commas, names in a single-byte Greek code page. The file tests write or place a list in a
 * test folder and read it back; the others try lookup by name, the reading of lambda texts and the
 * change of decimal sign on values in memory. Entries keep their numbers as text, so 0,6000 and
 * 0.0190 survive a round trip unchanged.
 */
#include "common/common_state.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

class WallFiles : public ::testing::Test
{
protected:
    // The lambda test changes the decimal and thousands signs in the shared Common() state; the
    // reset keeps them from reaching later tests.
    void TearDown() override { ResetCommon(); }
    test::TestProgramFolder folder;
};

TEST_F(WallFiles, MissingAndEmptyCataloguesHoldNoEntries)
{
    EXPECT_TRUE(ReadWallCatalogue().isEmpty());
    EXPECT_TRUE(ReadInsulationCatalogue().isEmpty());
    folder.writeFile("WALLS.CMB", QByteArray());
    folder.writeFile("INSUL.CMB", QByteArray());
    EXPECT_TRUE(ReadWallCatalogue().isEmpty());
    EXPECT_TRUE(ReadInsulationCatalogue().isEmpty());
}

TEST_F(WallFiles, WritesEveryFieldQuotedWithCrLf)
{
    const QList<WallEntry> walls = {{"BRICK, SOLID", "25", "0,6000"},
                                    {"POLYURETHANE PANEL 20 cm", "20", "0.0190"}};
    ASSERT_TRUE(WriteWallCatalogue(WallsFilePath(), walls));
    EXPECT_EQ(folder.readFile("WALLS.CMB"),
              QByteArray("\"BRICK, SOLID\",\"25\",\"0,6000\"\r\n"
                         "\"POLYURETHANE PANEL 20 cm\",\"20\",\"0.0190\"\r\n"));
    EXPECT_EQ(ReadWallCatalogue(), walls);

    const QList<InsulationEntry> insul = {{"ΦΕΛΛΟΣ", "0.035"}};
    ASSERT_TRUE(WriteInsulationCatalogue(InsulationFilePath(), insul));
    const QByteArray bytes = folder.readFile("INSUL.CMB");
    // Six one-byte letters and their two quotes, a comma, 0.035 with its quotes and a line end
    // make 18 bytes. In UTF-8 each Greek letter would take two.
    EXPECT_EQ(bytes.size(), 6 + 2 + 1 + 7 + 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD6); // windows-1253
    EXPECT_EQ(ReadInsulationCatalogue(), insul);

    ASSERT_TRUE(WriteInsulationCatalogue(InsulationFilePath(), {}));
    EXPECT_EQ(folder.readFile("INSUL.CMB"), QByteArray());
}

TEST_F(WallFiles, ReadsBareFieldsAndShortLines)
{
    // Blanks round a bare field are dropped, and fields that a line lacks come back empty instead
    // of the line being skipped.
    folder.writeFile("WALLS.CMB", QByteArray("  BLOCK  , 20 ,0.45\r\n\"CONCRETE\"\r\n"));
    const QList<WallEntry> walls = ReadWallCatalogue();
    ASSERT_EQ(walls.size(), 2);
    EXPECT_EQ(walls[0], (WallEntry{"BLOCK", "20", "0.45"}));
    EXPECT_EQ(walls[1], (WallEntry{"CONCRETE", "", ""}));
}

TEST_F(WallFiles, LookupByTrimmedNameTakesTheFirst)
{
    // The stored name has trailing blanks too, so both sides must be trimmed to match; the second
    // CORK, with 0.09, must not be the one returned.
    folder.writeFile("INSUL.CMB", QByteArray("\"CORK  \",\"0.04\"\r\n\"CORK\",\"0.09\"\r\n"
                                             "\"GLASS WOOL\",\"0.035\"\r\n"));
    const QList<InsulationEntry> insul = ReadInsulationCatalogue();
    struct Case
    {
        const char *name;
        const char *lambda; // nullptr: not found
    };
    const Case cases[] = {{"CORK", "0.04"},
                          {" CORK ", "0.04"},
                          {"GLASS WOOL", "0.035"},
                          {"cork", nullptr},
                          {"", nullptr}};
    for (const Case &c : cases) {
        const std::optional<InsulationEntry> e = FindInsulation(insul, c.name);
        // ASSERT stops the test on a wrong hit or miss, so below this line an entry is present
        // exactly when lambda is not null.
        ASSERT_EQ(e.has_value(), c.lambda != nullptr) << c.name;
        if (e) {
            EXPECT_EQ(e->Lambda, QString::fromLatin1(c.lambda));
        }
    }
    const QList<WallEntry> walls = {{"A", "1", "1"}, {"A ", "2", "2"}};
    EXPECT_EQ(FindWall(walls, "A")->Thickness, QStringLiteral("1"));
}

TEST_F(WallFiles, LambdaReadsWithEitherDecimalSign)
{
    struct Case
    {
        const char *text;
        char decimal;
        char thousands;
        double value;
    };
    // A comma or a point is read as the decimal sign whatever the shared settings say. In 1.000,5
    // the part from the comma on is dropped, which leaves 1. Text without a number gives 0, as
    // does an empty one.
    const Case cases[] = {
        {"0.0350", '.', ',', 0.035}, {"0.0350", ',', '.', 0.035}, // "." is read on any machine
        {"0,0350", ',', '.', 0.035}, {"0,0350", '.', ',', 0.035}, // never a group sign: not 350
        {"1.000,5", ',', '.', 1.0}, // a "." first is the decimal point
        {"1.2", '.', ',', 1.2},      {"  0.6 ", '.', ',', 0.6},
        {"", '.', ',', 0},           {"abc", '.', ',', 0},
    };
    for (const Case &c : cases) {
        Common().DecimalSign = c.decimal;
        Common().ThousandsSign = c.thousands;
        EXPECT_DOUBLE_EQ(LambdaValue(c.text), c.value) << c.text << " " << c.decimal;
        EXPECT_DOUBLE_EQ(InsulationLambdaValue(c.text), c.value) << c.text;
    }
}

TEST(WallCatalogue, DecimalSignChangeFollowsTheLocalSign)
{
    struct Case
    {
        const char *text;
        char local;
        const char *result;
    };
    const Case cases[] = {
        {"0.0350", ',', "0,0350"}, {"0,0350", '.', "0.0350"},  {"0.0350", '.', "0.0350"},
        {"0,0350", ',', "0,0350"}, {"0.0350", '\'', "0.0350"}, // a third sign keeps the text
    };
    // The local sign is passed as an argument, so this test has no shared state to set or reset.
    for (const Case &c : cases)
        EXPECT_EQ(ChangeDecimalSign(c.text, QLatin1Char(c.local)), QString::fromLatin1(c.result));
}

TEST(WallCatalogue, PanelBlockIsFoundByName)
{
    const QList<WallEntry> walls = {{"BRICK", "25", "0.6"},
                                    {"POLYURETHANE PANEL 20 cm", "20", "0.019"},
                                    {"POLYURETHANE PANEL 18 cm", "18", "0.019"}};
    // The result is an index from 0, here the entry after BRICK; -1 means that the list has no
    // panel.
    EXPECT_EQ(FirstPanelIndex(walls), 1);
    EXPECT_EQ(FirstPanelIndex({{"BRICK", "25", "0.6"}}), -1);
}

} // namespace
} // namespace kv
