#pragma once

// What file_io.cpp and file_set_journal.cpp share: the low-level steps of
// replaces and sets. Not for use outside them.

#include "common/file_io.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv {
class FileLock;
}

namespace kv::fileio {

// The suffixes of our staging files, backups and study journals; a short
// name of ours is "~kv", eight or sixteen hexadecimal digits and one of them.
inline const QString kStagingSuffix = QStringLiteral(".kvnew~");
inline const QString kBackupSuffix = QStringLiteral(".kvold~");
inline const QString kJournalSuffix = QStringLiteral(".kvset~");
// The file of ours in a folder that its sets hold (shared) while they run and
// a start's sweep takes to itself; never removed, nor named by a set.
inline const QString kFolderLockName = QStringLiteral(".kvfolder.lock");

QByteArray Native(const QString &path);
// A step of a write where a kill leaves something behind (see SetFileStepHook).
void Step(const char *name);
QString SystemError();

// Syncs the folder that holds `path`, so a rename in it survives a power cut.
void SyncFolderOf(const QString &path);
// Syncs every folder that holds one of `paths`, each once.
void SyncFoldersOf(const QStringList &paths);

bool Exists(const QString &path);
// A folder itself, not a link to one.
bool IsFolder(const QString &path);
// A plain file itself, not a link to one.
bool IsPlainFile(const QString &path);
void RemoveEntry(const QString &path);
QString Absolute(const QString &path);

// Where a set keeps the old `target` until it is done (unless its name is
// too long for the folder: a short name of ours then).
QString BackupPath(const QString &target);
// The journal of a set named `journal` (absolute): that name, or, where it
// leaves no room for the suffix of its staging file, a short name of ours
// made from it, the same at every call.
QString JournalFile(const QString &journal);

// Removes the staging file `path` unless a running writer holds it (locked
// while it is written); not a folder, not a link.
void RemoveUnheldStagingFile(const QString &path);

// "<folder>/.kvfolder.lock".
QString FolderLockPath(const QString &folder);
// A folder lock that failed because its folder is not there, or is one this
// user may not write (the lock file cannot be made there): nothing there is
// this user's to change.
bool NothingToLockIn(const FileLock &lock);

// Holds the folders of a set (shared, on the lock file of each) while it is
// committed or recovered: a start of another program, which needs a folder
// to itself before it touches a journal or a backup there (SweepFolder),
// leaves them alone.
class FolderHold
{
public:
    FolderHold();
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;
    ~FolderHold();

    // The folder of `path`, held until this goes (waiting while a start
    // clears it). A folder that is not there, or that this user may not
    // write, has nothing of a set to hold; a lock file that cannot be
    // opened or locked otherwise (as on a network file system without its
    // lock service) fails, naming it.
    IoStatus add(const QString &path);

private:
    QStringList m_folders;
    std::vector<std::unique_ptr<FileLock>> m_locks;
};

} // namespace kv::fileio
