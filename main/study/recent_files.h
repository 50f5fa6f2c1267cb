#pragma once

#include "common/file_io.h"

#include <QString>
#include <QStringList>

namespace kv {

// The list of recently used studies, "RecentFiles.txt" in the program folder:
// one quoted full path a line, newest first, in UTF-8 so that every path
// survives (a list in the code page, as the older program wrote it, is read
// too, and written in UTF-8 at its next change).
inline constexpr int kRecentFilesKept = 26;
// The list is read within the bound of its kind (ReadKind::RecentFiles).

QString RecentFilesPath();

// The entries in file order, trimmed, empty values skipped. `damaged` is set
// when the file is there but cannot be read (no entries are then given).
QStringList ReadRecentFiles(bool *damaged = nullptr);
// Rewrites the list (companion file, then rename).
IoStatus WriteRecentFiles(const QStringList &entries);

// Puts `studyPath` (written as it is, untrimmed) at the top. A path already
// listed (trimmed, case-sensitive match) moves up and the list keeps its
// length; a new one pushes out everything beyond the newest 26. Failures
// leave the list as it was; a list that is there but cannot be read is left
// alone (never replaced by a list of one). Why the list was not changed.
IoStatus AddToRecentList(const QString &studyPath);

// Entry `row` (1-based) to the top; the list keeps its length. A row the
// list does not hold is Short; a list that cannot be read, its read's error.
IoStatus MoveRecentToTop(int row);
// Removes entry `row` (1-based), with the errors of MoveRecentToTop.
IoStatus DeleteRecentEntry(int row);
// The text told when the list could not be changed, naming the file and why.
QString RecentListNotChangedText(const IoStatus &why);

// Splits an entry into its folder text (ending in "/") and file name.
void SplitRecentEntry(const QString &entry, QString &folder, QString &fileName);

} // namespace kv
