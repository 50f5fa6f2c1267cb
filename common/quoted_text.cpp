/*
 * Writes and reads records of values separated by commas, one record to a line, with texts in
 * quotes. The writer gathers bytes in memory until one of its save methods puts them in a file.
 * The reader loads a whole file and moves m_pos through it; its typed reads and readRecord share
 * nextValue, which sets m_lineStart when a value ended its line. Running out of data clears m_ok,
 * while malformed content sets m_damaged and reading goes on, so a caller has two things to check
 * after its reads.
 */
#include "common/quoted_text.h"

#include "common/code_page.h"
#include "common/number_text.h"

#include <cmath>

namespace kv {

void QuotedTextWriter::separate()
{
    if (m_inRecord)
        m_bytes += ',';
    m_inRecord = true;
}

QuotedTextWriter &QuotedTextWriter::text(const QString &value)
{
    separate();
    QByteArray b = m_encoding == TextBytes::Utf8 ? value.toUtf8() : ToCodePage(value);
    // A quote inside the text is doubled, as nextValue expects: a"b is written "a""b". Line breaks
    // are not escaped, and the reader marks a text that holds one as damaged.
    b.replace("\"", "\"\"");
    m_bytes += '"';
    m_bytes += b;
    m_bytes += '"';
    return *this;
}

QuotedTextWriter &QuotedTextWriter::number(double value)
{
    separate();
    m_bytes += GeneralNumberText(value, 15).toLatin1();
    return *this;
}

QuotedTextWriter &QuotedTextWriter::single(float value)
{
    separate();
    // Seven digits hide the tail that widening adds: 0.1F as a double would show as
    // 0.100000001490116 with 15.
    m_bytes += GeneralNumberText(static_cast<double>(value), 7).toLatin1();
    return *this;
}

QuotedTextWriter &QuotedTextWriter::integer(long long value)
{
    separate();
    m_bytes += QByteArray::number(value);
    return *this;
}

QuotedTextWriter &QuotedTextWriter::boolean(bool value)
{
    separate();
    m_bytes += value ? "#TRUE#" : "#FALSE#";
    return *this;
}

void QuotedTextWriter::endRecord()
{
    m_bytes += "\r\n";
    // The next value then starts its line without a comma. Close the last record before saving, or
    // a later append continues on the same line.
    m_inRecord = false;
}

IoStatus QuotedTextWriter::save(const QString &path) const
{
    return ReplaceFile(path, m_bytes);
}

IoStatus QuotedTextWriter::saveKept(const QString &path) const
{
    return ReplaceKeptFile(path, m_bytes);
}

IoStatus QuotedTextWriter::append(const QString &path) const
{
    const Result<QByteArray> old = ReadFileBytesAtMost(path, ReadKind::QuotedText);
    // A missing file counts as empty. Any other read error ends here, before the file could be
    // replaced by the new records alone.
    if (!old && old.error() != IoError::Missing)
        return old.status;
    return ReplaceFile(path, (old ? *old : QByteArray()) + m_bytes);
}

IoStatus QuotedTextReader::load(const QString &path, TextBytes encoding, ReadKind kind)
{
    // All state is reset before the read, so a reader can be used again and holds no old bytes
    // after a failure.
    m_bytes.clear();
    m_pos = 0;
    m_lineStart = true;
    m_utf8 = false;
    Result<QByteArray> r = ReadFileBytesAtMost(path, kind);
    m_ok = r.ok();
    m_damaged = false;
    if (r)
        m_bytes = std::move(*r.value);
    if (encoding == TextBytes::Utf8) {
        // A file of the older program is code page text, which is hardly
        // ever valid UTF-8 as a whole once it holds a letter beyond ASCII.
        m_utf8 = m_bytes.isValidUtf8();
        if (m_utf8 && m_bytes.startsWith("\xEF\xBB\xBF"))
            m_pos = 3; // a byte order mark that an editor put there
    }
    return r.status;
}

IoStatus QuotedTextDamaged(const QString &path)
{
    // load cannot report this itself, since damage shows only while the values are read.
    return IoStatus::Fail(
        IoError::Damaged,
        QStringLiteral("%1 is damaged: a line of it is not as it was written").arg(path),
        IoCause::Damaged, path);
}

QString QuotedTextReader::decoded(const QByteArray &raw) const
{
    return m_utf8 ? QString::fromUtf8(raw) : FromCodePage(raw);
}

namespace {
bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

bool QuotedTextReader::atEnd() const
{
    // Looks ahead without moving m_pos, so a blank line stays there for readLine.
    for (int i = m_pos; i < m_bytes.size(); ++i) {
        const char c = m_bytes[i];
        if (!IsBlank(c) && !IsLineEnd(c) && c != '\x1a') // ^Z ends old DOS files
            return false;
        if (c == '\x1a')
            return true;
    }
    return true;
}

// Reads one value and the delimiter after it (",", a line end or the end).
bool QuotedTextReader::nextValue(QByteArray &raw, bool &quoted)
{
    raw.clear();
    quoted = false;
    const int n = static_cast<int>(m_bytes.size());
    // Blank lines before a value are skipped.
    for (;;) {
        while (m_pos < n && IsBlank(m_bytes[m_pos]))
            ++m_pos;
        // Line ends are skipped only at the start of a line. After a comma a line end closes an
        // empty last value: "a," gives "a" and "".
        if (m_pos < n && IsLineEnd(m_bytes[m_pos]) && m_lineStart) {
            ++m_pos;
            continue;
        }
        break;
    }
    if (m_pos >= n || m_bytes[m_pos] == '\x1a') {
        m_ok = false;
        return false;
    }
    if (m_bytes[m_pos] == '"') {
        quoted = true;
        ++m_pos;
        bool closed = false;
        while (m_pos < n) {
            const char c = m_bytes[m_pos];
            if (c == '"') {
                if (m_pos + 1 < n && m_bytes[m_pos + 1] == '"') {
                    raw += '"';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                closed = true;
                break;
            }
            // No text of ours runs past its line: a quote that does not
            // close on it was lost (or one added).
            if (IsLineEnd(c) || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
                m_damaged = true;
            raw += c;
            ++m_pos;
        }
        if (!closed)
            m_damaged = true;
        // Anything after the closing quote up to the delimiter is dropped;
        // no writer of ours puts anything there but blanks.
        while (m_pos < n && m_bytes[m_pos] != ',' && !IsLineEnd(m_bytes[m_pos])) {
            if (!IsBlank(m_bytes[m_pos]))
                m_damaged = true;
            ++m_pos;
        }
    } else {
        while (m_pos < n && m_bytes[m_pos] != ',' && !IsLineEnd(m_bytes[m_pos])) {
            const char c = m_bytes[m_pos++];
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\x1a')
                m_damaged = true;
            raw += c;
        }
        raw = raw.trimmed();
    }
    m_lineStart = false;
    if (m_pos < n && m_bytes[m_pos] == ',') {
        ++m_pos;
    } else if (m_pos < n) {
        // CR and LF count as one line end; a LF left behind would reach readLine as an empty line.
        if (m_bytes[m_pos] == '\r' && m_pos + 1 < n && m_bytes[m_pos + 1] == '\n')
            m_pos += 2;
        else
            ++m_pos;
        m_lineStart = true;
    } else {
        // The end of the data also ends the record; otherwise readRecord would ask for one more
        // value and clear m_ok.
        m_lineStart = true;
    }
    return true;
}

QString QuotedTextReader::readText()
{
    QByteArray raw;
    bool quoted = false;
    if (!nextValue(raw, quoted))
        return QString();
    return decoded(raw);
}

double QuotedTextReader::readNumber()
{
    QByteArray raw;
    bool quoted = false;
    if (!nextValue(raw, quoted))
        return 0.0;
    bool ok = false;
    const double v = raw.trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers, but are none a file of ours holds.
    return ok && std::isfinite(v) ? v : 0.0;
}

long long QuotedTextReader::readInteger()
{
    const double v = readNumber();
    // The limit lies just below the largest long long, about 9.22e18, beyond which llround has no
    // defined result. Halves round away from zero: 2.5 gives 3.
    if (v >= 9.2e18 || v <= -9.2e18)
        return 0;
    return std::llround(v);
}

bool QuotedTextReader::readBoolean()
{
    QByteArray raw;
    bool quoted = false;
    if (!nextValue(raw, quoted))
        return false;
    const QByteArray t = raw.trimmed().toUpper();
    if (t == "#TRUE#" || t == "TRUE")
        return true;
    if (t == "#FALSE#" || t == "FALSE")
        return false;
    bool ok = false;
    // Numbers serve as truth values too: -1 is true, 0 and unreadable text are false.
    const double v = t.toDouble(&ok);
    return ok && v != 0.0;
}

QString QuotedTextReader::readLine()
{
    const int n = static_cast<int>(m_bytes.size());
    // An empty line also returns "", so m_ok is what tells it from the end of the data.
    if (m_pos >= n) {
        m_ok = false;
        return QString();
    }
    QByteArray raw;
    while (m_pos < n && !IsLineEnd(m_bytes[m_pos]))
        raw += m_bytes[m_pos++];
    if (m_pos < n) {
        if (m_bytes[m_pos] == '\r' && m_pos + 1 < n && m_bytes[m_pos + 1] == '\n')
            m_pos += 2;
        else
            ++m_pos;
    }
    m_lineStart = true;
    return decoded(raw);
}

QStringList QuotedTextReader::readRecord()
{
    QStringList values;
    if (atEnd()) {
        m_ok = false;
        return values;
    }
    // Earlier single reads may have stopped behind a comma. Set here, the flag lets nextValue pass
    // over the rest of that line if it is empty, instead of returning it as a record with one
    // empty value.
    m_lineStart = true;
    QByteArray raw;
    bool quoted = false;
    do {
        if (!nextValue(raw, quoted))
            break;
        values << decoded(raw);
    } while (!m_lineStart);
    return values;
}

QString ReadFirstQuotedValue(const QString &path, TextBytes encoding)
{
    QuotedTextReader r;
    // A file that cannot be opened, an empty one and an empty first value all give "".
    if (!r.open(path, encoding) || r.atEnd())
        return QString();
    return r.readText();
}

} // namespace kv
