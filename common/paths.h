#pragma once

#include "common/file_io.h"

#include <QString>

#include <cstdint>

namespace kv {

// Paths use "/" as separator; a folder text ends with "/" once it has passed
// through SlashPath, and every path is such a folder and a file name.

// The text with "/" appended unless it already ends with one; "" gives "/".
QString SlashPath(const QString &path);

// found := -1 when the path names an existing file that is not hidden, or a
// wildcard pattern (* ?) in its file name matches one (extension case
// ignored); folders do not count. Any failure gives 0.
void EXIST(const QString &path, int16_t &found);
bool FileExists(const QString &path); // the same as a bool

// exists := 0 and length := 0 first; then -1 and the byte length when the
// EXIST test finds the file.
void FileExistsLen(const QString &path, int16_t &exists, int32_t &length);

// Waits the given seconds on a monotonic clock while the event loop keeps
// running; processes events at least once, also for 0.
void Delay(float seconds);

// studyPath (holding a "/") loses its 4-character extension and its folder;
// the bare name is copied into bareStudyName. An empty path or one without
// "/" changes nothing.
void OnlyTheFileName(QString &studyPath, QString &bareStudyName);

// The setting of the studies folder, "~veltra.fst" in the program folder.
QString StudiesSettingPath();
// The studies folder: the first value of that setting through SlashPath, or
// "" when the file is missing or empty.
QString GetFilesFolder();
// The same, or why the setting cannot be read: Missing without one, Damaged
// when it is larger than any setting of ours (ReadKind::FolderSetting), as
// the file errors of common/file_io.h otherwise.
Result<QString> ReadFilesFolder();

// Splits a path: file = the text after the last "/", folder = the part before
// it with its "/" (absolute paths keep their leading "/"), drive always "".
void S_FileData(const QString &path, QString &drive, QString &folder, QString &file);

// 1-based position of the last character equal to the one-character sought
// text; 0 when none or when sought is 2+ characters; the text's length for an
// empty sought text.
int S_RInstr_Left(const QString &text, const QString &sought);

// Characters from the last separator to the end, separator included; 0 when
// the separator does not occur.
int TailLength(const QString &text, const QString &separator);

} // namespace kv
