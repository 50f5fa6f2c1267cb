#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QPdfWriter;
class QPrinter;

namespace kv {

// The bytes of a PDF file that `paint` draws on a printer of ours, which
// writes into a scratch folder of ours (so never through a link where the
// user's file stands); the caller puts them in place with ReplaceFile.
// `paint` may set the printer's page layout and resolution before it draws;
// its failure, passed on as it is, names `pdfPath` (the file the pages are
// for), never the scratch file the printer writes. The other messages name
// `pdfPath` too.
Result<QByteArray> PaintedPdf(const QString &pdfPath,
                              const std::function<IoStatus(QPrinter &)> &paint);

// The same painted by `paint` on a PDF writer of ours that writes into
// memory: no print system and no file of its own. `paint` sets the writer's
// page layout before it draws; the messages are those of PaintedPdf.
Result<QByteArray> PaintedPdfInMemory(const QString &pdfPath,
                                      const std::function<IoStatus(QPdfWriter &)> &paint);

} // namespace kv
