#include "common/file_io.h"
#include "common/file_io_internal.h"
#include "common/file_lock.h"
#include "common/file_patch.h"
#include "common/file_set.h"
#include "common/folder_sweep.h"
#include "common/program_folder.h"
#include "common/record_file.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/identified_journal.h"
#include "tests/support/kill_at_step.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kv {
namespace {

QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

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
    // The permission bits of a file of the folder; 01000000 when it is missing.
    mode_t modeOf(const QString &name) const
    {
        struct stat st;
        return ::stat(QFile::encodeName(at(name)).constData(), &st) == 0 ? (st.st_mode & 07777)
                                                                         : 01000000;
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
        const Result<QByteArray> r =
            ReadFileBytesAtMost(at(QString::fromLatin1(c.name)), ReadKind::QuotedText, c.minimum);
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(r.ok(), c.error == IoError::None);
        if (!r.ok()) {
            EXPECT_TRUE(r.message().contains(QString::fromLatin1(c.name)))
                << r.message().toStdString();
        }
    }
    EXPECT_TRUE(ReadFileBytesAtMost(at(QStringLiteral("FOLDER.TMP")), ReadKind::QuotedText)
                    .message()
                    .contains(QStringLiteral("folder")));
}

// A file read piece by piece tells the same errors as a whole read, and one
// shortened while it is read is said to be so, not read as zeros.
TEST_F(FileIoTest, PieceReaderTellsErrorsAndAShortenedFile)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("FOLDER.TMP"));
    EXPECT_EQ(FileReader::Open(at(QStringLiteral("NONE.TMP")), ReadKind::QuotedText).error(),
              IoError::Missing);
    EXPECT_EQ(FileReader::Open(at(QStringLiteral("FOLDER.TMP")), ReadKind::QuotedText).error(),
              IoError::Unreadable);

    put(QStringLiteral("DATA.TMP"), "0123456789");
    Result<FileReader> r = FileReader::Open(at(QStringLiteral("DATA.TMP")), ReadKind::QuotedText);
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
    put(QStringLiteral("S.KVT"), "old a");
    put(QStringLiteral("S.mdt"), "old b");
    FileSet set(at(QStringLiteral("S.kvset~")));
    set.replace(at(QStringLiteral("S.KVT")), QByteArray("new a"));
    int calls = 0;
    set.replace(at(QStringLiteral("S.mdt")), [&](QByteArrayView *piece) {
        *piece = "new b";
        return ++calls < 3 ? IoStatus()
                           : IoStatus::Fail(IoError::WriteFailed, QStringLiteral("no more"));
    });
    const IoStatus s = set.commit();
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message.contains(QStringLiteral("no more"))) << s.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("S.KVT")), "old a");
    EXPECT_EQ(get(QStringLiteral("S.mdt")), "old b");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.mdt")}));
}

TEST_F(FileIoTest, ReadTellsLinksPipesAndLockedFilesApart)
{
    auto native = [&](const char *name) {
        return QFile::encodeName(at(QString::fromLatin1(name)));
    };
    ASSERT_EQ(::symlink(native("nowhere").constData(), native("DANGLING.TMP").constData()), 0);
    ASSERT_TRUE(test::MakeFifo(at(QStringLiteral("PIPE.TMP"))));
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
        EXPECT_EQ(
            ReadFileBytesAtMost(at(QString::fromLatin1(c.name)), ReadKind::QuotedText).error(),
            c.error);
    }
    ::chmod(native("SHUT").constData(), 0700);
}

// Every way a file is read goes through one step, which takes only a plain
// file: a FIFO no one writes, a device (here through a link, for the ways
// that follow one) and a folder are refused at once, never waited on; a
// file past the bound of its kind (of its records, for a file of records)
// is damaged before a byte of it is read, and one at the bound is read
// whole. A read that waits on the FIFO is found there, killed and fails the
// case.
TEST_F(FileIoTest, EveryReadTakesOnlyAPlainFileWithinItsBound)
{
    constexpr ReadKind kKind = ReadKind::SetJournal; // of a small bound
    constexpr qint64 kBound = ReadBound(kKind);
    constexpr qint64 kRecordsBound = 10 * 4 + 3; // ten records of 4 bytes and a tail
    struct Way
    {
        const char *name;
        qint64 bound;
        std::function<Result<QByteArray>(const QString &)> read;
    };
    const auto whole = [](Result<FileReader> r) {
        if (!r)
            return Result<QByteArray>::Fail(r.status);
        QByteArray bytes;
        if (IoStatus s = r->read(0, qsizetype(r->size()), bytes); !s)
            return Result<QByteArray>::Fail(s);
        return Result<QByteArray>::Of(bytes);
    };
    const Way ways[] = {
        {"ReadFileBytesAtMost", kBound,
         [](const QString &p) { return ReadFileBytesAtMost(p, kKind); }},
        {"ReadOwnFile", kBound, [](const QString &p) { return ReadOwnFile(p, kKind); }},
        {"FileReader", kBound, [&](const QString &p) { return whole(FileReader::Open(p, kKind)); }},
        {"RecordFile::readAllBytes", kRecordsBound,
         [](const QString &p) { return RecordFile(p, 4, 10).readAllBytes(); }},
        {"RecordFile::readRecord", kRecordsBound,
         [](const QString &p) { return RecordFile(p, 4, 10).readRecord(1); }},
    };
    ASSERT_TRUE(test::MakeFifo(at(QStringLiteral("PIPE.TMP"))));
    ASSERT_EQ(
        ::symlink("/dev/zero", QFile::encodeName(at(QStringLiteral("DEVICE.TMP"))).constData()), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("FOLDER.TMP")));
    put(QStringLiteral("MOST.TMP"), QByteArray());
    put(QStringLiteral("LARGER.TMP"), QByteArray());
    struct Case
    {
        const char *name;
        IoError error;
    };
    const Case cases[] = {
        {"PIPE.TMP", IoError::Unreadable},   {"DEVICE.TMP", IoError::Unreadable},
        {"FOLDER.TMP", IoError::Unreadable}, {"LARGER.TMP", IoError::Damaged},
        {"MOST.TMP", IoError::None},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(
            ::truncate(QFile::encodeName(at(QStringLiteral("MOST.TMP"))).constData(), way.bound),
            0);
        ASSERT_EQ(::truncate(QFile::encodeName(at(QStringLiteral("LARGER.TMP"))).constData(),
                             way.bound + 1),
                  0);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const QString path = at(QString::fromLatin1(c.name));
            const test::PipeWatch watched = test::RunWatchingForAPipe([&] {
                const FileWork before = FileWorkDone();
                const Result<QByteArray> r = way.read(path);
                const qint64 read = FileWorkDone().bytesRead - before.bytesRead;
                const qint64 opened = FileWorkDone().opens - before.opens;
                const bool whole = std::string(way.name) != "RecordFile::readRecord";
                // What is no plain file is refused before it is opened.
                const bool plain = c.error == IoError::None || c.error == IoError::Damaged;
                return r.error() == c.error && (r || r.message().startsWith(path)) &&
                       read == (r ? (whole ? way.bound : 4) : 0) && opened == (plain ? 1 : 0);
            });
            EXPECT_EQ(watched, test::PipeWatch::Succeeded);
        }
    }
}

// What stands in a file's place is checked again once it is open: a FIFO
// put there after the first check (a file of the system's kind that grows
// as it is read, past the bound) is refused, never read as an empty file
// nor waited on, and a file that grows past its bound while it is read is
// damaged, never taken cut at the bound.
TEST_F(FileIoTest, AReadChecksWhatItOpenedAndWhatItReads)
{
    put(QStringLiteral("SWAPPED.TMP"), "plain");
    const QString swapped = at(QStringLiteral("SWAPPED.TMP"));
    SetReadCheckedHook([&](const QString &path) {
        if (path != swapped)
            return;
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(test::MakeFifo(path));
    });
    const Result<QByteArray> r = ReadFileBytesAtMost(swapped, ReadKind::QuotedText);
    SetReadCheckedHook({});
    EXPECT_EQ(r.error(), IoError::Unreadable);
    EXPECT_EQ(r.cause(), IoCause::NotPlainFile);
    EXPECT_TRUE(r.message().startsWith(swapped + QStringLiteral(" is not a plain file (a pipe)")))
        << r.message().toStdString();

    // The system's status file says it holds 0 bytes and gives more than
    // this bound as it is read.
    const QString grows = QStringLiteral("/proc/self/status");
    const Result<QByteArray> g = fileio::ReadFileWithin(grows, 64);
    EXPECT_EQ(g.error(), IoError::Damaged);
    EXPECT_EQ(g.cause(), IoCause::TooLarge);
    EXPECT_TRUE(
        g.message().startsWith(grows + QStringLiteral(" is damaged: it holds more than 64")))
        << g.message().toStdString();
}

// Each kind of file read has the bound of the most its files hold: a record
// for every number a 2-byte Integer gives, with the tail of one begun, for
// the files of records; room to spare for the texts and the files of others.
TEST(ReadKinds, EachKindIsBoundByWhatItsFilesHold)
{
    constexpr qint64 KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB;
    const struct
    {
        ReadKind kind;
        qint64 bound;
    } kinds[] = {
        {ReadKind::ChamberRecords, 32767 * 588 + 587},
        {ReadKind::PackagingRecords, 32767 * 51 + 50},
        {ReadKind::AirTempsRecords, 32767 * 42 + 41},
        {ReadKind::SimilarityRecords, 32767 * 6 + 5},
        {ReadKind::Results, 32767 * 159 + 158},
        {ReadKind::StudiesIndex, 32767 * 526},
        {ReadKind::AirHeatTable, 32767 * 34 + 33},
        {ReadKind::ManagerList, 32767 * 100 + 99},
        {ReadKind::ProductsCatalogue, 32767 * 176 + 87},
        {ReadKind::QuotedText, 16 * MiB},
        {ReadKind::Defaults, 1 * MiB},
        {ReadKind::AirChangeTable, 1 * MiB},
        {ReadKind::FolderSetting, 64 * KiB},
        {ReadKind::RecentFiles, 1 * MiB},
        {ReadKind::Settings, 1 * MiB},
        {ReadKind::SetJournal, 64 * KiB},
        {ReadKind::PatchJournal, 64 * KiB},
        {ReadKind::MemberCopy, 2 * GiB},
        {ReadKind::ShippedFile, 256 * MiB},
        {ReadKind::Workbook, 256 * MiB},
        {ReadKind::WrittenWorkbook, 1 * GiB},
        {ReadKind::PaintedPdf, 1 * GiB},
        {ReadKind::AlertSound, 16 * MiB},
        {ReadKind::TemplateDescription, 4 * MiB},
        {ReadKind::ProductsSource, 32767 * 512},
    };
    for (const auto &k : kinds)
        EXPECT_EQ(ReadBound(k.kind), k.bound) << int(k.kind);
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
    put(QStringLiteral("S.KVT"), "a-old");
    put(QStringLiteral("S.mdt"), "b-old");
    put(QStringLiteral("S.psk"), "c-old");
    {
        FileSet set(at(QStringLiteral("S.kvset~")));
        set.replace(at(QStringLiteral("S.KVT")), "a-new");
        set.replace(at(QStringLiteral("S.ait")), "n-new");
        set.remove(at(QStringLiteral("S.psk")));
        ASSERT_TRUE(set.commit());
    }
    EXPECT_EQ(get(QStringLiteral("S.KVT")), "a-new");
    EXPECT_EQ(get(QStringLiteral("S.ait")), "n-new");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.ait"),
                                      QStringLiteral("S.mdt")}));

    QDir(m_dir.path()).mkdir(QStringLiteral("S.psk"));
    FileSet set(at(QStringLiteral("S.kvset~")));
    set.replace(at(QStringLiteral("S.KVT")), "a-newer");
    set.replace(at(QStringLiteral("S.psk")), "f");
    EXPECT_FALSE(set.commit());
    EXPECT_EQ(get(QStringLiteral("S.KVT")), "a-new");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("S.KVT"), QStringLiteral("S.ait"),
                                      QStringLiteral("S.mdt"), QStringLiteral("S.psk")}));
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
    auto mode = [&](const QString &name) { return modeOf(name); };
    for (const mode_t kept : {mode_t(0600), mode_t(0640), mode_t(0444), mode_t(0664)}) {
        SCOPED_TRACE(kept);
        for (const QString &name :
             {QStringLiteral("R"), QStringLiteral("S.KVT"), QStringLiteral("M")}) {
            put(name, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(at(name)).constData(), kept), 0);
        }
        ASSERT_TRUE(ReplaceFile(at(QStringLiteral("R")), "new"));
        FileSet set(at(QStringLiteral("S.kvset~")));
        set.replace(at(QStringLiteral("S.KVT")), "new");
        ASSERT_TRUE(set.commit());
        ASSERT_TRUE(WriteNewFile(at(QStringLiteral("M.NEW")), "new"));
        ASSERT_TRUE(RenameOver(at(QStringLiteral("M.NEW")), at(QStringLiteral("M"))));
        for (const QString &name :
             {QStringLiteral("R"), QStringLiteral("S.KVT"), QStringLiteral("M")}) {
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

// A child replacing a file is killed at each step of the replace in turn:
// the file is old or new, whole, and once the staging file is removed as a
// start does, nothing else is left.
TEST_F(FileIoTest, KilledReplaceLeavesTheFileWholeAndNothingAfterTheStart)
{
    const QString target = at(QStringLiteral("PRODUCTS.PRD"));
    const QByteArray generations[2] = {QByteArray(4 << 20, 'a'), QByteArray((4 << 20) + 176, 'b')};
    int leftBehind = 0;
    QStringList steps;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "the replace never ends";
        put(QStringLiteral("PRODUCTS.PRD"), generations[0]);
        const test::StepKill k =
            test::KillAtStep(n, [&] { return ReplaceFile(target, generations[1]).ok(); });
        SCOPED_TRACE(k.step);
        leftBehind += entries().size() > 1;
        RemoveStaleStagingFile(target);
        const QByteArray found = get(QStringLiteral("PRODUCTS.PRD"));
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found, generations[found.at(0) - 'a']);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("PRODUCTS.PRD")});
        if (!k.killed) {
            EXPECT_EQ(found, generations[1]);
            break;
        }
        steps << QString::fromStdString(k.step);
    }
    // Kills did land while a staging file was there, and after the rename.
    EXPECT_GT(leftBehind, 0);
    EXPECT_TRUE(steps.contains(QStringLiteral("written")));
    EXPECT_TRUE(steps.contains(QStringLiteral("renamed")));
}

// A file of this folder's longest name.
QString Longest(const QString &folder, QChar fill, const QString &extension)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return QString(limit - extension.size(), fill) + extension;
}

// A copy takes the permission bits of its original, whatever the file it
// replaces had; without the original it is made as any new file.
TEST_F(FileIoTest, CopyTakesThePermissionBitsOfItsOriginal)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    auto mode = [&](const QString &name) { return modeOf(name); };
    put(QStringLiteral("TEMPOR.PRD"), "an earlier copy");
    ASSERT_EQ(::chmod(QFile::encodeName(at(QStringLiteral("TEMPOR.PRD"))).constData(), 0644), 0);
    for (const mode_t bits : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        SCOPED_TRACE(bits);
        put(QStringLiteral("PRODUCTS.PRD"), "catalogue");
        ASSERT_EQ(::chmod(QFile::encodeName(at(QStringLiteral("PRODUCTS.PRD"))).constData(), bits),
                  0);
        ASSERT_TRUE(ReplaceFileAsCopyOf(at(QStringLiteral("TEMPOR.PRD")), "catalogue",
                                        at(QStringLiteral("PRODUCTS.PRD"))));
        EXPECT_EQ(get(QStringLiteral("TEMPOR.PRD")), "catalogue");
        EXPECT_EQ(mode(QStringLiteral("TEMPOR.PRD")), bits);
        ASSERT_TRUE(ReplaceFileAsCopyOf(at(QStringLiteral("FRESH.PRD")), "catalogue",
                                        at(QStringLiteral("PRODUCTS.PRD"))));
        EXPECT_EQ(mode(QStringLiteral("FRESH.PRD")), bits);
        QFile::remove(at(QStringLiteral("FRESH.PRD")));
    }
    ASSERT_TRUE(
        ReplaceFileAsCopyOf(at(QStringLiteral("NEW.PRD")), "x", at(QStringLiteral("NONE"))));
    EXPECT_EQ(mode(QStringLiteral("NEW.PRD")), 0666 & ~mask);
    // An original that is a link is copied from the file it leads to, and
    // the copy is as private as that file, not made as a new file is.
    put(QStringLiteral("PRIVATE.PRD"), "private catalogue");
    ASSERT_EQ(::chmod(QFile::encodeName(at(QStringLiteral("PRIVATE.PRD"))).constData(), 0600), 0);
    ASSERT_EQ(
        ::symlink("PRIVATE.PRD", QFile::encodeName(at(QStringLiteral("LINKED.PRD"))).constData()),
        0);
    ASSERT_TRUE(ReplaceFileAsCopyOf(at(QStringLiteral("TEMPOR.PRD")), "private catalogue",
                                    at(QStringLiteral("LINKED.PRD"))));
    EXPECT_EQ(mode(QStringLiteral("TEMPOR.PRD")), 0600u);
    // So is the working copy an editor keeps (Plinthor's of a catalogue that
    // is a link to a private file).
    ASSERT_TRUE(ReplaceKeptFileAsCopyOf(at(QStringLiteral("WALLS_OR.CMB")), "walls",
                                        at(QStringLiteral("LINKED.PRD"))));
    EXPECT_EQ(mode(QStringLiteral("WALLS_OR.CMB")), 0600u);
    QFile::remove(at(QStringLiteral("WALLS_OR.CMB")));
    QFile::remove(at(QStringLiteral("LINKED.PRD")));
    QFile::remove(at(QStringLiteral("PRIVATE.PRD")));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("NEW.PRD"), QStringLiteral("PRODUCTS.PRD"),
                                      QStringLiteral("TEMPOR.PRD")}));
}

// A set of files named as long as the folder takes, journal included, is
// saved, and one killed at any step is recovered under the same names.
TEST_F(FileIoTest, SetTakesTheLongestNames)
{
    auto longest = [&](const char *extension) {
        return Longest(m_dir.path(), QLatin1Char('S'), QString::fromLatin1(extension));
    };
    const QString study = longest(".KVT"), air = longest(".ait"), packs = longest(".psk"),
                  links = longest(".mdt");
    // The study's journal, named after it: too long for the folder, it is
    // kept under a short name of ours.
    const QString journal = at(study.chopped(4) + QStringLiteral(".kvset~"));
    auto save = [&] {
        FileSet set(journal);
        set.replace(at(study), QByteArray(300, 'b'));
        set.replace(at(air), QByteArray(200, 'b'));
        set.remove(at(packs));
        set.replace(at(links), "b");
        return set.commit();
    };
    auto reset = [&] {
        for (const QString &e : entries())
            QDir(at(e)).exists() ? void(QDir(at(e)).removeRecursively())
                                 : void(QFile::remove(at(e)));
        put(study, QByteArray(300, 'a'));
        put(air, QByteArray(200, 'a'));
        put(packs, "a");
    };
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    const QStringList before = sorted({study, air, packs});
    const QStringList after = sorted({study, air, links});
    reset();
    const IoStatus s = save();
    ASSERT_TRUE(s) << s.message.toStdString();
    EXPECT_EQ(entries(), after);
    EXPECT_EQ(get(study), QByteArray(300, 'b'));

    int killed = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 200) << "the save never ends";
        reset();
        const test::StepKill k = test::KillAtStep(n, [&] { return save().ok(); });
        SCOPED_TRACE(k.step);
        ASSERT_TRUE(RecoverFileSet(journal));
        const char g = get(study).at(0);
        EXPECT_EQ(get(study), QByteArray(300, g));
        EXPECT_EQ(get(air), QByteArray(200, g));
        EXPECT_EQ(entries(), g == 'a' ? before : after);
        if (!k.killed)
            break;
        ++killed;
    }
    EXPECT_GT(killed, 10);

    // Killed once committed, with a rename that then cannot be done: the old
    // files come back from their backups under the short names.
    std::string step;
    for (int n = 1; step != "committed"; ++n) {
        ASSERT_LT(n, 200);
        reset();
        step = test::KillAtStep(n, [&] { return save().ok(); }).step;
    }
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(links));
    const IoStatus undone = RecoverFileSet(journal);
    EXPECT_FALSE(undone);
    EXPECT_TRUE(undone.message.contains(QStringLiteral("was undone")))
        << undone.message.toStdString();
    EXPECT_EQ(get(study), QByteArray(300, 'a'));
    EXPECT_EQ(get(air), QByteArray(200, 'a'));
    EXPECT_EQ(get(packs), "a");
    EXPECT_EQ(entries(), sorted({study, air, packs, links}));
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
    const QString names[] = {QStringLiteral("S.KVT"), QStringLiteral("S.mdt"),
                             QStringLiteral("S.psk")};
    const QString journal = QStringLiteral("S.kvset~");
    // A line of the journal as it is written now (bare names), or as it was
    // of old (absolute paths in the folder itself, still read).
    auto line = [&](bool old, int i, const char *backup, bool staged) {
        auto field = [&](const QString &name) {
            return QUrl::toPercentEncoding(old ? at(name) : name);
        };
        QByteArray l = QByteArray(staged ? "R " : "D ") + backup + " " + field(names[i]);
        if (staged)
            l += " " + field(names[i] + QStringLiteral(".kvnew~"));
        return l + "\n";
    };
    struct Case
    {
        const char *what;
        const char *phase;
        bool cIsFolder;       // the third file's rename cannot be done
        bool bRenamed;        // the second was renamed in before the kill
        bool aRestored;       // an undo had put the first back before the kill
        const char *expected; // generation of the first two afterwards
    };
    const Case cases[] = {
        {"committed, nothing renamed", "commit", false, false, false, "new"},
        {"committed, B renamed", "commit", false, true, false, "new"},
        {"committed, C cannot be renamed", "commit", true, true, false, "old"},
        {"undo begun, A put back", "undo", false, true, true, "old"},
    };
    for (const bool old : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(old ? "absolute paths" : "bare names");
            for (const QString &e : entries())
                QDir(at(e)).exists() ? void(QDir(at(e)).removeRecursively())
                                     : void(QFile::remove(at(e)));
            put(names[0], "old");
            if (!c.aRestored) {
                put(names[0] + QStringLiteral(".kvold~"), "old");
                put(names[0] + QStringLiteral(".kvnew~"), "new");
            }
            put(c.bRenamed ? names[1] : names[1] + QStringLiteral(".kvnew~"), "new");
            put(names[1] + QStringLiteral(".kvold~"), "old");
            if (!c.bRenamed)
                put(names[1], "old");
            if (c.cIsFolder) {
                QDir(m_dir.path()).mkdir(names[2]);
                put(names[2] + QStringLiteral(".kvnew~"), "new");
            }
            QByteArray j = QByteArray(old ? "KVSET 1\n" : "KVSET 2 study\n") + c.phase + "\n" +
                           line(old, 0, "B", true) + line(old, 1, "B", true);
            if (c.cIsFolder)
                j += line(old, 2, "-", true);
            if (old) {
                // Of an earlier release, which did not record the files it
                // was written beside: kept, and nothing of it done.
                put(journal, j);
                const QStringList before = entries();
                const IoStatus s = RecoverFileSet(at(journal));
                EXPECT_FALSE(s);
                EXPECT_TRUE(s.message.contains(QStringLiteral("earlier release")))
                    << s.message.toStdString();
                EXPECT_EQ(entries(), before);
                continue;
            }
            put(journal, test::IdentifiedJournal(m_dir.path(), j));

            const IoStatus s = RecoverFileSet(at(journal));
            if (c.cIsFolder) {
                // Undone, and told: the change the journal kept is not there.
                EXPECT_FALSE(s);
                EXPECT_TRUE(s.message.startsWith(at(journal) + QLatin1Char(' ')))
                    << s.message.toStdString();
                EXPECT_TRUE(s.message.contains(at(names[2]))) << s.message.toStdString();
                EXPECT_TRUE(s.message.contains(QStringLiteral("was undone")))
                    << s.message.toStdString();
            } else {
                ASSERT_TRUE(s) << s.message.toStdString();
            }
            EXPECT_EQ(get(names[0]), c.expected);
            EXPECT_EQ(get(names[1]), c.expected);
            QStringList left = entries();
            left.removeAll(names[2]);
            EXPECT_EQ(left, (QStringList{names[0], names[1]}));
        }
    }

    // A journal that is not ours is left alone, and so is every file it names.
    put(journal, "KVSET 1\ncommit\nR B relative other\n");
    EXPECT_EQ(RecoverFileSet(at(journal)).error, IoError::Unreadable);
    EXPECT_TRUE(QFileInfo::exists(at(journal)));

    // A set that its own recovery would refuse is never begun.
    put(QStringLiteral("Other.KVT"), "other study");
    FileSet stray(at(QStringLiteral("Mine.kvset~")));
    stray.replace(at(QStringLiteral("Mine.KVT")), "mine");
    stray.replace(at(QStringLiteral("Other.KVT")), "mine");
    const IoStatus refused = stray.commit();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("Other.KVT")))
        << refused.message.toStdString();
    EXPECT_EQ(get(QStringLiteral("Other.KVT")), "other study");
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Mine.KVT"))));
    QFile::remove(at(QStringLiteral("Other.KVT")));

    // The prepare record is not synced: after a power cut it can be found
    // empty or zeroed. Nothing was committed then, and it goes.
    // It is removed, and that is told.
    for (const QByteArray &cut : {QByteArray(), QByteArray(313, '\0')}) {
        put(journal, cut);
        const IoStatus s = RecoverFileSet(at(journal));
        EXPECT_TRUE(s);
        EXPECT_TRUE(s.message.startsWith(at(journal) + QStringLiteral(" was found empty")))
            << s.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(at(journal)));
    }
    put(journal, QByteArray(12, '\0') + "x");
    EXPECT_EQ(RecoverFileSet(at(journal)).error, IoError::Unreadable);
}

// A three-file set saved in a child killed at each step of the save in
// turn, and its recovery killed at each of its own steps in turn: after a
// recovery that ends every file is of one generation, whole, and nothing of
// the set's own is left over.
TEST_F(FileIoTest, KilledSetIsOldOrNewWholeAfterRecovery)
{
    const QStringList names = {QStringLiteral("S.KVT"), QStringLiteral("S.mdt"),
                               QStringLiteral("S.psk")};
    auto generation = [&](int g, int i) {
        return QByteArray(2000 + 500 * i, static_cast<char>('a' + g));
    };
    const QString journal = at(QStringLiteral("S.kvset~"));
    auto save = [&] {
        FileSet set(journal);
        for (int i = 0; i < names.size(); ++i)
            set.replace(at(names[i]), generation(1, i));
        return set.commit().ok();
    };
    auto killSaveAt = [&](int n) {
        for (const QString &e : entries())
            QFile::remove(at(e));
        for (int i = 0; i < names.size(); ++i)
            put(names[i], generation(0, i));
        return test::KillAtStep(n, save);
    };
    int mixedBefore = 0;
    int recoveriesKilled = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 200) << "the save never ends";
        const test::StepKill k = killSaveAt(n);
        SCOPED_TRACE(k.step);
        const QByteArray first = get(names[0]);
        bool mixed = false;
        for (int i = 1; i < names.size(); ++i)
            mixed |= get(names[i]).at(0) != first.at(0);
        mixedBefore += mixed;

        // The recovery itself killed at each of its steps, then let end.
        for (int m = 1; k.killed; ++m) {
            ASSERT_LT(m, 100) << "the recovery never ends";
            SCOPED_TRACE(m);
            if (m > 1)
                killSaveAt(n);
            const test::StepKill r =
                test::KillAtStep(m, [&] { return RecoverFileSet(journal).ok(); });
            ASSERT_TRUE(RecoverFileSet(journal));
            const char g = get(names[0]).at(0);
            for (int i = 0; i < names.size(); ++i)
                EXPECT_EQ(get(names[i]), generation(g - 'a', i)) << names[i].toStdString();
            EXPECT_EQ(entries(), names);
            if (!r.killed)
                break;
            ++recoveriesKilled;
        }
        if (!k.killed) {
            for (int i = 0; i < names.size(); ++i)
                EXPECT_EQ(get(names[i]), generation(1, i));
            break;
        }
    }
    // Kills did land between the renames, and inside recoveries.
    EXPECT_GT(mixedBefore, 0);
    EXPECT_GT(recoveriesKilled, 0);
}

// The leftovers of killed writes in one folder: a study's save killed once
// committed, a calculation's killed before it committed, the staging files
// of killed replaces (one under a short name of ours) and a stray backup;
// beside them what is not ours or still in use.
class SweepTest : public FileIoTest
{
protected:
    void SetUp() override
    {
        // The folder is the program folder, whose own journals its sweep reads.
        m_hadHome = qEnvironmentVariableIsSet("KELVARA_HOME");
        m_home = qgetenv("KELVARA_HOME");
        qputenv("KELVARA_HOME", QFile::encodeName(m_dir.path()));
        ResetProgramFolder();
        // The study's set is finished by the sweep, the calculation's dropped.
        plantSet(QStringLiteral("S.kvset~"), {QStringLiteral("S.KVT"), QStringLiteral("S.ait")},
                 "committed");
        plantSet(QStringLiteral("CALCSET.TMP"),
                 {QStringLiteral("DATARES.TMP"), QStringLiteral("RESULTS.@@@")}, "backed up");
        for (const char *name : {"RecentFiles.txt.kvnew~", "~kv0123abcd.kvnew~", "FOCUS.FCS.kvnew~",
                                 "PRODUCTS.PRD.kvold~"})
            put(QString::fromLatin1(name), "left by a kill");
        // Not ours, or in use.
        for (const char *name : {"NOTES.TXT", "X.kvnew", "HELD.kvnew~"})
            put(QString::fromLatin1(name), "stays");
        QDir(m_dir.path()).mkdir(QStringLiteral("D.kvnew~"));
        m_held = ::open(QFile::encodeName(at(QStringLiteral("HELD.kvnew~"))).constData(),
                        O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_held, 0);
        ASSERT_EQ(::flock(m_held, LOCK_EX), 0);
    }
    void TearDown() override
    {
        ::close(m_held);
        if (m_hadHome)
            qputenv("KELVARA_HOME", m_home);
        else
            qunsetenv("KELVARA_HOME");
        ResetProgramFolder();
    }
    bool m_hadHome = false;
    QByteArray m_home;

    // Files `targets` of generation 'o', saved as generation 'n' by a set of
    // `journal` that was killed at its first step `step`.
    void plantSet(const QString &journal, const QStringList &targets, const std::string &step)
    {
        auto reset = [&] {
            for (const QString &e : entries())
                if (e.startsWith(targets.first().left(2)) || e.startsWith(journal))
                    QFile::remove(at(e));
            for (const QString &t : targets)
                put(t, "old " + t.toLatin1());
        };
        auto save = [&] {
            FileSet set(at(journal));
            for (const QString &t : targets)
                set.replace(at(t), "new " + t.toLatin1());
            return set.commit().ok();
        };
        reset();
        ASSERT_TRUE(test::KillAtStepNamed(step, save).killed);
        ASSERT_TRUE(QFileInfo::exists(at(journal)));
    }

    const QStringList kLeft = {QStringLiteral("D.kvnew~"),    QStringLiteral("DATARES.TMP"),
                               QStringLiteral("HELD.kvnew~"), QStringLiteral("NOTES.TXT"),
                               QStringLiteral("RESULTS.@@@"), QStringLiteral("S.KVT"),
                               QStringLiteral("S.ait"),       QStringLiteral("X.kvnew")};
    int m_held = -1;
};

TEST_F(SweepTest, FinishesEverySetAndRemovesWhatNoRunningProgramHolds)
{
    ASSERT_TRUE(SweepFolder(m_dir.path()));
    EXPECT_EQ(entries(), kLeft);
    EXPECT_EQ(get(QStringLiteral("S.KVT")), "new S.KVT");
    EXPECT_EQ(get(QStringLiteral("S.ait")), "new S.ait");
    EXPECT_EQ(get(QStringLiteral("DATARES.TMP")), "old DATARES.TMP");
    EXPECT_EQ(get(QStringLiteral("RESULTS.@@@")), "old RESULTS.@@@");
    EXPECT_EQ(get(QStringLiteral("HELD.kvnew~")), "stays");
}

// A set under way in another program (stopped at a step of its save) keeps
// its journal, staging files and backups, and ends as it would have; so does
// every journal and backup of the folder, which only a start that has the
// folder to itself may touch. A staging file no journal names still goes.
TEST_F(SweepTest, LeavesASetUnderWayAndEveryJournalAlone)
{
    const QStringList targets = {QStringLiteral("L.KVT"), QStringLiteral("L.ait")};
    auto reset = [&] {
        for (const QString &t : targets) {
            put(t, "old");
            QFile::remove(at(t) + QStringLiteral(".kvnew~"));
            QFile::remove(at(t) + QStringLiteral(".kvold~"));
        }
        QFile::remove(at(QStringLiteral("L.kvset~")));
    };
    auto save = [&] {
        FileSet set(at(QStringLiteral("L.kvset~")));
        for (const QString &t : targets)
            set.replace(at(t), "new");
        return set.commit().ok();
    };
    for (const char *step : {"backed up", "staged", "committed"}) {
        SCOPED_TRACE(step);
        const int n = test::FirstStepNamed(step, reset, save);
        ASSERT_GT(n, 0);
        reset();
        // The staging files of killed replaces go all the same.
        auto withoutStrays = [](QStringList l) {
            for (const char *stray :
                 {"RecentFiles.txt.kvnew~", "~kv0123abcd.kvnew~", "FOCUS.FCS.kvnew~"})
                l.removeAll(QString::fromLatin1(stray));
            return l;
        };
        const QStringList before = withoutStrays(entries());
        test::PausedAtStep writer(n, save);
        ASSERT_TRUE(writer.paused());
        const QStringList underWay = withoutStrays(entries());
        put(QStringLiteral("STRAY.kvnew~"), "left by a kill");
        ASSERT_TRUE(SweepFolder(m_dir.path()));
        EXPECT_EQ(entries(), underWay);
        EXPECT_TRUE(writer.resume());
        EXPECT_EQ(get(QStringLiteral("L.KVT")), "new");
        EXPECT_EQ(get(QStringLiteral("L.ait")), "new");
        EXPECT_EQ(entries(), before);
    }
    // Once alone, the sweep clears what the kills left.
    ASSERT_TRUE(SweepFolder(m_dir.path()));
    EXPECT_EQ(entries(), Sorted(kLeft + targets));
}

// A journal that cannot be read is left as it is, and so is everything in
// its folder that may be its; the error names it.
TEST_F(SweepTest, LeavesADamagedJournalAndWhatMayBeItsAlone)
{
    put(QStringLiteral("B.kvset~"), "KVSET 1\ncommit\nR B relative other\n");
    const QStringList before = entries();
    const IoStatus s = SweepFolder(m_dir.path());
    EXPECT_EQ(s.error, IoError::Unreadable);
    EXPECT_TRUE(s.message.contains(QStringLiteral("B.kvset~"))) << s.message.toStdString();
    QStringList left = entries();
    // The sets it could read are recovered all the same.
    EXPECT_FALSE(left.contains(QStringLiteral("S.kvset~")));
    EXPECT_TRUE(left.contains(QStringLiteral("RecentFiles.txt.kvnew~")));
    EXPECT_TRUE(left.contains(QStringLiteral("PRODUCTS.PRD.kvold~")));
    EXPECT_TRUE(left.contains(QStringLiteral("B.kvset~")));
    EXPECT_TRUE(SweepFolder(at(QStringLiteral("NONE")))) << "a missing folder is nothing to do";
}

// The folder's lock, as the lock call is asked it: `answer` for the lock file
// of a folder (its descriptor's access mode goes to `mode`), the system's
// own answer for every other file.
void AnswerFolderLock(int answer, int *mode)
{
    SetLockCallHook([answer, mode](int fd) {
        const QString file = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        if (QFileInfo(file).fileName() == QLatin1String(".kvfolder.lock")) {
            *mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
            return answer;
        }
        int rc = 0;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        return rc == 0 ? 0 : errno;
    });
}

// A folder lock that fails as a network file system's can (not "held by
// another") is said, naming the lock file, and nothing of the folder is
// touched; one held by another leaves the sets there alone, as a set under
// way does. The lock file is open for writing, as NFS needs it.
TEST_F(SweepTest, AFolderLockThatFailsIsToldAndTouchesNothing)
{
    const QString lock = at(QStringLiteral(".kvfolder.lock"));
    QStringList held = entries();
    for (const char *stray : {"RecentFiles.txt.kvnew~", "~kv0123abcd.kvnew~", "FOCUS.FCS.kvnew~"})
        held.removeAll(QString::fromLatin1(stray));
    struct Case
    {
        int answer;
        QStringList left;
    };
    const Case cases[] = {
        {EBADF, entries()}, {ENOLCK, entries()}, {EIO, entries()}, {EWOULDBLOCK, held}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::strerror(c.answer));
        int mode = -1;
        AnswerFolderLock(c.answer, &mode);
        const IoStatus s = SweepFolder(m_dir.path());
        SetLockCallHook({});
        EXPECT_EQ(mode, O_RDWR);
        EXPECT_EQ(entries(), c.left);
        if (c.answer == EWOULDBLOCK) {
            EXPECT_TRUE(s) << s.message.toStdString();
            continue;
        }
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message, QStringLiteral("%1 cannot be locked: %2")
                                 .arg(lock, QString::fromLocal8Bit(std::strerror(c.answer))));
    }
    // Taken, it clears the folder, and its lock file stays.
    ASSERT_TRUE(SweepFolder(m_dir.path()));
    EXPECT_EQ(entries(), kLeft);
    EXPECT_TRUE(QFileInfo::exists(lock));
}

// A set whose folder cannot be held fails whole before anything changes,
// naming the lock file; so does the recovery of a set there.
TEST_F(FileIoTest, SetFailsWholeWhenItsFolderCannotBeHeld)
{
    put(QStringLiteral("DATARES.TMP"), "old a");
    put(QStringLiteral("RESULTS.@@@"), "old b");
    const QString lock = at(QStringLiteral(".kvfolder.lock"));
    for (const int answer : {EBADF, ENOLCK, EIO}) {
        SCOPED_TRACE(std::strerror(answer));
        const QString why = QStringLiteral("%1 cannot be locked: %2")
                                .arg(lock, QString::fromLocal8Bit(std::strerror(answer)));
        FileSet set(at(QStringLiteral("CALCSET.TMP")));
        set.replace(at(QStringLiteral("DATARES.TMP")), QByteArray("new a"));
        set.replace(at(QStringLiteral("RESULTS.@@@")), QByteArray("new b"));
        int mode = -1;
        AnswerFolderLock(answer, &mode);
        const IoStatus s = set.commit();
        const IoStatus r = RecoverFileSet(at(QStringLiteral("CALCSET.TMP")));
        SetLockCallHook({});
        EXPECT_EQ(mode, O_RDWR);
        EXPECT_EQ(s.error, IoError::WriteFailed);
        EXPECT_EQ(s.message, why);
        EXPECT_EQ(r.message, why);
        EXPECT_EQ(get(QStringLiteral("DATARES.TMP")), "old a");
        EXPECT_EQ(get(QStringLiteral("RESULTS.@@@")), "old b");
        EXPECT_EQ(entries(),
                  (QStringList{QStringLiteral("DATARES.TMP"), QStringLiteral("RESULTS.@@@")}));
    }
}

// A link planted in the folder lock's place is never followed (nor the file
// it leads to made writable): said, and nothing is removed. A folder this
// user may not write has nothing to sweep and fails a set there on its own,
// not on its lock file.
TEST_F(FileIoTest, AFolderLockIsNoLinkAndNoneIsNeededWhereNothingCanChange)
{
    const QString lock = at(QStringLiteral(".kvfolder.lock"));
    put(QStringLiteral("DATARES.TMP"), "old a");
    put(QStringLiteral("X.kvnew~"), "left by a kill");
    put(QStringLiteral("PRIVATE"), "mine");
    ASSERT_EQ(::chmod(QFile::encodeName(at(QStringLiteral("PRIVATE"))).constData(), 0400), 0);
    ASSERT_EQ(::symlink("PRIVATE", QFile::encodeName(lock).constData()), 0);
    const IoStatus swept = SweepFolder(m_dir.path());
    EXPECT_FALSE(swept);
    EXPECT_TRUE(swept.message.startsWith(lock + QStringLiteral(" cannot be opened: ")))
        << swept.message.toStdString();
    EXPECT_EQ(modeOf(QStringLiteral("PRIVATE")), 0400u);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("X.kvnew~"))));

    if (::geteuid() == 0)
        return; // permissions do not stop root
    QFile::remove(lock);
    const QByteArray folder = QFile::encodeName(m_dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    auto restore = qScopeGuard([&] { ::chmod(folder.constData(), 0700); });
    EXPECT_TRUE(SweepFolder(m_dir.path()));
    FileSet set(at(QStringLiteral("CALCSET.TMP")));
    set.replace(at(QStringLiteral("DATARES.TMP")), QByteArray("new a"));
    const IoStatus s = set.commit();
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.message.contains(lock)) << s.message.toStdString();
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("DATARES.TMP"), QStringLiteral("PRIVATE"),
                                      QStringLiteral("X.kvnew~")}));
}

// The folder's lock file is named by no journal: one that names it is
// carried out in no part, and the lock file stays as it is.
TEST_F(FileIoTest, AJournalThatNamesTheFolderLockIsRefused)
{
    // The folder is the program folder, whose own journals its sweep reads.
    const QByteArray home = qgetenv("KELVARA_HOME");
    const bool hadHome = qEnvironmentVariableIsSet("KELVARA_HOME");
    qputenv("KELVARA_HOME", QFile::encodeName(m_dir.path()));
    ResetProgramFolder();
    const auto restoreHome = qScopeGuard([&] {
        if (hadHome)
            qputenv("KELVARA_HOME", home);
        else
            qunsetenv("KELVARA_HOME");
        ResetProgramFolder();
    });
    const QString lock = at(QStringLiteral(".kvfolder.lock"));
    put(QStringLiteral(".kvfolder.lock"), "lock");
    put(QStringLiteral("L.kvnew~"), "planted");
    put(QStringLiteral("CALCSET.TMP"),
        "KVSET 1\ncommit\nR - " + QUrl::toPercentEncoding(lock) + ' ' +
            QUrl::toPercentEncoding(at(QStringLiteral("L.kvnew~"))) + '\n');
    const IoStatus s = SweepFolder(m_dir.path());
    EXPECT_EQ(s.error, IoError::Damaged);
    EXPECT_TRUE(s.message.contains(
        QStringLiteral("names .kvfolder.lock, which is not a file its calculation set may change")))
        << s.message.toStdString();
    EXPECT_EQ(get(QStringLiteral(".kvfolder.lock")), "lock");
    EXPECT_EQ(get(QStringLiteral("L.kvnew~")), "planted");
}

// A scratch folder is told in use by the lock its owner holds inside it, not
// by the process id in its name: that of a program in another pid namespace
// may name no process here, or another one.
TEST_F(FileIoTest, ScratchFoldersAreToldInUseByTheirLock)
{
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    auto restore = qScopeGuard([&] {
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    });
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    {
        ScratchFolder mine;
        ASSERT_TRUE(mine.isValid()) << mine.errorString().toStdString();
        EXPECT_TRUE(QFileInfo(mine.path())
                        .fileName()
                        .startsWith(QStringLiteral("kelvara-%1-").arg(::getpid())));
        put(QFileInfo(mine.filePath(QStringLiteral("book.xlsx")))
                .filePath()
                .mid(m_dir.path().size() + 1),
            "being written");

        // In use elsewhere under a process id that is gone here; given up
        // under one that runs here (pid 1).
        const QString elsewhere = QStringLiteral("kelvara-%1-AbC123").arg(gone);
        const QString givenUp = QStringLiteral("kelvara-1-DeF456");
        for (const QString &name : {elsewhere, givenUp}) {
            ASSERT_TRUE(QDir(m_dir.path()).mkdir(name));
            put(name + QStringLiteral("/.kvlock"), QByteArray());
            put(name + QStringLiteral("/book.xlsx"), "x");
        }
        const int held =
            ::open(QFile::encodeName(at(elsewhere + QStringLiteral("/.kvlock"))).constData(),
                   O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        RemoveStaleScratchFolders();
        EXPECT_EQ(entries(), Sorted({elsewhere, QFileInfo(mine.path()).fileName()}));
        EXPECT_EQ(get(QFileInfo(mine.path()).fileName() + QStringLiteral("/book.xlsx")),
                  "being written");
        ::close(held);
        RemoveStaleScratchFolders();
        EXPECT_EQ(entries(), QStringList{QFileInfo(mine.path()).fileName()});
    }
    EXPECT_TRUE(entries().isEmpty()) << "a scratch folder goes with its owner";
}

} // namespace
} // namespace kv
