#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kv {

// One name of the project-manager list "CLIENTS.VLT": 100 bytes on file.
// The name is kept in plain text here and scrambled on the way to the file;
// the password field is kept as stored (see list_password.h), because it may
// be a hash rather than text.
struct ManagerRecord
{
    int16_t RecordNo = 0;
    QString Name;
    QByteArray Password; // the 20 stored bytes
};

namespace manager_record {
inline constexpr int Length = 100;
inline constexpr int RecordNoOffset = 0;
inline constexpr int NameOffset = 2;
inline constexpr int NameWidth = 78;
inline constexpr int PasswordOffset = 80;
inline constexpr int PasswordWidth = 20;
} // namespace manager_record

// A text field as stored: trimmed, blank-padded (or cut) to `width` bytes of
// the code page, and the whole width scrambled; never trimmed afterwards.
QByteArray ScrambleField(const QString &plain, int width, const QByteArray &listKey);
// The reverse: the stored bytes unscrambled whole, then trimmed.
QString UnscrambleField(const QByteArray &stored, const QByteArray &listKey);

// A password field of exactly the field's width (shorter is padded with
// zero bytes, longer cut), as a record stores it.
QByteArray PasswordFieldBytes(const QByteArray &field);

QByteArray EncodeManagerRecord(const ManagerRecord &r, const QByteArray &listKey);
// A shorter buffer reads as if padded with zero bytes.
ManagerRecord DecodeManagerRecord(const QByteArray &bytes, const QByteArray &listKey);

} // namespace kv
