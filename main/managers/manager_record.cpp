/*
 * Converts one list entry between its form in memory and its 100 bytes on file: the number in
 * bytes 0 to 1, the name in 2 to 79, the password in 80 to 99. Only the name is scrambled and
 * unscrambled here; the password field passes through as it is.
 */
#include "main/managers/manager_record.h"

#include "common/record_bytes.h"
#include "main/managers/list_scrambler.h"

#include <cstring>

namespace kv {

QByteArray ScrambleField(const QString &plain, int width, const QByteArray &listKey)
{
    QByteArray scrambled;
    EncryptClientText(FixedText(plain.trimmed(), width), scrambled, listKey);
    return scrambled;
}

QString UnscrambleField(const QByteArray &stored, const QByteArray &listKey)
{
    QByteArray plain;
    DecryptClientText(stored, plain, listKey);
    return TrimFixedText(plain);
}

QByteArray PasswordFieldBytes(const QByteArray &field)
{
    // 12 bytes get 8 zero bytes added, and 25 are cut to 20, so the fixed-length copy in
    // EncodeManagerRecord stays within the array.
    QByteArray b = field.left(manager_record::PasswordWidth);
    if (b.size() < manager_record::PasswordWidth)
        b.append(QByteArray(manager_record::PasswordWidth - b.size(), '\0'));
    return b;
}

QByteArray EncodeManagerRecord(const ManagerRecord &r, const QByteArray &listKey)
{
    using namespace manager_record;
    RecordWriter w(Length);
    w.putI16(RecordNoOffset, r.RecordNo);
    QByteArray bytes = w.bytes();
    const QByteArray name = ScrambleField(r.Name, NameWidth, listKey);
    // Scrambling keeps the length, so the name is NameWidth bytes long whatever its text.
    std::memcpy(bytes.data() + NameOffset, name.constData(), NameWidth);
    const QByteArray password = PasswordFieldBytes(r.Password);
    std::memcpy(bytes.data() + PasswordOffset, password.constData(), PasswordWidth);
    return bytes;
}

ManagerRecord DecodeManagerRecord(const QByteArray &bytes, const QByteArray &listKey)
{
    using namespace manager_record;
    const RecordReader rd(bytes, Length);
    QByteArray whole = bytes.left(Length);
    whole.append(QByteArray(Length - whole.size(), '\0'));
    ManagerRecord r;
    r.RecordNo = rd.i16(RecordNoOffset);
    // The name is cut out at its full width before unscrambling, since the stream must start at
    // its first byte.
    r.Name = UnscrambleField(whole.mid(NameOffset, NameWidth), listKey);
    r.Password = whole.mid(PasswordOffset, PasswordWidth);
    return r;
}

} // namespace kv
