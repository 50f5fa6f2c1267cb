#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kv {

namespace {

int g_writeError = 0;

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// 0 when this process may make and replace files in `folder`, else why not.
int FolderWriteError(const QString &folder)
{
    if (g_writeError != 0)
        return g_writeError;
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0 ? 0 : errno;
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

void SetLockFolderWriteError(int error)
{
    g_writeError = error;
}

SingleInstance::SingleInstance(const QString &programName, const QString &lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    m_path = folder + QStringLiteral("/") + programName + QStringLiteral(".lock");

    // A folder that cannot be written is said as such, not taken for one
    // that another program holds.
    if (const int e = FolderWriteError(folder)) {
        m_state = State::NotWritable;
        m_failure = QStringLiteral("%1 cannot be written: %2").arg(folder, SystemError(e));
        return;
    }
    const QByteArray name = QFile::encodeName(m_path);
    int error = 0;
    for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0 || errno != ENOENT) {
            error = errno;
            break;
        }
        // Readable by every user whatever the umask: whoever comes next,
        // once this program is gone, takes the lock over.
        m_fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        error = errno;
        if (m_fd >= 0)
            ::fchmod(m_fd, 0444);
        else if (error != EEXIST)
            break; // else another program made it first: open that one
    }
    if (m_fd < 0) {
        m_state = State::NotWritable;
        m_failure = QStringLiteral("%1 cannot be opened: %2").arg(m_path, SystemError(error));
        return;
    }
    int rc = 0;
    do {
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0 || errno != EWOULDBLOCK) {
        // Held; on a file system without locks nothing can keep two
        // programs apart, and the program goes on as the older one did.
        m_state = State::Held;
        return;
    }
    m_state = State::Busy;
    if (const long pid = LockHolderPid(m_fd))
        m_holder = DescribeProcess(pid);
    ::close(m_fd);
    m_fd = -1;
}

SingleInstance::~SingleInstance()
{
    // Closing drops the lock; the file stays for the next holder.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace kv
