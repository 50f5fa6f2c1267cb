#pragma once

// Lists of project managers for the tests, written here from the published
// algorithm of the older program (not through the code under test), and the
// fresh program folder and settings every test starts from.

#include "common/code_page.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QPasswordDigestor>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

namespace kv::mgrtest {

// The default list key.
inline QByteArray Key()
{
    return QByteArrayLiteral("40719263");
}

// The scrambler as the older program's description gives it, with the fold
// steps 3 mod 11 and 7 mod 23 and the 32-bit generator of the program.
inline int32_t RefSeed(const QByteArray &key)
{
    int32_t h = 0;
    int a = 0, b = 0;
    for (char ch : key) {
        a = (a + 3) % 11;
        b = (b + 7) % 23;
        const int32_t c = static_cast<unsigned char>(ch);
        h = h ^ (c * (int32_t(1) << a)) ^ (c * (int32_t(1) << b));
    }
    return h;
}

inline QByteArray RefScramble(const QByteArray &key, const QByteArray &text, bool decrypt = false)
{
    uint32_t state = 0x2545F491u ^ static_cast<uint32_t>(RefSeed(key));
    QByteArray out;
    for (char ch : text) {
        state = state * 1664525u + 1013904223u;
        const int r = static_cast<int>(static_cast<double>(state) / 4294967296.0 * 256.0);
        const int c = static_cast<unsigned char>(ch);
        out.append(static_cast<char>(decrypt ? (c + 256 - r) % 256 : (c + r) % 256));
    }
    return out;
}

inline QByteArray Padded(const QString &text, int width)
{
    QByteArray b = ToCodePage(text.trimmed()).left(width);
    b.append(QByteArray(width - b.size(), ' '));
    return b;
}

// A list file as the older program writes it: names and the password in
// the clear, scrambled.
inline QByteArray OlderList(const QStringList &names, const QString &password,
                            const QByteArray &key = Key())
{
    QByteArray file;
    for (int i = 0; i < names.size(); ++i) {
        const int16_t no = static_cast<int16_t>(i + 1);
        file.append(static_cast<char>(no & 0xFF));
        file.append(static_cast<char>((no >> 8) & 0xFF));
        file.append(RefScramble(key, Padded(names[i], 78)));
        file.append(RefScramble(key, Padded(password, 20)));
    }
    return file;
}

// The hash of the code page text, as lists locked before keep it (byte 0 is
// 1), made here by hand.
inline QByteArray CodePageHashField(const QString &password)
{
    const QByteArray salt = "saltsalt";
    QByteArray plain = "\x01\x01" + salt;
    plain += QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                ToCodePage(password.trimmed()), salt, 1024, 10);
    return RefScramble(Key(), plain);
}

// A list file whose records all carry `field` as their password field.
inline QByteArray ListWithPasswordField(const QStringList &names, const QByteArray &field)
{
    QByteArray file;
    for (int i = 0; i < names.size(); ++i) {
        const int16_t no = static_cast<int16_t>(i + 1);
        file.append(static_cast<char>(no & 0xFF));
        file.append(static_cast<char>((no >> 8) & 0xFF));
        file.append(RefScramble(Key(), Padded(names[i], 78)));
        file.append(field);
    }
    return file;
}

// Record i (from 1) of a file's bytes, fields unscrambled with the reference.
inline QString RefName(const QByteArray &file, int i)
{
    const QByteArray stored = file.mid((i - 1) * 100 + 2, 78);
    return FromCodePage(RefScramble(Key(), stored, true)).trimmed();
}
inline QByteArray PasswordBytes(const QByteArray &file, int i)
{
    return file.mid((i - 1) * 100 + 80, 20);
}

inline QStringList RefNames(const QByteArray &file)
{
    QStringList names;
    for (int i = 1; i <= file.size() / 100; ++i)
        names.append(RefName(file, i));
    return names;
}

// Makes a shown form the active window, so that focus changes happen.
inline void Activate(QWidget *form)
{
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
}

// Types any text (QTest's key clicks take ASCII only).
inline void TypeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A fresh program folder, settings of its own, program-wide state reset and
// no modal handler left over.
class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsFile(folder.file(QStringLiteral("settings.ini")));
        ResetState();
        SetModalHandler({});
    }
    void TearDown() override
    {
        SetModalHandler({});
        SetSettingsFile(QString());
    }

    QString listPath() const { return folder.file(QStringLiteral("CLIENTS.VLT")); }
    void writeList(const QByteArray &bytes) const
    {
        folder.writeFile(QStringLiteral("CLIENTS.VLT"), bytes);
    }
    QByteArray list() const { return folder.readFile(QStringLiteral("CLIENTS.VLT")); }

    test::TestProgramFolder folder;
};

} // namespace kv::mgrtest
