#include "main/managers/list_password.h"

#include "common/code_page.h"
#include "common/record_bytes.h"
#include "main/managers/list_scrambler.h"
#include "main/managers/manager_record.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace kv {

namespace {

constexpr int kRoundsUnit = 1024;
constexpr int kSaltOffset = 2;
constexpr int kSaltLength = 8;
constexpr int kDigestOffset = kSaltOffset + kSaltLength;
constexpr int kDigestLength = manager_record::PasswordWidth - kDigestOffset;
constexpr int kMostRoundUnits = kMostHashRounds / kRoundsUnit;

QByteArray Unscrambled(const QByteArray &field, const QByteArray &listKey)
{
    QByteArray plain;
    DecryptClientText(PasswordFieldBytes(field), plain, listKey);
    return plain;
}

QByteArray Digest(const QByteArray &password, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, rounds,
                                              kDigestLength);
}

// The trimmed text in the code page, blank-padded to the field; a text that
// does not fit keeps its length, so it can match nothing.
QByteArray PaddedText(const QByteArray &codePageText)
{
    QByteArray b = codePageText;
    if (b.size() < manager_record::PasswordWidth)
        b.append(QByteArray(manager_record::PasswordWidth - b.size(), ' '));
    return b;
}

// The typed text (trimmed) in the code page, when the code page holds every
// letter of it; none otherwise. The older forms were made from code page text, where a
// letter the code page lacks stood as "?": such a text was never typed in
// them, and matching it by its "?"s would let any other such letters pass.
std::optional<QByteArray> ExactCodePageText(const QString &typed)
{
    QString text = typed.trimmed().normalized(QString::NormalizationForm_C);
    std::optional<QByteArray> bytes;
    if (CharactersOutsideCodePage(text).isEmpty())
        bytes = ToCodePage(text);
    WipeText(text);
    return bytes;
}

// The bytes the current hash is taken over.
QByteArray HashedText(const QString &password)
{
    return password.trimmed().normalized(QString::NormalizationForm_C).toUtf8();
}

bool IsHashMark(char c)
{
    return c == kHashMark || c == kTextHashMark;
}

} // namespace

ListLock ListLockOf(const QByteArray &field, const QByteArray &listKey)
{
    QByteArray plain = Unscrambled(field, listKey);
    ListLock lock = ListLock::Legacy;
    if (IsHashMark(plain.at(0)))
        lock = ListLock::Hashed;
    else if (TrimFixedText(plain).isEmpty())
        lock = ListLock::None;
    WipeBytes(plain);
    return lock;
}

bool ListPasswordIsOlderForm(const QByteArray &field, const QByteArray &listKey)
{
    QByteArray plain = Unscrambled(field, listKey);
    const bool older =
        plain.at(0) == kHashMark || (!IsHashMark(plain.at(0)) && !TrimFixedText(plain).isEmpty());
    WipeBytes(plain);
    return older;
}

QByteArray OpenListPasswordField(const QByteArray &listKey)
{
    return ScrambleField(QString(), manager_record::PasswordWidth, listKey);
}

QByteArray HashedPasswordField(const QString &password, const QByteArray &listKey, int rounds)
{
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty())
        return OpenListPasswordField(listKey);
    const int units = std::clamp((rounds + kRoundsUnit - 1) / kRoundsUnit, 1, kMostRoundUnits);
    QByteArray salt(kSaltLength, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    QByteArray bytes = HashedText(trimmed);
    QByteArray plain;
    plain.append(kTextHashMark);
    plain.append(static_cast<char>(units));
    plain.append(salt);
    plain.append(Digest(bytes, salt, units * kRoundsUnit));
    WipeBytes(bytes);
    QByteArray field;
    EncryptClientText(plain, field, listKey);
    WipeBytes(plain);
    return field;
}

int HashRoundsOf(const QByteArray &field, const QByteArray &listKey)
{
    QByteArray plain = Unscrambled(field, listKey);
    const int rounds =
        IsHashMark(plain.at(0)) ? static_cast<unsigned char>(plain.at(1)) * kRoundsUnit : 0;
    WipeBytes(plain);
    return rounds;
}

bool ListPasswordMatches(const QByteArray &field, const QString &typed, const QByteArray &listKey)
{
    QByteArray plain = Unscrambled(field, listKey);
    bool right = false;
    if (IsHashMark(plain.at(0))) {
        const int units = static_cast<unsigned char>(plain.at(1));
        QByteArray bytes = plain.at(0) == kHashMark
                               ? ExactCodePageText(typed).value_or(QByteArray())
                               : HashedText(typed);
        // An empty text never opens a locked list; nor does a damaged field,
        // nor one that asks for more work than a list is ever given.
        if (units > 0 && units <= kMostRoundUnits && !bytes.isEmpty()) {
            QByteArray digest =
                Digest(bytes, plain.mid(kSaltOffset, kSaltLength), units * kRoundsUnit);
            right = ConstantTimeEquals(digest, plain.mid(kDigestOffset, kDigestLength));
            WipeBytes(digest);
        }
        WipeBytes(bytes);
    } else {
        // The older form: text, compared trimmed.
        QString stored = TrimFixedText(plain);
        std::optional<QByteArray> typedText = ExactCodePageText(typed);
        QByteArray storedText = ToCodePage(stored);
        QByteArray padded = PaddedText(typedText.value_or(QByteArray()));
        QByteArray storedPadded = PaddedText(storedText);
        right = typedText && ConstantTimeEquals(padded, storedPadded);
        if (typedText)
            WipeBytes(*typedText);
        WipeBytes(storedText);
        WipeBytes(padded);
        WipeBytes(storedPadded);
        WipeText(stored);
    }
    WipeBytes(plain);
    return right;
}

bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void WipeText(QString &text)
{
    if (!text.isDetached()) {
        text.clear();
        return;
    }
    text.fill(QChar(u'\0'));
    text.clear();
}

void WipeBytes(QByteArray &bytes)
{
    if (bytes.isDetached())
        bytes.fill('\0');
    bytes.clear();
}

} // namespace kv
