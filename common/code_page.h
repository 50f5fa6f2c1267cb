#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kv {

// Single-byte text of the studies and catalogues, in the code page setting
// (default windows-1253). Characters the code page lacks become "?".
QString CodePageName();
void SetCodePageName(const QString &name);

QByteArray ToCodePage(const QString &text);
QString FromCodePage(const QByteArray &bytes);

// True when the bytes, decoded in the code page setting, trimmed and
// encoded again, come back as they are (every byte a character the code page
// gives back as itself, no blank at either end), so that a copy needs
// neither conversion. False when that is not known without converting.
bool CodePageKeepsAsIs(QByteArrayView bytes);

// The characters of `text` that the code page setting cannot hold, each
// once, in the order they first stand; empty when it holds them all.
QString CharactersOutsideCodePage(const QString &text);

// The message of a text that the studies or catalogues cannot hold as
// typed: `what` names the box in the user's words, `lacking` the letters the
// code page has not (CharactersOutsideCodePage).
QString LettersNotStoredText(const QString &what, const QString &lacking);

// Same, for an explicitly named code page (the older Greek catalogue).
QByteArray ToCodePage(const QString &text, const QString &codePage);
QString FromCodePage(const QByteArray &bytes, const QString &codePage);

} // namespace kv
