#include "common/file_io.h"
#include "common/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

class FileIoTest : public ::testing::Test
{
protected:
    QString at(const QString &name) const { return m_dir.filePath(name); }
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray get(const QString &name) const
    {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    QTemporaryDir m_dir;
};

TEST_F(FileIoTest, ReadTellsMissingFolderShortAndGood)
{
    put(QStringLiteral("GOOD.TMP"), "12345678");
    QDir(m_dir.path()).mkdir(QStringLiteral("FOLDER.TMP"));
    struct Case
    {
        const char *name;
        qint64 minimum;
        IoError error;
    };
    const Case cases[] = {
        {"GOOD.TMP", 8, IoError::None},
        {"GOOD.TMP", 9, IoError::Short},
        {"NONE.TMP", 0, IoError::Missing},
        {"FOLDER.TMP", 0, IoError::Unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QByteArray> r = ReadFileBytes(at(QString::fromLatin1(c.name)), c.minimum);
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(r.ok(), c.error == IoError::None);
        if (!r.ok()) {
            EXPECT_TRUE(r.message().contains(QString::fromLatin1(c.name)))
                << r.message().toStdString();
        }
    }
    EXPECT_TRUE(ReadFileBytes(at(QStringLiteral("FOLDER.TMP")))
                    .message()
                    .contains(QStringLiteral("folder")));
}

TEST_F(FileIoTest, RecordReadTellsWhyThereIsNoRecord)
{
    put(QStringLiteral("R.TMP"), QByteArray(10, 'a') + QByteArray(4, 'b'));
    QDir(m_dir.path()).mkdir(QStringLiteral("D.TMP"));
    EXPECT_EQ(*RecordFile(at(QStringLiteral("R.TMP")), 5).readRecord(2), QByteArray(5, 'a'));
    EXPECT_EQ(RecordFile(at(QStringLiteral("R.TMP")), 5).readRecord(3).error(), IoError::Short);
    EXPECT_EQ(RecordFile(at(QStringLiteral("X.TMP")), 5).readRecord(1).error(), IoError::Missing);
    EXPECT_EQ(RecordFile(at(QStringLiteral("D.TMP")), 5).readRecord(1).error(),
              IoError::Unreadable);
}

TEST_F(FileIoTest, ReplaceNeverWritesThroughALeftoverOrALink)
{
    put(QStringLiteral("victim"), "keep");
    put(QStringLiteral("T.TMP"), "old");
    ASSERT_EQ(::symlink(QFile::encodeName(at(QStringLiteral("victim"))).constData(),
                        QFile::encodeName(at(QStringLiteral("NEW.TMP"))).constData()),
              0);
    ASSERT_TRUE(ReplaceFile(at(QStringLiteral("T.TMP")), "new", QStringLiteral("NEW.TMP")));
    EXPECT_EQ(get(QStringLiteral("T.TMP")), "new");
    EXPECT_EQ(get(QStringLiteral("victim")), "keep");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("T.TMP"), QStringLiteral("victim")}));

    // A folder in the target's place: refused, nothing left behind.
    QDir(m_dir.path()).mkdir(QStringLiteral("D.TMP"));
    const IoStatus s = ReplaceFile(at(QStringLiteral("D.TMP")), "x");
    EXPECT_EQ(s.error, IoError::WriteFailed);
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("D.TMP"))).isDir());
    EXPECT_EQ(entries().size(), 3);
}

TEST_F(FileIoTest, SetReplacesRemovesAndRefusesAFolderTarget)
{
    put(QStringLiteral("A"), "a-old");
    put(QStringLiteral("B"), "b-old");
    put(QStringLiteral("C"), "c-old");
    {
        FileSet set(at(QStringLiteral("J")));
        set.replace(at(QStringLiteral("A")), "a-new");
        set.replace(at(QStringLiteral("N")), "n-new", QStringLiteral("N.NEW"));
        set.remove(at(QStringLiteral("C")));
        ASSERT_TRUE(set.commit());
    }
    EXPECT_EQ(get(QStringLiteral("A")), "a-new");
    EXPECT_EQ(get(QStringLiteral("N")), "n-new");
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N")}));

    QDir(m_dir.path()).mkdir(QStringLiteral("F"));
    FileSet set(at(QStringLiteral("J")));
    set.replace(at(QStringLiteral("A")), "a-newer");
    set.replace(at(QStringLiteral("F")), "f");
    EXPECT_FALSE(set.commit());
    EXPECT_EQ(get(QStringLiteral("A")), "a-new");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("F"),
                                      QStringLiteral("N")}));
}

// Saves two generations of a three-file set in a child process killed at a
// random moment; after recovery every file is of one generation, whole, and
// nothing of the set's own is left over.
TEST_F(FileIoTest, KilledSetIsOldOrNewWholeAfterRecovery)
{
    const QStringList names = {QStringLiteral("S.KVT"), QStringLiteral("S.KVS"),
                               QStringLiteral("S.KVP")};
    auto generation = [&](int g, int i) {
        return QByteArray(2000 + 500 * i, static_cast<char>('a' + g));
    };
    const QString journal = at(QStringLiteral("S.KVT.set"));
    std::mt19937 rng(12345);
    int mixedBefore = 0;
    for (int round = 0; round < 60; ++round) {
        for (int i = 0; i < names.size(); ++i)
            put(names[i], generation(0, i));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int g = 1;; g = 3 - g) {
                FileSet set(journal);
                for (int i = 0; i < names.size(); ++i)
                    set.replace(at(names[i]), generation(g, i));
                if (!set.commit())
                    ::_exit(2);
            }
        }
        ::usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const QByteArray first = get(names[0]);
        bool mixed = false;
        for (int i = 1; i < names.size(); ++i)
            mixed |= get(names[i]).at(0) != first.at(0);
        mixedBefore += mixed;

        ASSERT_TRUE(RecoverFileSet(journal));
        const char g = get(names[0]).at(0);
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(round);
            EXPECT_EQ(get(names[i]), generation(g - 'a', i));
        }
        EXPECT_EQ(entries(), (QStringList{names[2], names[1], names[0]}));
    }
    RecordProperty("KilledBetweenRenames", mixedBefore);
}

} // namespace
} // namespace kv
