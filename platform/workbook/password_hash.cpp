/*
 * Tests a password against the hash stored with a sheet's protection. PasswordOpens picks the way:
 * a salted SHA hash goes first, the short legacy hash counts only when there is none, and with
 * neither, the sheet opens with any password.
 */
#include "platform/workbook/password_hash.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace kv::xl {

namespace {

std::optional<QCryptographicHash::Algorithm> AlgorithmNamed(const QString &name)
{
    // "SHA-512" and "sha512" name the same algorithm.
    const QString n = name.toUpper().remove(u'-');
    if (n == QLatin1String("SHA512"))
        return QCryptographicHash::Sha512;
    if (n == QLatin1String("SHA384"))
        return QCryptographicHash::Sha384;
    if (n == QLatin1String("SHA256"))
        return QCryptographicHash::Sha256;
    if (n == QLatin1String("SHA1"))
        return QCryptographicHash::Sha1;
    return std::nullopt;
}

QByteArray Utf16Le(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

bool ShaHashOpens(const SheetProtection &p, const QString &password)
{
    const auto algorithm = AlgorithmNamed(p.algorithm);
    // Tested before any hashing, so a refused spin count costs no rounds.
    if (!algorithm || p.spinCount < 0 || p.spinCount > MaxSpinCount)
        return false;
    const QByteArray salt = QByteArray::fromBase64(p.saltValue.toLatin1());
    QByteArray hash = QCryptographicHash::hash(salt + Utf16Le(password), *algorithm);
    for (int i = 0; i < p.spinCount; ++i) {
        const quint32 n = quint32(i);
        // The round number follows the previous digest as four bytes, lowest first, whatever the
        // machine's byte order: 300 gives 2C 01 00 00.
        const char le[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF),
                            char((n >> 24) & 0xFF)};
        hash = QCryptographicHash::hash(hash + QByteArray(le, 4), *algorithm);
    }
    return hash.toBase64() == p.hashValue.toLatin1();
}

} // namespace

QString LegacyPasswordHash(const QString &password)
{
    if (password.isEmpty())
        return QString();
    // The bytes libxlsxwriter and the spreadsheet programs hash: UTF-8 here,
    // which is the single-byte text for every ASCII password.
    const QByteArray bytes = password.toUtf8();
    quint16 hash = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        // Rotates left by one within 15 bits, so 0x4000 becomes 0x0001. For "a", the loop gives
        // 0x61, the last rotation 0xC2, the length 0xC3 and the constant 0xCE88, returned as
        // "CE88".
        hash = quint16(((hash >> 14) & 0x01) | ((hash << 1) & 0x7FFF));
        hash ^= quint8(bytes[i]);
    }
    hash = quint16(((hash >> 14) & 0x01) | ((hash << 1) & 0x7FFF));
    hash ^= quint16(bytes.size());
    hash ^= 0xCE4B;
    return QStringLiteral("%1").arg(hash, 4, 16, QLatin1Char('0')).toUpper();
}

bool PasswordOpens(const SheetProtection &protection, const QString &password)
{
    if (!protection.hashValue.isEmpty())
        return ShaHashOpens(protection, password);
    if (!protection.legacyHash.isEmpty())
        return LegacyPasswordHash(password) == protection.legacyHash.toUpper();
    return true;
}

} // namespace kv::xl
