/*
 * Pins down the comma-separated text format from both ends: the exact bytes the writer builds, and
 * the values the reader takes back from hand-made input and from saved files. The writer gathers
 * values until endRecord closes a line, then bytes, save or append delivers them. The reader hands
 * out values in file order, so each test must call the typed reads in the order of its input. The
 * last tests go through files in a test folder, covering failed opens and the choice between UTF-8
 * and the code page.
 */
#include "common/quoted_text.h"
#include "tests/support/test_folder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(QuotedText, WriterQuotesTextsAndWritesNumbersBare)
{
    QuotedTextWriter w;
    w.text(QStringLiteral("ΨΥΚΤΙΚΟΣ Α")).number(12.5).number(-0.25).integer(-3).single(0.1f);
    w.endRecord();
    w.text(QStringLiteral("a \"b\"")).boolean(true);
    w.endRecord();
    // The zero before the decimal point is dropped, so -0.25 gives -.25. single() writes 0.1f as
    // .1; widened to a double it would show digits near 0.10000000149. A quote inside a text is
    // doubled.
    EXPECT_EQ(w.bytes(), QByteArray("\"\xD8\xD5\xCA\xD4\xC9\xCA\xCF\xD3 \xC1\",12.5,-.25,-3,.1\r\n"
                                    "\"a \"\"b\"\"\",#TRUE#\r\n"));
}

TEST(QuotedText, ReaderReadsValueByValueAcrossLines)
{
    // The input mixes a comma inside quotes, blanks around values, an empty text, an empty line
    // and a last line ending in LF alone.
    QuotedTextReader r(QByteArray("\"Project, one\",12.5, -3 ,\"\"\r\n"
                                  "\r\n"
                                  "\"a \"\"b\"\"\" ,#TRUE#,1E-05\r\n"
                                  "bare text,  7\n"));
    EXPECT_EQ(r.readText(), QStringLiteral("Project, one"));
    EXPECT_DOUBLE_EQ(r.readNumber(), 12.5);
    EXPECT_EQ(r.readInteger(), -3);
    EXPECT_EQ(r.readText(), QString());
    EXPECT_EQ(r.readText(), QStringLiteral("a \"b\"")); // the blank line is skipped
    EXPECT_TRUE(r.readBoolean());
    EXPECT_DOUBLE_EQ(r.readNumber(), 1e-5);
    // The reads above used up exactly the first two records, so readRecord starts at the bare line
    // and takes it whole.
    EXPECT_EQ(r.readRecord(), QStringList({QStringLiteral("bare text"), QStringLiteral("7")}));
    EXPECT_TRUE(r.atEnd());
    EXPECT_TRUE(r.ok());
    // Reaching the end is no error; only a read beyond it clears ok().
    EXPECT_EQ(r.readText(), QString()); // past the end
    EXPECT_FALSE(r.ok());
}

TEST(QuotedText, ANumberThatIsNotFiniteReadsAsZero)
{
    // 1e999 is too large for a double, so it must give 0 just as the spelled-out inf does.
    QuotedTextReader r(QByteArray("inf,-inf,nan,1e999,nan\r\n"));
    EXPECT_EQ(r.readNumber(), 0.0);
    EXPECT_EQ(r.readNumber(), 0.0);
    EXPECT_EQ(r.readNumber(), 0.0);
    EXPECT_EQ(r.readNumber(), 0.0);
    EXPECT_EQ(r.readInteger(), 0);
    EXPECT_TRUE(r.atEnd());
}

TEST(QuotedText, WhatTheWriterSavesReadsBack)
{
    test::TestProgramFolder home;
    const QString path = home.file(QStringLiteral("list.txt"));
    QuotedTextWriter w;
    w.text(QStringLiteral("Θάλαμος 1")).number(-18).number(1234.5678);
    w.endRecord();
    // An empty text is still written, as "", so the number after it keeps its place.
    w.text(QString()).number(0);
    w.endRecord();
    ASSERT_TRUE(w.save(path));
    QuotedTextReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.readRecord(), QStringList({QStringLiteral("Θάλαμος 1"), QStringLiteral("-18"),
                                           QStringLiteral("1234.5678")}));
    EXPECT_EQ(r.readText(), QString());
    EXPECT_DOUBLE_EQ(r.readNumber(), 0);
    EXPECT_TRUE(r.atEnd());

    QuotedTextWriter more;
    more.text(QStringLiteral("x"));
    more.endRecord();
    ASSERT_TRUE(more.append(path));
    EXPECT_TRUE(home.readFile(QStringLiteral("list.txt")).endsWith("\"\",0\r\n\"x\"\r\n"));

    QuotedTextReader missing;
    EXPECT_FALSE(missing.open(home.file(QStringLiteral("none.txt"))));
    // After a failed open the reader stands at its end, so a loop on atEnd() stops at once.
    EXPECT_TRUE(missing.atEnd());
    EXPECT_EQ(missing.load(home.file(QStringLiteral("none.txt"))).error, IoError::Missing);
    // A folder of that name is told apart from no file, and never appended to.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("dir.txt"))));
    EXPECT_EQ(missing.load(home.file(QStringLiteral("dir.txt"))).error, IoError::Unreadable);
    EXPECT_FALSE(more.append(home.file(QStringLiteral("dir.txt"))));
    EXPECT_EQ(ReadFirstQuotedValue(home.file(QStringLiteral("none.txt"))), QString());
    EXPECT_EQ(ReadFirstQuotedValue(path), QStringLiteral("Θάλαμος 1"));
}

// The files that hold paths are written in UTF-8 and read as UTF-8, or as
// the code page text of the older program when they are not valid UTF-8.
TEST(QuotedText, PathFilesAreUtf8AndReadTheCodePageTooWhenNotUtf8)
{
    const QString any = QStringLiteral("/home/Müller/冷蔵庫/Ψυκτικοί θάλαμοι/");
    QuotedTextWriter utf8(TextBytes::Utf8);
    utf8.text(any).number(1.5);
    utf8.endRecord();
    EXPECT_EQ(utf8.bytes(), QByteArray("\"") + any.toUtf8() + QByteArray("\",1.5\r\n"));

    test::TestProgramFolder home;
    const QString path = home.file(QStringLiteral("paths.txt"));
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString first;
    };
    // In the accented case C3 A2 alone would be valid UTF-8, but D1 C7 is not, so the whole text
    // is read as code page letters and C3 A2 becomes ΓΆ.
    const Case cases[] = {
        {"UTF-8", utf8.bytes(), any},
        {"the older code page text", QByteArray("\"C:/\xCC\xC5\xCB\xC5\xD4\xC5\xD3/\"\r\n"),
         QStringLiteral("C:/ΜΕΛΕΤΕΣ/")},
        {"code page text with the accented capitals", QByteArray("\"/\xC3\xA2\xD1\xC7\xD3/\"\r\n"),
         QStringLiteral("/ΓΆΡΗΣ/")},
        {"ASCII", QByteArray("\"/home/user/KVFiles/\"\r\n"), QStringLiteral("/home/user/KVFiles/")},
        {"a byte order mark", QByteArray("\xEF\xBB\xBF\"") + any.toUtf8() + "\"\r\n", any},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        home.writeFile(QStringLiteral("paths.txt"), c.bytes);
        EXPECT_EQ(ReadFirstQuotedValue(path, TextBytes::Utf8), c.first);
        QuotedTextReader r;
        ASSERT_TRUE(r.open(path, TextBytes::Utf8));
        // value(0) gives an empty string for an empty record, so a failure shows as a mismatch
        // instead of an index out of range.
        EXPECT_EQ(r.readRecord().value(0), c.first);
    }
    // Files of the code page stay so: UTF-8 bytes read there are code page letters.
    home.writeFile(QStringLiteral("paths.txt"), utf8.bytes());
    EXPECT_NE(ReadFirstQuotedValue(path), any);
}

} // namespace
} // namespace kv
