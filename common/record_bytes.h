#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kv {

// A text field as stored: the bytes up to its first NUL, without the ASCII
// blanks at either end (QString::trimmed would drop them after decoding all
// the same). Two fields with the same stored bytes read as the same text.
QByteArrayView StoredText(QByteArrayView b);

// Little-endian field access into a fixed-length record buffer. Records are
// encoded field by field at their offsets, never by copying a struct.
class RecordWriter
{
public:
    explicit RecordWriter(int size) : m_bytes(size, '\0') {}

    void putI16(int offset, int16_t v) { putRaw(offset, &v, 2); }
    void putI32(int offset, int32_t v) { putRaw(offset, &v, 4); }
    void putF32(int offset, float v) { putRaw(offset, &v, 4); }
    void putF64(int offset, double v) { putRaw(offset, &v, 8); }
    // Fixed-width text: code-page bytes, cut to `width` bytes, blank-padded.
    void putText(int offset, int width, const QString &text);
    // The same in a named code page instead of the code page setting.
    void putText(int offset, int width, const QString &text, const QString &codePage);

    const QByteArray &bytes() const { return m_bytes; }
    // The buffer itself, for code that writes fields from a table.
    char *data() { return m_bytes.data(); }

private:
    void putRaw(int offset, const void *v, int n)
    {
        // x86-64 and every target here are little-endian.
        std::memcpy(m_bytes.data() + offset, v, static_cast<size_t>(n));
    }
    QByteArray m_bytes;
};

class RecordReader
{
public:
    // A shorter buffer (a record read past the end of a file) reads as zeros.
    explicit RecordReader(const QByteArray &bytes, int size) : m_bytes(bytes)
    {
        if (m_bytes.size() < size)
            m_bytes.append(QByteArray(size - m_bytes.size(), '\0'));
    }

    int16_t i16(int offset) const { return get<int16_t>(offset); }
    int32_t i32(int offset) const { return get<int32_t>(offset); }
    float f32(int offset) const { return get<float>(offset); }
    double f64(int offset) const { return get<double>(offset); }
    // Fixed-width text, trimmed (trailing blanks and NULs removed; leading
    // blanks too, as the programs always trim what they read).
    QString text(int offset, int width) const;
    // The same in a named code page instead of the code page setting.
    QString text(int offset, int width, const QString &codePage) const;
    // Fixed-width text as stored, without trimming.
    QString rawText(int offset, int width) const;

private:
    template <typename T> T get(int offset) const
    {
        T v;
        std::memcpy(&v, m_bytes.constData() + offset, sizeof(T));
        return v;
    }
    QByteArray m_bytes;
};

// A Single or Double field of a record on file.
struct FloatingField
{
    const char *name; // the field's name, as messages give it
    int offset;
    int size; // 4 (Single) or 8 (Double)
};

// Real to Integer and Long: round half to even, clamped to the type's range.
inline int16_t ToInteger(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r <= std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    if (r >= std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(r);
}

inline int32_t ToLong(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (r >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// Copies a fixed-width text field of one record into another as reading it
// (RecordReader::text) and writing it again (RecordWriter::putText) would,
// without either when the stored bytes are plain ASCII.
void CopyFixedText(const char *from, int fromWidth, char *to, int toWidth);

// Fixed-width text helpers over the code page setting.
QByteArray FixedText(const QString &text, int width); // pad / cut to width bytes
QByteArray FixedText(const QString &text, int width, const QString &codePage);
QString TrimFixedText(const QByteArray &bytes); // decode and trim

} // namespace kv
