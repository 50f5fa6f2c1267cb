#pragma once

// What the sweep (folder_sweep.cpp) takes of the sets and the patch: the
// lock of a folder and the recovery of one journal. Not for use outside common/file_*.cpp and
// common/folder_sweep.cpp.

#include "common/file_io.h"
#include "common/file_journal.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kv::fileio {

// The file of ours in a folder that its sets hold (shared) while they run and
// a start's sweep takes to itself; never named by a set.
inline const QString kFolderLockName = QStringLiteral(".kvfolder.lock");

// The lock of a folder of sets (".kvfolder.lock" in it), held for this
// object's life: shared by a set (waiting while a sweep clears the folder),
// or alone by a sweep (not waiting: Busy while a set runs). A link in the
// lock file's place is never followed. The lock file stays in the program
// folder (however it is reached, and for `keepFile`, the folder of a kind
// of the program folder's), readable and writable by every user of a shared
// folder; in any other folder it is made as the user's umask makes files,
// and removed by the last holder as it lets go, so that nothing of ours is
// left where the user asked for none.
class FolderLock
{
public:
    enum class Mode { Shared, Alone };
    enum class State {
        Held,
        Busy,    // Alone: a set holds the folder
        Nothing, // the folder is not there, or this user may not write it
        Failed,  // the lock file cannot be opened or locked; failure() says why
    };

    FolderLock(const QString &folder, Mode mode, bool keepFile);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    State state() const { return m_state; }
    QString failure() const { return m_failure; }
    // Failed: why, as a cause (HeldByAnother for a lock held too long).
    IoCause cause() const { return m_cause; }
    // Busy or Failed as held: the holder, as LockHolderOf tells it.
    QString holder() const { return m_holder; }
    // The lock file, as the system names it.
    const QByteArray &file() const { return m_name; }

private:
    QByteArray m_name;
    int m_fd = -1;
    Mode m_mode;
    bool m_keep;
    State m_state = State::Failed;
    QString m_failure;
    IoCause m_cause = IoCause::InputOutput;
    QString m_holder;
};

// The lock file of the folder of a journal named `journalName` stays there
// (the program folder's kinds, see InProgramFolder).
bool KeepsFolderLock(const QString &journalName);
// A failed FolderLock as the failure of what wanted the folder.
IoStatus HeldFolder(const FolderLock &lock);
// The same for a recovery in `folder`: its note says that the folder could
// not be held.
IoStatus NotHeld(const FolderLock &lock, const QString &folder);

// `s`, the outcome of the recovery of `journal`, with its note: carried out
// when ok, else kept (the cause JournalStays, the path the journal's).
// Nothing is noted of a journal that was not there (`existed`).
IoStatus Noted(IoStatus s, const QString &journal, bool existed);

// What a recovery read of a set's journal (the journal, or why it cannot be
// read), for the caller to learn what a journal that stays names without
// reading it again; nothing when the recovery did not read it.
using JournalRead = std::optional<Result<Journal>>;

// Finishes or undoes what the journal `journal` (absolute) was kept for, by
// its kind (see RecoverJournal); the caller holds the folder. The status
// lists the journal. `read`, when given, takes what the recovery of a set
// read of its journal.
IoStatus RecoverHeldJournal(const QString &journal, JournalRead *read = nullptr);

// Finishes or undoes the set of `journal` (absolute, as its folder names it
// now); the caller holds the folder. A journal found empty or zeroed is
// removed, which the ok status's message tells. `read`, when given, takes
// what was read of the journal.
IoStatus RecoverSet(const QString &journal, JournalRead *read = nullptr);

// Finishes the patch of `path` whose journal is `journal` (see RecoverPatch);
// the caller holds the folder.
IoStatus RecoverPatchJournal(const QString &journal, const QString &path);
// The bare name of the file the patch journal `journal` (absolute) is kept
// for, when it is one of ours in the form a recovery carries out; "" for one
// that no recovery would act on (missing, damaged, not ours).
QString PatchedNameOf(const QString &journal);

} // namespace kv::fileio
