#include "common/record_bytes.h"

#include "common/code_page.h"

namespace kv {

QByteArray FixedText(const QString &text, int width)
{
    QByteArray b = ToCodePage(text).left(width);
    if (b.size() < width)
        b.append(QByteArray(width - b.size(), ' '));
    return b;
}

QString TrimFixedText(const QByteArray &bytes)
{
    QByteArray b = bytes;
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    return FromCodePage(b).trimmed();
}

void RecordWriter::putText(int offset, int width, const QString &text)
{
    const QByteArray b = FixedText(text, width);
    std::memcpy(m_bytes.data() + offset, b.constData(), static_cast<size_t>(width));
}

QString RecordReader::text(int offset, int width) const
{
    return TrimFixedText(m_bytes.mid(offset, width));
}

QString RecordReader::rawText(int offset, int width) const
{
    return FromCodePage(m_bytes.mid(offset, width));
}

} // namespace kv
