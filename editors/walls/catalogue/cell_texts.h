#pragma once

#include <QChar>
#include <QString>

namespace kv {

// The texts of the editor's cells, under the program-wide signs of Common().

// A thickness cell after a change: the text without group signs read as a
// single-precision number; a number that is 0 gives "0" (a wall of no
// thickness), an empty, unreadable or lone-sign text gives "".
QString NormalisedThickness(const QString &text);
// A λ cell after a change: the same reading, then four decimals with the
// group and decimal signs of the locale ("#,##0.0000"); 0 gives "".
QString NormalisedLambda(const QString &text);
// "#,##0.0000" with the program's signs, halves rounded away from zero.
QString FourDecimals(double value);

// A λ as the catalogue keeps it: group signs dropped and the decimal sign
// turned into ".", so every program reads it on any machine.
QString LambdaForFile(const QString &cellText);

// Every "," and "." of the text replaced by "_": λ texts that differ only in
// their decimal sign compare equal.
QString Convert(const QString &text);

// A name cell takes no double quote: the catalogue line would not read back.
QString WithoutQuotes(const QString &name);

} // namespace kv
