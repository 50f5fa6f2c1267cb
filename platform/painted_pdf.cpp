#include "platform/painted_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <atomic>

#include <dlfcn.h>
#include <zlib.h>

namespace kv {

namespace {

// Painting a PDF of ours, while above zero.
std::atomic<int> g_paintingPdf{0};

class PaintingPdf
{
public:
    PaintingPdf() { ++g_paintingPdf; }
    ~PaintingPdf() { --g_paintingPdf; }
    PaintingPdf(const PaintingPdf &) = delete;
    PaintingPdf &operator=(const PaintingPdf &) = delete;
};

} // namespace

} // namespace kv

// Qt's PDF engine compresses each page's content stream (and the fonts) with
// zlib's default level, and offers no choice. A sheet's pages are text set
// glyph by glyph, which the engine writes at some twenty bytes a glyph:
// their compression at the default level cost more than the painting (a
// third of a 1,000-page report's run). While a PDF of ours is painted, the
// engine's streams take zlib's fastest level, which packs such text a
// quarter larger in two fifths of the work (a 1,000-page report: 5.0 MB
// against 4.0 MB, 0.95 G instructions against 2.45 G); every other
// caller's level stays.
// The call goes on to zlib's own.
extern "C" int deflateInit_(z_streamp strm, int level, const char *version, int stream_size)
{
    using Init = int (*)(z_streamp, int, const char *, int);
    static const Init zlibOwn = reinterpret_cast<Init>(::dlsym(RTLD_NEXT, "deflateInit_"));
    if (!zlibOwn)
        return Z_VERSION_ERROR;
    if (kv::g_paintingPdf.load() > 0)
        level = Z_BEST_SPEED;
    return zlibOwn(strm, level, version, stream_size);
}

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
        const PaintingPdf fastStreams;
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
