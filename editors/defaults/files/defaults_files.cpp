/*
 * Reads and writes the small value files of the program folder. List reads go through
 * ReadFileValues, which gives a status with the values; the functions that return an optional drop
 * that status. Writers of lists and of the unit word build the whole content with ValuesBytes and
 * then replace the file in one call, while the focus code is written and read as a bare integer.
 * Overloads without a path pass the program folder's path to the ones that take it.
 */
#include "defaults_files.h"

#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/record_file.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace kv {

namespace {

// Drops the status, so a missing, an unreadable and a damaged file all come back as nullopt.
std::optional<QStringList> ReadValues(const QString &path, int limit = -1)
{
    Result<QStringList> r = ReadFileValues(path, limit);
    return r ? r.value : std::nullopt;
}

QByteArray ValuesBytes(const QStringList &values)
{
    QuotedTextWriter out;
    for (const QString &v : values) {
        out.text(v);
        out.endRecord();
    }
    return out.bytes();
}

IoStatus WriteValues(const QString &path, const QStringList &values)
{
    return ReplaceKeptFileContents(path, ValuesBytes(values));
}

// Brings a list to exactly 20 items: 25 items lose the last five, and 3 items gain 17 empty ones,
// so each item keeps its line in the file.
QStringList AllDefaultsItems(const QStringList &items)
{
    QStringList all = items.mid(0, kDefaultsItemCount);
    while (all.size() < kDefaultsItemCount)
        all.append(QString());
    return all;
}

QStringList Sequence(int from, int to, int step)
{
    QStringList list;
    // The sign of the step picks the end test, so both ends belong to the list: 24, 1, -1 counts
    // down from "24" to "1". The step must not be 0, or the loop may never end.
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        list.append(QString::number(v));
    return list;
}

} // namespace

QString DefaultsFilePath()
{
    return ProgramFile(QStringLiteral("DEFAULT_NIMBO.DEF"));
}

QString UnitsFilePath()
{
    return ProgramFile(QStringLiteral("EXTRAS.DEF"));
}

QString InsMMFilePath()
{
    return ProgramFile(QStringLiteral("INSMM.CMB"));
}

QString FluctFilePath()
{
    return ProgramFile(QStringLiteral("FLUCT.CMB"));
}

QString CompHFilePath()
{
    return ProgramFile(QStringLiteral("COMPH.CMB"));
}

QString FocusFilePath()
{
    return ProgramFile(QStringLiteral("FOCUS.FCS"));
}

Result<QStringList> ReadFileValues(const QString &path, int limit, ReadKind kind)
{
    QuotedTextReader in;
    if (IoStatus s = in.load(path, TextBytes::CodePage, kind); !s)
        return Result<QStringList>::Fail(std::move(s));
    QStringList values;
    // The size is tested before each read, so nothing after the last wanted value is parsed.
    while (!in.atEnd() && (limit < 0 || values.size() < limit)) {
        const QString v = in.readText();
        // A failed read adds no value. Those read before it stay, and the test after the loop
        // decides whether they may be returned.
        if (!in.ok())
            break;
        values.append(v);
    }
    // One damaged value fails the whole read, so a caller never takes the values before it for the
    // complete list.
    if (in.damaged())
        return Result<QStringList>::Fail(QuotedTextDamaged(path));
    return Result<QStringList>::Of(values);
}

Result<QStringList> ReadDefaultsFile(const QString &path)
{
    Result<QStringList> items = ReadFileValues(path, kDefaultsItemCount, ReadKind::Defaults);
    if (items) {
        while (items.value->size() < kDefaultsItemCount)
            items.value->append(QString());
    }
    return items;
}

std::optional<QStringList> ReadDefaults(const QString &path)
{
    Result<QStringList> items = ReadDefaultsFile(path);
    return items ? items.value : std::nullopt;
}

std::optional<QStringList> ReadDefaults()
{
    return ReadDefaults(DefaultsFilePath());
}

IoStatus WriteDefaults(const QString &path, const QStringList &items)
{
    return WriteValues(path, AllDefaultsItems(items));
}

IoStatus WriteDefaults(const QStringList &items)
{
    return WriteDefaults(DefaultsFilePath(), items);
}

std::optional<int> DefaultsListPosition(const QString &item)
{
    // Tested before the conversion, because a text without a number would come out as 0, which is
    // the first entry and not "nothing chosen".
    if (item.trimmed().isEmpty())
        return std::nullopt;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const double v = std::nearbyint(CeeDbl(item));
    // Converting a double that does not fit an int is undefined, so the range is checked before
    // the cast; anything outside it counts as position 0.
    if (!std::isfinite(v) || v < -1e9 || v > 1e9)
        return 0;
    return static_cast<int>(v);
}

bool DefaultsEntryMissing(const QString &item, int listSize)
{
    const std::optional<int> p = DefaultsListPosition(item);
    // With a list of 5, positions 0 to 4 are present, 5 and -2 are missing, and -1 is not missing.
    return p && *p != -1 && (*p < 0 || *p >= listSize);
}

QString DefaultsGoneLine(const QString &what, const QString &file)
{
    return QStringLiteral("... ") + what + QStringLiteral(" : its Line is NO LONGER in ") + file +
           QStringLiteral(" ...");
}

Result<QString> ReadUnitFile(const QString &path)
{
    // The raw bytes are needed first, since the opening quote has to be seen before the reader
    // parses the value.
    const Result<QByteArray> bytes = ReadFileBytesAtMost(path, ReadKind::QuotedText);
    if (!bytes)
        return Result<QString>::Fail(bytes.status);
    // Every writer quotes the word: a first value that is bare is no word
    // of ours.
    const QByteArray start = bytes->trimmed();
    // An empty file and one that starts with the old end-of-file byte 0x1A pass on to the reader.
    // A bare Kw is refused, a quoted "Kw" is taken.
    if (!start.isEmpty() && !start.startsWith('"') && !start.startsWith('\x1a'))
        return Result<QString>::Fail(QuotedTextDamaged(path));
    QuotedTextReader in(*bytes);
    // A file without values succeeds with an empty word, which ReadUnitWord then turns into
    // nullopt.
    const QString word = in.atEnd() ? QString() : in.readText();
    if (in.damaged())
        return Result<QString>::Fail(QuotedTextDamaged(path));
    return Result<QString>::Of(word);
}

Result<QString> ReadUnitFile()
{
    return ReadUnitFile(UnitsFilePath());
}

std::optional<QString> ReadUnitWord(const QString &path)
{
    const Result<QString> word = ReadUnitFile(path);
    if (!word || word->isEmpty())
        return std::nullopt;
    return *word;
}

std::optional<QString> ReadUnitWord()
{
    return ReadUnitWord(UnitsFilePath());
}

IoStatus WriteUnitWord(const QString &path, const QString &unit)
{
    // Trimmed because EditorUnitChoice compares the whole word: "Kw " with a trailing blank would
    // match no unit and show as "RT".
    return WriteValues(path, {unit.trimmed()});
}

IoStatus WriteUnitWord(const QString &unit)
{
    return WriteUnitWord(UnitsFilePath(), unit);
}

QString EditorUnitChoice(const std::optional<QString> &stored)
{
    if (!stored)
        return QStringLiteral("Watts");
    static const char *const kUnits[] = {"Watts", "Kw", "Kcal/h", "Btu/h", "RT"};
    // Upper and lower case count, so "KW" is not "Kw" and ends at the "RT" below.
    for (const char *u : kUnits)
        if (*stored == QLatin1String(u))
            return QLatin1String(u);
    return QStringLiteral("RT"); // the last word compared stays chosen
}

QString ResultsUnit(const std::optional<QString> &stored)
{
    // A word that is no known unit is passed on as stored, unlike in EditorUnitChoice, and the
    // fallback here is "Kw", not "Watts".
    return stored && !stored->isEmpty() ? *stored : QStringLiteral("Kw");
}

QByteArray DefaultsBytes(const QStringList &items)
{
    // Shares its helpers with WriteDefaults, so a change to padding or quoting belongs in those
    // helpers to keep both outputs equal.
    return ValuesBytes(AllDefaultsItems(items));
}

QByteArray UnitWordBytes(const QString &unit)
{
    return ValuesBytes({unit.trimmed()});
}

QByteArray ShortListBytes(const QStringList &values)
{
    return ValuesBytes(values);
}

std::optional<QStringList> ReadShortList(const QString &path)
{
    return ReadValues(path);
}

IoStatus WriteShortList(const QString &path, const QStringList &values)
{
    return WriteValues(path, values);
}

QStringList DefaultInsMMList()
{
    return Sequence(0, 200, 10);
}

QStringList DefaultFluctList()
{
    return Sequence(8, 15, 1);
}

QStringList DefaultCompHList()
{
    return Sequence(24, 1, -1);
}

QStringList InsMMList()
{
    // The fallback replaces only nullopt. A file that is read but holds no values gives an empty
    // list, not the default one; the two lists below behave the same.
    return ReadShortList(InsMMFilePath()).value_or(DefaultInsMMList());
}

QStringList FluctList()
{
    return ReadShortList(FluctFilePath()).value_or(DefaultFluctList());
}

QStringList CompHList()
{
    return ReadShortList(CompHFilePath()).value_or(DefaultCompHList());
}

std::optional<int> ReadFocusCode(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QuotedTextReader in;
    // An empty file holds no code, so it ends here before a number is asked for.
    if (!in.open(path) || in.atEnd())
        return std::nullopt;
    const long long v = in.readInteger();
    if (!in.ok())
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<int> ReadFocusCode()
{
    return ReadFocusCode(FocusFilePath());
}

IoStatus WriteFocusCode(const QString &path, int code)
{
    QuotedTextWriter out;
    out.integer(code);
    out.endRecord();
    return out.saveKept(path);
}

IoStatus WriteFocusCode(int code)
{
    return WriteFocusCode(FocusFilePath(), code);
}

void RemoveFocusFile()
{
    // The result is ignored, so it does not matter whether the file was there.
    QFile::remove(FocusFilePath());
}

} // namespace kv
