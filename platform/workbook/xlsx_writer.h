#pragma once

#include "common/file_io.h"
#include "platform/workbook/workbook.h"

#include <QByteArray>
#include <QString>

namespace kv::xl {

// The most manual page breaks a sheet of the file holds (a break stands
// between two printed pages).
inline constexpr int kMostPageBreaks = 1023;

// The workbook as the bytes of an .xlsx file (written by libxlsxwriter).
// Fails, naming the sheet and cell, on what such a file cannot hold: a
// number that is not finite, a text longer than 32,767 characters, more than
// kMostPageBreaks page breaks on a sheet, a sheet protected by a hash the
// writer cannot keep (a SHA hash with no password given to it).
Result<QByteArray> XlsxBytes(const Workbook &workbook);

// The same, replacing `path` whole or not at all.
IoStatus WriteXlsx(const Workbook &workbook, const QString &path);

} // namespace kv::xl
