#include "common/file_io.h"
#include "common/file_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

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

} // namespace
} // namespace kv
