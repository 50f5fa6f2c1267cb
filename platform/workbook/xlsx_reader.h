#pragma once

#include "common/file_io.h"
#include "platform/workbook/workbook.h"

#include <QByteArray>
#include <QString>

namespace kv::xl {

// Reads an .xlsx file into the model: sheets with their cells (shared and
// inline strings, numbers; a formula gives its last computed value), styles
// (fonts, fills, borders, alignment, wrap, number formats, locking), column
// widths, row heights, merged ranges, manual row breaks, page setup (paper,
// orientation, margins, scale and fit, centring, print area, rows repeated
// at the top, header and footer) and sheet protection with its hash.
//
// Missing when there is no file, Unreadable when it cannot be read or is no
// workbook this program can read (not a zip archive, an older .xls file, an
// encrypted workbook, a damaged archive or part, a value that is not a
// finite number, a file too large to be one of ours), with a message that
// says which.
Result<Workbook> ReadXlsx(const QString &path);

// What a read did: the bytes it unpacked from the archive and the XML
// characters it parsed. A crafted file is refused once it passes a limit,
// so this stays near what the limits allow whatever the file holds.
struct XlsxReadWork
{
    qint64 inflated = 0;
    qint64 parsed = 0;
};

// The same from the bytes of a file; `name` names it in the messages. When
// `work` is given it receives what the read did, also when it failed.
Result<Workbook> ReadXlsxBytes(const QByteArray &bytes, const QString &name,
                               XlsxReadWork *work = nullptr);

} // namespace kv::xl
