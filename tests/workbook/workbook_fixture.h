#pragma once

#include "platform/workbook/workbook.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace kv::xl::test {

// A workbook that uses every part of the model the writer keeps.
Workbook SampleWorkbook();

// The parts of an .xlsx file (or any zip archive) by name; empty when the
// bytes are no archive.
QMap<QString, QByteArray> ZipParts(const QByteArray &zipBytes);
// A zip archive of the given parts.
QByteArray MakeZip(const QMap<QString, QByteArray> &parts);

// A minimal workbook package around one sheet's XML (and optional shared
// strings and styles), for reader cases written by hand.
QByteArray HandMadeXlsx(const QByteArray &sheetXml, const QByteArray &sharedStrings = {},
                        const QByteArray &styles = {}, const QByteArray &workbookXml = {});

// The same element `count` times, %1 standing for 1, 2, ...
QByteArray Repeated(const char *pattern, int count);

} // namespace kv::xl::test
