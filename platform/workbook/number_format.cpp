/*
 * Turns numbers and texts into what a cell shows under a spreadsheet format code. The code is cut
 * at its semicolons and each part parsed into tokens plus counts and flags, which NumberFormat
 * keeps unchanged for later calls. For a number, its sign and value pick the section, percent and
 * comma scaling follow, and then the general, literal, scientific or fixed form is written.
 * Rounding to decimal places works on a string of decimal digits, so the result does not depend on
 * how binary fractions fall.
 */
#include "platform/workbook/number_format.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kv::xl {

namespace {

// The three digit kinds are the same placeholder characters told apart by place: before the point,
// after it, or after the exponent sign. General and TextAt mark where LiteralsOnly puts a ready
// text.
enum class Tok { Literal, IntDigit, FracDigit, ExpDigit, Point, Exponent, General, TextAt };

struct Token
{
    Tok kind;
    QString text; // literal text, or the placeholder character ('0', '#', '?')
};

// One parsed part of a format code. Tokens keep the order of the code; scaling commas leave no
// token, only a count.
struct Section
{
    std::vector<Token> tokens;
    bool grouping = false;
    int thousandsScale = 0; // each trailing "," divides by 1000
    int percent = 0;
    // Set by "E+", which shows a plus on exponents of zero and above; with "E-" only a negative
    // exponent has a sign.
    bool exponentPlus = false;
    // Also read during parsing: "/" and "E+" have their special meaning only after a placeholder.
    bool hasDigits = false;
    bool unsupported = false; // dates, times, fractions: shown in the general form
    bool hasCondition = false;
    Colour colour = AutoColour;
};

// Case does not matter. An unknown name gives AutoColour, which ParseSection takes as no colour.
Colour NamedColour(const QString &name)
{
    static const struct
    {
        const char *name;
        Colour colour;
    } names[] = {
        {"black", Rgb(0, 0, 0)},       {"blue", Rgb(0, 0, 255)},      {"cyan", Rgb(0, 255, 255)},
        {"green", Rgb(0, 255, 0)},     {"magenta", Rgb(255, 0, 255)}, {"red", Rgb(255, 0, 0)},
        {"white", Rgb(255, 255, 255)}, {"yellow", Rgb(255, 255, 0)},
    };
    const QString n = name.toLower();
    for (const auto &c : names)
        if (n == QLatin1String(c.name))
            return c.colour;
    return AutoColour;
}

bool IsPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'?';
}

// Splits the code at the ";" that separate its sections.
QStringList SplitSections(const QString &code)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Quotes and brackets stay in the part because ParseSection reads them again; here they
        // only shield a semicolon. The code 0";"0;-0 gives the two parts 0";"0 and -0.
        if (quoted) {
            cur += c;
            if (c == u'"')
                quoted = false;
            continue;
        }
        if (bracket) {
            cur += c;
            if (c == u']')
                bracket = false;
            continue;
        }
        // The pair is copied together, so an escaped semicolon does not separate and an escaped
        // quote does not open a quoted run.
        if (c == u'\\' && i + 1 < code.size()) {
            cur += c;
            cur += code[++i];
            continue;
        }
        if (c == u'"')
            quoted = true;
        else if (c == u'[')
            bracket = true;
        else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // Added even when empty, so the list has at least one entry: "" gives one part, "0;" gives
    // two. NumberFormat::number relies on this when it takes the first section.
    out << cur;
    return out;
}

void AddLiteral(Section &s, const QString &text)
{
    if (!s.tokens.empty() && s.tokens.back().kind == Tok::Literal)
        s.tokens.back().text += text;
    else
        s.tokens.push_back({Tok::Literal, text});
}

// Reads the code in one pass. Quoted, escaped and bracketed characters are consumed first, before
// they could count as placeholders or date letters. Parsing goes on after `unsupported` is set, so
// a later colour is still found.
Section ParseSection(const QString &code)
{
    Section s;
    bool fraction = false;
    bool exponent = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            // With no closing quote the rest of the code is the literal, and the loop ends there.
            const qsizetype stop = end < 0 ? code.size() : end;
            AddLiteral(s, code.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < code.size())
                AddLiteral(s, QString(code[++i]));
        } else if (c == u'_') {
            // The underscore asks for a gap as wide as the next character; a fixed text gives one
            // blank and skips that character, so "_)" becomes " ".
            AddLiteral(s, QStringLiteral(" "));
            ++i;
        } else if (c == u'*') {
            ++i; // fill character: no room to repeat it in a fixed text
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const qsizetype stop = end < 0 ? code.size() : end;
            const QString inner = code.mid(i + 1, stop - i - 1);
            i = stop;
            if (inner.startsWith(u'$')) {
                // The currency sign ends at the dash: "[$€-407]" adds "€". Without a dash, mid
                // with -1 takes the rest.
                const qsizetype dash = inner.indexOf(u'-');
                AddLiteral(s, inner.mid(1, dash < 0 ? -1 : dash - 1));
            } else if (!inner.isEmpty() && QStringLiteral("<>=").contains(inner[0])) {
                s.hasCondition = true;
            } else if (!inner.isEmpty() && QStringLiteral("hHmMsS").contains(inner[0])) {
                s.unsupported = true;
            } else if (const Colour col = NamedColour(inner); col != AutoColour) {
                s.colour = col;
            }
        } else if (code.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            s.tokens.push_back({Tok::General, {}});
            // Six here and one from the loop step over the seven letters.
            i += 6;
        } else if (IsPlaceholder(c)) {
            s.hasDigits = true;
            // The exponent flag wins over the fraction flag: in "0.00E+00" the last two zeros are
            // ExpDigit although a point came before.
            s.tokens.push_back(
                {exponent ? Tok::ExpDigit : (fraction ? Tok::FracDigit : Tok::IntDigit), c});
        } else if (c == u'.' && !fraction && !exponent) {
            s.tokens.push_back({Tok::Point, {}});
            fraction = true;
        } else if (c == u',') {
            // A comma after a digit adds no token, so the digit is still the last token for the
            // next comma and "0,," counts two scalings. Between integer placeholders, as in
            // "#,##0", it turns on grouping instead.
            const bool afterDigit = !s.tokens.empty() && (s.tokens.back().kind == Tok::IntDigit ||
                                                          s.tokens.back().kind == Tok::FracDigit);
            if (afterDigit && IsPlaceholder(next) && !fraction)
                s.grouping = true;
            else if (afterDigit)
                ++s.thousandsScale;
            else
                AddLiteral(s, QStringLiteral(","));
        } else if (c == u'%') {
            ++s.percent;
            // The sign is shown where it stands in the code; the count makes number() multiply by
            // 100.
            AddLiteral(s, QStringLiteral("%"));
        } else if ((c == u'E' || c == u'e') && (next == u'+' || next == u'-') && s.hasDigits) {
            s.tokens.push_back({Tok::Exponent, {}});
            s.exponentPlus = next == u'+';
            exponent = true;
            ++i;
        } else if (c == u'@') {
            s.tokens.push_back({Tok::TextAt, {}});
        } else if (c == u'/' && s.hasDigits) {
            s.unsupported = true; // a fraction
        } else if (QStringLiteral("yYmMdDhHsS").contains(c) ||
                   code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            s.unsupported = true;
        } else {
            AddLiteral(s, QString(c));
        }
    }
    return s;
}

// The decimal digits of a >= 0 rounded half away from zero to `decimals`
// places, after a first rounding to 15 significant digits (so 2.675 with two
// decimals gives 2.68, as a spreadsheet shows it).
void RoundedDigits(double a, int decimals, QString &intPart, QString &fracPart)
{
    QString digits;
    int pointPos = 1;
    if (a == 0) {
        digits = QStringLiteral("0");
    } else {
        const QString e = QString::number(a, 'e', 14); // d.dddddddddddddde+XX
        const qsizetype ePos = e.indexOf(u'e');
        QString mant = e.left(ePos);
        mant.remove(u'.');
        const int exp = e.mid(ePos + 1).toInt();
        const int p = exp + 1; // digits before the point
        // pointPos is the number of digits before the point, at least one. For 0.05 the exponent
        // is -2 and p is -1, so two zeros go in front: "005..." with the point after the first
        // digit. For 1e20, p is 21 and six zeros are appended to the fifteen digits.
        if (p <= 0) {
            digits = QString(-p + 1, u'0') + mant;
            pointPos = 1;
        } else {
            digits = mant;
            if (digits.size() < p)
                digits += QString(p - digits.size(), u'0');
            pointPos = p;
        }
    }
    const qsizetype want = pointPos + decimals;
    if (digits.size() > want) {
        // Only the first dropped digit decides. 9.99 to one place keeps "99" and drops a 9; the
        // carry turns both digits to 0 and runs off the front, so a 1 is prepended and the point
        // moves, giving "10" and "0".
        const bool up = digits[want] >= u'5';
        digits.truncate(want);
        if (up) {
            qsizetype k = digits.size() - 1;
            while (k >= 0) {
                if (digits[k] == u'9') {
                    digits[k] = u'0';
                    --k;
                } else {
                    digits[k] = QChar(digits[k].unicode() + 1);
                    break;
                }
            }
            if (k < 0) {
                digits.prepend(u'1');
                ++pointPos;
            }
        }
    } else if (digits.size() < want) {
        digits += QString(want - digits.size(), u'0');
    }
    intPart = digits.left(pointPos);
    while (intPart.size() > 1 && intPart[0] == u'0')
        intPart.remove(0, 1);
    // Exactly `decimals` digits long, since the digits were cut or padded to that length; Fixed
    // indexes its placeholders by these positions.
    fracPart = digits.mid(pointPos);
}

QString Grouped(const QString &digits, QChar group)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right: with seven digits a sign goes before positions 1 and 4, giving
        // "1,234,567". The test for i keeps "123" from starting with a sign.
        if (i > 0 && (n - i) % 3 == 0)
            out += group;
        out += digits[i];
    }
    return out;
}

// The general form: up to ten significant digits, no group sign, the
// exponent form for very large and very small values.
QString GeneralText(double v, const NumberSigns &signs)
{
    if (v == 0)
        return QStringLiteral("0");
    const double a = std::fabs(v);
    QString text;
    // Five decimals with end zeros removed: 123456789012 gives "1.23457E+11" and 1e12 gives
    // "1E+12".
    if (a >= 1e11 || a < 1e-9) {
        text = QString::number(a, 'E', 5);
        const qsizetype ePos = text.indexOf(u'E');
        QString mant = text.left(ePos);
        while (mant.endsWith(u'0'))
            mant.chop(1);
        if (mant.endsWith(u'.'))
            mant.chop(1);
        text = mant + text.mid(ePos);
    } else {
        // Integer digits use up part of the ten: 12345.678901 has five, so five decimals are kept
        // and "12345.6789" remains once the end zero goes. Below 1 the leading zero counts as one
        // digit.
        const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
        QString i, f;
        RoundedDigits(a, std::max(0, 10 - intDigits), i, f);
        while (f.endsWith(u'0'))
            f.chop(1);
        text = f.isEmpty() ? i : i + QLatin1Char('.') + f;
    }
    // Done last, because the steps above look for an ordinary point.
    text.replace(u'.', signs.decimal);
    return v < 0 ? QLatin1Char('-') + text : text;
}

QString LiteralsOnly(const Section &s, const QString &middle)
{
    QString out;
    for (const Token &t : s.tokens) {
        if (t.kind == Tok::Literal)
            out += t.text;
        else if (t.kind == Tok::General || t.kind == Tok::TextAt)
            out += middle;
    }
    return out;
}

QString Scientific(const Section &s, double a, const NumberSigns &signs)
{
    int intPh = 0, fracPh = 0, minFrac = 0, expPh = 0;
    for (const Token &t : s.tokens) {
        if (t.kind == Tok::IntDigit)
            ++intPh;
        else if (t.kind == Tok::FracDigit) {
            ++fracPh;
            // Ends as the place of the last "0", so "0.0##E+0" keeps at least one decimal and
            // drops later zeros.
            if (t.text == QLatin1String("0"))
                minFrac = fracPh;
        } else if (t.kind == Tok::ExpDigit)
            ++expPh;
    }
    intPh = std::max(intPh, 1);
    // Chosen to leave intPh digits before the point: 12345 through "0.00E+00" has exponent 4 and a
    // mantissa of 1.2345, shown as "1.23E+04". Zero has no logarithm and takes exponent 0.
    int exp = a > 0 ? int(std::floor(std::log10(a))) - (intPh - 1) : 0;
    QString i, f;
    RoundedDigits(a / std::pow(10.0, exp), fracPh, i, f);
    if (i.size() > intPh) { // rounding carried into one more digit
        // 9.996 with two decimals first rounds to "10.00"; with the exponent raised to 1 it
        // becomes "1.00".
        ++exp;
        RoundedDigits(a / std::pow(10.0, exp), fracPh, i, f);
    }
    while (f.size() > minFrac && f.endsWith(u'0'))
        f.chop(1);
    QString expText = QString::number(std::abs(exp));
    if (expText.size() < expPh)
        expText.prepend(QString(expPh - expText.size(), u'0'));
    const QString sign =
        exp < 0 ? QStringLiteral("-") : (s.exponentPlus ? QStringLiteral("+") : QString());
    QString out;
    bool numberDone = false;
    for (const Token &t : s.tokens) {
        if (t.kind == Tok::Literal)
            out += t.text;
        else if (!numberDone && (t.kind == Tok::IntDigit || t.kind == Tok::Point)) {
            // The first integer placeholder or the point brings out mantissa and exponent
            // together; the remaining digit tokens then write nothing.
            out += i;
            if (!f.isEmpty() || fracPh > 0)
                out += signs.decimal + f;
            out += QLatin1Char('E') + sign + expText;
            numberDone = true;
        }
    }
    return out;
}

QString Fixed(const Section &s, double a, const NumberSigns &signs, bool &allZero)
{
    std::vector<QChar> intPh, fracPh;
    bool hasPoint = false;
    for (const Token &t : s.tokens) {
        if (t.kind == Tok::IntDigit)
            intPh.push_back(t.text[0]);
        else if (t.kind == Tok::FracDigit)
            fracPh.push_back(t.text[0]);
        else if (t.kind == Tok::Point)
            hasPoint = true;
    }
    QString i, f;
    RoundedDigits(a, int(fracPh.size()), i, f);
    // Judged on the rounded digits, before a lone "0" is cleared below: -0.001 through "0.00" is
    // all zeros, so number() leaves out the minus.
    allZero = !std::any_of(i.begin(), i.end(), [](QChar c) { return c != u'0'; }) &&
              !std::any_of(f.begin(), f.end(), [](QChar c) { return c != u'0'; });

    // The integer digits, right-aligned on the placeholders; a "0" no
    // placeholder asks for is left out ("#.00" shows 0.5 as ".50").
    if (i == QLatin1String("0"))
        i.clear();
    std::vector<QString> intText(intPh.size());
    qsizetype d = i.size();
    // Runs from the last placeholder to the first; testing before the decrement keeps the unsigned
    // index valid even for an empty list. 42 through "0000" fills two places with digits and two
    // with "0", giving "0042".
    for (size_t k = intPh.size(); k-- > 0;) {
        if (d > 0) {
            intText[k] = i.mid(d - 1, 1);
            --d;
        } else if (intPh[k] == u'0') {
            intText[k] = QStringLiteral("0");
        } else if (intPh[k] == u'?') {
            intText[k] = QStringLiteral(" ");
        }
    }
    // Digits beyond the placeholders join the first one: 1234567 through "#,##0" has four places,
    // so "123" goes before the "4".
    if (!intText.empty() && d > 0)
        intText[0] = i.left(d) + intText[0];
    // With no integer placeholder the digits are still shown: 12.5 through ".00" gives "12.50".
    QString whole = intPh.empty() ? i : QString();
    for (const QString &t : intText)
        whole += t;
    if (s.grouping) {
        // Blanks from "?" places go first, or Grouped would count them as digits.
        const QString digitsOnly = whole.trimmed();
        whole = Grouped(digitsOnly, signs.group);
    }

    // Trailing zeros of "#" places go, of "?" places turn to blanks.
    QString frac = f;
    // Stops at the first nonzero digit or "0" place from the end: 1.5 through "0.0##" goes from
    // "500" to "5".
    for (qsizetype k = frac.size() - 1; k >= 0; --k) {
        if (frac[k] != u'0' || fracPh[size_t(k)] == u'0')
            break;
        if (fracPh[size_t(k)] == u'?')
            frac[k] = u' ';
        else
            frac.truncate(k);
    }

    QString out;
    bool intDone = false;
    qsizetype fracIndex = 0;
    for (const Token &t : s.tokens) {
        switch (t.kind) {
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::IntDigit:
            if (!intDone) {
                out += whole;
                intDone = true;
            }
            break;
        case Tok::Point:
            if (!intDone) {
                out += whole;
                intDone = true;
            }
            out += signs.decimal;
            break;
        case Tok::FracDigit:
            // Places cut off above write nothing.
            if (fracIndex < frac.size())
                out += frac[fracIndex];
            ++fracIndex;
            break;
        case Tok::General:
        case Tok::TextAt:
        case Tok::ExpDigit:
        case Tok::Exponent:
            break;
        }
    }
    if (!hasPoint && !intDone)
        out += whole;
    return out;
}

} // namespace

// NumberSigns holds one character for each sign, so a longer or empty decimal sign falls back to
// the point and such a group sign to a blank.
NumberSigns SignsFromLocale(const QLocale &locale)
{
    NumberSigns s;
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    s.decimal = dec.size() == 1 ? dec[0] : QLatin1Char('.');
    s.group = (grp.size() == 1 && grp[0].unicode() < 256) ? grp[0] : QLatin1Char(' ');
    // The no-break space is below 256 and passes the test above, so it is turned into a plain
    // blank here.
    if (s.group == QChar(0xA0))
        s.group = QLatin1Char(' ');
    return s;
}

// A format code split into its sections, each read once.
struct NumberFormat::Parsed
{
    bool general = false; // "" or "General"
    // Stays empty for a general code, so `general` must be tested before a section is taken.
    std::vector<Section> sections;
    std::optional<Section> text; // the section a text is shown through
};

NumberFormat::NumberFormat(const QString &format)
{
    auto parsed = std::make_shared<Parsed>();
    const QString code = format.trimmed();
    parsed->general =
        code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
    const QStringList parts = SplitSections(code);
    if (!parsed->general)
        for (const QString &part : parts)
            parsed->sections.push_back(ParseSection(part));
    // Texts go through a fourth section or a lone one with "@"; otherwise `text` stays unset and
    // they are shown unchanged.
    if (parts.size() >= 4 && !parts[3].isEmpty())
        parsed->text = ParseSection(parts[3]);
    else if (parts.size() == 1 && parts[0].contains(u'@'))
        parsed->text = ParseSection(parts[0]);
    // Constant from here on, so copies of a NumberFormat share one parse.
    m_parsed = std::move(parsed);
}

QString NumberFormat::number(double value, const NumberSigns &signs, Colour *colour) const
{
    if (colour)
        *colour = AutoColour;
    // Infinity and NaN stop here, since the digit code below needs a finite value.
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    if (m_parsed->general)
        return GeneralText(value, signs);

    const std::vector<Section> &parts = m_parsed->sections;
    size_t index = 0;
    bool ownSign = false; // the section shows the value without its minus
    // A second section brings its own sign: -1234 through "#,##0 ;(#,##0)" gives "(1,234)". Zero
    // has its own section only from three parts on. An empty section shows nothing, so "0;;" hides
    // negatives and zeros.
    if (parts.size() >= 2 && value < 0) {
        index = 1;
        ownSign = true;
    } else if (parts.size() >= 3 && value == 0) {
        index = 2;
    }
    const Section &s = parts[index];
    if (colour)
        *colour = s.colour;
    // Shows the unscaled value with its sign; the section's colour has been reported already.
    if (s.unsupported)
        return GeneralText(value, signs);

    double a = std::fabs(value);
    const bool negative = value < 0 && !ownSign;
    // Scaling precedes rounding: 0.256 through "0%" becomes 25.6 and then "26%". Two scaling
    // commas turn 12500000 into 12.5.
    for (int k = 0; k < s.percent; ++k)
        a *= 100;
    for (int k = 0; k < s.thousandsScale; ++k)
        a /= 1000;

    // Unlike the flag in Parsed, this finds General inside a longer code: 5 through General" km"
    // gives "5 km".
    const bool general = std::any_of(s.tokens.begin(), s.tokens.end(),
                                     [](const Token &t) { return t.kind == Tok::General; });
    if (general) {
        const QString g = GeneralText(negative ? -a : a, signs);
        return LiteralsOnly(s, g);
    }
    if (!s.hasDigits) {
        const QString lit = LiteralsOnly(s, QString());
        return negative ? QLatin1Char('-') + lit : lit;
    }
    const bool scientific = std::any_of(s.tokens.begin(), s.tokens.end(),
                                        [](const Token &t) { return t.kind == Tok::Exponent; });
    bool allZero = false;
    const QString text = scientific ? Scientific(s, a, signs) : Fixed(s, a, signs, allZero);
    // The minus goes before the literals too: -5 through "$0" gives "-$5".
    if (negative && !allZero)
        return QLatin1Char('-') + text;
    return text;
}

// A value that is neither number nor text gives an empty string.
QString NumberFormat::text(const CellValue &value, const NumberSigns &signs, Colour *colour) const
{
    if (colour)
        *colour = AutoColour;
    if (const double *d = std::get_if<double>(&value))
        return number(*d, signs, colour);
    if (const QString *t = std::get_if<QString>(&value)) {
        if (!m_parsed->text)
            return *t;
        if (colour)
            *colour = m_parsed->text->colour;
        return LiteralsOnly(*m_parsed->text, *t);
    }
    return QString();
}

QString FormatNumber(double value, const QString &format, const NumberSigns &signs, Colour *colour)
{
    return NumberFormat(format).number(value, signs, colour);
}

QString FormatValue(const CellValue &value, const QString &format, const NumberSigns &signs,
                    Colour *colour)
{
    return NumberFormat(format).text(value, signs, colour);
}

// Date, time and fraction codes are returned too; ParseSection marks them unsupported, so their
// numbers appear in the general form.
QString BuiltInNumberFormat(int id)
{
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 12:
        return QStringLiteral("# ?/?");
    case 13:
        return QStringLiteral("# ?\?/?\?");
    case 14:
        return QStringLiteral("mm-dd-yy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("m/d/yy h:mm");
    case 37:
        return QStringLiteral("#,##0 ;(#,##0)");
    case 38:
        return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mmss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return QString();
    }
}

} // namespace kv::xl
