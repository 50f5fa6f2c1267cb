// The PDF files of ours: their streams take zlib's fastest level while they
// are painted, every other compression its own.
#include "platform/painted_pdf.h"

#include <QByteArray>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Some text of the kind a sheet's page streams hold.
QByteArray pageLikeText()
{
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += QByteArray::number(i * 7 % 113) + " 0 Td <00" + QByteArray::number(i % 61, 16) +
                "> Tj\n";
    return text;
}

// `text` packed by a stream made as Qt's PDF engine makes its own (zlib's
// deflateInit with the default level).
QByteArray packedAsTheEngine(const QByteArray &text)
{
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
    QByteArray out(int(deflateBound(&z, uLong(text.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// The same with the level given, through zlib's other entry.
QByteArray packedAtLevel(const QByteArray &text, int level)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&z, uLong(text.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    return out;
}

TEST(PaintedPdf, ItsStreamsTakeTheFastestLevelAndNoOtherCompressionDoes)
{
    const QByteArray text = pageLikeText();
    const QByteArray fastest = packedAtLevel(text, Z_BEST_SPEED);
    const QByteArray standard = packedAtLevel(text, Z_DEFAULT_COMPRESSION);
    ASSERT_NE(fastest, standard) << "the sample tells the levels apart";

    EXPECT_EQ(packedAsTheEngine(text), standard) << "before a PDF is painted";
    QTemporaryDir dir;
    QByteArray whilePainted;
    const kv::Result<QByteArray> pdf =
        kv::PaintedPdf(dir.filePath(QStringLiteral("pages.pdf")), [&](QPrinter &printer) {
            whilePainted = packedAsTheEngine(text);
            QPainter painter;
            if (!painter.begin(&printer))
                return kv::IoStatus::Fail(kv::IoError::Failed, QStringLiteral("no painter"));
            painter.drawText(QPointF(100, 100), QStringLiteral("COLD STORE"));
            painter.end();
            return kv::IoStatus{};
        });
    ASSERT_TRUE(pdf) << pdf.message().toStdString();
    EXPECT_TRUE(pdf->startsWith("%PDF"));
    EXPECT_EQ(whilePainted, fastest) << "while a PDF is painted";
    EXPECT_EQ(packedAsTheEngine(text), standard) << "after it";
}

} // namespace
