#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// The small defaults and short-list files of the program folder: one value a
// line, texts quoted, CR LF.
inline constexpr int kDefaultsItemCount = 20;
// "DEFAULT_NIMBO.DEF" holds its 20 values, each at most the 32,767
// characters an entry box takes, quoted, a line each: a file larger than the
// bound of its kind (ReadKind::Defaults) is damaged, and not read.

// Paths in the program folder.
QString DefaultsFilePath(); // "DEFAULT_NIMBO.DEF"
QString UnitsFilePath();    // "EXTRAS.DEF"
QString InsMMFilePath();    // "INSMM.CMB"
QString FluctFilePath();    // "FLUCT.CMB"
QString CompHFilePath();    // "COMPH.CMB"
QString FocusFilePath();    // "FOCUS.FCS"

// The 20 items of "DEFAULT_NIMBO.DEF" (index 0 = item 1). Missing file (or
// one that cannot be read: ReadDefaultsFile tells which): nullopt. Fewer values: the rest are
// empty; values after the 20th are ignored.
std::optional<QStringList> ReadDefaults(const QString &path);
std::optional<QStringList> ReadDefaults();
// Writes exactly 20 quoted values (missing items empty, extra ones dropped).
IoStatus WriteDefaults(const QString &path, const QStringList &items);
IoStatus WriteDefaults(const QStringList &items);

// A list item as a 0-based position: the value read as a number and rounded;
// an empty item is nullopt, "-1" is -1, a text without a number is 0.
std::optional<int> DefaultsListPosition(const QString &item);

// The items of the wall lines (kind, thickness, λ: items 10 to 12) and of
// the insulation lines (kind, λ: items 13 and 14), as indexes of the list.
inline constexpr int kDefaultsWallItems[] = {9, 10, 11};
inline constexpr int kDefaultsInsulationItems[] = {12, 13};
// What the walls editor stores in such an item when the catalogue line it
// named is gone from the catalogue: a position no list has.
inline constexpr int kDefaultsEntryGone = -2;
// The item names an entry that a list of `listSize` entries does not hold:
// one gone from its catalogue, or a position past the end. An empty item and
// "-1" choose nothing and name none.
bool DefaultsEntryMissing(const QString &item, int listSize);
// The line of a message that names such a default (`what`, e.g. "Kind of
// Walls") and its catalogue file.
QString DefaultsGoneLine(const QString &what, const QString &file);

// First value of "EXTRAS.DEF" as stored ("" when it holds none). Missing
// when there is no such file; one that is there but cannot be taken is told
// (Unreadable; Damaged when larger than any, with a line not as written or
// a first value no writer of ours leaves, an unquoted one), never taken as
// missing.
Result<QString> ReadUnitFile(const QString &path);
Result<QString> ReadUnitFile();
// First value of "EXTRAS.DEF"; nullopt when the file is missing, empty or
// cannot be taken (ReadUnitFile tells which).
std::optional<QString> ReadUnitWord(const QString &path);
std::optional<QString> ReadUnitWord();
IoStatus WriteUnitWord(const QString &path, const QString &unit);
IoStatus WriteUnitWord(const QString &unit);
// The unit the editor shows for what the file holds: the first of "Watts",
// "Kw", "Kcal/h", "Btu/h", "RT" that equals it; "RT" when none does; "Watts"
// when the file is missing or empty.
QString EditorUnitChoice(const std::optional<QString> &stored);
// The unit the results form uses: the stored word, "Kw" when missing.
QString ResultsUnit(const std::optional<QString> &stored);

// The bytes of the files, for writers that replace several files as a set.
QByteArray DefaultsBytes(const QStringList &items); // 20 values, as WriteDefaults
QByteArray UnitWordBytes(const QString &unit);      // the trimmed word
QByteArray ShortListBytes(const QStringList &values);

// Every value of a short-list file in order; nullopt when the file is missing.
std::optional<QStringList> ReadShortList(const QString &path);

// Every value of one of these files in order, at most `limit` (-1: all).
// Missing when there is no such file; Unreadable when it is there but cannot
// be read (a folder, a pipe, no permission), Damaged when it is larger than
// the bound of its kind `kind`, which a reader must not take for a missing
// file and which no writer may write over.
Result<QStringList> ReadFileValues(const QString &path, int limit = -1,
                                   ReadKind kind = ReadKind::QuotedText);
// The 20 items the same way (fewer values: the rest empty).
Result<QStringList> ReadDefaultsFile(const QString &path);
IoStatus WriteShortList(const QString &path, const QStringList &values);

// What the editor shows when a short-list file is missing.
QStringList DefaultInsMMList(); // "0", "10", ... "200"
QStringList DefaultFluctList(); // "8" ... "15"
QStringList DefaultCompHList(); // "24" ... "1"
inline constexpr int kDefaultFluctPosition = 2;

// Short lists read with the editor's fallback for a missing file.
QStringList InsMMList();
QStringList FluctList();
QStringList CompHList();

// "FOCUS.FCS": one bare whole number.
std::optional<int> ReadFocusCode(const QString &path);
std::optional<int> ReadFocusCode();
IoStatus WriteFocusCode(int code);
IoStatus WriteFocusCode(const QString &path, int code);
void RemoveFocusFile();

} // namespace kv
