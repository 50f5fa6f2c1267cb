#pragma once

// The journal of a file set (see FileSet in file_io.h): its records, how it
// is read and written, and the recovery of a set from it. Shared by
// file_io.cpp (which commits sets) and file_set_journal.cpp; not for use
// outside them.

#include "common/file_io.h"
#include "common/file_io_internal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv::fileio {

// Where a set stands. Prepared: staging files are being written, no target
// has been touched. Committed: every staging file is on disk, the renames
// may have begun. Undoing: a rename failed after the commit, the old files
// are being put back.
enum class Phase { Prepared, Committed, Undoing };

struct Journal
{
    Phase phase = Phase::Prepared;
    struct Line
    {
        QString target;
        QString staging; // empty: removed with the set
        bool backedUp = false;
        QString backup; // where the old target is kept (BackupPath unless too long)
    };
    QList<Line> lines;
};

QByteArray EncodeJournal(const Journal &j);
// The records of a journal as written; nullopt when they are not ours.
std::optional<Journal> DecodeJournal(const QByteArray &bytes);

// Why the set `j` may not have the journal `journal` (absolute), or "" when
// it may: a journal names only files of its own folder, and a study's
// journal ("<base>.kvset~", or a short name of ours made from it) only the
// files of that study (named "<base>.<extension>", in any letter case) with
// their staging files and backups.
QString StrayEntry(const QString &journal, const Journal &j);

// The journal `journal` (absolute) read: Unreadable when it cannot be read
// or is not ours (damaged), Damaged when it names a file that is not its
// set's to name (see StrayEntry); both name it.
Result<Journal> ReadJournal(const QString &journal);

// The commit and undo records replace the journal whole, synced, and are
// never found cut short.
IoStatus WriteJournal(const QString &path, const Journal &j);

enum class FolderSync { Now, Later };

// Removes the journal of a set that is done. After a roll forward the
// removal may wait for the next sync of its folder (FolderSync::Later); after
// an undo it is synced at once.
void DropJournal(const QString &path, FolderSync sync = FolderSync::Now);
// Removes the staging files and backups of the set.
void DropLeftovers(const Journal &j);
QStringList TargetsOf(const Journal &j);

// Undoes a committed set after the failure `why`.
IoStatus Undo(const QString &journalPath, Journal j, const IoStatus &why);
// Renames the staged files into place (those not yet renamed) and removes
// the targets the set removes; on a failure the set is undone.
IoStatus RollForward(const QString &journalPath, const Journal &j);

// Finishes or undoes the set of `journal` (absolute, as JournalFile gives
// it). `hold`, when given, gets the folders of its targets before any is
// touched; the caller holds the journal's.
IoStatus RecoverSet(const QString &journal, FolderHold *hold);

} // namespace kv::fileio
