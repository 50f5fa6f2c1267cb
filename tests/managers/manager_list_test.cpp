#include "main/managers/list_password.h"
#include "main/managers/manager_list.h"
#include "tests/managers/manager_fixture.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mgrtest;

namespace {

class ManagerList_ : public ManagerTest
{
protected:
    // The guard with a scripted answer; counts the questions.
    GuardOutcome guard(const QString &answer)
    {
        return GuardWithListPassword(listPath(), Key(), [this, answer] {
            ++asked;
            return answer;
        });
    }
    // Makes the next replacement of the list fail: its staging name is taken
    // by a folder.
    void blockWrites() const { ASSERT_TRUE(QDir().mkpath(listPath() + QStringLiteral(".kvnew~"))); }

    int asked = 0;
};

TEST_F(ManagerList_, ReadsAListOfTheOlderProgramNameByName)
{
    const QStringList names = {QStringLiteral("Γ. Παπαδόπουλος"), QStringLiteral("J. Smith"),
                               QString(78, QLatin1Char('M'))};
    writeList(OlderList(names, QStringLiteral("owl")));
    const Result<ManagerList> l = ReadManagerList(listPath(), Key());
    ASSERT_TRUE(l.ok()) << l.message().toStdString();
    EXPECT_EQ(l->names, names);
    EXPECT_EQ(ListLockOf(l->passwordField, Key()), ListLock::Legacy);
    EXPECT_TRUE(ListPasswordMatches(l->passwordField, QStringLiteral("owl"), Key()));
}

TEST_F(ManagerList_, WritesRecordsInOrderWithOnePasswordField)
{
    const QByteArray field = HashedPasswordField(QStringLiteral("owl"), Key(), 1024);
    ASSERT_TRUE(
        WriteManagerList(listPath(), {QStringLiteral(" A "), QStringLiteral("B")}, field, Key())
            .ok());
    const QByteArray f = list();
    ASSERT_EQ(f.size(), 200);
    EXPECT_EQ(f.mid(0, 2), QByteArray("\x01\x00", 2));
    EXPECT_EQ(f.mid(100, 2), QByteArray("\x02\x00", 2));
    EXPECT_EQ(RefNames(f), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(PasswordBytes(f, 1), field);
    EXPECT_EQ(PasswordBytes(f, 2), field);
}

TEST_F(ManagerList_, AFileOfNoRecordsHasNoPassword)
{
    writeList(QByteArray());
    const Result<ManagerList> l = ReadManagerList(listPath(), Key());
    ASSERT_TRUE(l.ok());
    EXPECT_TRUE(l->names.isEmpty());
    EXPECT_EQ(ListLockOf(l->passwordField, Key()), ListLock::None);
    EXPECT_TRUE(guard(QStringLiteral("anything")).passed);
    EXPECT_EQ(asked, 0);
}

TEST_F(ManagerList_, TellsAMissingListFromAnUnreadableOne)
{
    EXPECT_EQ(ReadManagerList(listPath(), Key()).error(), IoError::Missing);
    GuardOutcome out = guard(QStringLiteral("owl"));
    EXPECT_FALSE(out.passed);
    EXPECT_TRUE(out.status.ok()); // nothing to tell
    EXPECT_EQ(asked, 0);

    ASSERT_TRUE(QDir().mkpath(listPath()));
    EXPECT_EQ(ReadManagerList(listPath(), Key()).error(), IoError::Unreadable);
    out = guard(QStringLiteral("owl"));
    EXPECT_FALSE(out.passed);
    EXPECT_FALSE(out.status.ok());
    EXPECT_EQ(asked, 0);
}

// A list larger than any (one byte past the records of the most managers,
// the rest a hole) is damaged before a byte of it is read (a list of
// 256 MiB was read whole), and the guard asks nothing over it.
TEST_F(ManagerList_, AListLargerThanAnyIsDamagedUnread)
{
    writeList(QByteArray());
    ASSERT_EQ(
        ::truncate(QFile::encodeName(listPath()).constData(), ReadBound(ReadKind::ManagerList) + 1),
        0);
    const qint64 before = FileWorkDone().bytesRead;
    const Result<ManagerList> l = ReadManagerList(listPath(), Key());
    EXPECT_EQ(FileWorkDone().bytesRead - before, 0);
    EXPECT_EQ(l.error(), IoError::Damaged);
    EXPECT_TRUE(l.message().startsWith(listPath() + QStringLiteral(" is damaged")))
        << l.message().toStdString();
    EXPECT_EQ(asked, 0);
}

TEST_F(ManagerList_, AnOpenListPassesWithoutAQuestion)
{
    writeList(OlderList({QStringLiteral("A")}, QString()));
    EXPECT_TRUE(guard(QStringLiteral("typed for something else")).passed);
    EXPECT_EQ(asked, 0);
}

TEST_F(ManagerList_, TheGuardAcceptsOnlyTheRightPassword)
{
    writeList(OlderList({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("Owl")));
    const QByteArray before = list();
    for (const QString &wrong : {QString(), QStringLiteral("owl"), QStringLiteral("Owls")}) {
        const GuardOutcome out = guard(wrong);
        EXPECT_FALSE(out.passed) << wrong.toStdString();
        EXPECT_TRUE(out.status.ok());
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(list(), before); // a wrong password changes nothing
}

TEST_F(ManagerList_, AnOlderPasswordIsRewrittenAsAHashOnceEnteredRight)
{
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    writeList(OlderList(names, QStringLiteral("Owl")));
    const QByteArray older = list();

    GuardOutcome out = guard(QStringLiteral(" Owl "));
    EXPECT_TRUE(out.passed);
    EXPECT_TRUE(out.status.ok()) << out.status.message.toStdString();
    const QByteArray now = list();
    ASSERT_EQ(now.size(), older.size());
    EXPECT_EQ(RefNames(now), names);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(now.mid((i - 1) * 100, 80), older.mid((i - 1) * 100, 80)) << i;
        EXPECT_EQ(PasswordBytes(now, i), PasswordBytes(now, 1));
    }
    const QByteArray field = PasswordBytes(now, 1);
    EXPECT_EQ(ListLockOf(field, Key()), ListLock::Hashed);
    // The plain password is no longer anywhere in the file.
    EXPECT_EQ(RefScramble(Key(), field, true).indexOf("Owl"), -1);

    // From now on the hash answers, and is not rewritten again.
    EXPECT_TRUE(guard(QStringLiteral("Owl")).passed);
    EXPECT_EQ(list(), now);
    EXPECT_FALSE(guard(QStringLiteral("owl")).passed);
    EXPECT_EQ(asked, 3);
}

// The hash of the code page text, entered right once, is rewritten as the
// current hash, after which every letter counts.
TEST_F(ManagerList_, ACodePageHashIsRewrittenOnceEnteredRight)
{
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B")};
    struct Case
    {
        const char *what;
        QString password;
        QStringList wrongAfter; // never opens the list after the rewrite
    };
    const Case cases[] = {
        {"question marks", QStringLiteral("???"), {QStringLiteral("日本語"), QStringLiteral("??")}},
        {"Greek and Latin letters", QStringLiteral("Kλειδί9"), {QStringLiteral("kλειδί9")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeList(ListWithPasswordField(names, CodePageHashField(c.password)));
        const QByteArray before = list();
        asked = 0;

        const GuardOutcome out = guard(c.password);
        EXPECT_TRUE(out.passed);
        EXPECT_TRUE(out.status.ok()) << out.status.message.toStdString();
        const QByteArray now = list();
        ASSERT_EQ(now.size(), before.size());
        EXPECT_EQ(RefNames(now), names);
        const QByteArray field = PasswordBytes(now, 1);
        EXPECT_EQ(PasswordBytes(now, 2), field);
        EXPECT_EQ(RefScramble(Key(), field, true).at(0), kTextHashMark);
        EXPECT_FALSE(ListPasswordIsOlderForm(field, Key()));

        // From now on every letter counts, and the hash is not rewritten again.
        EXPECT_TRUE(guard(c.password).passed);
        EXPECT_EQ(list(), now);
        for (const QString &wrong : c.wrongAfter)
            EXPECT_FALSE(guard(wrong).passed) << wrong.toStdString();
        EXPECT_EQ(list(), now);
        EXPECT_EQ(asked, 2 + c.wrongAfter.size());
    }
}

// The older forms hold code page text, where a letter the code page lacks
// stood as "?": a list locked so with "日本語" holds "???". A text with such
// letters never opens it, nor is the list rewritten with it; only the text
// that matches exactly is.
TEST_F(ManagerList_, AnOlderPasswordIsNeverRewrittenWithAStrangersText)
{
    const QStringList names = {QStringLiteral("A")};
    struct Case
    {
        const char *what;
        QByteArray list;
        QStringList strangers;
        QString exact;
    };
    const Case cases[] = {
        {"the code page hash",
         ListWithPasswordField(names, CodePageHashField(QStringLiteral("日本語"))),
         {QStringLiteral("中文字"), QStringLiteral("日本語")},
         QStringLiteral("???")},
        {"the older program's text",
         OlderList(names, QStringLiteral("a?c")),
         {QStringLiteral("a中c"), QStringLiteral("a日c")},
         QStringLiteral("a?c")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.list);
        const QByteArray before = list();
        for (const QString &stranger : c.strangers) {
            const GuardOutcome out = guard(stranger);
            EXPECT_FALSE(out.passed) << stranger.toStdString();
            EXPECT_TRUE(out.status.ok());
            EXPECT_TRUE(UpgradeListPassword(listPath(), stranger, Key()).ok());
            EXPECT_EQ(list(), before) << stranger.toStdString();
        }
        EXPECT_TRUE(guard(c.exact).passed);
        EXPECT_NE(list(), before);
        EXPECT_FALSE(ListPasswordIsOlderForm(PasswordBytes(list(), 1), Key()));
        EXPECT_TRUE(guard(c.exact).passed);
        for (const QString &stranger : c.strangers)
            EXPECT_FALSE(guard(stranger).passed) << stranger.toStdString();
    }
}

// A list whose password asks for far more rounds than a list is given is
// damaged: it is not read, so no entry spends the work it asks for.
TEST_F(ManagerList_, AListAskingForTooManyRoundsIsDamaged)
{
    const auto field = [](int units) {
        QByteArray plain("\x02");
        plain.append(static_cast<char>(units));
        plain.append(QByteArray(18, 'x'));
        return RefScramble(Key(), plain);
    };
    const int most = kMostHashRounds / 1024;
    writeList(ListWithPasswordField({QStringLiteral("A")}, field(most)));
    EXPECT_TRUE(ReadManagerList(listPath(), Key()).ok());
    for (const int units : {most + 1, 255}) {
        writeList(ListWithPasswordField({QStringLiteral("A")}, field(units)));
        const Result<ManagerList> l = ReadManagerList(listPath(), Key());
        ASSERT_FALSE(l.ok()) << units;
        EXPECT_EQ(l.error(), IoError::Damaged);
        EXPECT_TRUE(l.message().contains(QStringLiteral("CLIENTS.VLT")));
        EXPECT_TRUE(l.message().contains(QString::number(units * 1024)));
        const GuardOutcome out = guard(QStringLiteral("owl"));
        EXPECT_FALSE(out.passed);
        EXPECT_EQ(out.status.error, IoError::Damaged);
    }
    EXPECT_EQ(asked, 0);
}

TEST_F(ManagerList_, AFailedRewriteLeavesTheOlderListAsItWas)
{
    writeList(OlderList({QStringLiteral("A")}, QStringLiteral("Owl")));
    const QByteArray older = list();
    blockWrites();
    const GuardOutcome out = guard(QStringLiteral("Owl"));
    EXPECT_TRUE(out.passed); // the password was right all the same
    EXPECT_FALSE(out.status.ok());
    EXPECT_EQ(list(), older);
}

TEST_F(ManagerList_, AFailedWriteLeavesTheFileUnchanged)
{
    writeList(OlderList({QStringLiteral("A"), QStringLiteral("B")}, QString()));
    const QByteArray before = list();
    blockWrites();
    const IoStatus s =
        WriteManagerList(listPath(), {QStringLiteral("C")}, OpenListPasswordField(Key()), Key());
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message.contains(QStringLiteral("CLIENTS.VLT")));
    EXPECT_EQ(list(), before);
}

TEST_F(ManagerList_, ALockedListReadAgainAfterTheQuestion)
{
    // The password that counts is the one on file when the answer comes.
    writeList(OlderList({QStringLiteral("A")}, QStringLiteral("first")));
    const GuardOutcome out = GuardWithListPassword(listPath(), Key(), [this] {
        writeList(OlderList({QStringLiteral("A")}, QStringLiteral("second")));
        return QStringLiteral("first");
    });
    EXPECT_FALSE(out.passed);
}

} // namespace
