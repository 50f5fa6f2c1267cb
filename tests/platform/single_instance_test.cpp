#include "common/file_lock.h"
#include "platform/single_instance.h"
#include "tests/support/lock_holder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

namespace kv {
namespace {

using test::ExitCodeInChild;
using test::LockHolder;
using test::OtherUser;
using test::StateCode;

constexpr int kHeld = static_cast<int>(SingleInstance::State::Held);
constexpr int kNotWritable = static_cast<int>(SingleInstance::State::NotWritable);

// A folder that every user may write (as a program folder shared by users is).
struct SharedFolder
{
    SharedFolder() { ::chmod(QFile::encodeName(dir.path()).constData(), 0777); }
    QString path() const { return dir.path(); }
    QString lock(const QString &name) const
    {
        return dir.path() + QLatin1Char('/') + name + QStringLiteral(".lock");
    }
    QTemporaryDir dir;
};

QString UserName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// The lock of a program that was killed is taken over by the next one,
// whoever ran either; while it runs, the next one is told who holds it.
TEST(SingleInstance, AKilledHoldersLockIsTakenOverWhoeverRanIt)
{
    SharedFolder folder;
    const std::optional<uid_t> other = OtherUser();
    {
        LockHolder holder(QStringLiteral("DEFAULTS"), folder.path(), other);
        ASSERT_TRUE(holder.held());
        SingleInstance second(QStringLiteral("DEFAULTS"), folder.path());
        EXPECT_EQ(second.state(), SingleInstance::State::Busy);
        EXPECT_FALSE(second.isFirst());
        if (QFileInfo::exists(QStringLiteral("/proc/locks"))) {
            EXPECT_TRUE(second.holder().contains(QStringLiteral("process %1").arg(holder.pid())))
                << second.holder().toStdString();
            EXPECT_TRUE(second.holder().contains(
                QStringLiteral("user \"%1\"").arg(UserName(other.value_or(::geteuid())))))
                << second.holder().toStdString();
            EXPECT_TRUE(second.holder().contains(QStringLiteral("program \"")))
                << second.holder().toStdString();
        }
        holder.kill();
        SingleInstance next(QStringLiteral("DEFAULTS"), folder.path());
        EXPECT_TRUE(next.isFirst());
        EXPECT_TRUE(next.holder().isEmpty());
    }
    // The other way round: the lock file of a killed program of this user
    // serves another user, who may not write it.
    {
        LockHolder holder(QStringLiteral("WALLS_INSUL"), folder.path());
        ASSERT_TRUE(holder.held());
        holder.kill();
        ASSERT_TRUE(QFileInfo::exists(folder.lock(QStringLiteral("WALLS_INSUL"))));
        EXPECT_EQ(ExitCodeInChild(other,
                                  [&] {
                                      SingleInstance lock(QStringLiteral("WALLS_INSUL"),
                                                          folder.path());
                                      return StateCode(lock);
                                  }),
                  kHeld);
    }
}

// A lock file that the older program left when it was killed, with its
// holder's details in it and writable by its owner only, is taken over too.
TEST(SingleInstance, ALockFileOfTheOlderProgramIsTakenOver)
{
    SharedFolder folder;
    const QString path = folder.lock(QStringLiteral("DEFAULTS"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("999999999\nDefaults_NIMBO\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // Another user's file (as root), or one that not even its owner may write.
    const std::optional<uid_t> owner = OtherUser(65534);
    const std::optional<uid_t> contender = OtherUser(65533);
    if (owner) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), *owner, *owner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    }
    EXPECT_EQ(ExitCodeInChild(contender,
                              [&] {
                                  SingleInstance lock(QStringLiteral("DEFAULTS"), folder.path());
                                  return StateCode(lock);
                              }),
              kHeld);
    SingleInstance lock(QStringLiteral("DEFAULTS"), folder.path());
    EXPECT_TRUE(lock.isFirst());
}

// A folder that cannot be written is said as such, never taken for one that
// another program holds; nothing is made in it.
TEST(SingleInstance, AFolderThatCannotBeWrittenIsSaidAsSuch)
{
    SharedFolder folder;
    for (const int error : {EROFS, EACCES, ENOSPC}) {
        SCOPED_TRACE(error);
        SetLockFolderWriteError(error);
        SingleInstance lock(QStringLiteral("DEFAULTS"), folder.path());
        SetLockFolderWriteError(0);
        EXPECT_EQ(lock.state(), SingleInstance::State::NotWritable);
        EXPECT_FALSE(lock.isFirst());
        EXPECT_TRUE(lock.failure().contains(folder.path())) << lock.failure().toStdString();
        EXPECT_TRUE(lock.failure().contains(QString::fromLocal8Bit(std::strerror(error))))
            << lock.failure().toStdString();
        EXPECT_TRUE(lock.holder().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.lock(QStringLiteral("DEFAULTS"))));
    }

    // A folder that is truly read-only, with and without a lock file in it
    // (as another user, since root writes into any folder).
    const std::optional<uid_t> other = OtherUser();
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "a lock file there" : "no lock file");
        QFile::remove(folder.lock(QStringLiteral("WALLS_INSUL")));
        if (withFile) {
            SingleInstance made(QStringLiteral("WALLS_INSUL"), folder.path());
            ASSERT_TRUE(made.isFirst());
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
        EXPECT_EQ(ExitCodeInChild(other,
                                  [&] {
                                      SingleInstance lock(QStringLiteral("WALLS_INSUL"),
                                                          folder.path());
                                      const bool named = lock.failure().contains(folder.path());
                                      return named ? StateCode(lock) : 50;
                                  }),
                  kNotWritable);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    }
}

// A lock that fails for any reason but another holder (the errors a network
// file system gives) is told, naming the lock file and the system's reason,
// and never taken as held.
TEST(SingleInstance, ALockThatFailsIsToldNotTakenAsHeld)
{
    SharedFolder folder;
    struct Case
    {
        int error;
        SingleInstance::State state;
    };
    const Case cases[] = {
        {EBADF, SingleInstance::State::LockFailed}, {ENOLCK, SingleInstance::State::LockFailed},
        {EIO, SingleInstance::State::LockFailed},   {EWOULDBLOCK, SingleInstance::State::Busy},
        {EAGAIN, SingleInstance::State::Busy},      {EACCES, SingleInstance::State::Busy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        SetLockCallHook([&](int) { return c.error; });
        SingleInstance lock(QStringLiteral("KELVARA_MAIN"), folder.path());
        SetLockCallHook({});
        EXPECT_EQ(lock.state(), c.state);
        EXPECT_FALSE(lock.isFirst());
        if (c.state == SingleInstance::State::LockFailed) {
            EXPECT_TRUE(lock.failure().contains(folder.lock(QStringLiteral("KELVARA_MAIN"))))
                << lock.failure().toStdString();
            EXPECT_TRUE(lock.failure().contains(QString::fromLocal8Bit(std::strerror(c.error))))
                << lock.failure().toStdString();
        }
    }
    SingleInstance free(QStringLiteral("KELVARA_MAIN"), folder.path());
    EXPECT_TRUE(free.isFirst());
}

// The lock file is open for writing when the lock is asked (NFS locks only
// such a file): a new one, which every user may write. One this user's
// earlier program left read-only is only read, and keeps its mode: a lock
// file's mode is set only when the program makes it (as another user when the
// test runs as root, who writes any file).
TEST(SingleInstance, TheLockFileIsOpenForWriting)
{
    SharedFolder folder;
    const QString path = folder.lock(QStringLiteral("WALLS_INSUL"));
    const std::optional<uid_t> other = OtherUser();
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "an earlier read-only file" : "no file");
        QFile::remove(path);
        if (earlier) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
            if (other) {
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), *other, *other), 0);
            }
        }
        EXPECT_EQ(ExitCodeInChild(earlier ? other : std::nullopt,
                                  [&] {
                                      int mode = -1;
                                      SetLockCallHook([&](int fd) {
                                          mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
                                          return 0;
                                      });
                                      SingleInstance lock(QStringLiteral("WALLS_INSUL"),
                                                          folder.path());
                                      const int opened = earlier ? O_RDONLY : O_RDWR;
                                      return lock.isFirst() && mode == opened ? 0 : 1;
                                  }),
                  0);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, earlier ? 0444u : 0666u);
    }
}

// The holder leaves a note for the next program that finds it busy: the
// main program, where it runs.
TEST(SingleInstance, TheHoldersNoteIsReadByTheNext)
{
    SharedFolder folder;
    SingleInstance first(QStringLiteral("Kelvara"), folder.path());
    ASSERT_TRUE(first.isFirst());
    first.setNote(QStringLiteral("/srv/kälte/pf"));
    EXPECT_EQ(ExitCodeInChild(std::nullopt,
                              [&] {
                                  SingleInstance second(QStringLiteral("Kelvara"), folder.path());
                                  return second.note() == QStringLiteral("/srv/kälte/pf")
                                             ? StateCode(second)
                                             : 50;
                              }),
              static_cast<int>(SingleInstance::State::Busy));
}

} // namespace
} // namespace kv
