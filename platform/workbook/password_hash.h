#pragma once

#include "platform/workbook/workbook.h"

#include <QString>

namespace kv::xl {

// The short hash a spreadsheet file keeps of a sheet-protection password
// (four upper-case hex digits; "" for an empty password).
QString LegacyPasswordHash(const QString &password);

// The most rounds of a salted SHA hash this program computes: the 100,000
// the spreadsheet programs write. A crafted file that asks for ten million
// would cost seconds for each of its sheets.
inline constexpr int MaxSpinCount = 100'000;

// Whether `password` opens the protection: a sheet without a password opens
// with any; a legacy hash or a salted SHA hash (SHA-1, SHA-256, SHA-384,
// SHA-512 with its spin count) must match. A hash this program cannot check
// (an unknown algorithm, a spin count beyond MaxSpinCount) matches nothing.
bool PasswordOpens(const SheetProtection &protection, const QString &password);

} // namespace kv::xl
