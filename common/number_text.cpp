#include "common/number_text.h"

#include "common/common_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kv {

namespace {

struct Signs
{
    QChar decimal;
    QChar thousands;
};

Signs CurrentSigns()
{
    return {QChar(static_cast<char16_t>(Common().DecimalSign)),
            QChar(static_cast<char16_t>(Common().ThousandsSign))};
}

// The locale's own signs: inside the forced bracket they are the saved ones.
Signs LocaleSigns()
{
    const CommonState &c = Common();
    if (!c.PointSignsForced)
        return CurrentSigns();
    return {QChar(static_cast<char16_t>(c.SavedDecimalSign)),
            QChar(static_cast<char16_t>(c.SavedThousandsSign))};
}

int CountOf(const QString &text, QChar c)
{
    return static_cast<int>(text.count(c));
}

void StoreCount(int n)
{
    if (n >= 2)
        Common().AbortFlag = static_cast<int16_t>(n > 32767 ? 32767 : n);
}

bool IsNumberChar(QChar ch, const Signs &s)
{
    return (ch >= u'0' && ch <= u'9') || ch == s.decimal || ch == s.thousands || ch == u'-';
}

// The leading number of a byte text with "." as the only decimal point:
// optional sign, digits, point, digits, optional exponent. No digit gives 0.
double LeadingNumber(const QByteArray &s)
{
    int i = 0;
    const int n = static_cast<int>(s.size());
    QByteArray out;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        out += s[i++];
    int digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        out += s[i++];
        ++digits;
    }
    if (i < n && s[i] == '.') {
        out += s[i++];
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            out += s[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        int j = i + 1;
        QByteArray exp = "e";
        if (j < n && (s[j] == '+' || s[j] == '-'))
            exp += s[j++];
        int expDigits = 0;
        while (j < n && s[j] >= '0' && s[j] <= '9') {
            exp += s[j++];
            ++expDigits;
        }
        if (expDigits > 0)
            out += exp;
    }
    bool ok = false;
    const double v = out.toDouble(&ok); // locale-independent
    if (!ok || !std::isfinite(v))
        return 0.0;
    return v;
}

// The reader of mixed texts: blanks and tabs are skipped wherever they stand.
double ReadLeadingNumber(const QString &text)
{
    QByteArray s;
    for (QChar ch : text) {
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r')
            continue;
        s += ch.unicode() < 128 ? static_cast<char>(ch.unicode()) : '\x01';
    }
    return LeadingNumber(s);
}

// A text of number characters only, in the given signs: thousands signs
// dropped, the decimal sign read as the point. What does not write a number
// gives the number at its start.
double ReadWithSigns(const QString &text, const Signs &s)
{
    QByteArray b;
    for (QChar ch : text) {
        if (ch == s.thousands && ch != s.decimal)
            continue;
        if (ch == s.decimal)
            b += '.';
        else if (ch == u'-' || (ch >= u'0' && ch <= u'9'))
            b += static_cast<char>(ch.unicode());
        else if (ch == u' ' || ch == u'\t')
            continue;
        else
            b += '\x01';
    }
    return LeadingNumber(b);
}

} // namespace

void CheckForDots(const QString &text)
{
    StoreCount(CountOf(text, CurrentSigns().decimal));
}

void CountMinusSigns(const QString &text)
{
    StoreCount(CountOf(text, u'-'));
}

QString RemoveThousandsSep(const QString &text)
{
    QString out = text;
    out.remove(CurrentSigns().thousands);
    return out;
}

QString ShownNumberText(const QString &fileText)
{
    const QChar sign(static_cast<char16_t>(Common().DecimalSign));
    QString t = fileText;
    t.replace(u'.', sign);
    t.replace(u',', sign);
    return t;
}

double CeeDbl(const QString &text)
{
    const Signs check = CurrentSigns();
    // The rejections decide on the counts of this text, so an AbortFlag left
    // above 1 by an earlier step does not turn every number into 0.
    const int dots = CountOf(text, check.decimal);
    CheckForDots(text);
    if (dots >= 2) {
        Common().AbortFlag = 0;
        return 0.0;
    }
    const int minus = CountOf(text, u'-');
    CountMinusSigns(text);
    if (minus >= 2) {
        Common().AbortFlag = 0;
        return 0.0;
    }

    bool blank = true;
    for (QChar ch : text)
        if (ch != u' ') {
            blank = false;
            break;
        }
    if (blank)
        return 0.0;

    int numberChars = 0;
    int otherChars = 0;
    for (QChar ch : text) {
        if (IsNumberChar(ch, check))
            ++numberChars;
        else
            ++otherChars;
        if (numberChars > 0 && otherChars > 0)
            return ReadLeadingNumber(text);
    }
    if (numberChars == 0)
        return 0.0;

    if (text.size() == 1 && text[0] == check.decimal)
        return 0.0;
    if (text == QStringLiteral("-"))
        return 0.0;

    // Inside the forced bracket a text holding the forced "." was written by
    // TrimStr: read it with the forced signs. The locale's own reading would
    // take that "." for its thousands sign ("2.5" as 25).
    const Signs own = LocaleSigns();
    if (Common().PointSignsForced && check.decimal != own.decimal && text.contains(check.decimal))
        return ReadWithSigns(text, check);
    return ReadWithSigns(text, own);
}

double TypedNumber(const QString &text)
{
    const double read = CeeDbl(text);
    if (read != 0.0)
        return read;
    // The leading number of the text, its signs made plain: sign, digits,
    // point, digits, exponent.
    const Signs s = CurrentSigns();
    QString t;
    for (QChar ch : text) {
        if (ch == u' ' || ch == u'\t' || (ch == s.thousands && ch != s.decimal))
            continue;
        t += ch == s.decimal ? QChar(u'.') : ch;
    }
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    long long magnitude = 0; // the power of ten of the first digit that is not 0
    bool significant = false;
    long long whole = 0;
    for (; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        significant = significant || t[i] != u'0';
        if (significant)
            ++whole;
    }
    if (whole > 0)
        magnitude = whole - 1;
    if (i < n && t[i] == u'.') {
        long long zeros = 0;
        for (++i; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            if (!significant && t[i] == u'0')
                ++zeros;
            else if (!significant) {
                significant = true;
                magnitude = -zeros - 1;
            }
        }
    }
    if (!significant)
        return 0.0;
    if (i < n && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        qsizetype j = i + 1;
        bool down = false;
        if (j < n && (t[j] == u'-' || t[j] == u'+'))
            down = t[j++] == u'-';
        long long exponent = 0;
        for (; j < n && t[j].isDigit() && t[j].unicode() < 128; ++j)
            exponent = std::min<long long>(exponent * 10 + (t[j].unicode() - u'0'), 1'000'000'000);
        magnitude += down ? -exponent : exponent;
    }
    if (magnitude < 308)
        return 0.0; // CeeDbl's reading: no number, or one too small to matter
    const double huge = std::numeric_limits<double>::infinity();
    return negative ? -huge : huge;
}

QString GeneralNumberText(double value, int significantDigits)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    if (significantDigits < 1)
        significantDigits = 1;
    if (significantDigits > 17)
        significantDigits = 17;

    // As printf's "%.*e" writes it, correctly rounded, at a fraction of
    // its cost (a table of many figures formats each one).
    char buf[64];
    const std::to_chars_result written = std::to_chars(
        buf, buf + sizeof buf - 1, value, std::chars_format::scientific, significantDigits - 1);
    *written.ptr = '\0';
    // buf: [-]d.ddddde[+-]xx
    const char *p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // At most 17 digits, and a text of at most 17 digits, a sign, a point,
    // 4 leading zeros or an exponent: built in place, as a table of many
    // figures formats each one.
    char digits[24];
    int nd = 0;
    while (*p && *p != 'e') {
        if (*p >= '0' && *p <= '9' && nd < int(sizeof digits))
            digits[nd++] = *p;
        ++p;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (nd > 1 && digits[nd - 1] == '0')
        --nd;

    char out[64];
    int n = 0;
    const auto put = [&](char c) { out[n++] = c; };
    const auto putDigits = [&](int from, int to) {
        for (int k = from; k < to; ++k)
            put(digits[k]);
    };
    if (negative)
        put('-');
    if (exponent < -4 || exponent >= significantDigits) {
        put(digits[0]);
        if (nd > 1) {
            put('.');
            putDigits(1, nd);
        }
        put('E');
        put(exponent < 0 ? '-' : '+');
        const int a = std::abs(exponent);
        if (a < 10)
            put('0');
        n = int(std::to_chars(out + n, out + sizeof out, a).ptr - out);
    } else if (exponent >= 0) {
        const int intDigits = exponent + 1;
        if (nd <= intDigits) {
            putDigits(0, nd);
            for (int k = nd; k < intDigits; ++k)
                put('0');
        } else {
            putDigits(0, intDigits);
            put('.');
            putDigits(intDigits, nd);
        }
    } else {
        put('.');
        for (int k = 0; k < -exponent - 1; ++k)
            put('0');
        putDigits(0, nd);
    }
    return QString::fromLatin1(out, n);
}

namespace {

QString WithDecimalSign(const QString &general)
{
    QString t = general.trimmed();
    qsizetype at = t.indexOf(u'.');
    if (at < 0)
        at = t.indexOf(u',');
    if (at < 0)
        return t;
    const QString before = t.left(at);
    const QString after = t.mid(at + 1);
    if (after.isEmpty())
        return before;
    return before + CurrentSigns().decimal + after;
}

} // namespace

QString TrimStr(double value)
{
    return WithDecimalSign(GeneralNumberText(value, 15));
}

QString TrimStr(float value)
{
    return WithDecimalSign(GeneralNumberText(static_cast<double>(value), 7));
}

QString TrimStrInteger(long long value)
{
    return QString::number(value);
}

void SetPointDecimalSign()
{
    CommonState &c = Common();
    c.SavedDecimalSign = c.DecimalSign;
    c.SavedThousandsSign = c.ThousandsSign;
    if (c.DecimalSign == 44 || c.DecimalSign == 46)
        c.DecimalSign = 46;
    if (c.ThousandsSign == 46 || c.ThousandsSign == 44)
        c.ThousandsSign = 44;
    c.PointSignsForced = true;
}

void RestoreDecimalSign()
{
    CommonState &c = Common();
    c.DecimalSign = c.SavedDecimalSign;
    c.ThousandsSign = c.SavedThousandsSign;
    c.PointSignsForced = false;
}

void SetSignsFromLocale(const QLocale &locale)
{
    auto single = [](const QString &s, char16_t fallback) -> int16_t {
        if (s.size() == 1 && s[0].unicode() < 128)
            return static_cast<int16_t>(s[0].unicode());
        return static_cast<int16_t>(fallback);
    };
    CommonState &c = Common();
    c.DecimalSign = single(locale.decimalPoint(), u'.');
    c.ThousandsSign = single(locale.groupSeparator(), u' ');
    c.PointSignsForced = false;
}

} // namespace kv
