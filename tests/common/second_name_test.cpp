#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/file_patch.h"
#include "common/file_set.h"
#include "common/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// A folder of ours beside a folder of someone else's, whose files a link or
// a second name (a hard link) of ours may lead to.
class SecondNameTest : public ::testing::Test
{
protected:
    void SetUp() override { m_umask = ::umask(022); }
    void TearDown() override { ::umask(m_umask); }

    QString at(const QString &name) const { return m_dir.filePath(name); }
    QString outside() const { return m_elsewhere.filePath(QStringLiteral("PRIVATE")); }
    static void put(const QString &path, const QByteArray &bytes, mode_t mode)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    static QByteArray get(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The permission bits of the entry itself (a link's own when it is one);
    // 01000000 when it is missing.
    static mode_t modeOf(const QString &path)
    {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777)
                                                                      : 01000000;
    }
    static bool isPlainFile(const QString &path)
    {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    void secondName(const QString &name) const
    {
        ASSERT_EQ(::link(QFile::encodeName(outside()).constData(),
                         QFile::encodeName(at(name)).constData()),
                  0);
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_elsewhere;
    mode_t m_umask = 022;
};

// A file replaced where a link stood becomes a file of ours, made as a new
// file is: it takes nothing of the file the link led to, which stays as it
// was.
TEST_F(SecondNameTest, AReplacedLinkTakesNoModeOfWhatItLedTo)
{
    put(outside(), "someone's", 0666);
    const QString report = at(QStringLiteral("R.xlsx"));
    ASSERT_TRUE(QFile::link(outside(), report));
    ASSERT_TRUE(ReplaceFile(report, "ours"));
    EXPECT_TRUE(isPlainFile(report));
    EXPECT_EQ(modeOf(report), 0644u);
    EXPECT_EQ(get(report), "ours");
    EXPECT_EQ(modeOf(outside()), 0666u);
    EXPECT_EQ(get(outside()), "someone's");
}

// A write in place and a lock refuse a file that has another name: the
// write, the lock's note or the lock file's mode would change the file
// under that other name (a working file that is a catalogue's second name,
// a lock file that is a private file's). Told, naming the file, and the
// other file keeps its bytes and its mode.
TEST_F(SecondNameTest, AWriteInPlaceAndALockRefuseAFileWithAnotherName)
{
    struct Case
    {
        const char *what;
        QString name;
        std::function<IoStatus(const QString &)> use;
        std::function<QString(const QString &)> told;
    };
    const auto lockTold = [](const QString &path) { return LockHasAnotherNameText(path); };
    const Case cases[] = {
        {"a record written", QStringLiteral("DATARES.TMP"),
         [](const QString &path) { return RecordFile(path, 4).writeRecord(1, "NEW!"); },
         [](const QString &path) { return HasAnotherNameText(path); }},
        {"a patch", QStringLiteral("RESULTS.@@@"),
         [this](const QString &path) {
             return PatchFile(path, 2, "NEW!", at(QStringLiteral("POWERSET.TMP")));
         },
         [](const QString &path) { return HasAnotherNameText(path); }},
        {"a program's lock", QStringLiteral("KELVARA_MAIN.lock"),
         [](const QString &path) {
             FileLock lock(path);
             lock.setNote("mine");
             return lock.held() ? IoStatus() : IoStatus::Fail(IoError::Failed, lock.failure());
         },
         lockTold},
        {"a folder's lock", QStringLiteral(".kvfolder.lock"),
         [this](const QString &) {
             FileSet set(at(QStringLiteral("CALCSET.TMP")));
             set.replace(at(QStringLiteral("DATARES.TMP")), "new chambers");
             return set.commit();
         },
         lockTold},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
        put(outside(), "someone's private file", 0600);
        secondName(c.name);
        const IoStatus s = c.use(at(c.name));
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message, c.told(at(c.name)));
        EXPECT_EQ(get(outside()), "someone's private file");
        EXPECT_EQ(modeOf(outside()), 0600u);
        EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("CALCSET.TMP"))));
        EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("POWERSET.TMP"))));
        QFile::remove(outside());
    }
}

// A lock file's mode is set only where this program made the file: one that
// was there keeps its own; a new one is made writable by every user, the
// next holder of a shared folder.
TEST_F(SecondNameTest, ALockFileTakesAModeOnlyWhenMadeHere)
{
    const QString lock = at(QStringLiteral(".kvfolder.lock"));
    const QString main = at(QStringLiteral("KELVARA_MAIN.lock"));
    const auto commit = [&] {
        FileSet set(at(QStringLiteral("CALCSET.TMP")));
        set.replace(at(QStringLiteral("DATARES.TMP")), "new chambers");
        return set.commit();
    };
    ASSERT_TRUE(commit());
    EXPECT_EQ(modeOf(lock), 0666u);
    {
        const FileLock held(main);
        ASSERT_TRUE(held.held());
    }
    EXPECT_EQ(modeOf(main), 0666u);

    put(lock, "", 0600);
    put(main, "", 0640);
    ASSERT_TRUE(commit());
    {
        const FileLock held(main);
        ASSERT_TRUE(held.held());
    }
    EXPECT_EQ(modeOf(lock), 0600u);
    EXPECT_EQ(modeOf(main), 0640u);
}

// A link in a lock file's place is said as what it is, with what to do,
// not as the system's "Too many levels of symbolic links".
TEST_F(SecondNameTest, ALockFileThatIsALinkIsSaidAsOne)
{
    put(outside(), "someone's", 0600);
    const QString lock = at(QStringLiteral(".kvfolder.lock"));
    const QString main = at(QStringLiteral("KELVARA_MAIN.lock"));
    ASSERT_TRUE(QFile::link(outside(), lock));
    ASSERT_TRUE(QFile::link(outside(), main));
    FileSet set(at(QStringLiteral("CALCSET.TMP")));
    set.replace(at(QStringLiteral("DATARES.TMP")), "new chambers");
    const IoStatus s = set.commit();
    const FileLock held(main);
    EXPECT_FALSE(s);
    EXPECT_FALSE(held.held());
    for (const QString &told : {s.message, held.failure()}) {
        EXPECT_TRUE(told.contains(QStringLiteral("is a link to another file, which this program "
                                                 "does not follow")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("remove the link"))) << told.toStdString();
    }
    EXPECT_EQ(s.message, LockOpenFailedText(lock, ELOOP));
    EXPECT_EQ(held.failure(), LockOpenFailedText(main, ELOOP));
    EXPECT_EQ(get(outside()), "someone's");
    EXPECT_EQ(modeOf(outside()), 0600u);
}

} // namespace
} // namespace kv
