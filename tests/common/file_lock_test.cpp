#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/file_set.h"
#include "tests/support/lock_holder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

// The lock that tells a killed writer's staging file from a running one's
// is asked on the file open for writing (NFS locks only such a file); the
// file goes only when the lock is taken, never when it fails for another
// reason, as a network file system's locks can.
TEST(FileLock, AStagingFileGoesOnlyWhenItsLockIsTaken)
{
    struct Case
    {
        int answer;
        bool removed;
    };
    const Case cases[] = {
        {0, true}, {EWOULDBLOCK, false}, {EBADF, false}, {ENOLCK, false}, {EIO, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::strerror(c.answer));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("CLIENTS.VLT"));
        {
            QFile f(target + QStringLiteral(".kvnew~"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("half");
        }
        int mode = -1;
        SetLockCallHook([&](int fd) {
            mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
            return c.answer;
        });
        RemoveStaleStagingFile(target);
        SetLockCallHook({});
        EXPECT_EQ(mode, O_RDWR);
        EXPECT_EQ(!QFileInfo::exists(target + QStringLiteral(".kvnew~")), c.removed);
    }
}

// A set waits for a folder that another program holds to itself (a start's
// short sweep) only a while, then fails whole, naming the lock file and its
// holder, as a program folder held by a main program is told; the wait is
// told as it begins and ends, so that a form shows it. Free again, the set
// is carried out.
// The outcome of the waits of the test below, as its child gives it.
struct WaitOutcome
{
    std::vector<bool> told; // the wait hook's calls, in turn
    IoError committed = IoError::None;
    QString committedText, recoveredText, sharedHolder;
    int sharedState = -1;
};

// Runs `work` in a child that tells each wait as it begins ('W') and ends
// ('E'), then its outcome. A wait that does not end keeps the child at that
// step; it is killed there once the test has waited far longer than any wait
// takes, and the outcome is nullopt: the test fails rather than hangs.
std::optional<WaitOutcome> WaitsInAChild(const std::function<WaitOutcome()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        SetLockWaitHook([&](bool waiting) { (void)!::write(fds[1], waiting ? "W" : "E", 1); });
        const WaitOutcome o = work();
        QByteArray out = "R";
        for (const QString &field :
             {QString::number(int(o.committed)), o.committedText, o.recoveredText, o.sharedHolder,
              QString::number(o.sharedState)})
            out += field.toUtf8() + '\x1f';
        (void)!::write(fds[1], out.constData(), size_t(out.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    constexpr int kFarLongerThanAnyWaitMs = 120 * 1000;
    WaitOutcome o;
    QByteArray rest;
    bool result = false;
    for (;;) {
        pollfd p = {fds[0], POLLIN, 0};
        if (::poll(&p, 1, kFarLongerThanAnyWaitMs) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        char c;
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0)
            break;
        if (result)
            rest += c;
        else if (c == 'R')
            result = true;
        else
            o.told.push_back(c == 'W');
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const QList<QByteArray> f = rest.split('\x1f');
    if (!result || !WIFEXITED(status) || f.size() < 5)
        return std::nullopt;
    o.committed = IoError(f[0].toInt());
    o.committedText = QString::fromUtf8(f[1]);
    o.recoveredText = QString::fromUtf8(f[2]);
    o.sharedHolder = QString::fromUtf8(f[3]);
    o.sharedState = f[4].toInt();
    return o;
}

// A set waits for a folder that another program holds to itself (a start's
// short sweep) only a while, then fails whole, naming the lock file and its
// holder, as a program folder held by a main program is told; the wait is
// told as it begins and ends, so that a form shows it. Free again, the set
// is carried out. The waits run in a child, so that one that never ended
// fails the test instead of hanging it.
TEST(FileLock, AWaitForAFolderHeldToItselfEndsAndNamesTheHolder)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral(".kvfolder.lock"));
    const QString chambers = dir.filePath(QStringLiteral("DATARES.TMP"));
    {
        QFile f(chambers);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old chambers");
    }
    const auto commit = [&] {
        FileSet set(dir.filePath(QStringLiteral("CALCSET.TMP")));
        set.replace(chambers, "new chambers");
        return set.commit();
    };
    test::LockHolder holder(QStringLiteral(".kvfolder"), dir.path());
    ASSERT_TRUE(holder.held());
    const std::optional<WaitOutcome> waited = WaitsInAChild([&] {
        SetSharedLockWait(20);
        WaitOutcome o;
        const IoStatus committed = commit();
        o.committed = committed.error;
        o.committedText = committed.message;
        o.recoveredText = RecoverFileSet(dir.filePath(QStringLiteral("CALCSET.TMP"))).message;
        const FileLock shared(lock, FileLock::Kind::Shared);
        o.sharedHolder = shared.holder();
        o.sharedState = int(shared.state());
        return o;
    });
    ASSERT_TRUE(waited) << "a wait for the folder did not end";
    EXPECT_EQ(waited->committed, IoError::WriteFailed);
    const QString &committed = waited->committedText;
    EXPECT_TRUE(committed.startsWith(lock + QStringLiteral(" is held by ")))
        << committed.toStdString();
    EXPECT_TRUE(
        committed.endsWith(QStringLiteral(": nothing was changed; try again once it is free")))
        << committed.toStdString();
    if (QFileInfo::exists(QStringLiteral("/proc/locks"))) {
        EXPECT_TRUE(committed.contains(QStringLiteral("process %1").arg(holder.pid())))
            << committed.toStdString();
        EXPECT_TRUE(waited->sharedHolder.contains(QStringLiteral("process %1").arg(holder.pid())))
            << waited->sharedHolder.toStdString();
    }
    EXPECT_EQ(waited->recoveredText, committed);
    EXPECT_EQ(waited->sharedState, int(FileLock::State::Busy));
    EXPECT_EQ(waited->told, (std::vector<bool>{true, false, true, false, true, false}));
    {
        QFile f(chambers);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old chambers");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".kvfolder.lock"), QStringLiteral("DATARES.TMP")}));

    holder.kill();
    EXPECT_TRUE(commit());
    QFile f(chambers);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new chambers");
}

// A shared folder of studies or reports, where a lock file left by another
// user's program is made as that user's files are (here 0644, not writable
// by this user): the set opens it for reading, which serves the shared lock
// it takes (NFS grants a shared lock on a file open for reading), and saves.
// One this user may not even read (a umask of 077) stops the save, told and
// naming the lock file: nothing then keeps this save apart from the other
// user's. The other user's file is left as it is.
TEST(FileLock, ASecondUserSavesBesideAnotherUsersLockFile)
{
    const std::optional<uid_t> owner = test::OtherUser(65534);
    const std::optional<uid_t> second = test::OtherUser(65533);
    if (!owner || !second)
        GTEST_SKIP() << "needs two users other than this one";
    for (const mode_t mode : {mode_t(0644), mode_t(0600)}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QByteArray lock = QFile::encodeName(dir.filePath(QStringLiteral(".kvfolder.lock")));
        {
            QFile f(QString::fromLocal8Bit(lock));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::chown(lock.constData(), *owner, *owner), 0);
        ASSERT_EQ(::chmod(lock.constData(), mode), 0);
        const int code = test::ExitCodeInChild(second, [&] {
            // The folder's lock as NFS answers it: the shared lock asked
            // first, on a file open for reading, is taken; the lock to
            // itself asked as the set lets go is refused on such a file.
            int access = -1;
            int asked = 0;
            SetLockCallHook([&](int fd) {
                const QString file =
                    QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
                if (QFileInfo(file).fileName() != QLatin1String(".kvfolder.lock"))
                    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
                if (++asked > 1)
                    return access == O_RDONLY ? EBADF : 0;
                access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
                return ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? 0 : errno;
            });
            FileSet set(dir.filePath(QStringLiteral("R.kvset~")));
            set.replace(dir.filePath(QStringLiteral("R.xlsx")), "report");
            const IoStatus s = set.commit();
            SetLockCallHook({});
            if (s)
                return access == O_RDONLY ? 0 : 1;
            return s.message.startsWith(QString::fromLocal8Bit(lock) +
                                        QStringLiteral(" cannot be opened: "))
                       ? 2
                       : 3;
        });
        EXPECT_EQ(code, mode == 0644 ? 0 : 2);
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("R.xlsx"))), mode == 0644);
        struct stat st;
        ASSERT_EQ(::stat(lock.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, *owner);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// The holder of a folder that cannot be known is said as such.
TEST(FileLock, AHolderThatCannotBeKnownIsSaidAsSuch)
{
    EXPECT_EQ(LockHeldText(QStringLiteral("/srv/kv/.kvfolder.lock"), QString()),
              QStringLiteral("/srv/kv/.kvfolder.lock is held by another User, or on another "
                             "Computer: nothing was changed; try again once it is free"));
}

} // namespace
} // namespace kv
