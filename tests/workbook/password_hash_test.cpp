/*
 * Checks both kinds of sheet password: the short legacy hash, compared with the one libxlsxwriter
 * computes, and the salted SHA-512 hash with its repeated rounds. The protections are filled in by
 * hand, and PasswordOpens is asked with right, wrong and empty passwords. The other SHA
 * protections are copies of the good one with the algorithm or the round count changed, so a
 * refusal points to that field.
 */
#include "platform/settings.h"
#include "platform/workbook/password_hash.h"

#include <xlsxwriter.h>

#include <gtest/gtest.h>

namespace kv::xl {
namespace {

TEST(PasswordHash, LegacyHashIsTheOneLibxlsxwriterWrites)
{
    for (const char *pw :
         {"a", "password", "(*47380629*)", "0123456789abcdef", "Kv-Stat#7 2,ok!"}) {
        SCOPED_TRACE(pw);
        const QString ours = LegacyPasswordHash(QString::fromLatin1(pw));
        EXPECT_EQ(
            ours,
            QStringLiteral("%1").arg(lxw_hash_password(pw), 4, 16, QLatin1Char('0')).toUpper());
    }
    // The fixed value would still catch a change that both sides of the comparison above shared.
    EXPECT_EQ(LegacyPasswordHash(QStringLiteral("password")), QStringLiteral("83AF"));
    EXPECT_EQ(LegacyPasswordHash(QString()), QString());
}

TEST(PasswordHash, ProtectionOpensWithItsPasswordOnly)
{
    SheetProtection legacy;
    legacy.enabled = true;
    // The cases spell the password out, so a changed constant makes "legacy, right" fail.
    legacy.legacyHash = LegacyPasswordHash(QString::fromLatin1(DefaultTemplatePassword));

    SheetProtection sha;
    sha.enabled = true;
    sha.algorithm = QStringLiteral("SHA-512");
    sha.saltValue = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");
    sha.hashValue = QStringLiteral(
        "uXDUg1fThjl5fuF+Mm678pK0uxYuDYaDjeWM8/6tQq95G/nZYnxNAVVziTdzUVw48bUZBQiMqlB8ji88aZP3LQ==");
    sha.spinCount = 1000;

    SheetProtection none;
    none.enabled = true;

    SheetProtection unknown = sha;
    unknown.algorithm = QStringLiteral("MD5");
    SheetProtection endless = sha;
    // The hash still belongs to 1000 rounds, so the answer is false either way; it has to come
    // without two billion rounds being computed.
    endless.spinCount = 2'000'000'000;
    // The rounds the spreadsheet programs write, and one more: both hashes
    // are right for the password, the second asks for more than is computed.
    SheetProtection usual = sha;
    usual.spinCount = 100'000;
    usual.hashValue = QStringLiteral(
        "u8ujKotMAYfcRATzO+Sc52O5p5uGaoMaCAQv09xjs7E3IUlD3Fc35njayYNaMqUXGc0XeSZ3XhewF02vqgPlaw==");
    SheetProtection beyond = sha;
    beyond.spinCount = 100'001;
    beyond.hashValue = QStringLiteral(
        "yRxmOIUUZtOxhDod/EgzjCgegqXu8UdGz+xRnQbdwYcyCdhG7u0wC1Vt4ifLGmRqzr4RL1iThBQXEJbpSfOuTA==");

    struct Case
    {
        const char *what;
        // A reference, so the protections must outlive the table.
        const SheetProtection &p;
        const char *password;
        bool opens;
    };
    // The wrong SHA password is the right one with a blank at its end: nothing is trimmed before
    // hashing.
    const Case cases[] = {
        {"legacy, right", legacy, "(*47380629*)", true},
        {"legacy, wrong", legacy, "(*47380628*)", false},
        {"legacy, empty", legacy, "", false},
        {"sha, right", sha, "(*47380629*)", true},
        {"sha, wrong", sha, "(*47380629*) ", false},
        {"no password, any", none, "whatever", true},
        {"unknown algorithm", unknown, "(*47380629*)", false},
        {"spin count beyond reason", endless, "(*47380629*)", false},
        {"100,000 rounds, right", usual, "(*47380629*)", true},
        {"100,000 rounds, wrong", usual, "(*47380628*)", false},
        {"100,001 rounds, right but beyond the limit", beyond, "(*47380629*)", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PasswordOpens(c.p, QString::fromLatin1(c.password)), c.opens) << c.what;
}

} // namespace
} // namespace kv::xl
