// The names of our own files are told by hand, not by patterns compiled in
// each process: each matcher takes exactly the names its pattern takes, and
// the listing of a folder's names is QDir's.

#include "common/file_io_internal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::fileio {
namespace {

// Names near and far from every pattern: each prefix and suffix, runs of
// digits one short and one long, letters on either side of each range,
// line ends inside and at the end, and text that is not ASCII.
QStringList Names()
{
    // Every head is joined with every middle and tail, 15 x 26 x 25 = 9750 names. Some arise
    // twice, such as "kelvara-" + "1" and "kelvara-1" + "", which does no harm.
    const QStringList heads = {"",          ".kv-",      "kelvara-", "~kv",    ".KV-",
                               "kelvara_",  ".kv",       "~KV",      "x.kv-",  " kelvara-",
                               ".kv-1-2.x", "kelvara-1", "~kv0",     "\n.kv-", "Kelvara-"};
    // The patterns' [0-9] takes ASCII digits only. The Arabic-Indic and full-width digits here
    // catch a matcher that accepts any Unicode digit, and the é one that accepts any letter.
    const QStringList middles = {"",
                                 "1",
                                 "12345",
                                 "1234567890",
                                 "12345678901",
                                 "0123abcd",
                                 "0123abcd4567ef89",
                                 "0123abcd4567ef8",
                                 "0123abcd4567ef890",
                                 "0123ABCD",
                                 "0123abcg",
                                 "1-2",
                                 "1-",
                                 "-2",
                                 "1234567890-1234567890",
                                 "12345678901-1",
                                 "1-12345678901",
                                 "7-aZ09xy",
                                 "7-aZ09x",
                                 "7-aZ09xyz",
                                 "7-aZ0_xy",
                                 "7-aZ09x\u00e9",
                                 "1234567890-Ab3dE5",
                                 "12345678901-Ab3dE5",
                                 "\u0661\u0662-3",
                                 "1-\uff12"};
    // Line ends matter because "$" also matches just before a final \n, while "." does not match a
    // \n. A matcher written by hand has to follow both.
    const QStringList tails = {"",     "\n",        "\r",      "\r\n",   ".",     ".x",     ".kvt",
                               ".x\n", ".x\r",      ".x\r\n",  ".\n",    ".x\ny", ".x\n\n", "\n\n",
                               "\nx",  ".x\u2028y", ".\u0085", "~",      ".x~",   "-",      "x",
                               ".x.y", ".kvnew~",   "\u03a0",  ".\u03a0"};
    QStringList out;
    for (const QString &h : heads)
        for (const QString &m : middles)
            for (const QString &t : tails)
                out << h + m + t;
    return out;
}

TEST(OwnNames, EachMatcherTakesTheNamesItsPatternTakes)
{
    // Group 1 leaves out the extension: ".kv-1-2.x" gives ".kv-1-2". What follows the second
    // number must be empty or begin with a point.
    const QRegularExpression standIn(QStringLiteral("^(\\.kv-[0-9]{1,10}-[0-9]{1,10})(\\..*)?$"));
    // Only the digits are captured, so "kelvara-7-aZ09xy" gives "7"; five or seven characters
    // after the last hyphen are refused.
    const QRegularExpression scratch(QStringLiteral("^kelvara-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QRegularExpression eight(QStringLiteral("^~kv[0-9a-f]{8}$"));
    const QRegularExpression sixteen(QStringLiteral("^~kv[0-9a-f]{16}$"));
    const QStringList names = Names();
    int taken = 0;
    for (const QString &name : names) {
        const QRegularExpressionMatch s = standIn.match(name);
        // A refusal is compared with an empty text, which cannot be confused with a match, since
        // group 1 holds at least one digit in both patterns.
        EXPECT_EQ(StandInStem(name).toString(), s.hasMatch() ? s.captured(1) : QString())
            << name.toStdString();
        const QRegularExpressionMatch k = scratch.match(name);
        EXPECT_EQ(ScratchFolderPid(name).toString(), k.hasMatch() ? k.captured(1) : QString())
            << name.toStdString();
        EXPECT_EQ(IsShortBase(name, 8), eight.match(name).hasMatch()) << name.toStdString();
        EXPECT_EQ(IsShortBase(name, 16), sixteen.match(name).hasMatch()) << name.toStdString();
        taken += s.hasMatch() + k.hasMatch() + eight.match(name).hasMatch() +
                 sixteen.match(name).hasMatch();
    }
    // The table reaches every pattern, not only their refusals.
    EXPECT_GT(taken, 100);
}

TEST(OwnNames, TheListingOfAFolderIsQDirsOfFilesHiddenAndSystem)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path();
    // Creates files through raw bytes, because names such as "\xff\xfe" are not valid UTF-8 and
    // might not survive a trip through QString.
    const auto touch = [&](const QByteArray &name) {
        const int fd =
            ::open((QFile::encodeName(dir) + '/' + name).constData(), O_CREAT | O_WRONLY, 0600);
        // A failed ASSERT here leaves only the lambda, not the test; the listing is still compared
        // afterwards.
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    };
    const auto at = [&](const QByteArray &name) { return QFile::encodeName(dir) + '/' + name; };
    // Chosen to strain order and filtering: pairs that differ only in case, "10" beside "9", a
    // line end inside a name, and "..x", which starts like the parent entry but is a file.
    for (const QByteArray name :
         {"b", "B", "a", "A", "~kv0123abcd.kvset~", ".hidden", "..x", "Z.TMP", "z.tmp",
          "\xce\xa0.PRD", "\xcf\x80.prd", "10", "9", "_", "a b", "a\nb", "\xff\xfe", "\xfe"})
        touch(name);
    for (const char *folder : {"sub", "Sub", ".sub"})
        ASSERT_EQ(::mkdir(at(folder).constData(), 0700), 0);
    // A link counts as what it points to: "to-folder" is left out as a folder and "to-file" is
    // listed. The dangling link and the fifo appear only because QDir::System is asked for.
    ASSERT_EQ(::symlink("sub", at("to-folder").constData()), 0);
    ASSERT_EQ(::symlink("b", at("to-file").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", at("to-nothing").constData()), 0);
    ASSERT_EQ(::mkfifo(at("fifo").constData(), 0600), 0);
    // The lists are compared element by element, so the order must be that of QDir::Name as well
    // as the contents.
    EXPECT_EQ(NamesOfAllButFolders(dir),
              QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name));
    // A folder that does not exist gives an empty list, the same answer as an empty folder.
    EXPECT_TRUE(NamesOfAllButFolders(dir + QStringLiteral("/none")).isEmpty());
    // The names that are not text go by their bytes.
    for (const char *name : {"\xff\xfe", "\xfe"})
        ::unlink(at(name).constData());
}

} // namespace
} // namespace kv::fileio
