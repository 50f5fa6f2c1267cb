#pragma once

#include <QLocale>
#include <QString>

#include <concepts>
#include <cstdint>

namespace kv {

// Every number the user types or reads passes through these routines. They
// work on the program-wide signs and AbortFlag of Common().

// Counts the characters equal to the decimal sign; a count of 2 or more is
// stored in AbortFlag, a lower count leaves it unchanged.
void CheckForDots(const QString &text);
// The same for "-".
void CountMinusSigns(const QString &text);
// The text without any character equal to the thousands sign.
QString RemoveThousandsSep(const QString &text);

// Reads a text as a number; never fails (0 for anything it cannot read).
double CeeDbl(const QString &text);
// The number a typed text stands for, for the checks of a box's limits: as
// CeeDbl reads it, except that a number beyond the range of a double (which
// CeeDbl reads as 0) is an infinity of its sign.
double TypedNumber(const QString &text);

// A number text as a file holds it ("." or "," as decimal sign) with the
// decimal sign of Common() in their place, as a box shows it and CeeDbl reads it.
QString ShownNumberText(const QString &fileText);

// A number as text: general form, no 0 before the point of a value between
// -1 and 1, the decimal sign of Common() in place of the point.
QString TrimStr(double value);
QString TrimStr(float value);
QString TrimStrInteger(long long value);
template <std::integral T> QString TrimStr(T value)
{
    return TrimStrInteger(static_cast<long long>(value));
}

// The general numeric form with "." as decimal point (15 significant digits
// for a double, 7 for a single), as TrimStr writes it before the sign swap.
// Also used by the quoted text writer.
QString GeneralNumberText(double value, int significantDigits = 15);

// Bracket around the load calculation: "." and "," become the decimal and
// thousands signs of TrimStr and of the checks of CeeDbl.
void SetPointDecimalSign();
void RestoreDecimalSign();

// Start-up: the decimal and thousands signs of the locale into Common().
// A group separator that is not a single-byte character is taken as a blank.
void SetSignsFromLocale(const QLocale &locale = QLocale());

} // namespace kv
