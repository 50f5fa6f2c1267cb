#include "editors/walls/catalogue/cell_texts.h"

#include "common/common_state.h"
#include "common/number_text.h"

#include <QRegularExpression>

#include <cmath>

namespace kv {

namespace {

QChar DecimalSign()
{
    return QChar(static_cast<char16_t>(Common().DecimalSign));
}

QChar ThousandsSign()
{
    return QChar(static_cast<char16_t>(Common().ThousandsSign));
}

// The value a changed number cell holds: a single, as the sheet keeps it.
float CellValue(const QString &text)
{
    return static_cast<float>(CeeDbl(RemoveThousandsSep(text)));
}

} // namespace

QString NormalisedThickness(const QString &text)
{
    const float v = CellValue(text);
    if (v != 0)
        return TrimStr(v);
    // A wall of no thickness is a thickness the data form takes: a number
    // that is 0 stays "0", only a text that is no number empties the cell.
    const QString plain = RemoveThousandsSep(text).trimmed();
    const QString d = QRegularExpression::escape(QString(DecimalSign()));
    static const QString pattern = QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)$");
    const QRegularExpression zero(pattern.arg(d));
    return zero.match(plain).hasMatch() ? QStringLiteral("0") : QString();
}

QString NormalisedLambda(const QString &text)
{
    const float v = CellValue(text);
    if (v == 0)
        return QString();
    // The single goes through its text first, as the sheet shows it.
    return FourDecimals(CeeDbl(TrimStr(v)));
}

QString FourDecimals(double value)
{
    const double rounded = std::round(std::fabs(value) * 1e4) / 1e4;
    const QString fixed = QString::number(rounded, 'f', 4);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = fixed.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, ThousandsSign());
    QString out = whole + DecimalSign() + fixed.mid(point + 1);
    if (value < 0 && rounded != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString LambdaForFile(const QString &cellText)
{
    QString t = cellText;
    const QChar decimal = DecimalSign();
    const QChar thousands = ThousandsSign();
    if (thousands != decimal)
        t.remove(thousands);
    t.replace(decimal, QLatin1Char('.'));
    return t;
}

QString Convert(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    return t;
}

QString WithoutQuotes(const QString &name)
{
    QString t = name;
    t.remove(QLatin1Char('"'));
    return t;
}

} // namespace kv
