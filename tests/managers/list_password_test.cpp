/*
 * Checks how the 20 byte password field of a list is made, recognised and compared with a typed
 * text. Unscrambled with Key(), a field holds either padded text, as older lists do, or a form
 * byte, a rounds byte, 8 bytes of salt and 10 of digest. The cases make fields with
 * HashedPasswordField or build them by hand through RefScramble, then put them to ListLockOf,
 * HashRoundsOf, ListPasswordIsOlderForm and ListPasswordMatches. Where the number of rounds is not
 * the subject, 1024 keeps the hashing short.
 */
#include "main/managers/list_password.h"
#include "main/managers/list_scrambler.h"
#include "main/managers/manager_record.h"
#include "tests/managers/manager_fixture.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mgrtest;

namespace {

// Builds the older text form: the password padded to 20 and scrambled, without salt, so the same
// password gives the same bytes. An empty password gives the field of an open list.
QByteArray OlderField(const QString &password)
{
    return RefScramble(Key(), Padded(password, 20));
}

TEST(ListPassword, HashFormFitsTheFieldAndCanBeRecomputed)
{
    // The blanks around the password and its Greek letters are there on purpose: the digest below
    // matches only if the text is trimmed and then taken as UTF-8.
    const QByteArray field = HashedPasswordField(QStringLiteral("  Kλειδί9 "), Key());
    ASSERT_EQ(field.size(), 20);
    // The last argument turns the scrambling round, giving back the plain bytes.
    const QByteArray plain = RefScramble(Key(), field, true);
    EXPECT_EQ(plain.at(0), '\x02');
    // The rounds byte counts in units of 1024, so 30 means 30720. The cast matters because char
    // may be signed, and a byte of 128 or more would then read as negative.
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
// before by the code page hash or text still open with their passwords, and
// only with texts the code page holds as typed.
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
    // The rounds are written into the field and read from there when matching, so a field made
    // with 1024 is checked like one made with the default.
    const QByteArray hashed = HashedPasswordField(japanese, Key(), 1024);
    const QByteArray mixed = HashedPasswordField(QStringLiteral("Λύκος 中"), Key(), 1024);
    const QByteArray greekBefore = CodePageHashField(QStringLiteral("Kλειδί9"));
    const QByteArray asciiBefore = CodePageHashField(QStringLiteral("Owl 7"));
    const QByteArray questions = CodePageHashField(QStringLiteral("???"));
    const QByteArray olderQuestion = OlderField(QStringLiteral("a?c"));
    // One composed letter. The last case types it as alpha followed by the combining accent
    // U+0301, which has to be composed before it is compared.
    const QByteArray olderGreek = OlderField(QStringLiteral("ά"));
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
        // The older forms hold code page text: "???" was set, not "日本語".
        {"code page hash of question marks, typed", questions, QStringLiteral("???"), true},
        {"the same, letters outside the code page", questions, japanese, false},
        {"the same, three other such letters", questions, QStringLiteral("中文字"), false},
        {"older text with a question mark, typed", olderQuestion, QStringLiteral("a?c"), true},
        {"the same, a letter outside the code page", olderQuestion, QStringLiteral("a中c"), false},
        {"older Greek text, decomposed", olderGreek, QStringLiteral("α\u0301"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListPasswordMatches(c.field, c.typed, Key()), c.right) << c.what;
    EXPECT_EQ(ListLockOf(greekBefore, Key()), ListLock::Hashed);
    // A letter and its decomposed spelling are the same password.
    const QByteArray accented = HashedPasswordField(QStringLiteral("ά"), Key(), 1024);
    EXPECT_TRUE(ListPasswordMatches(accented, QStringLiteral("α\u0301"), Key()));
}

// The older forms are rewritten once the password is entered right: the
// text, and the hash of the code page text.
TEST(ListPassword, TheOlderFormsAreToldFromTheCurrentOne)
{
    struct Case
    {
        const char *what;
        QByteArray field;
        bool older;
    };
    // An open list does not count as older, since it has no password to rewrite. Both older forms
    // do, whether or not the code page could hold the password.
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
    // Compares just the salts, as a difference anywhere else would not show that a new one was
    // drawn. Both fields still have to open with the same word.
    EXPECT_NE(RefScramble(Key(), a, true).mid(2, 8), RefScramble(Key(), b, true).mid(2, 8));
    EXPECT_TRUE(ListPasswordMatches(a, QStringLiteral("owl"), Key()));
    EXPECT_TRUE(ListPasswordMatches(b, QStringLiteral("owl"), Key()));
}

// A field made here, with the rounds, salt and digest given.
QByteArray TextHashField(int units, const QByteArray &digest)
{
    QByteArray plain;
    plain.append('\x02');
    plain.append(static_cast<char>(units));
    plain.append("saltsalt");
    plain.append(digest);
    return RefScramble(Key(), plain);
}

// Uses the same salt as TextHashField; the two have to agree, or no field built from them would
// match "owl".
QByteArray OwlDigest(int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "owl", "saltsalt", rounds,
                                              10);
}

// A password is set with the default rounds, and checked with the rounds its
// field asks for: a digest over one round fewer does not match.
TEST(ListPassword, EachFieldIsCheckedWithTheRoundsItAsks)
{
    const QByteArray set = HashedPasswordField(QStringLiteral("owl"), Key());
    EXPECT_EQ(HashRoundsOf(set, Key()), kDefaultHashRounds);
    EXPECT_GE(kDefaultHashRounds, 30 * 1024);
    // 30 units of 1024 are 30720 rounds, the default.
    EXPECT_EQ(static_cast<unsigned char>(RefScramble(Key(), set, true).at(1)), 30);

    const int units = kDefaultHashRounds / 1024;
    const QByteArray right = TextHashField(units, OwlDigest(kDefaultHashRounds));
    EXPECT_TRUE(ListPasswordMatches(right, QStringLiteral("owl"), Key()));
    // The field asks for 30720 rounds but its digest was made with 30719.
    EXPECT_FALSE(ListPasswordMatches(TextHashField(units, OwlDigest(kDefaultHashRounds - 1)),
                                     QStringLiteral("owl"), Key()));
    // The other way round: the digest has the full 30720 rounds, but the field asks for 29 units,
    // 29696.
    EXPECT_FALSE(ListPasswordMatches(TextHashField(units - 1, OwlDigest(kDefaultHashRounds)),
                                     QStringLiteral("owl"), Key()));
}

// The rounds a list may ask for stay near the ones written: more is a damaged
// field that opens nothing, and no setting writes more.
TEST(ListPassword, AFieldAskingForTooManyRoundsOpensNothing)
{
    // The limit in units, the form in which a field stores it. As it is at most twice the default
    // of 30 units, it cannot be above 60.
    const int most = kMostHashRounds / 1024;
    EXPECT_LE(kMostHashRounds, 2 * kDefaultHashRounds);
    // HashRoundsOf reports what the field says without applying the limit, here 261120; the
    // refusal is made by ListPasswordMatches.
    EXPECT_EQ(HashRoundsOf(TextHashField(255, QByteArray(10, 'x')), Key()), 255 * 1024);
    EXPECT_FALSE(ListPasswordMatches(TextHashField(most + 1, QByteArray(10, 'x')),
                                     QStringLiteral("owl"), Key()));
    // Refused by the rounds it asks alone: its digest is the right one.
    EXPECT_TRUE(ListPasswordMatches(TextHashField(most, OwlDigest(most * 1024)),
                                    QStringLiteral("owl"), Key()));
    EXPECT_FALSE(ListPasswordMatches(TextHashField(most + 1, OwlDigest((most + 1) * 1024)),
                                     QStringLiteral("owl"), Key()));
    // A setting that asks for too much is lowered to the limit, so that the list it writes can be
    // opened again.
    EXPECT_EQ(HashRoundsOf(HashedPasswordField(QStringLiteral("owl"), Key(), 255 * 1024), Key()),
              kMostHashRounds);
    // The text form has no rounds byte, and 0 says so; its bytes must not be read as a number of
    // rounds.
    EXPECT_EQ(HashRoundsOf(OlderField(QStringLiteral("owl")), Key()), 0);
}

TEST(ListPassword, TellsTheThreeFormsApart)
{
    EXPECT_EQ(ListLockOf(OpenListPasswordField(Key()), Key()), ListLock::None);
    EXPECT_EQ(OpenListPasswordField(Key()), OlderField(QString()));
    EXPECT_EQ(ListLockOf(OlderField(QStringLiteral("owl")), Key()), ListLock::Legacy);
    // An empty or blank password gives an open list and not the hash of an empty text, which would
    // show as locked.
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
    // 20 characters fill the field with no padding left. The 21 character text starts with the
    // same 20, so it would match if it were cut to the field's size before comparing.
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
    // The first byte marks a hash, so the damaged field counts as locked and not as open. The
    // rounds byte stays 0, which leaves no digest to compute, and even an empty text must fail.
    plain[0] = '\x01'; // rounds 0
    QByteArray field;
    EncryptClientText(plain, field, Key());
    EXPECT_EQ(ListLockOf(field, Key()), ListLock::Hashed);
    for (const QString &typed : {QString(), QStringLiteral("x")})
        EXPECT_FALSE(ListPasswordMatches(field, typed, Key()));
}

TEST(ListPassword, ConstantTimeEqualsComparesWholeArrays)
{
    // A difference in the last byte, in the first and in the length has to be found, the last one
    // although "abc" is the start of "abcd". Two empty arrays count as equal.
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("xbc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
    EXPECT_TRUE(ConstantTimeEquals(QByteArray(), QByteArray()));
}

} // namespace
