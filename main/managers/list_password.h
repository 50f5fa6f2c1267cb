#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// The list password, as the 20-byte password field of every record holds it.
// The field is scrambled as a whole like the names; unscrambled it is either
//  - text, blank-padded: the older program's form. Blank means the list is
//    not locked; any other text is a password kept in the clear, which is
//    still accepted and replaced by a hash the first time it is entered
//    right;
//  - a hash: byte 0 is kTextHashMark (a control character no typed password
//    holds), byte 1 the rounds in units of 1024, then an 8-byte salt drawn
//    anew each time a password is set, then the first 10 bytes of
//    PBKDF2-HMAC-SHA256 over the trimmed password in UTF-8 (composed form),
//    so that every letter counts, not only those of the code page;
//  - the same with kHashMark: the hash of the code page text, as it was set
//    before; still accepted and, like the text form, replaced by the hash of
//    the UTF-8 text the first time it is entered right.
// The two older forms were made from code page text, where a letter the code
// page lacks stood as "?": a typed text with such a letter matches neither
// (it was never typed into them, and its "?"s would let any other such
// letters pass), so that only the text that was set is ever rewritten.

enum class ListLock {
    None,   // no password: the list is open
    Legacy, // a password in the older program's scrambled text
    Hashed, // a salted hash (of either kind)
};

inline constexpr char kHashMark = '\x01';
inline constexpr char kTextHashMark = '\x02';
// About 50 ms on a desktop of today.
inline constexpr int kDefaultHashRounds = 30 * 1024;
// The most rounds a list may ask for: a field asking for more is damaged (a
// list file could otherwise make every entry cost seconds).
inline constexpr int kMostHashRounds = 2 * kDefaultHashRounds;

ListLock ListLockOf(const QByteArray &field, const QByteArray &listKey);

// True when the field holds a password in one of the older forms (the text,
// or the hash of the code page text) that is rewritten as the current hash
// once the password is entered right.
bool ListPasswordIsOlderForm(const QByteArray &field, const QByteArray &listKey);

// The field of a list without a password (20 blanks, scrambled).
QByteArray OpenListPasswordField(const QByteArray &listKey);
// The field for `password` (trimmed): a fresh salt and the hash over
// `rounds` (rounded up to a multiple of 1024, at most kMostHashRounds); an
// empty password gives the open field.
QByteArray HashedPasswordField(const QString &password, const QByteArray &listKey,
                               int rounds = kDefaultHashRounds);

// The rounds a hashed field asks for (0 for the text forms).
int HashRoundsOf(const QByteArray &field, const QByteArray &listKey);

// True when `typed` (trimmed) is the list's password; for an open list only
// an empty text is. The comparison takes the same time whatever the texts.
bool ListPasswordMatches(const QByteArray &field, const QString &typed, const QByteArray &listKey);

// Equal lengths and bytes, in a time that depends on the lengths only.
bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b);

// Overwrites a text that held a password, then empties it.
void WipeText(QString &text);
void WipeBytes(QByteArray &bytes);

} // namespace kv
