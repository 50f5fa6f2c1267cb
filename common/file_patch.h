#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QString>

namespace kv {

// Writes `bytes` over the bytes of the existing file `path` from `offset`,
// in place, for a change too small to be worth replacing a large file for;
// whole or not at all, even when killed at any moment. The change is first
// recorded in the journal `journalPath` (in the same folder as `path`,
// replaced whole and synced; it names the file by its name only), then
// written into the file and synced, and the journal removed: a kill before
// the journal is whole leaves the old bytes, one after it leaves a journal
// from which RecoverPatch writes the new bytes again. The file must hold
// every byte written (Short when it does not, Missing when there is none);
// a change larger than kMaxPatchBytes is refused. The folder is held while
// the patch runs (shared, as a set holds it: see FileSet), so that the sweep
// of another program's start, which finishes a patch a kill interrupted
// (SweepFolder), leaves one under way alone.
IoStatus PatchFile(const QString &path, qint64 offset, const QByteArray &bytes,
                   const QString &journalPath);
inline constexpr qsizetype kMaxPatchBytes = 16 * 1024;

// Finishes a patch of `path` that a kill interrupted: the bytes of the
// journal are written again when the file is still the one patched (of the
// size recorded), then the journal is removed. Nothing to do (and ok) when
// there is no journal. A journal that is not in the form of ours (a link, a
// file larger than any of ours, one that names any file but `path` in the
// journal's own folder, one that is another user's in a folder with the
// sticky bit) is carried out in no part and kept where it is; the error
// names it and says what the user can do.
IoStatus RecoverPatch(const QString &journalPath, const QString &path);

} // namespace kv
