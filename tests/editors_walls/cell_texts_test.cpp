/*
 * Checks how typed numbers become cell texts, how a λ cell becomes the text written to the file,
 * and how texts are reduced for comparison. The expected results depend on the decimal and
 * thousands signs held in the shared Common() state, so the table tests set the signs before each
 * row and reset that state at the end.
 */
#include "common/common_state.h"
#include "editors/walls/catalogue/cell_texts.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct Signs
{
    char decimal;
    char thousands;
};
constexpr Signs kPoint{'.', ','};
constexpr Signs kComma{',', '.'};

// The reset comes first, since afterwards it could undo the signs just set.
void Use(Signs s)
{
    ResetCommon();
    Common().DecimalSign = s.decimal;
    Common().ThousandsSign = s.thousands;
}

TEST(CellTexts, NumberCellsAfterAChange)
{
    struct Case
    {
        Signs signs;
        const char *typed;
        const char *thickness;
        const char *lambda;
    };
    const Case cases[] = {
        {kPoint, "25", "25", "25.0000"},
        // A wall of no thickness keeps its 0; a λ of 0 empties the cell.
        {kPoint, "0", "0", ""},
        {kPoint, "0.00", "0", ""},
        {kPoint, "-0", "0", ""},
        {kComma, "0,0", "0", ""},
        {kPoint, "-", "", ""}, // a lone sign empties both
        {kPoint, "", "", ""},
        {kPoint, "abc", "", ""},
        {kPoint, "0.035", ".035", "0.0350"},
        {kPoint, "0.123456", ".123456", "0.1235"},  // four decimals, rounded
        {kPoint, "0.00005", "5E-05", "0.0001"},     // halves away from zero
        {kPoint, "1234.5", "1234.5", "1,234.5000"}, // group signs of the locale
        {kPoint, "1,234.5", "1234.5", "1,234.5000"},
        {kPoint, "-0.5", "-.5", "-0.5000"},
        {kPoint, "1.2.3", "", ""}, // two decimal signs read as 0
        {kComma, "0,035", ",035", "0,0350"},
        {kComma, "1234,5", "1234,5", "1.234,5000"},
        {kComma, "12", "12", "12,0000"},
    };
    // One typed text goes through both functions, which differ in form: with a point, "1,234.5"
    // gives the thickness "1234.5" without a group sign, but the λ "1,234.5000" with one and four
    // decimals.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with " + c.signs.decimal);
        Use(c.signs);
        EXPECT_EQ(NormalisedThickness(QString::fromLatin1(c.typed)),
                  QString::fromLatin1(c.thickness));
        EXPECT_EQ(NormalisedLambda(QString::fromLatin1(c.typed)), QString::fromLatin1(c.lambda));
    }
    // The signs are shared state, so they must not stay behind for later tests in the same
    // process.
    ResetCommon();
}

TEST(CellTexts, LambdaIsWrittenWithAPoint)
{
    struct Case
    {
        Signs signs;
        const char *cell;
        const char *file;
    };
    const Case cases[] = {
        {kPoint, "0.0350", "0.0350"},
        {kComma, "0,0350", "0.0350"},
        {kComma, "1.234,5000", "1234.5000"}, // no group sign reaches the file
        {kPoint, "1,234.5000", "1234.5000"},
        {kPoint, "0.6", "0.6"},
        {kComma, "0,6", "0.6"},
    };
    // Decimals are kept as the cell has them: "0,6" becomes "0.6" and is not filled up to four
    // places.
    for (const Case &c : cases) {
        Use(c.signs);
        EXPECT_EQ(LambdaForFile(QString::fromLatin1(c.cell)), QString::fromLatin1(c.file))
            << c.cell;
    }
    ResetCommon();
}

TEST(CellTexts, ConvertAndQuotes)
{
    // Point and comma both turn into an underscore, so texts that differ in the decimal sign alone
    // compare equal. Nothing is read as a number: "0.035" and "0.0350" stay different.
    EXPECT_EQ(Convert(QStringLiteral("0,035")), QStringLiteral("0_035"));
    EXPECT_EQ(Convert(QStringLiteral("1.234,5")), QStringLiteral("1_234_5"));
    EXPECT_EQ(Convert(QStringLiteral("0.035")), Convert(QStringLiteral("0,035")));
    EXPECT_NE(Convert(QStringLiteral("0.035")), Convert(QStringLiteral("0.0350")));
    EXPECT_EQ(WithoutQuotes(QStringLiteral("PANEL \"A\" 10")), QStringLiteral("PANEL A 10"));
}

} // namespace
} // namespace kv
