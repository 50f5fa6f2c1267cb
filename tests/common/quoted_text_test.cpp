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
    EXPECT_EQ(w.bytes(), QByteArray("\"\xD8\xD5\xCA\xD4\xC9\xCA\xCF\xD3 \xC1\",12.5,-.25,-3,.1\r\n"
                                    "\"a \"\"b\"\"\",#TRUE#\r\n"));
}

TEST(QuotedText, ReaderReadsValueByValueAcrossLines)
{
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
    EXPECT_EQ(r.readRecord(), QStringList({QStringLiteral("bare text"), QStringLiteral("7")}));
    EXPECT_TRUE(r.atEnd());
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.readText(), QString()); // past the end
    EXPECT_FALSE(r.ok());
}

TEST(QuotedText, WhatTheWriterSavesReadsBack)
{
    test::TestProgramFolder home;
    const QString path = home.file(QStringLiteral("list.txt"));
    QuotedTextWriter w;
    w.text(QStringLiteral("Θάλαμος 1")).number(-18).number(1234.5678);
    w.endRecord();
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
    EXPECT_TRUE(missing.atEnd());
    EXPECT_EQ(missing.load(home.file(QStringLiteral("none.txt"))).error, IoError::Missing);
    // A folder of that name is told apart from no file, and never appended to.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("dir.txt"))));
    EXPECT_EQ(missing.load(home.file(QStringLiteral("dir.txt"))).error, IoError::Unreadable);
    EXPECT_FALSE(more.append(home.file(QStringLiteral("dir.txt"))));
    EXPECT_EQ(ReadFirstQuotedValue(home.file(QStringLiteral("none.txt"))), QString());
    EXPECT_EQ(ReadFirstQuotedValue(path), QStringLiteral("Θάλαμος 1"));
}

} // namespace
} // namespace kv
