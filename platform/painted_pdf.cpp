#include "platform/painted_pdf.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>

namespace kv {

namespace {

QString NoPages()
{
    return QStringLiteral("the print engine made no pages");
}

QString TooLarge()
{
    return QStringLiteral("the pages are larger than any print of ours");
}

// The failure of a PDF file's pages, said of the file they are for.
Result<QByteArray> PagesNotMade(const QString &pdfPath, const QString &why, IoCause cause)
{
    IoStatus s = IoStatus::Fail(IoError::WriteFailed,
                                QStringLiteral("%1 cannot be written: %2").arg(pdfPath, why),
                                cause == IoCause::None ? IoCause::InputOutput : cause, pdfPath);
    s.reason = why;
    return Result<QByteArray>::Fail(std::move(s));
}

} // namespace

Result<QByteArray> PaintedPdf(const QString &pdfPath,
                              const std::function<IoStatus(QPrinter &)> &paint)
{
    // A name the programs ship or keep, where they keep it (a working file
    // of the open study among them), is refused before any page is made.
    if (IoStatus refused = KeptNameRefusal(pdfPath); !refused)
        return Result<QByteArray>::Fail(std::move(refused));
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
        switch (bytes.error()) {
        case IoError::Missing:
        case IoError::Short:
            return PagesNotMade(pdfPath, NoPages(), bytes.cause());
        case IoError::Damaged:
            return PagesNotMade(pdfPath, TooLarge(), bytes.cause());
        default:
            return PagesNotMade(pdfPath, QStringLiteral("the pages made cannot be read back"),
                                bytes.cause());
        }
    }
    return bytes;
}

Result<QByteArray> PaintedPdfInMemory(const QString &pdfPath,
                                      const std::function<IoStatus(QPdfWriter &)> &paint)
{
    // As PaintedPdf: refused before any page is made.
    if (IoStatus refused = KeptNameRefusal(pdfPath); !refused)
        return Result<QByteArray>::Fail(std::move(refused));
    QByteArray bytes;
    IoStatus painted;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The engine writes the file's end when the painting ends.
        QPdfWriter writer(&buffer);
        writer.setTitle(QFileInfo(pdfPath).completeBaseName());
        painted = paint(writer);
    }
    if (!painted)
        return Result<QByteArray>::Fail(painted);
    if (bytes.isEmpty())
        return PagesNotMade(pdfPath, NoPages(), IoCause::None);
    if (bytes.size() > ReadBound(ReadKind::PaintedPdf))
        return PagesNotMade(pdfPath, TooLarge(), IoCause::None);
    return Result<QByteArray>::Of(std::move(bytes));
}

} // namespace kv
