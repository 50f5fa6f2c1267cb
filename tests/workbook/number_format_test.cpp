/*
 * Turns cell values into display text through tables of value, format code and expected result.
 * Two routes must agree: FormatNumber, which reads the code on the call, and a NumberFormat built
 * once and asked for several values. Decimal and group signs are handed in beside the code, so the
 * codes keep "." and "," whatever signs come out. The rest covers the general form, the colour
 * handed back through a pointer, texts, empty and infinite values, damaged codes and the signs of
 * a QLocale.
 */
#include "platform/workbook/number_format.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace kv::xl {
namespace {

const NumberSigns Point{QLatin1Char('.'), QLatin1Char(',')};
const NumberSigns Comma{QLatin1Char(','), QLatin1Char('.')};

TEST(NumberFormat, FormatsTheCodesTheTemplatesUse)
{
    struct Case
    {
        double value;
        const char *format;
        const char *point; // with "." as decimal sign and "," as group sign
        const char *comma; // with "," and "."
    };
    // 999.995 carries into a fourth digit, so grouping has to follow rounding. The double nearest
    // 2.675 lies just below it, so rounding its exact binary value would give 2.67. A percent sign
    // multiplies by 100 before rounding: 0.256 becomes 25.6 and then 26.
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50", "1.234,50"},
        {1234567.891, "#,##0.00", "1,234,567.89", "1.234.567,89"},
        {-1234.5, "#,##0.0", "-1,234.5", "-1.234,5"},
        {999.995, "#,##0.00", "1,000.00", "1.000,00"},
        {2.675, "0.00", "2.68", "2,68"}, // rounded as a spreadsheet rounds it
        {0.125, "0.00", "0.13", "0,13"},
        {-0.004, "0.00", "0.00", "0,00"}, // no "-0.00"
        {0.5, "#.00", ".50", ",50"},
        {12, "0", "12", "12"},
        {12.5, "0", "13", "13"},
        {-12.5, "0", "-13", "-13"},
        {7, "000", "007", "007"},
        {0.256, "0%", "26%", "26%"},
        {0.256, "0.0%", "25.6%", "25,6%"},
        {5, "0.##", "5.", "5,"},
        {5.25, "0.##", "5.25", "5,25"},
        {12345.678, "0.00E+00", "1.23E+04", "1,23E+04"},
        {0.000123, "0.00E+00", "1.23E-04", "1,23E-04"},
        {1234567, "#,##0,", "1,235", "1.235"}, // a trailing comma counts thousands
        {-2.5, "0.0;(0.0)", "(2.5)", "(2,5)"},
        {0, "0.0;-0.0;\"-\"", "-", "-"},
        {22.5, "0.0 \"°C\"", "22.5 °C", "22,5 °C"},
        {22.5, "0.0\\ \\h", "22.5 h", "22,5 h"},
        {3, "[Red]0;[Blue]-0", "3", "3"},
        {1500, "#,##0 \"kg\"", "1,500 kg", "1.500 kg"},
        {44927, "dd/mm/yyyy", "44927", "44927"}, // dates fall back to the general form
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.format), Point),
                  QString::fromUtf8(c.point));
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.format), Comma),
                  QString::fromUtf8(c.comma));
        // One object serves both sign pairs, so nothing of the first call's signs may stay in it.
        const NumberFormat once(QString::fromUtf8(c.format));
        EXPECT_EQ(once.number(c.value, Point), QString::fromUtf8(c.point)) << "the code read once";
        EXPECT_EQ(once.number(c.value, Comma), QString::fromUtf8(c.comma)) << "the code read once";
    }
}

// A code read once shows each value through its own section, one after the
// other, with that section's colour.
TEST(NumberFormat, ACodeReadOnceShowsEveryValueThroughItsSection)
{
    // The sections serve positive, negative, zero and text values in that order. A negative value
    // reaches its section without its sign: -2.25 rounds to 2.3 and the "-" comes from the code.
    const NumberFormat code(QStringLiteral("0.0;[Red]-0.0;\"zero\";[Blue]\"[\"@\"]\""));
    struct Case
    {
        CellValue value;
        const char *shown;
        Colour colour;
    };
    const Case cases[] = {{2.25, "2.3", AutoColour}, {-2.25, "-2.3", Rgb(255, 0, 0)},
                          {0.0, "zero", AutoColour}, {QStringLiteral("kg"), "[kg]", Rgb(0, 0, 255)},
                          {7.0, "7.0", AutoColour},  {CellValue(), "", AutoColour}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // No section names this colour, so finding AutoColour afterwards proves that text() writes
        // the colour even when the section has none or the cell is empty.
        Colour colour = Rgb(1, 2, 3);
        EXPECT_EQ(code.text(c.value, Point, &colour), QString::fromUtf8(c.shown));
        EXPECT_EQ(colour, c.colour);
    }
    EXPECT_EQ(NumberFormat(QStringLiteral("General")).text(QStringLiteral("kg"), Point),
              QStringLiteral("kg"));
}

TEST(NumberFormat, GeneralShowsTenDigitsAtMost)
{
    struct Case
    {
        double value;
        const char *text;
    };
    // The zero before the decimal sign counts among the ten digits, so 2/3 keeps nine decimals.
    // The float 12.3 widened to double is about 12.3000001907, which ten digits turn into
    // 12.30000019. With twelve digits before the sign, 123456789012 no longer fits and goes to an
    // exponent.
    const Case cases[] = {
        {0, "0"},
        {12.3, "12.3"},
        {double(12.3f), "12.30000019"},
        {0.1 + 0.2, "0.3"},
        {2.0 / 3.0, "0.666666667"},
        {-1234567.891, "-1234567.891"},
        {123456789012.0, "1.23457E+11"},
        {0.0000000001234, "1.234E-10"},
        {1e20, "1E+20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatNumber(c.value, QString(), Point), QString::fromLatin1(c.text));
        EXPECT_EQ(FormatNumber(c.value, QStringLiteral("General"), Comma),
                  QString::fromLatin1(c.text).replace(u'.', u','));
    }
}

TEST(NumberFormat, ColoursTextsAndBadValues)
{
    Colour colour = AutoColour;
    EXPECT_EQ(FormatNumber(-3, QStringLiteral("0;[Red]-0"), Point, &colour), QStringLiteral("-3"));
    EXPECT_EQ(colour, Rgb(255, 0, 0));
    EXPECT_EQ(FormatNumber(3, QStringLiteral("0;[Red]-0"), Point, &colour), QStringLiteral("3"));
    EXPECT_EQ(colour, AutoColour);

    EXPECT_EQ(FormatValue(QStringLiteral("XXXXXXX"), QStringLiteral("#,##0.0"), Point),
              QStringLiteral("XXXXXXX"));
    EXPECT_EQ(FormatValue(QStringLiteral("kg"), QStringLiteral("0;-0;0;\"[\"@\"]\""), Point),
              QStringLiteral("[kg]"));
    EXPECT_EQ(FormatValue(CellValue(), QStringLiteral("0.00"), Point), QString());
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), QStringLiteral("0"), Point),
              QStringLiteral("#NUM!"));
    // ";;;" hides a value; damaged codes give some text, never a crash.
    EXPECT_EQ(FormatNumber(1.5, QStringLiteral(";;;"), Point), QString());
    // A quote left open runs to the end of the code.
    EXPECT_EQ(FormatNumber(1.5, QStringLiteral("\"unclosed"), Point), QStringLiteral("unclosed"));
    EXPECT_EQ(FormatNumber(1.5, QStringLiteral("0.0.0"), Point), QStringLiteral("1.5.0"));
    // No text is compared, so these codes may show anything; the loop asks only that each call
    // returns.
    for (const char *bad : {"[Red", ";;;;;", "\\", "E+", "0E+", "#,", ",", "%%%"})
        FormatNumber(1.5, QString::fromLatin1(bad), Point);
}

TEST(NumberFormat, SignsComeFromTheLocale)
{
    // The locales are named outright, so the machine's own settings play no part.
    const NumberSigns greek = SignsFromLocale(QLocale(QLocale::Greek, QLocale::Greece));
    EXPECT_EQ(greek.decimal, QLatin1Char(','));
    EXPECT_EQ(greek.group, QLatin1Char('.'));
    const NumberSigns english = SignsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.decimal, QLatin1Char('.'));
    EXPECT_EQ(english.group, QLatin1Char(','));
    // A narrow no-break space is taken as a blank.
    const NumberSigns french = SignsFromLocale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(french.decimal, QLatin1Char(','));
    EXPECT_EQ(french.group, QLatin1Char(' '));
}

} // namespace
} // namespace kv::xl
