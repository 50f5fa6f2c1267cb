#include "common/file_io.h"
#include "common/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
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

// A file read piece by piece tells the same errors as a whole read, and one
// shortened while it is read is said to be so, not read as zeros.
TEST_F(FileIoTest, PieceReaderTellsErrorsAndAShortenedFile)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("FOLDER.TMP"));
    EXPECT_EQ(FileReader::Open(at(QStringLiteral("NONE.TMP"))).error(), IoError::Missing);
    EXPECT_EQ(FileReader::Open(at(QStringLiteral("FOLDER.TMP"))).error(), IoError::Unreadable);

    put(QStringLiteral("DATA.TMP"), "0123456789");
    Result<FileReader> r = FileReader::Open(at(QStringLiteral("DATA.TMP")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 10);
    QByteArray piece;
    ASSERT_TRUE(r->read(2, 5, piece));
    EXPECT_EQ(piece, "23456");
    ASSERT_TRUE(::truncate(at(QStringLiteral("DATA.TMP")).toLocal8Bit().constData(), 4) == 0);
    const IoStatus cut = r->read(2, 5, piece);
    EXPECT_EQ(cut.error, IoError::Short);
    EXPECT_TRUE(cut.message.contains(QStringLiteral("DATA.TMP"))) << cut.message.toStdString();
}

// A source that fails while its staging file is written fails the set, and
// every target is as it was.
TEST_F(FileIoTest, SetWithAFailingSourceChangesNothing)
{
    put(QStringLiteral("A"), "old a");
    put(QStringLiteral("B"), "old b");
    FileSet set(at(QStringLiteral("J")));
    set.replace(at(QStringLiteral("A")), QByteArray("new a"));
    int calls = 0;
    set.replace(at(QStringLiteral("B")), [&](QByteArrayView *piece) {
        *piece = "new b";
        return ++calls < 3 ? IoStatus() : IoStatus::Fail(IoError::WriteFailed, QStringLiteral("no more"));
    });
    const IoStatus s = set.commit();
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message.contains(QStringLiteral("no more"))) << s.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("A")), "old a");
    EXPECT_EQ(get(QStringLiteral("B")), "old b");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(FileIoTest, ReadTellsLinksPipesAndLockedFilesApart)
{
    auto native = [&](const char *name) {
        return QFile::encodeName(at(QString::fromLatin1(name)));
    };
    ASSERT_EQ(::symlink(native("nowhere").constData(), native("DANGLING.TMP").constData()), 0);
    ASSERT_EQ(::mkfifo(native("PIPE.TMP").constData(), 0600), 0);
    put(QStringLiteral("LOCKED.TMP"), "secret");
    ASSERT_EQ(::chmod(native("LOCKED.TMP").constData(), 0), 0);
    QDir(m_dir.path()).mkpath(QStringLiteral("SHUT/IN"));
    put(QStringLiteral("SHUT/IN.TMP"), "x");
    ASSERT_EQ(::chmod(native("SHUT").constData(), 0), 0);
    const bool root = ::geteuid() == 0; // permissions do not stop root
    struct Case
    {
        const char *name;
        IoError error;
    };
    const Case cases[] = {
        {"DANGLING.TMP", IoError::Missing},
        {"PIPE.TMP", IoError::Unreadable}, // would block a plain read
        {"LOCKED.TMP", root ? IoError::None : IoError::Unreadable},
        {"SHUT/IN.TMP", root ? IoError::None : IoError::Unreadable},
        {"NONE.TMP/X", IoError::Missing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadFileBytes(at(QString::fromLatin1(c.name))).error(), c.error);
    }
    ::chmod(native("SHUT").constData(), 0700);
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

TEST_F(FileIoTest, StagingNeverWritesThroughALinkToAFolderAndLeavesNothingOnFailure)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("elsewhere"));
    ASSERT_EQ(::symlink(QFile::encodeName(at(QStringLiteral("elsewhere"))).constData(),
                        QFile::encodeName(at(QStringLiteral("T.TMP.kvnew~"))).constData()),
              0);
    ASSERT_TRUE(ReplaceFile(at(QStringLiteral("T.TMP")), "new"));
    EXPECT_EQ(get(QStringLiteral("T.TMP")), "new");
    EXPECT_TRUE(QDir(at(QStringLiteral("elsewhere"))).isEmpty());

    // A real folder in the staging file's place: refused, the target as it was.
    QDir(m_dir.path()).mkdir(QStringLiteral("T.TMP.kvnew~"));
    EXPECT_FALSE(ReplaceFile(at(QStringLiteral("T.TMP")), "newer"));
    EXPECT_EQ(get(QStringLiteral("T.TMP")), "new");
    EXPECT_FALSE(WriteNewFile(at(QStringLiteral("NOFOLDER/X")), "x"));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("NOFOLDER/X"))));
}

// A replaced file keeps its permission bits, through a single replace, a
// set and a rename; a new file gets the usual ones.
TEST_F(FileIoTest, ReplacedFilesKeepTheirPermissionBits)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    auto mode = [&](const QString &name) {
        struct stat st;
        return ::stat(QFile::encodeName(at(name)).constData(), &st) == 0 ? (st.st_mode & 07777)
                                                                         : 01000000;
    };
    for (const mode_t kept : {mode_t(0600), mode_t(0640), mode_t(0444), mode_t(0664)}) {
        SCOPED_TRACE(kept);
        for (const QString &name :
             {QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("M")}) {
            put(name, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(at(name)).constData(), kept), 0);
        }
        ASSERT_TRUE(ReplaceFile(at(QStringLiteral("R")), "new"));
        FileSet set(at(QStringLiteral("J")));
        set.replace(at(QStringLiteral("S")), "new");
        ASSERT_TRUE(set.commit());
        ASSERT_TRUE(WriteNewFile(at(QStringLiteral("M.NEW")), "new"));
        ASSERT_TRUE(RenameOver(at(QStringLiteral("M.NEW")), at(QStringLiteral("M"))));
        for (const QString &name :
             {QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("M")}) {
            EXPECT_EQ(get(name), "new") << name.toStdString();
            EXPECT_EQ(mode(name), kept) << name.toStdString();
        }
    }
    ASSERT_TRUE(ReplaceFile(at(QStringLiteral("FRESH")), "new"));
    EXPECT_EQ(mode(QStringLiteral("FRESH")), 0666 & ~mask);
}

// A name as long as the folder takes can be replaced (its staging file has a
// name that fits), and a failure names the user's file, not a staging file.
TEST_F(FileIoTest, ReplaceTakesTheLongestNameAndNamesTheTargetOnFailure)
{
    const long limit = ::pathconf(QFile::encodeName(m_dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    const QString longest = QString(limit - 6, QLatin1Char('R')) + QStringLiteral("_R.XLS");
    put(longest, "old");
    ASSERT_TRUE(ReplaceFile(at(longest), "new"))
        << ReplaceFile(at(longest), "new").message.toStdString();
    EXPECT_EQ(get(longest), "new");
    EXPECT_EQ(entries(), QStringList{longest});

    const QString missing = at(QStringLiteral("NOFOLDER/Cold_R.XLS"));
    const IoStatus s = ReplaceFile(missing, "x");
    EXPECT_EQ(s.error, IoError::WriteFailed);
    EXPECT_TRUE(s.message.contains(missing)) << s.message.toStdString();
    EXPECT_FALSE(s.message.contains(QStringLiteral("kvnew"))) << s.message.toStdString();
}

// The staging file a killed replace left goes at the next start; one that a
// running program holds (locked while it is written) stays.
TEST_F(FileIoTest, OnlyTheStagingFileOfAKilledReplaceIsRemoved)
{
    put(QStringLiteral("CLIENTS.VLT"), "old");
    put(QStringLiteral("CLIENTS.VLT.kvnew~"), "half");
    const int held = ::open(QFile::encodeName(at(QStringLiteral("CLIENTS.VLT.kvnew~"))).constData(),
                            O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    RemoveStaleStagingFile(at(QStringLiteral("CLIENTS.VLT")));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("CLIENTS.VLT.kvnew~"))));
    ::close(held);
    RemoveStaleStagingFile(at(QStringLiteral("CLIENTS.VLT")));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("CLIENTS.VLT")});
    EXPECT_EQ(get(QStringLiteral("CLIENTS.VLT")), "old");

    // A folder of that name is no staging file of ours.
    QDir(m_dir.path()).mkdir(QStringLiteral("CLIENTS.VLT.kvnew~"));
    RemoveStaleStagingFile(at(QStringLiteral("CLIENTS.VLT")));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("CLIENTS.VLT.kvnew~"))).isDir());
}

// A child replacing a file over and over is killed at a random moment: the
// file is old or new, whole, and once the staging file is removed as a start
// does, nothing else is left.
TEST_F(FileIoTest, KilledReplaceLeavesTheFileWholeAndNothingAfterTheStart)
{
    const QString target = at(QStringLiteral("PRODUCTS.PRD"));
    const QByteArray generations[3] = {QByteArray(4 << 20, 'a'), QByteArray((4 << 20) + 176, 'b'),
                                       QByteArray((4 << 20) + 352, 'c')};
    std::mt19937 rng(4242);
    int leftBehind = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        put(QStringLiteral("PRODUCTS.PRD"), generations[0]);
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::write(started[1], "s", 1) != 1)
                ::_exit(3);
            for (int g = 1;; g = 3 - g)
                if (!ReplaceFile(target, generations[g]))
                    ::_exit(2);
        }
        char c;
        ASSERT_EQ(::read(started[0], &c, 1), 1);
        ::close(started[0]);
        ::close(started[1]);
        ::usleep(std::uniform_int_distribution<int>(0, 8000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        leftBehind += entries().size() > 1;

        RemoveStaleStagingFile(target);
        const QByteArray found = get(QStringLiteral("PRODUCTS.PRD"));
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found, generations[found.at(0) - 'a']);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("PRODUCTS.PRD")});
    }
    // Kills did land while a staging file was there.
    EXPECT_GT(leftBehind, 0);
    RecordProperty("KilledWhileStaging", leftBehind);
}

// Scratch folders of processes that are gone (here a child killed while it
// used one) are removed; those of running ones, ours included while in use by
// another process, and other names stay.
TEST_F(FileIoTest, OnlyScratchFoldersOfGoneProcessesAreRemoved)
{
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        QTemporaryDir dir(ScratchFolderTemplate());
        QFile f(dir.filePath(QStringLiteral("book.xlsx")));
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write("x") != 1)
            ::_exit(2);
        f.close();
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(3);
        for (;;)
            ::pause();
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ASSERT_EQ(entries().size(), 1);
    const QString gone = entries().first();
    EXPECT_TRUE(gone.startsWith(QStringLiteral("kelvara-%1-").arg(killed))) << gone.toStdString();

    // A running process's (pid 1 is always there) and one not of our naming.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("kelvara-1-AbC123")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("kelvara-notes")));
    RemoveStaleScratchFolders();
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("kelvara-1-AbC123"), QStringLiteral("kelvara-notes")}));
    ::close(ready[0]);
    ::close(ready[1]);
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

// A set interrupted after its commit, in the state a kill leaves: the
// recovery finishes it, or puts the old files back when a rename cannot be
// done; the files are of one generation and the set leaves nothing behind.
TEST_F(FileIoTest, RecoveryFinishesOrUndoesACommittedSet)
{
    const QByteArray enc[] = {QUrl::toPercentEncoding(at(QStringLiteral("A"))),
                              QUrl::toPercentEncoding(at(QStringLiteral("B"))),
                              QUrl::toPercentEncoding(at(QStringLiteral("C")))};
    auto line = [&](int i, const char *backup, bool staged) {
        QByteArray l = QByteArray(staged ? "R " : "D ") + backup + " " + enc[i];
        if (staged)
            l += " " + QUrl::toPercentEncoding(
                           at(QString(QLatin1Char('A' + i)) + QStringLiteral(".kvnew~")));
        return l + "\n";
    };
    struct Case
    {
        const char *what;
        const char *phase;
        bool cIsFolder;       // C's rename cannot be done
        bool bRenamed;        // B was renamed in before the kill
        bool aRestored;       // an undo had put A back before the kill
        const char *expected; // generation of A and B afterwards
    };
    const Case cases[] = {
        {"committed, nothing renamed", "commit", false, false, false, "new"},
        {"committed, B renamed", "commit", false, true, false, "new"},
        {"committed, C cannot be renamed", "commit", true, true, false, "old"},
        {"undo begun, A put back", "undo", false, true, true, "old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &e : entries())
            QDir(at(e)).exists() ? void(QDir(at(e)).removeRecursively())
                                 : void(QFile::remove(at(e)));
        put(QStringLiteral("A"), "old");
        if (!c.aRestored) {
            put(QStringLiteral("A.kvold~"), "old");
            put(QStringLiteral("A.kvnew~"), "new");
        }
        put(c.bRenamed ? QStringLiteral("B") : QStringLiteral("B.kvnew~"), "new");
        put(QStringLiteral("B.kvold~"), "old");
        if (!c.bRenamed)
            put(QStringLiteral("B"), "old");
        if (c.cIsFolder) {
            QDir(m_dir.path()).mkdir(QStringLiteral("C"));
            put(QStringLiteral("C.kvnew~"), "new");
        }
        QByteArray j =
            QByteArray("KVSET 1\n") + c.phase + "\n" + line(0, "B", true) + line(1, "B", true);
        if (c.cIsFolder)
            j += line(2, "-", true);
        put(QStringLiteral("J"), j);

        ASSERT_TRUE(RecoverFileSet(at(QStringLiteral("J"))));
        EXPECT_EQ(get(QStringLiteral("A")), c.expected);
        EXPECT_EQ(get(QStringLiteral("B")), c.expected);
        QStringList left = entries();
        left.removeAll(QStringLiteral("C"));
        EXPECT_EQ(left, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    // A journal that is not ours is left alone, and so is every file it names.
    put(QStringLiteral("J"), "KVSET 1\ncommit\nR B relative other\n");
    EXPECT_EQ(RecoverFileSet(at(QStringLiteral("J"))).error, IoError::Unreadable);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("J"))));

    // The prepare record is not synced: after a power cut it can be found
    // empty or zeroed. Nothing was committed then, and it goes.
    for (const QByteArray &cut : {QByteArray(), QByteArray(313, '\0')}) {
        put(QStringLiteral("J"), cut);
        EXPECT_TRUE(RecoverFileSet(at(QStringLiteral("J"))));
        EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("J"))));
    }
    put(QStringLiteral("J"), QByteArray(12, '\0') + "x");
    EXPECT_EQ(RecoverFileSet(at(QStringLiteral("J"))).error, IoError::Unreadable);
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
