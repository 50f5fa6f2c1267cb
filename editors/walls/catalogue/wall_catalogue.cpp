/*
 * Turns the wall and insulation catalogues into lists of entries and back, reads their λ texts as
 * numbers, and finds an entry again by name or place. Reading goes from quoted text to raw records
 * and from records to entries, so a path and a byte array share one record loop and one field
 * mapping. Writing encodes the whole list in memory before the file is replaced. Nothing here
 * keeps state between calls, and a line number has a meaning only with the list it was taken from.
 */
#include "wall_catalogue.h"

#include "common/file_io.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"

#include <QLocale>

#include <algorithm>

namespace kv {

namespace {

QString Field(const QStringList &values, int i)
{
    return i < values.size() ? values[i] : QString();
}

QList<QStringList> ReadLines(QuotedTextReader &in)
{
    QList<QStringList> lines;
    while (!in.atEnd()) {
        const QStringList values = in.readRecord();
        // The state is checked after the read and before the append, so a record that fails is
        // dropped and reading ends there, while the records before it are kept.
        if (!in.ok())
            break;
        lines.append(values);
    }
    return lines;
}

QList<QStringList> ReadLines(const QString &path)
{
    QuotedTextReader in;
    // A file that cannot be opened looks the same to the caller as one without entries; whoever
    // must tell them apart reads the bytes first and decodes them.
    if (!in.open(path))
        return {};
    return ReadLines(in);
}

QList<WallEntry> WallsOf(const QList<QStringList> &lines)
{
    QList<WallEntry> entries;
    for (const QStringList &v : lines)
        entries.append(WallEntry{Field(v, 0), Field(v, 1), Field(v, 2)});
    return entries;
}

QList<InsulationEntry> InsulationOf(const QList<QStringList> &lines)
{
    QList<InsulationEntry> entries;
    for (const QStringList &v : lines)
        entries.append(InsulationEntry{Field(v, 0), Field(v, 1)});
    return entries;
}

// The leading number of a text with "." as the decimal point; reading stops
// at the first character that cannot continue it.
double LeadingPointNumber(const QString &text)
{
    // The accepted part is gathered in num and converted at the end: "12.5 cm" gives 12.5, ".5"
    // gives 0.5, and "0,035" stops at the comma and gives 0.
    const QString t = text.trimmed();
    int i = 0;
    QString num;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        num += t[i++];
    bool digits = false;
    // isDigit also accepts the digits of other scripts; the limit of 128 keeps to 0 to 9.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        num += t[i++];
        digits = true;
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        num += t[i++];
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            num += t[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // The exponent is gathered apart and joined only when it has digits: "2e-3" gives 0.002, but
    // "2e" or "2e-" stays 2 instead of failing the whole conversion.
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < t.size() && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+')))
            exp += t[j++];
        bool expDigits = false;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128) {
            exp += t[j++];
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

QString WallsFilePath()
{
    return ProgramFile(QStringLiteral("WALLS.CMB"));
}

QString InsulationFilePath()
{
    return ProgramFile(QStringLiteral("INSUL.CMB"));
}

QList<WallEntry> ReadWallCatalogue(const QString &path)
{
    return WallsOf(ReadLines(path));
}

QList<InsulationEntry> ReadInsulationCatalogue(const QString &path)
{
    return InsulationOf(ReadLines(path));
}

QList<WallEntry> DecodeWallCatalogue(const QByteArray &bytes)
{
    QuotedTextReader in(bytes);
    return WallsOf(ReadLines(in));
}

QList<InsulationEntry> DecodeInsulationCatalogue(const QByteArray &bytes)
{
    QuotedTextReader in(bytes);
    return InsulationOf(ReadLines(in));
}

QList<WallEntry> ReadWallCatalogue()
{
    return ReadWallCatalogue(WallsFilePath());
}

QList<InsulationEntry> ReadInsulationCatalogue()
{
    return ReadInsulationCatalogue(InsulationFilePath());
}

QByteArray EncodeWallCatalogue(const QList<WallEntry> &entries)
{
    QuotedTextWriter out;
    for (const WallEntry &e : entries) {
        // WallsOf takes the fields by position, so this order and the one there must change
        // together.
        out.text(e.Name).text(e.Thickness).text(e.Lambda);
        out.endRecord();
    }
    return out.bytes();
}

QByteArray EncodeInsulationCatalogue(const QList<InsulationEntry> &entries)
{
    QuotedTextWriter out;
    for (const InsulationEntry &e : entries) {
        out.text(e.Name).text(e.Lambda);
        out.endRecord();
    }
    return out.bytes();
}

IoStatus WriteWallCatalogue(const QString &path, const QList<WallEntry> &entries)
{
    return ReplaceKeptFile(path, EncodeWallCatalogue(entries));
}

IoStatus WriteInsulationCatalogue(const QString &path, const QList<InsulationEntry> &entries)
{
    return ReplaceKeptFile(path, EncodeInsulationCatalogue(entries));
}

double LambdaValue(const QString &lambdaText)
{
    const double v = LeadingPointNumber(lambdaText);
    // Zero stands both for no number and for a real zero, so either one goes on to the next
    // reading. "0,035" gives 0 here and 0.035 once its comma is a point.
    if (v != 0)
        return v;
    // Conductivities stay far below 1000, so a "," is the decimal sign of the
    // machine that wrote the text, never a group sign: read as a group sign
    // it would make the value a thousand times too large.
    QString t = lambdaText;
    // The replacement is made in the copy t, so CeeDbl still gets the text with its own signs.
    const double c = LeadingPointNumber(t.replace(QLatin1Char(','), QLatin1Char('.')));
    return c != 0 ? c : CeeDbl(lambdaText);
}

double InsulationLambdaValue(const QString &lambdaText)
{
    const double v = LambdaValue(lambdaText);
    if (v != 0)
        return v;
    bool ok = false;
    const double l = QLocale().toDouble(lambdaText.trimmed(), &ok);
    return ok ? l : 0;
}

std::optional<WallEntry> FindWall(const QList<WallEntry> &entries, const QString &name)
{
    const QString wanted = name.trimmed();
    // The comparison heeds letter case, and the entry is returned as a copy with its fields
    // untrimmed.
    for (const WallEntry &e : entries)
        if (e.Name.trimmed() == wanted)
            return e;
    return std::nullopt;
}

std::optional<InsulationEntry> FindInsulation(const QList<InsulationEntry> &entries,
                                              const QString &name)
{
    const QString wanted = name.trimmed();
    for (const InsulationEntry &e : entries)
        if (e.Name.trimmed() == wanted)
            return e;
    return std::nullopt;
}

namespace {

// The `same` lines of `to`, the one in the place among them that `line`
// has among the `same` lines of `from` (the last when there are fewer).
template <class Entry, class Same>
int SameLineIn(const QList<Entry> &to, const QList<Entry> &from, int line, Same same)
{
    int before = 0;
    for (int i = 0; i < line; ++i)
        if (same(from[i]))
            ++before;
    int last = -1;
    for (int i = 0; i < to.size(); ++i) {
        if (!same(to[i]))
            continue;
        last = i;
        if (before-- == 0)
            return i;
    }
    return last;
}

} // namespace

int WallLineIn(const QList<WallEntry> &to, const QList<WallEntry> &from, int line)
{
    // SameLineIn and the reads below index from without a check of their own.
    if (line < 0 || line >= from.size())
        return -1;
    const QString name = from[line].Name.trimmed();
    const QString thickness = from[line].Thickness.trimmed();
    auto sameName = [&](const WallEntry &e) { return e.Name.trimmed() == name; };
    auto named = [&](const QList<WallEntry> &entries) {
        return std::count_if(entries.begin(), entries.end(), sameName);
    };
    // A name of one line on both sides is that line, whatever its thickness.
    if (named(from) == 1 && named(to) == 1)
        return SameLineIn(to, from, line, sameName);
    // With a shared name a changed thickness loses the line: panels of 10 and 12 that became 10
    // and 14 give -1 for the one of 12.
    return SameLineIn(to, from, line, [&](const WallEntry &e) {
        return sameName(e) && e.Thickness.trimmed() == thickness;
    });
}

int InsulationLineIn(const QList<InsulationEntry> &to, const QList<InsulationEntry> &from, int line)
{
    if (line < 0 || line >= from.size())
        return -1;
    const QString name = from[line].Name.trimmed();
    // λ takes no part, so a line with a new λ is still found, while a renamed one gives -1.
    return SameLineIn(to, from, line,
                      [&](const InsulationEntry &e) { return e.Name.trimmed() == name; });
}

QString ChangeDecimalSign(const QString &text, QChar localDecimalSign)
{
    QString t = text;
    if (localDecimalSign == QLatin1Char(','))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    else if (localDecimalSign == QLatin1Char('.'))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

int FirstPanelIndex(const QList<WallEntry> &entries)
{
    // The words may stand anywhere in the name, in capitals only.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].Name.contains(QLatin1String("POLYURETHANE PANEL")))
            return i;
    return -1;
}

QString PanelInsulationName()
{
    return QStringLiteral("POLYURETHANE");
}

int PanelInsulationIndex(const QStringList &names)
{
    const QString wanted = PanelInsulationName();
    // The whole trimmed name must match here, so "POLYURETHANE PANEL" is passed over.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trimmed() == wanted)
            return i;
    return -1;
}

QString PanelInsulationMissingText()
{
    // The name comes from the function the search uses, so the message names the entry that was
    // looked for.
    return QStringLiteral("!! The INSULATION < ") + PanelInsulationName() +
           QStringLiteral(" > of the PANELS is NOT in the INSULATION file INSUL.CMB !!\r") +
           QStringLiteral("... Pls. choose the Insulation of the Panel yourself ...");
}

} // namespace kv
