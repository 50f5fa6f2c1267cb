/*
 * Checks how the small text settings files are read and written: a fixed list of twenty defaults,
 * a unit word, short choice lists and a focus number. Each fixture test gets its own program
 * folder, where the functions under test find their files, mostly without being given a path.
 * Tests either place raw bytes there and read them through the functions, or write through the
 * functions and compare the bytes, so both directions are held to one format.
 */
#include "editors/defaults/files/defaults_files.h"
#include "tests/support/test_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kv {
namespace {

class DefaultsFiles : public ::testing::Test
{
protected:
    test::TestProgramFolder folder;
};

TEST_F(DefaultsFiles, DefaultsAreTwentyQuotedLines)
{
    QStringList items;
    for (int i = 1; i <= 20; ++i)
        items << QString::number(i);
    items[17] = ""; // an empty safety percentage is kept
    // The comma lies inside a quoted item, so it must come back as text and not split the line.
    items[15] = "12,5";
    ASSERT_TRUE(WriteDefaults(items));
    const QByteArray bytes = folder.readFile("DEFAULT_NIMBO.DEF");
    EXPECT_TRUE(bytes.startsWith("\"1\"\r\n\"2\"\r\n\"3\"\r\n"));
    EXPECT_TRUE(bytes.endsWith("\"12,5\"\r\n\"17\"\r\n\"\"\r\n\"19\"\r\n\"20\"\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 20);
    const std::optional<QStringList> back = ReadDefaults();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, items);
}

TEST_F(DefaultsFiles, MissingShortAndLongDefaultsFiles)
{
    EXPECT_FALSE(ReadDefaults().has_value());

    // Two lines on file still give twenty items: index 1 is the second line, and index 2 is
    // already padding.
    folder.writeFile("DEFAULT_NIMBO.DEF", "\"35\"\r\n\"50\"\r\n");
    std::optional<QStringList> items = ReadDefaults();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 20);
    EXPECT_EQ((*items)[1], QStringLiteral("50"));
    EXPECT_EQ((*items)[2], QString());

    QByteArray many;
    for (int i = 1; i <= 22; ++i)
        many += "\"" + QByteArray::number(i) + "\"\r\n";
    folder.writeFile("DEFAULT_NIMBO.DEF", many);
    items = ReadDefaults();
    ASSERT_EQ(items->size(), 20);
    EXPECT_EQ(items->last(), QStringLiteral("20"));

    // Writing pads a short list and drops extra items.
    ASSERT_TRUE(WriteDefaults(QStringList{"1", "2"}));
    EXPECT_EQ(folder.readFile("DEFAULT_NIMBO.DEF").count("\r\n"), 20);
}

TEST(DefaultsListPositions, ReadAsRoundedNumbers)
{
    struct Case
    {
        const char *item;
        std::optional<int> position;
    };
    // Blank text means no position at all, while text that is no number counts as position 0. 2.5
    // gives 2, so a half is not simply rounded up, and -1 passes through unclamped.
    const Case cases[] = {
        {"", std::nullopt}, {"  ", std::nullopt}, {"-1", -1}, {"0", 0},
        {"3", 3},           {"2.5", 2},           {"abc", 0}, {"12", 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DefaultsListPosition(c.item), c.position) << c.item;
}

TEST_F(DefaultsFiles, UnitWordChoices)
{
    EXPECT_FALSE(ReadUnitWord().has_value());
    EXPECT_EQ(EditorUnitChoice(ReadUnitWord()), QStringLiteral("Watts"));
    EXPECT_EQ(ResultsUnit(ReadUnitWord()), QStringLiteral("Kw"));

    struct Case
    {
        QByteArray file;
        const char *editor;
        const char *results;
    };
    // Only the first line counts. The editor matches by exact letter case, so kw falls to RT
    // there, while the results take the word as it stands. An empty file acts like a missing one:
    // Watts for the editor, Kw for the results.
    const Case cases[] = {
        {"\"Kw\"\r\n\"Watts\"\r\n", "Kw", "Kw"},
        {"\"kw\"\r\n", "RT", "kw"},
        {"\"Btu/h\"\r\n", "Btu/h", "Btu/h"},
        {"\"RT\"\r\n", "RT", "RT"},
        {"", "Watts", "Kw"},
    };
    for (const Case &c : cases) {
        folder.writeFile("EXTRAS.DEF", c.file);
        EXPECT_EQ(EditorUnitChoice(ReadUnitWord()), QLatin1String(c.editor)) << c.file.constData();
        EXPECT_EQ(ResultsUnit(ReadUnitWord()), QLatin1String(c.results)) << c.file.constData();
    }
    // Blanks round the word are trimmed before it is quoted.
    ASSERT_TRUE(WriteUnitWord(" Kcal/h "));
    EXPECT_EQ(folder.readFile("EXTRAS.DEF"), QByteArray("\"Kcal/h\"\r\n"));
}

// A defaults or unit file that is there but cannot be taken is damaged,
// never taken as missing: a line of it not as it was written (a quote lost,
// so that a text would swallow the lines after it, or a byte past a closing
// quote), a control character, junk with no quoted word.
TEST_F(DefaultsFiles, DamagedLinesAreToldNotTakenAsMissing)
{
    QByteArray defaults;
    for (int i = 1; i <= 20; ++i)
        defaults += "\"" + QByteArray::number(i) + "\"\r\n";
    // Bytes 0 to 3 of the good text are a quote, the digit 1, a quote and a carriage return, so
    // the remove, insert and replace calls each spoil the first line alone. They change an array
    // in place and therefore work on copies. The junk entry states its length, 7, because it
    // contains a zero byte.
    const struct
    {
        const char *what;
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"a closing quote lost", "DEFAULT_NIMBO.DEF", QByteArray(defaults).remove(2, 1)},
        {"a byte past a closing quote", "DEFAULT_NIMBO.DEF", QByteArray(defaults).insert(3, 'x')},
        {"a control byte", "DEFAULT_NIMBO.DEF", QByteArray(defaults).replace(1, 1, "\x01")},
        {"the unit's quote lost", "EXTRAS.DEF", "\"Kw\r\n"},
        {"junk", "EXTRAS.DEF", QByteArray("Kw\0\x7f\x01\"x", 7)},
        {"a bare word", "EXTRAS.DEF", "Kw\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        folder.writeFile(QString::fromLatin1(c.name), c.bytes);
        const QString path = folder.file(QString::fromLatin1(c.name));
        // std::string makes this a comparison of text; two char pointers would compare addresses.
        const IoStatus s = c.name == std::string("EXTRAS.DEF") ? ReadUnitFile().status
                                                               : ReadDefaultsFile(path).status;
        EXPECT_EQ(s.error, IoError::Damaged);
        EXPECT_TRUE(s.message.startsWith(path + QStringLiteral(" is damaged")))
            << s.message.toStdString();
        QFile::remove(path);
    }
    // As every writer leaves them, they are read.
    folder.writeFile(QStringLiteral("DEFAULT_NIMBO.DEF"), defaults);
    EXPECT_TRUE(ReadDefaultsFile(folder.file(QStringLiteral("DEFAULT_NIMBO.DEF"))));
    // The trailing 0x1A byte, the old DOS end-of-file mark, is accepted after the last line,
    // although a control byte inside a line means damage.
    folder.writeFile(QStringLiteral("EXTRAS.DEF"), "\"Btu/h\"\r\n\x1a");
    EXPECT_EQ(ReadUnitFile().value, QStringLiteral("Btu/h"));
    EXPECT_EQ(ReadUnitFile(folder.file(QStringLiteral("NONE.DEF"))).error(), IoError::Missing);
}

TEST_F(DefaultsFiles, ShortListsFallBackWhenMissing)
{
    EXPECT_EQ(FluctList(), DefaultFluctList());
    EXPECT_EQ(DefaultFluctList().size(), 8);
    EXPECT_EQ(DefaultFluctList()[kDefaultFluctPosition], QStringLiteral("10"));
    EXPECT_EQ(InsMMList().size(), 21);
    EXPECT_EQ(InsMMList().last(), QStringLiteral("200"));
    const QStringList hours = CompHList();
    ASSERT_EQ(hours.size(), 24);
    EXPECT_EQ(hours.first(), QStringLiteral("24"));
    EXPECT_EQ(hours[23], QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(folder.file("FLUCT.CMB"))); // reading creates nothing

    // A short list is written at its own length, without the padding that the defaults get, and
    // then takes the place of the 21 built-in items.
    ASSERT_TRUE(WriteShortList(InsMMFilePath(), {"0", "12,5", "50"}));
    EXPECT_EQ(folder.readFile("INSMM.CMB"), QByteArray("\"0\"\r\n\"12,5\"\r\n\"50\"\r\n"));
    EXPECT_EQ(InsMMList(), (QStringList{"0", "12,5", "50"}));

    folder.writeFile("FLUCT.CMB", QByteArray());
    EXPECT_TRUE(FluctList().isEmpty()); // an empty file is an empty list
}

TEST_F(DefaultsFiles, FocusMarkerIsOneBareNumber)
{
    EXPECT_FALSE(ReadFocusCode().has_value());
    ASSERT_TRUE(WriteFocusCode(51));
    EXPECT_EQ(folder.readFile("FOCUS.FCS"), QByteArray("51\r\n"));
    EXPECT_EQ(ReadFocusCode(), 51);
    RemoveFocusFile();
    EXPECT_FALSE(ReadFocusCode().has_value());
}

} // namespace
} // namespace kv
