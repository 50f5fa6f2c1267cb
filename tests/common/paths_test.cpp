#include "common/paths.h"
#include "common/quoted_text.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SlashPath, AppendsTheSeparatorOnce)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/home/user/studies", "/home/user/studies/"},
        {"/home/user/studies/", "/home/user/studies/"},
        {"", "/"},
        {"relative", "relative/"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(SlashPath(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(FileData, SplitsFolderAndFileWithAnEmptyDrive)
{
    struct Case
    {
        const char *path;
        const char *folder;
        const char *file;
    };
    const Case cases[] = {
        {"/home/user/a/b/STUDY.KVT", "/home/user/a/b/", "STUDY.KVT"},
        {"STUDY.KVT", "", "STUDY.KVT"},
        {"//server/share/x.kvt", "//server/share/", "x.kvt"},
        {"/home/user/", "/home/user/", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        QString drive = QStringLiteral("x"), folder = QStringLiteral("x"),
                file = QStringLiteral("x");
        S_FileData(QString::fromLatin1(c.path), drive, folder, file);
        EXPECT_EQ(drive, QString()) << c.path;
        EXPECT_EQ(folder, QString::fromLatin1(c.folder)) << c.path;
        EXPECT_EQ(file, QString::fromLatin1(c.file)) << c.path;
    }
}

TEST(TextPositions, LastCharacterAndTailLength)
{
    struct Case
    {
        const char *text;
        const char *sought;
        int last;
        int tail;
    };
    const Case cases[] = {
        {"abc", "x", 0, 0},    {"abc", "", 3, 0},        {"a/b/c", "/", 4, 2},
        {"a/b/c", "/b", 0, 4}, {"STUDY.KVT", ".", 6, 4}, {"", "/", 0, 0},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QString sought = QString::fromLatin1(c.sought);
        EXPECT_EQ(S_RInstr_Left(text, sought), c.last) << c.text << " / " << c.sought;
        EXPECT_EQ(TailLength(text, sought), c.tail) << c.text << " / " << c.sought;
    }
}

TEST(OnlyTheFileName, ReducesTheStudyPathToItsBareName)
{
    struct Case
    {
        const char *path;
        const char *studyAfter;
        const char *bareAfter;
    };
    const Case cases[] = {
        {"/home/user/KVFiles/COLD1.KVT", "COLD1", "COLD1"},
        {"", "", "keep"},
        {"COLD1.KVT", "COLD1.KVT", "keep"}, // no folder: nothing changes
    };
    for (const Case &c : cases) {
        QString study = QString::fromLatin1(c.path);
        QString bare = QStringLiteral("keep");
        OnlyTheFileName(study, bare);
        EXPECT_EQ(study, QString::fromLatin1(c.studyAfter)) << c.path;
        EXPECT_EQ(bare, QString::fromLatin1(c.bareAfter)) << c.path;
    }
}

TEST(Exist, FindsVisibleFilesAndPatternsButNotFoldersOrHiddenFiles)
{
    test::TestProgramFolder home;
    home.writeFile(QStringLiteral("STUDY.KVT"), "12345");
    home.writeFile(QStringLiteral("other.kvt"), "");
    home.writeFile(QStringLiteral(".hidden"), "x");
    QDir(home.path()).mkdir(QStringLiteral("KVFiles"));
    struct Case
    {
        const char *name;
        bool found;
        int32_t length;
    };
    const Case cases[] = {
        {"STUDY.KVT", true, 5},  {"STUDY.kvt", true, 5}, // extension case ignored
        {"study.KVT", false, 0}, {"*.KVT", true, -1},
        {"S?UDY.*", true, 5},    {"*.xyz", false, 0},
        {".hidden", false, 0},   {"KVFiles", false, 0},
        {"missing", false, 0},   {"nofolder/STUDY.KVT", false, 0},
    };
    for (const Case &c : cases) {
        const QString path = home.file(QString::fromLatin1(c.name));
        int16_t found = 7;
        EXIST(path, found);
        EXPECT_EQ(found, c.found ? -1 : 0) << c.name;
        int16_t exists = 7;
        int32_t length = 99;
        FileExistsLen(path, exists, length);
        EXPECT_EQ(exists, c.found ? -1 : 0) << c.name;
        if (c.length >= 0) {
            EXPECT_EQ(length, c.length) << c.name;
        }
    }
    int16_t found = -1;
    EXIST(QString(), found);
    EXPECT_EQ(found, 0);
}

TEST(GetFilesFolder, ReadsTheFirstValueOfTheSettingFile)
{
    struct Case
    {
        const char *contents; // nullptr: no file
        const char *expected;
    };
    const Case cases[] = {
        {"\"/home/user/KVFiles/\"\r\n", "/home/user/KVFiles/"},
        {"\"/home/user/KVFiles\"\r\n", "/home/user/KVFiles/"},
        {"", ""},
        {nullptr, ""},
        {"\"\"\r\n", ""}, // an empty value names no folder
        // Folders of any letters, in UTF-8; the older program's code page too.
        {"\"/home/Müller/冷蔵庫/KVFiles/\"\r\n", "/home/Müller/冷蔵庫/KVFiles/"},
        {"\"/\xCC\xC5\xCB\xC5\xD4\xC5\xD3/KVFiles/\"\r\n", "/ΜΕΛΕΤΕΣ/KVFiles/"},
    };
    for (const Case &c : cases) {
        test::TestProgramFolder home;
        if (c.contents)
            home.writeFile(QStringLiteral("~veltra.fst"), QByteArray(c.contents));
        EXPECT_EQ(GetFilesFolder(), QString::fromUtf8(c.expected))
            << (c.contents ? c.contents : "none");
    }
}

// What Delay does, not how fast: it runs the events once also for 0, waits
// at least its time on the monotonic clock, and keeps the events running
// meanwhile. (A machine busy with other work may make it wait longer.)
TEST(Delay, WaitsWhileEventsRun)
{
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    Delay(0);
    EXPECT_TRUE(fired); // one pass of event processing, also for 0

    // Due a tenth into the wait: it fires unless the events ran only at the
    // start, whatever the load (it would have to keep this process off the
    // processor for the rest of the wait, at the one moment it matters).
    bool due = false;
    QTimer::singleShot(20, [&due] { due = true; });
    QElapsedTimer clock;
    clock.start();
    Delay(0.2f);
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_TRUE(due) << "the events stopped while it waited";
}

} // namespace
} // namespace kv
