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

} // namespace
} // namespace kv
