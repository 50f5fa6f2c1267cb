#include "main/managers/list_password.h"
#include "main/managers/list_scrambler.h"
#include "main/managers/manager_record.h"
#include "tests/managers/manager_fixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPasswordDigestor>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mgrtest;

namespace {

QByteArray OlderField(const QString &password)
{
    return RefScramble(Key(), Padded(password, 20));
}

TEST(ListPassword, HashFormFitsTheFieldAndCanBeRecomputed)
{
    const QByteArray field = HashedPasswordField(QStringLiteral("  Kλειδί9 "), Key());
    ASSERT_EQ(field.size(), 20);
    const QByteArray plain = RefScramble(Key(), field, true);
    EXPECT_EQ(plain.at(0), '\x02');
    const int rounds = static_cast<unsigned char>(plain.at(1)) * 1024;
    EXPECT_EQ(rounds, kDefaultHashRounds);
    // PBKDF2-HMAC-SHA256 over the trimmed password in UTF-8.
    const QByteArray salt = plain.mid(2, 8);
    EXPECT_EQ(plain.mid(10, 10), QPasswordDigestor::deriveKeyPbkdf2(
                                     QCryptographicHash::Sha256, QStringLiteral("Kλειδί9").toUtf8(),
                                     salt, rounds, 10));
    EXPECT_EQ(ListLockOf(field, Key()), ListLock::Hashed);
}

// Letters the code page lacks count as themselves: a password of them is
// opened by itself only, never by "?"s or other such letters. Lists locked
// before by the code page hash still open with their passwords.
TEST(ListPassword, EveryLetterOfAPasswordCounts)
{
    struct Case
    {
        const char *what;
        QByteArray field;
        QString typed;
        bool right;
    };
    const QString japanese = QStringLiteral("日本語");
    const QByteArray hashed = HashedPasswordField(japanese, Key(), 1024);
    const QByteArray mixed = HashedPasswordField(QStringLiteral("Λύκος 中"), Key(), 1024);
    const QByteArray greekBefore = CodePageHashField(QStringLiteral("Kλειδί9"));
    const QByteArray asciiBefore = CodePageHashField(QStringLiteral("Owl 7"));
    const Case cases[] = {
        {"letters outside the code page, right", hashed, japanese, true},
        {"the same, blanks around", hashed, QStringLiteral(" 日本語 "), true},
        {"question marks", hashed, QStringLiteral("???"), false},
        {"three other such letters", hashed, QStringLiteral("中文字"), false},
        {"two of the three", hashed, QStringLiteral("日本"), false},
        {"Greek and Chinese, right", mixed, QStringLiteral("Λύκος 中"), true},
        {"Greek and another Chinese letter", mixed, QStringLiteral("Λύκος 文"), false},
        {"Greek and a question mark", mixed, QStringLiteral("Λύκος ?"), false},
        {"code page hash of Greek, right", greekBefore, QStringLiteral("Kλειδί9"), true},
        {"code page hash of Greek, wrong", greekBefore, QStringLiteral("Kλειδί8"), false},
        {"code page hash of ASCII, right", asciiBefore, QStringLiteral(" Owl 7"), true},
        {"code page hash of ASCII, wrong", asciiBefore, QStringLiteral("Owl"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListPasswordMatches(c.field, c.typed, Key()), c.right) << c.what;
    EXPECT_EQ(ListLockOf(greekBefore, Key()), ListLock::Hashed);
    // A letter and its decomposed spelling are the same password.
    const QByteArray accented = HashedPasswordField(QStringLiteral("ά"), Key(), 1024);
    EXPECT_TRUE(ListPasswordMatches(accented, QStringLiteral("α\u0301"), Key()));
}

// The older forms are rewritten once the password is entered right: the
// text, and the hash of the code page text, which any letters outside the
// code page pass as long as there are as many of them.
TEST(ListPassword, TheOlderFormsAreToldFromTheCurrentOne)
{
    struct Case
    {
        const char *what;
        QByteArray field;
        bool older;
    };
    const Case cases[] = {
        {"no password", OpenListPasswordField(Key()), false},
        {"the older program's text", OlderField(QStringLiteral("owl")), true},
        {"the code page hash", CodePageHashField(QStringLiteral("owl")), true},
        {"the code page hash of letters outside it", CodePageHashField(QStringLiteral("日本語")),
         true},
        {"the current hash", HashedPasswordField(QStringLiteral("owl"), Key(), 1024), false},
        {"the current hash of letters outside the code page",
         HashedPasswordField(QStringLiteral("日本語"), Key(), 1024), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListPasswordIsOlderForm(c.field, Key()), c.older) << c.what;
}

TEST(ListPassword, EachSettingDrawsAFreshSalt)
{
    const QByteArray a = HashedPasswordField(QStringLiteral("owl"), Key(), 1024);
    const QByteArray b = HashedPasswordField(QStringLiteral("owl"), Key(), 1024);
    EXPECT_NE(RefScramble(Key(), a, true).mid(2, 8), RefScramble(Key(), b, true).mid(2, 8));
    EXPECT_TRUE(ListPasswordMatches(a, QStringLiteral("owl"), Key()));
    EXPECT_TRUE(ListPasswordMatches(b, QStringLiteral("owl"), Key()));
}

TEST(ListPassword, TheDefaultRoundsCostTensOfMilliseconds)
{
    const QByteArray field = HashedPasswordField(QStringLiteral("owl"), Key());
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(ListPasswordMatches(field, QStringLiteral("owl"), Key()));
    // About 50 ms on a desktop; a check far faster would mean too few rounds.
    EXPECT_GE(t.elapsed(), 10);
}

TEST(ListPassword, TellsTheThreeFormsApart)
{
    EXPECT_EQ(ListLockOf(OpenListPasswordField(Key()), Key()), ListLock::None);
    EXPECT_EQ(OpenListPasswordField(Key()), OlderField(QString()));
    EXPECT_EQ(ListLockOf(OlderField(QStringLiteral("owl")), Key()), ListLock::Legacy);
    EXPECT_EQ(ListLockOf(HashedPasswordField(QString(), Key()), Key()), ListLock::None);
    EXPECT_EQ(ListLockOf(HashedPasswordField(QStringLiteral("   "), Key()), Key()), ListLock::None);
    // A field of zero bytes (as a short record reads) has no password.
    QByteArray zeros;
    EncryptClientText(QByteArray(20, '\0'), zeros, Key());
    EXPECT_EQ(ListLockOf(zeros, Key()), ListLock::None);
}

TEST(ListPassword, MatchesTrimmedTextsOnly)
{
    const QString max20 = QStringLiteral("abcdefghij0123456789");
    struct Case
    {
        const char *what;
        QByteArray field;
        QString typed;
        bool right;
    };
    const QByteArray older = OlderField(QStringLiteral("Owl 7"));
    const QByteArray hashed = HashedPasswordField(QStringLiteral("Owl 7"), Key(), 1024);
    const QByteArray open = OpenListPasswordField(Key());
    const QByteArray older20 = OlderField(max20);
    const Case cases[] = {
        {"older, right", older, QStringLiteral("Owl 7"), true},
        {"older, blanks around", older, QStringLiteral("  Owl 7 "), true},
        {"older, other case", older, QStringLiteral("owl 7"), false},
        {"older, empty", older, QString(), false},
        {"older, a prefix", older, QStringLiteral("Owl"), false},
        {"older, longer", older, QStringLiteral("Owl 77"), false},
        {"older, 20 characters", older20, max20, true},
        {"older, 21 characters", older20, max20 + QStringLiteral("x"), false},
        {"hash, right", hashed, QStringLiteral("Owl 7"), true},
        {"hash, blanks around", hashed, QStringLiteral(" Owl 7  "), true},
        {"hash, wrong", hashed, QStringLiteral("Owl 8"), false},
        {"hash, empty", hashed, QString(), false},
        {"open, empty", open, QString(), true},
        {"open, blanks", open, QStringLiteral("   "), true},
        {"open, a text", open, QStringLiteral("Owl 7"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListPasswordMatches(c.field, c.typed, Key()), c.right) << c.what;
}

TEST(ListPassword, ADamagedHashOpensNothing)
{
    QByteArray plain(20, '\0');
    plain[0] = '\x01'; // rounds 0
    QByteArray field;
    EncryptClientText(plain, field, Key());
    EXPECT_EQ(ListLockOf(field, Key()), ListLock::Hashed);
    for (const QString &typed : {QString(), QStringLiteral("x")})
        EXPECT_FALSE(ListPasswordMatches(field, typed, Key()));
}

TEST(ListPassword, ConstantTimeEqualsComparesWholeArrays)
{
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("xbc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
    EXPECT_TRUE(ConstantTimeEquals(QByteArray(), QByteArray()));
}

} // namespace
