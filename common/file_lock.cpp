#include "common/file_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace kv {

namespace {

LockCallHook &Hook()
{
    static LockCallHook hook;
    return hook;
}

LockWaitHook &WaitHook()
{
    static LockWaitHook hook;
    return hook;
}

int g_sharedWaitMs = -1;

// The lock files (device and inode) that a FileLock of this process holds.
struct HeldFile
{
    dev_t device;
    ino_t inode;
    bool operator==(const HeldFile &) const = default;
};
QList<HeldFile> &HeldHere()
{
    static QList<HeldFile> held;
    return held;
}
QMutex &HeldHereMutex()
{
    static QMutex mutex;
    return mutex;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

int TryLockExclusive(int fd)
{
    if (Hook())
        return Hook()(fd);
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

namespace {

// "Held by another", as the system's locks say it; every other refusal is a
// lock that could not be taken.
bool HeldByAnother(int error)
{
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

int TryLockShared(int fd)
{
    if (Hook())
        return Hook()(fd);
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

} // namespace

int LockSharedWaiting(int fd)
{
    int error = TryLockShared(fd);
    if (!HeldByAnother(error))
        return error;
    // Asked again and again rather than waited on, so that a hold that does
    // not end is given up; each pause a little longer, up to 50 ms.
    const int wait = g_sharedWaitMs >= 0 ? g_sharedWaitMs : kSharedLockWaitMs;
    if (WaitHook())
        WaitHook()(true);
    QDeadlineTimer deadline(wait);
    for (int pause = 2; HeldByAnother(error) && !deadline.hasExpired();
         pause = qMin(pause * 2, 50)) {
        ::usleep(static_cast<useconds_t>(qMin<qint64>(pause, deadline.remainingTime()) * 1000));
        error = TryLockShared(fd);
    }
    if (WaitHook())
        WaitHook()(false);
    return HeldByAnother(error) ? EWOULDBLOCK : error;
}

QString LockHeldText(const QString &path, const QString &holder)
{
    return QStringLiteral("%1 is held by %2: nothing was changed; try again once it is free")
        .arg(path,
             holder.isEmpty() ? QStringLiteral("another User, or on another Computer") : holder);
}

QString LockOpenFailedText(const QString &path, int error)
{
    // O_NOFOLLOW says ELOOP for a link in the file's place; a loop of links on
    // the way to it says the same, and is told as the system tells it.
    struct stat st;
    if (error == ELOOP && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
        S_ISLNK(st.st_mode))
        return QStringLiteral("%1 cannot be opened: it is a link to another file, which this "
                              "program does not follow for its locks; remove the link")
            .arg(path);
    return QStringLiteral("%1 cannot be opened: %2").arg(path, SystemError(error));
}

QString LockHasAnotherNameText(const QString &path)
{
    return QStringLiteral("%1 cannot be locked: the file has another name as well (a hard "
                          "link), and a lock would change it there too; remove this name")
        .arg(path);
}

namespace {

// The lock file, open for reading and writing where this user may, else for
// reading (another user's file of the older program); -1 with errno set
// when it cannot be opened at all. A link in its place (a lock file lives
// in folders others may write) is never followed, nor a pipe waited on.
int OpenLockFile(const QByteArray &name)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | kFlags);
        if (fd >= 0)
            return fd;
        if (errno == ENOENT) {
            // Readable and writable by every user whatever the umask:
            // whoever comes next, once this program is gone, takes the
            // lock over.
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
            if (fd >= 0) {
                ::fchmod(fd, 0666);
                return fd;
            }
            if (errno == EEXIST)
                continue; // another program made it first: open that one
            return -1;
        }
        if (errno != EACCES && errno != EPERM && errno != EROFS)
            return -1;
        // A lock file this user may not write (another user's, or one made
        // read-only, this user's own included) is only read: its mode is
        // set only when this program makes it.
        return ::open(name.constData(), O_RDONLY | kFlags);
    }
    errno = EAGAIN;
    return -1;
}

// The process that holds a lock on the file open as `fd`, as the system's
// table of locks names it; 0 when it names none (a holder on another
// computer of a shared folder is not in it).
long LockHolderPid(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return 0;
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 4242 fe:00:10952957 0 EOF"; a waiter's line
    // has "->" after the number.
    const QByteArray file = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(static_cast<qulonglong>(st.st_ino));
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f[1] == "->" || f[5] != file)
            continue;
        bool ok = false;
        const long pid = f[4].toLong(&ok);
        if (ok && pid > 0)
            return pid;
    }
    return 0;
}

// The user and the program of a process of this computer.
QString DescribeProcess(long pid)
{
    QStringList parts;
    const QByteArray proc = "/proc/" + QByteArray::number(static_cast<qlonglong>(pid));
    struct stat st;
    if (::stat(proc.constData(), &st) == 0) {
        struct passwd pw;
        struct passwd *found = nullptr;
        char buffer[1024];
        if (::getpwuid_r(st.st_uid, &pw, buffer, sizeof buffer, &found) == 0 && found)
            parts << QStringLiteral("user \"%1\"").arg(QString::fromLocal8Bit(found->pw_name));
        else
            parts << QStringLiteral("user %1").arg(st.st_uid);
        QFile comm(QString::fromLatin1(proc + "/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            const QString name = QString::fromLocal8Bit(comm.readAll().trimmed());
            if (!name.isEmpty())
                parts << QStringLiteral("program \"%1\"").arg(name);
        }
    }
    parts << QStringLiteral("process %1").arg(pid);
    return parts.join(QStringLiteral(", "));
}

} // namespace

FileLock::FileLock(const QString &path, Kind kind) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    m_fd = OpenLockFile(name);
    if (m_fd < 0) {
        m_error = errno;
        m_openFailed = true;
        m_failure = LockOpenFailedText(path, m_error);
        return;
    }
    // A second name of another file: its note and its mode are not ours to
    // change.
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A pipe or a device of that name is no lock file: its lock would
        // be no one's but this program's, as a folder lock's is refused.
        m_error = EINVAL;
        m_openFailed = true;
        m_failure = QStringLiteral("%1 cannot be opened: it is not a plain file").arg(path);
        ::close(std::exchange(m_fd, -1));
        return;
    }
    if (st.st_nlink > 1) {
        m_error = EMLINK;
        m_failure = LockHasAnotherNameText(path);
        ::close(std::exchange(m_fd, -1));
        return;
    }
    const int error = kind == Kind::Shared ? LockSharedWaiting(m_fd) : TryLockExclusive(m_fd);
    if (error == 0) {
        m_state = State::Held;
        if (::fstat(m_fd, &st) == 0) {
            const QMutexLocker locker(&HeldHereMutex());
            HeldHere().append({st.st_dev, st.st_ino});
        }
        return;
    }
    if (HeldByAnother(error)) {
        m_state = State::Busy; // the file stays open until holder() is asked
        return;
    }
    // A file system that cannot lock this file (NFS without its lock
    // service, a file open for reading only there) keeps no two programs
    // apart: said, never taken for a lock held.
    m_error = error;
    m_failure = QStringLiteral("%1 cannot be locked: %2").arg(path, SystemError(error));
    ::close(m_fd);
    m_fd = -1;
}

FileLock::~FileLock()
{
    struct stat st;
    if (m_state == State::Held && ::fstat(m_fd, &st) == 0) {
        const QMutexLocker locker(&HeldHereMutex());
        HeldHere().removeOne(HeldFile{st.st_dev, st.st_ino});
    }
    // Closing drops the lock; the file stays for the next holder.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LockHeldElsewhere(const QString &path, QString *holder)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // a lock file that cannot be opened tells nothing: held
    struct stat st;
    bool elsewhere = false;
    if (::fstat(fd, &st) == 0) {
        bool mine = false;
        {
            const QMutexLocker locker(&HeldHereMutex());
            mine = HeldHere().contains(HeldFile{st.st_dev, st.st_ino});
        }
        if (!mine) {
            // The system's table names a holder of this computer without a
            // lock asked; one of another computer (a shared folder) is found
            // by asking, and the lock let go at once.
            const long pid = LockHolderPid(fd);
            if (pid == ::getpid()) {
                elsewhere = false;
            } else if (pid > 0) {
                elsewhere = true;
                if (holder)
                    *holder = DescribeProcess(pid);
            } else if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
                elsewhere = errno == EWOULDBLOCK || errno == EAGAIN;
            } else {
                ::flock(fd, LOCK_UN);
            }
        }
    }
    ::close(fd);
    return elsewhere;
}

QString LockHolderOf(int fd)
{
    const long pid = LockHolderPid(fd);
    return pid ? DescribeProcess(pid) : QString();
}

QString FileLock::holder() const
{
    if (m_state != State::Busy || m_fd < 0)
        return {};
    return LockHolderOf(m_fd);
}

void FileLock::setNote(const QByteArray &note)
{
    if (m_state != State::Held)
        return;
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::pwrite(m_fd, note.constData(), static_cast<size_t>(note.size()), 0);
}

QByteArray FileLock::note() const
{
    QFile f(m_path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

QString MainProgramLockName()
{
    return QStringLiteral("KELVARA_MAIN");
}

QString WallsEditorLockName()
{
    return QStringLiteral("WALLS_INSUL");
}

QString ProductsEditorLockName()
{
    return QStringLiteral("VINTORA_MAIN");
}

QString DefaultsEditorLockName()
{
    return QStringLiteral("DEFAULTS_EDIT");
}

QString DefaultsWriteLockName()
{
    return QStringLiteral("DEFAULTS");
}

std::unique_ptr<FileLock> WaitForLock(const QString &path, int attempts)
{
    for (int i = 1;; ++i) {
        auto lock = std::make_unique<FileLock>(path);
        if (lock->state() != FileLock::State::Busy || i >= attempts)
            return lock;
        lock.reset();
        ::usleep(20000);
    }
}

QString LockFilePath(const QString &folder, const QString &name)
{
    return folder + QStringLiteral("/") + name + QStringLiteral(".lock");
}

void SetLockCallHook(LockCallHook hook)
{
    Hook() = std::move(hook);
}

void SetSharedLockWait(int milliseconds)
{
    g_sharedWaitMs = milliseconds;
}

void SetLockWaitHook(LockWaitHook hook)
{
    WaitHook() = std::move(hook);
}

} // namespace kv
