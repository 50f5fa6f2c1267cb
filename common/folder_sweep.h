#pragma once

#include "common/file_io.h"

#include <QString>

namespace kv {

// Where a folder that a start sweeps stands: the program folder keeps the
// journals of its own sets ("CALCSET.TMP" and the rest, see SetKind) beside
// those of studies and reports; any other folder only the latter.
enum class SweptFolder { Program, Other };

// What a start does first in `folder`, for every program (see
// SweepProgramFolders): every set whose journal is there is finished or
// undone, then every staging file of a replace ("*.kvnew~", the short names
// of ours included) and every backup of a set ("*.kvold~") that no running
// program holds is removed. A set under way in a running program is left
// alone, and so is every file a journal names that stays. A missing folder,
// or one this user may not write, is nothing to do.
//
// Every journal that cannot be recovered stays, with the files that may be
// its, and is told with what the user can do: one that cannot be read, is a
// link, is larger than any of ours, or names a file it may not (see
// RecoverFileSet), which is carried out in no part. The error then names
// each of them, a line each (the first one's error); a journal removed as a
// power cut left it is told the same way in the message of an ok status.
// The folder's lock file that cannot be locked for a reason other than a set
// under way is an error too (nothing of the folder is then touched).
IoStatus SweepFolder(const QString &folder, SweptFolder where = SweptFolder::Other);

} // namespace kv
