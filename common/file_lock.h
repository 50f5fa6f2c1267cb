#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace kv {

// The system's lock on one file, held for the object's life and dropped with
// the process that held it (so that the lock of a program that was killed is
// free again, whoever ran it). The file is opened for reading and writing
// where it can be, so that the lock holds on a network file system too (NFS
// takes a lock only on a file open for writing); a file of another user that
// this one may only read still serves where the system locks it so. The
// file itself stays, readable and writable by every user, for the next
// holder. A link in its place is never followed, and a file that has another
// name (a hard link) is not used: the lock would change that file too.
class FileLock
{
public:
    enum class State {
        Held,   // this object holds the lock
        Busy,   // another program holds it
        Failed, // the file could not be opened or locked; error() says why
    };
    enum class Kind {
        Exclusive, // the lock to itself, not waiting: Busy while another holds it
        Shared,    // held beside other shared holders, waiting a while for one that
                   // holds it to itself: Busy when it still does then
    };

    explicit FileLock(const QString &path, Kind kind = Kind::Exclusive);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    QString path() const { return m_path; }
    // Failed: the errno value of the open or of the lock.
    int error() const { return m_error; }
    // Failed: the file itself could not be opened (or made), before any lock
    // was asked.
    bool openFailed() const { return m_openFailed; }
    // Failed: the file, what failed and the system's reason, as
    //   /srv/kelvara/WALLS_INSUL.lock cannot be locked: No locks available
    QString failure() const { return m_failure; }
    // Busy: the holder as this computer sees it, as
    //   user "maria", program "Kelvara", process 4242
    // or "" when it cannot tell (a holder on another computer that shares
    // the folder, or a process this user may not look into).
    QString holder() const;

    // Held: what the file tells the next program that finds it busy (the
    // file is left as it is when it cannot be written).
    void setNote(const QByteArray &note);
    // What the holder's setNote left in the file.
    QByteArray note() const;

private:
    QString m_path;
    int m_fd = -1;
    State m_state = State::Failed;
    int m_error = 0;
    bool m_openFailed = false;
    QString m_failure;
};

// The locks of the program folder that every program knows.
QString MainProgramLockName();    // "KELVARA_MAIN": a main program runs on the folder
QString WallsEditorLockName();    // "WALLS_INSUL": the wall and insulation editor is open
QString ProductsEditorLockName(); // "VINTORA_MAIN": the products editor is open
QString DefaultsEditorLockName(); // "DEFAULTS_EDIT": the defaults editor is open
// "DEFAULTS": held while a set that writes "DEFAULT_NIMBO.DEF" is read and
// committed (by the defaults editor or the wall and insulation editor), so
// that neither writes back what it read before the other's commit.
QString DefaultsWriteLockName();
// "<folder>/<name>.lock".
QString LockFilePath(const QString &folder, const QString &name);

// The lock `path`, taken for a short write of the holder: while another
// program holds it (for its own short write) it is asked again a number of
// times, some 20 ms apart, before the last answer is given.
std::unique_ptr<FileLock> WaitForLock(const QString &path, int attempts = 100);

// The lock call of every lock of ours on a file (the system's exclusive lock,
// not waiting): 0 when taken, else the errno value of the refusal. The file
// must be open for writing for the lock to hold on NFS.
int TryLockExclusive(int fd);
// The same for a shared lock, waiting while another holds the file to
// itself, but no longer than kSharedLockWaitMs: 0 when taken, EWOULDBLOCK
// when the other still holds it then, else the errno value of the failure.
// The file must be open for reading for the lock to hold on NFS.
int LockSharedWaiting(int fd);
// A hold to itself is another program's short clearing of a folder; one
// that lasts longer than this is no such thing, and the waiter gives up.
inline constexpr int kSharedLockWaitMs = 5000;

// The holder of a lock on the file open as `fd`, as FileLock::holder() tells
// it; "" when it cannot tell.
QString LockHolderOf(int fd);
// Whether another program holds the lock file `path` now: asked without
// waiting and without making the file (none there is no lock held). A lock
// this process holds (a FileLock of its own, or of the process it was forked
// from, whose hold it shares) is not another's. `holder` gets the holder as
// LockHolderOf tells it.
bool LockHeldElsewhere(const QString &path, QString *holder);
// Why a lock that another program holds stops the work it guards: `path`
// and its holder (`holder` "" when not known), as
//   /srv/kv/.kvfolder.lock is held by user "maria", program "flock",
//   process 4242: nothing was changed; try again once it is free
QString LockHeldText(const QString &path, const QString &holder);
// Why the lock file `path` could not be opened (`error` the errno value of
// the open): a link in its place is said as such.
QString LockOpenFailedText(const QString &path, int error);
// Why the lock file `path` is not used: it is a second name (a hard link) of
// a file that has another, whose bytes and mode a lock would change.
QString LockHasAnotherNameText(const QString &path);

// For tests: answers every lock call (exclusive or shared) in place of the
// system, with 0 (taken) or the errno value of the refusal (EWOULDBLOCK for
// "held by another", EBADF, ENOLCK or EIO as a network file system gives
// them); the file descriptor is the one the lock was asked for. An empty
// hook restores the system's call.
using LockCallHook = std::function<int(int fd)>;
void SetLockCallHook(LockCallHook hook);
// For tests: the longest wait of a shared lock, in milliseconds, in place of
// kSharedLockWaitMs; a negative value restores it.
void SetSharedLockWait(int milliseconds);

// Told when a shared lock begins to wait for another holder (true) and when
// the wait ends (false), so that a program with windows shows that it
// waits. An empty hook tells no one.
using LockWaitHook = std::function<void(bool waiting)>;
void SetLockWaitHook(LockWaitHook hook);

} // namespace kv
