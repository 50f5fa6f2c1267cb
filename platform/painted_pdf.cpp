#include "platform/painted_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace kv {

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
        return Result<QByteArray>::Fail(painted);
    }
    Result<QByteArray> bytes = ReadFileBytesAtMost(staging, ReadKind::PaintedPdf, 1);
    QFile::remove(staging);
    if (!bytes) {
        // Said of the file the pages are for, by what went wrong.
        QString why;
        switch (bytes.error()) {
        case IoError::Missing:
        case IoError::Short:
            why = QStringLiteral("the print engine made no pages");
            break;
        case IoError::Damaged:
            why = QStringLiteral("the pages are larger than any print of ours");
            break;
        default:
            why = QStringLiteral("the pages made cannot be read back");
            break;
        }
        IoStatus s = IoStatus::Fail(
            IoError::WriteFailed, QStringLiteral("%1 cannot be written: %2").arg(pdfPath, why),
            bytes.cause() == IoCause::None ? IoCause::InputOutput : bytes.cause(), pdfPath);
        s.reason = why;
        return Result<QByteArray>::Fail(std::move(s));
    }
    return bytes;
}

} // namespace kv
