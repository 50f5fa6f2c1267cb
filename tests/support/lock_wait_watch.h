#pragma once

// What a program shows while it waits for a folder lock: at every lock call
// on a lock file of the name watched, whether the wait cursor was up and
// whether the wait note (platform/single_instance.h) was on the screen. The
// calls are answered as the system answers an exclusive lock (the folder is
// held by a LockHolder, which refuses both kinds); a wait for a folder held
// asks again and again, so its calls after the first fall inside the wait.
// Restores the system's calls and the lock wait's length when it goes; the
// wait's hook is cleared when it comes, so that only what the code under
// test installs shows.

#include "common/file_lock.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace kv::test {

struct LockCallSeen
{
    bool waitCursor = false;
    bool note = false;
};

class LockWaitWatch
{
public:
    explicit LockWaitWatch(const QString &lockFileName = QStringLiteral(".kvfolder.lock"))
        : m_name(lockFileName)
    {
        SetLockWaitHook({});
        SetSharedLockWait(20);
        SetLockCallHook([this](int fd) {
            if (IsFile(fd, m_name))
                m_seen.push_back({CursorIsWait(), NoteShown()});
            int rc = 0;
            do {
                rc = ::flock(fd, LOCK_EX | LOCK_NB);
            } while (rc != 0 && errno == EINTR);
            return rc == 0 ? 0 : errno;
        });
    }
    ~LockWaitWatch()
    {
        SetLockCallHook({});
        SetSharedLockWait(-1);
        SetLockWaitHook({});
    }
    LockWaitWatch(const LockWaitWatch &) = delete;
    LockWaitWatch &operator=(const LockWaitWatch &) = delete;

    const std::vector<LockCallSeen> &seen() const { return m_seen; }
    // Whether a call inside a wait (any after the first) saw the wait cursor
    // (and the note, when `note`).
    bool waitShown(bool note) const
    {
        for (size_t i = 1; i < m_seen.size(); ++i)
            if (m_seen[i].waitCursor && m_seen[i].note == note)
                return true;
        return false;
    }

    static bool CursorIsWait()
    {
        const QCursor *c = QGuiApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    }
    static QWidget *Note()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmLockWait") && w->isVisible())
                return w;
        return nullptr;
    }
    static bool NoteShown() { return Note() != nullptr; }

private:
    static bool IsFile(int fd, const QString &name)
    {
        const QString link = QStringLiteral("/proc/self/fd/%1").arg(fd);
        return QFileInfo(QFile::symLinkTarget(link)).fileName() == name;
    }

    QString m_name;
    std::vector<LockCallSeen> m_seen;
};

// Whether a start's refusal `prompt` names the folder lock of `folder` as
// held and, where the system tells it (/proc/locks), the holder's process.
inline ::testing::AssertionResult NamesTheFolderHolder(const QString &prompt, const QString &folder,
                                                       pid_t pid)
{
    const QString lock = folder + QStringLiteral("/.kvfolder.lock");
    if (!prompt.contains(lock + QStringLiteral(" is held by ")))
        return ::testing::AssertionFailure()
               << "no holder of " << lock.toStdString() << " named in: " << prompt.toStdString();
    if (QFileInfo::exists(QStringLiteral("/proc/locks")) &&
        !prompt.contains(QStringLiteral("process %1").arg(pid)))
        return ::testing::AssertionFailure()
               << "process " << pid << " not named in: " << prompt.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace kv::test
