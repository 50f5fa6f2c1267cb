/*
 * Checks how numbers are read from and written to text under different decimal and group signs.
 * The signs and AbortFlag live in the shared state behind Common(), so a test sets the signs it
 * needs before it calls a reader or writer. CeeDbl and TypedNumber read, TrimStr writes, and
 * ShownNumberText adapts a file's text to the current signs. SetPointDecimalSign and
 * RestoreDecimalSign form a bracket that forces a point for a while and must be called as a pair.
 */
#include "common/common_state.h"
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

// Signs of a point locale ("." decimal, "," group) and of a comma locale.
void PointLocale()
{
    // The reset comes first: it would otherwise undo the signs set below, and without it state
    // from an earlier test could leak in.
    ResetCommon();
    Common().DecimalSign = '.';
    Common().ThousandsSign = ',';
}

void CommaLocale()
{
    ResetCommon();
    Common().DecimalSign = ',';
    Common().ThousandsSign = '.';
}

struct ReadCase
{
    const char *text;
    double expected;
};

// Expects the signs to be set already. Each text must give its value and also leave AbortFlag at
// 0, even when it is rejected.
void ExpectReads(const std::vector<ReadCase> &cases, const char *where)
{
    for (const ReadCase &c : cases) {
        // Cleared for each case, so that a flag left by one text cannot fail the next.
        Common().AbortFlag = 0;
        EXPECT_DOUBLE_EQ(CeeDbl(QString::fromUtf8(c.text)), c.expected)
            << where << ": \"" << c.text << "\"";
        EXPECT_EQ(Common().AbortFlag, 0) << where << ": \"" << c.text << "\"";
    }
}

TEST(CeeDbl, ReadsTextsInAPointLocale)
{
    PointLocale();
    ExpectReads({{"", 0},
                 {"   ", 0},
                 {"12.5", 12.5},
                 {"1.2.3", 0}, // two decimal signs
                 {".", 0},     // the decimal sign alone
                 {".5", 0.5},
                 {"-2-", 0}, // two minus signs
                 {"--", 0},
                 {"-", 0},
                 {"-7", -7},
                 {"abc", 0},
                 {"12 kg", 12}, // mixed: the number at its start
                 {" 12", 12},   // a blank is an other character
                 {"1,000.5", 1000.5},
                 {"1 2 x", 12}, // the mixed reader skips blanks anywhere
                 {"+5", 5},     // "+" is an other character
                 {"1.5E3 x", 1500},
                 {"2e-2 m", 0.02},
                 {"x12", 0},    // no number at the start
                 {"3,5 kg", 3}, // "," ends the mixed number
                 {"5-", 5}},    // not a number in the locale's form: its start
                "point locale");
}

TEST(CeeDbl, ReadsTextsInACommaLocaleWithPointThousands)
{
    CommaLocale();
    // The same digits can read differently here: "12.5 m" is mixed and gives 12.5, while a plain
    // "2.5" loses its group sign and gives 25.
    ExpectReads({{"2,5", 2.5},
                 {"1.000,5", 1000.5},
                 {"2,5 kg", 2}, // mixed texts are read with "." as point
                 {"1,2,3", 0},  // two decimal signs
                 {",", 0},
                 {",25", 0.25},
                 {"-3,25", -3.25},
                 {"1.234.567", 1234567},
                 {"12.5 m", 12.5}},
                "comma locale");
}

// Files carry "."; a comma machine must still read "12.5" from one as 12.5.
TEST(TypedNumber, ANumberBeyondADoubleIsInfiniteWhereCeeDblReadsZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The largest double is about 1.8e308, so 400 nines overflow it, while 47 nines stay well
    // within range.
    const QString nines(400, QLatin1Char('9'));
    const struct
    {
        bool comma;
        QString text;
        double expected;
    } cases[] = {
        {false, QStringLiteral("12.5"), 12.5},
        {false, QString(47, QLatin1Char('9')), 1e47}, // a double holds it
        {false, nines, inf},
        {false, QStringLiteral("-") + nines, -inf},
        {false, nines + QStringLiteral(".5"), inf},
        {false, QStringLiteral("1,") + nines, inf}, // group signs are no stop
        {false, QStringLiteral("1e400"), inf},
        {false, QStringLiteral("1e-400"), 0},
        {false, QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1"), 0},
        {false, QString(400, QLatin1Char('0')), 0},
        {false, QStringLiteral(""), 0},
        {false, QStringLiteral("-"), 0},
        {false, QStringLiteral("1.2.3"), 0}, // as CeeDbl: two decimal signs
        {false, QStringLiteral("abc"), 0},
        {true, nines + QStringLiteral(",5"), inf},
        {true, QStringLiteral("2,5"), 2.5},
    };
    for (const auto &c : cases) {
        // The signs are set anew for each case, because the table mixes both locales.
        c.comma ? CommaLocale() : PointLocale();
        EXPECT_EQ(TypedNumber(c.text), c.expected) << c.text.left(20).toStdString();
    }
    // The last cases leave comma signs in the shared state; this puts the point signs back.
    PointLocale();
}

TEST(ShownNumberText, FileTextsReadTheSameInEitherLocale)
{
    for (bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "comma locale" : "point locale");
        if (comma)
            CommaLocale();
        else
            SetSignsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Unconverted, "12.5" would read as 125 under comma signs, since its point would be
        // dropped as a group sign. "12,5" has the same trouble under point signs.
        EXPECT_DOUBLE_EQ(CeeDbl(ShownNumberText(QStringLiteral("12.5"))), 12.5);
        EXPECT_DOUBLE_EQ(CeeDbl(ShownNumberText(QStringLiteral("12,5"))), 12.5);
        EXPECT_DOUBLE_EQ(CeeDbl(ShownNumberText(QStringLiteral("35"))), 35);
    }
}

TEST(CeeDbl, ABlankGroupSignCountsAsANumberCharacter)
{
    ResetCommon();
    Common().DecimalSign = ',';
    // With a blank as group sign, "1 000,5" is a plain number: the blank is removed and 1000.5
    // remains.
    Common().ThousandsSign = ' '; // a locale whose group sign is a narrow no-break space
    ExpectReads({{"1 000,5", 1000.5}, {" 12", 12}, {"12 kg", 12}, {"   ", 0}}, "blank group sign");
}

TEST(CeeDbl, TheForcedBracketReadsPointTextsAndKeepsLocaleConversion)
{
    CommaLocale();
    // From here to RestoreDecimalSign the signs are "." and ",", yet "2,5" must still read as 2.5
    // and not as 25.
    SetPointDecimalSign();
    ExpectReads({{"2,5", 2.5}, // the locale's own conversion
                 {"2.5", 2.5}, // a text TrimStr wrote inside the bracket
                 {"-0.25", -0.25},
                 {"1.2.3", 0}, // the forced decimal sign is counted
                 {".", 0},
                 {"7", 7}},
                "inside the bracket");
    EXPECT_EQ(TrimStr(2.5), QStringLiteral("2.5"));
    // What TrimStr writes inside the bracket must be readable there: 1234.75 makes the round trip
    // unchanged.
    EXPECT_DOUBLE_EQ(CeeDbl(TrimStr(1234.75)), 1234.75);
    RestoreDecimalSign();
    EXPECT_EQ(Common().DecimalSign, ',');
    EXPECT_DOUBLE_EQ(CeeDbl(QStringLiteral("2.5")), 25); // "." is the thousands sign again
}

TEST(CeeDbl, RejectionClearsAbortFlagAndAStaleFlagDoesNotRejectAGoodText)
{
    PointLocale();
    // The stale -1 must not survive: "1..2" has two decimal signs, is rejected, and the flag ends
    // at 0.
    Common().AbortFlag = -1;
    EXPECT_EQ(CeeDbl(QStringLiteral("1..2")), 0);
    EXPECT_EQ(Common().AbortFlag, 0);

    // A good text neither looks at nor clears a flag that someone else set, so 327 is still there
    // afterwards.
    Common().AbortFlag = 327; // left by a cancelled printer dialog
    EXPECT_DOUBLE_EQ(CeeDbl(QStringLiteral("4.5")), 4.5);
    EXPECT_EQ(Common().AbortFlag, 327);
}

TEST(SignCounts, StoreTwoOrMoreAndNeverLowerTheFlag)
{
    PointLocale();
    struct Case
    {
        const char *text;
        int16_t before;
        int16_t afterDots;
        int16_t afterMinus;
    };
    // A count of two or more replaces the flag whatever it held: "1..2" turns 7 into 2, and
    // "-1-2-3" turns 5 into 3. A count of none or one leaves it, so "1.2" keeps -1.
    const Case cases[] = {
        {"1.2", 0, 0, 0}, {"1.2.3", 0, 2, 0},  {"....", 0, 4, 0}, {"1.2", -1, -1, -1},
        {"--1", 0, 0, 2}, {"-1-2-3", 5, 5, 3}, {"1..2", 7, 2, 7},
    };
    for (const Case &c : cases) {
        Common().AbortFlag = c.before;
        CheckForDots(QString::fromLatin1(c.text));
        EXPECT_EQ(Common().AbortFlag, c.afterDots) << c.text;
        // Both counters write the same flag, so it is set back before the second one runs.
        Common().AbortFlag = c.before;
        CountMinusSigns(QString::fromLatin1(c.text));
        EXPECT_EQ(Common().AbortFlag, c.afterMinus) << c.text;
    }
}

TEST(RemoveThousandsSep, TakesOutOnlyTheGroupSign)
{
    CommaLocale();
    EXPECT_EQ(RemoveThousandsSep(QStringLiteral("1.234.567")), QStringLiteral("1234567"));
    PointLocale();
    // Under point signs the dots are decimal signs, so the text stays whole although it is no
    // valid number.
    EXPECT_EQ(RemoveThousandsSep(QStringLiteral("1.234.567")), QStringLiteral("1.234.567"));
    EXPECT_EQ(RemoveThousandsSep(QStringLiteral("1,234,567")), QStringLiteral("1234567"));
}

TEST(TrimStr, WritesTheGeneralFormWithTheDecimalSign)
{
    struct Case
    {
        double value;
        const char *point;
        const char *comma;
    };
    // Zero before the decimal sign is dropped, but 0 itself stays "0". Fifteen digits are the
    // limit for the plain form: 123456789012345 is written out, while 1e15 needs sixteen and goes
    // to an exponent. On the small side .0001 is still plain and 1E-05 is not.
    const Case cases[] = {
        {12, "12", "12"},
        {0.5, ".5", ",5"},
        {-3.25, "-3.25", "-3,25"},
        {-0.25, "-.25", "-,25"},
        {0, "0", "0"},
        {1e-4, ".0001", ",0001"},
        {1e-5, "1E-05", "1E-05"},
        {1.5e20, "1.5E+20", "1,5E+20"},
        {123456789012345, "123456789012345", "123456789012345"},
        {1e15, "1E+15", "1E+15"},
        {0.1 + 0.2, ".3", ",3"}, // 15 significant digits
        {2500, "2500", "2500"},
    };
    for (const Case &c : cases) {
        PointLocale();
        EXPECT_EQ(TrimStr(c.value), QString::fromLatin1(c.point)) << c.value;
        CommaLocale();
        EXPECT_EQ(TrimStr(c.value), QString::fromLatin1(c.comma)) << c.value;
    }
}

TEST(TrimStr, SinglesUseSevenDigitsAndIntegersArePlain)
{
    PointLocale();
    // The type of the argument picks the precision: 0.1f is slightly more than 0.1, which seven
    // digits hide and fifteen would show. 1e7f needs eight digits and so takes an exponent.
    EXPECT_EQ(TrimStr(0.1f), QStringLiteral(".1"));
    EXPECT_EQ(TrimStr(3.14159274f), QStringLiteral("3.141593"));
    EXPECT_EQ(TrimStr(1e7f), QStringLiteral("1E+07"));
    EXPECT_EQ(TrimStr(int16_t(-42)), QStringLiteral("-42"));
    EXPECT_EQ(TrimStr(int32_t(100000)), QStringLiteral("100000"));
    EXPECT_EQ(TrimStr(0), QStringLiteral("0"));
}

TEST(PointDecimalSign, BracketForcesAndRestoresAnyPair)
{
    struct Case
    {
        char decimal;
        char thousands;
        char forcedDecimal;
        char forcedThousands;
    };
    // Only a decimal "," and a group "." are changed; a blank group sign and an apostrophe as
    // decimal sign stay. Both must change together for the comma locale, or "." would stand for
    // both signs.
    const Case cases[] = {
        {'.', ',', '.', ','},
        {',', '.', '.', ','},
        {',', ' ', '.', ' '},
        {'\'', '.', '\'', ','},
    };
    for (const Case &c : cases) {
        ResetCommon();
        Common().DecimalSign = c.decimal;
        Common().ThousandsSign = c.thousands;
        SetPointDecimalSign();
        EXPECT_EQ(Common().DecimalSign, c.forcedDecimal);
        EXPECT_EQ(Common().ThousandsSign, c.forcedThousands);
        // The original pair has to be remembered, not worked out: the first two cases both become
        // "." and ",", yet must return to different signs.
        RestoreDecimalSign();
        EXPECT_EQ(Common().DecimalSign, c.decimal);
        EXPECT_EQ(Common().ThousandsSign, c.thousands);
    }
}

TEST(SetSignsFromLocale, TakesTheLocaleSignsAndAWideGroupSignAsBlank)
{
    struct Case
    {
        QLocale locale;
        char decimal;
        char thousands;
    };
    // The signs are held as single chars, which a narrow no-break space does not fit, so a plain
    // blank stands in for it.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), '.', ','},
        {QLocale(QLocale::Greek, QLocale::Greece), ',', '.'},
        {QLocale(QLocale::German, QLocale::Germany), ',', '.'},
        {QLocale(QLocale::French, QLocale::France), ',', ' '}, // narrow no-break space
    };
    for (const Case &c : cases) {
        ResetCommon();
        SetSignsFromLocale(c.locale);
        EXPECT_EQ(Common().DecimalSign, c.decimal) << c.locale.name().toStdString();
        EXPECT_EQ(Common().ThousandsSign, c.thousands) << c.locale.name().toStdString();
    }
}

} // namespace
} // namespace kv
