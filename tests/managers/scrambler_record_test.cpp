/*
 * Checks the list scrambler and the manager record built on it against the fixture's own RefSeed
 * and RefScramble, with one result pinned as hex. The scrambler tests cover the seed, fixed output
 * and round trips. The record tests then rely on it to check a 100-byte layout: number, scrambled
 * name, password.
 */
#include "main/managers/list_scrambler.h"
#include "main/managers/manager_record.h"
#include "tests/managers/manager_fixture.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mgrtest;

namespace {

// The counter is an int because an 8-bit one could never reach 256 and end the loop.
QByteArray AllBytes()
{
    QByteArray b;
    for (int c = 0; c < 256; ++c)
        b.append(static_cast<char>(c));
    return b;
}

TEST(ListScrambler, FoldsTheKeyAsDescribed)
{
    // An empty key folds to 0; the one-character key below gives 0x188 ^ 0x1880 = 0x1908.
    EXPECT_EQ(KeyToSeed(QByteArray()), 0);
    // "1": a = 3, b = 7 before use.
    EXPECT_EQ(KeyToSeed("1"), (0x31 << 3) ^ (0x31 << 7));
    for (const QByteArray &key : {Key(), QByteArray("00000000"), QByteArray("99999999")})
        EXPECT_EQ(KeyToSeed(key), RefSeed(key)) << key.constData();
}

TEST(ListScrambler, MatchesTheOlderProgramsBytes)
{
    // Pinned: lists on disk depend on these bytes never changing.
    QByteArray out;
    EncryptCL(Key(), QByteArray("ABC    "), out);
    EXPECT_EQ(out, RefScramble(Key(), QByteArray("ABC    ")));
    // The literal bytes also catch a change made alike to the scrambler and to RefScramble.
    EXPECT_EQ(out.toHex(), QByteArray("62ccd7ec074904"));
}

TEST(ListScrambler, RoundTripsEveryByteAndDependsOnNothingEarlier)
{
    const QByteArray texts[] = {AllBytes(), QByteArray(20, ' '), QByteArray("\x01\x02\r\n\xff", 5),
                                QByteArray()};
    for (const QByteArray &text : texts) {
        QByteArray s1, s2, back;
        EncryptClientText(text, s1, Key());
        EncryptCL("12345678", AllBytes(), back); // draws from a stream in between
        EncryptClientText(text, s2, Key());
        EXPECT_EQ(s1, s2);
        EXPECT_EQ(s1.size(), text.size());
        // `back` still holds 256 bytes here, so the output must be replaced, not appended to, even
        // for the empty text.
        DecryptClientText(s1, back, Key());
        EXPECT_EQ(back, text);
    }
    QByteArray other;
    EncryptCL("12345678", AllBytes(), other);
    QByteArray mine;
    EncryptCL(Key(), AllBytes(), mine);
    EXPECT_NE(other, mine);
}

TEST(ManagerRecord, FieldsSitAtTheirOffsets)
{
    ManagerRecord r;
    r.RecordNo = 0x0203;
    r.Name = QStringLiteral("  John Smith ");
    r.Password = QByteArray("0123456789abcdefghij");
    const QByteArray b = EncodeManagerRecord(r, Key());
    ASSERT_EQ(b.size(), 100);
    // The number is stored low byte first: 0x0203 becomes 03 02.
    EXPECT_EQ(b.at(0), '\x03');
    EXPECT_EQ(b.at(1), '\x02');
    EXPECT_EQ(b.mid(2, 78), RefScramble(Key(), Padded(QStringLiteral("John Smith"), 78)));
    // The password's 20 bytes are stored as given; only the name is scrambled.
    EXPECT_EQ(b.mid(80, 20), QByteArray("0123456789abcdefghij"));

    const ManagerRecord d = DecodeManagerRecord(b, Key());
    EXPECT_EQ(d.RecordNo, 0x0203);
    EXPECT_EQ(d.Name, QStringLiteral("John Smith"));
    EXPECT_EQ(d.Password, r.Password);
}

TEST(ManagerRecord, NameFillsItsFieldAndNoMore)
{
    const QString n78 = QString(77, QLatin1Char('x')) + QStringLiteral("Ω");
    ManagerRecord r;
    r.RecordNo = 1;
    r.Name = n78;
    QByteArray plain;
    DecryptClientText(EncodeManagerRecord(r, Key()).mid(2, 78), plain, Key());
    // Equality holds only if the last letter takes one byte in the code page, making 78 in all.
    EXPECT_EQ(plain, ToCodePage(n78)); // no padding left
    EXPECT_EQ(DecodeManagerRecord(EncodeManagerRecord(r, Key()), Key()).Name, n78);
    r.Name = n78 + QStringLiteral("y");
    EXPECT_EQ(DecodeManagerRecord(EncodeManagerRecord(r, Key()), Key()).Name, n78);
}

TEST(ManagerRecord, TrimsOnlyAfterUnscrambling)
{
    // A name whose scrambled form starts and ends with a blank byte.
    const QByteArray stream = RefScramble(Key(), QByteArray(78, '\0'));
    QByteArray plain = Padded(QStringLiteral("Maria"), 78);
    // Scrambling adds the stream modulo 256, so this picks the byte that lands on 0x20: for a
    // stream byte 0x30, 0xF0 + 0x30 = 0x120, kept as 0x20.
    for (int i : {0, 77})
        plain[i] = static_cast<char>((0x20 - static_cast<unsigned char>(stream[i]) + 256) % 256);
    const QByteArray stored = RefScramble(Key(), plain);
    ASSERT_EQ(stored.at(0), ' ');
    ASSERT_EQ(stored.at(77), ' ');
    QByteArray rec(100, '\0');
    rec[0] = 1;
    rec.replace(2, 78, stored);
    // Trimming the stored bytes first would drop byte 0 and pair the rest with the wrong stream
    // bytes.
    EXPECT_EQ(DecodeManagerRecord(rec, Key()).Name, FromCodePage(plain).trimmed());
}

TEST(ManagerRecord, AShortBufferReadsAsZeros)
{
    const ManagerRecord d = DecodeManagerRecord(QByteArray("\x05", 1), Key());
    EXPECT_EQ(d.RecordNo, 5);
    // The missing password reads as 20 zero bytes, not as an empty array.
    EXPECT_EQ(d.Password, QByteArray(20, '\0'));
}

} // namespace
