#include "platform/painted_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace kv {

namespace {

// No print of ours (a report of the most chambers a study holds) comes near
// this size.
constexpr qint64 kPaintedPdfMaximum = qint64(1024) * 1024 * 1024;

} // namespace

Result<QByteArray> PaintedPdf(const QString &pdfPath,
                              const std::function<IoStatus(QPrinter &)> &paint)
{
    ScratchFolder scratch;
    if (!scratch.isValid())
        return Result<QByteArray>::Fail(
            IoError::WriteFailed,
            QStringLiteral("no temporary folder for %1: %2").arg(pdfPath, scratch.errorString()));
    const QString staging = scratch.filePath(QStringLiteral("sheet.pdf"));
    IoStatus painted;
    {
        // The engine writes the file out when the printer goes.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(staging);
        printer.setDocName(QFileInfo(pdfPath).completeBaseName());
        painted = paint(printer);
    }
    if (!painted) {
        QFile::remove(staging);
        painted.message.replace(staging, pdfPath);
        return Result<QByteArray>::Fail(painted);
    }
    Result<QByteArray> bytes = ReadFileBytesAtMost(staging, kPaintedPdfMaximum, 1);
    QFile::remove(staging);
    if (!bytes)
        return Result<QByteArray>::Fail(IoError::WriteFailed,
                                        QString(bytes.message()).replace(staging, pdfPath));
    return bytes;
}

} // namespace kv
