#include "common/record_bytes.h"

#include "common/code_page.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv {

namespace {

bool IsAsciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// `coded` cut to `width` bytes at `to`, the rest blank.
void PutPadded(char *to, int width, const QByteArray &coded)
{
    const size_t n = static_cast<size_t>(std::min<qsizetype>(coded.size(), width));
    std::memcpy(to, coded.constData(), n);
    std::memset(to + n, ' ', static_cast<size_t>(width) - n);
}

// Every byte of the `n` is printable ASCII, a space up to DEL: no NUL, no
// other blank, nothing a code page decodes otherwise. Eight bytes at a time:
// a byte below the space borrows into its high bit, and no byte borrows
// when none is below it.
bool PrintableAscii(const char *p, int n)
{
    constexpr uint64_t kSpaces = 0x2020202020202020ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    const auto bad = [&](int at) {
        uint64_t w;
        std::memcpy(&w, p + at, sizeof w);
        return (w - kSpaces) | w;
    };
    if (n < 8)
        return std::all_of(p, p + n, [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80;
        });
    uint64_t bits = bad(n - 8); // the last eight, over the words before them
    for (int at = 0; at + 8 < n; at += 8)
        bits |= bad(at);
    return (bits & kHigh) == 0;
}

} // namespace

QByteArrayView StoredText(QByteArrayView b)
{
    const char *first = b.data();
    const char *end = first + b.size();
    if (const void *nul = std::memchr(first, '\0', static_cast<size_t>(b.size())))
        end = static_cast<const char *>(nul);
    while (first < end && IsAsciiBlank(*first))
        ++first;
    // A fixed-width field is mostly its padding: spaces eight at a time.
    while (end - first >= 8) {
        uint64_t w;
        std::memcpy(&w, end - 8, sizeof w);
        if (w != 0x2020202020202020ULL)
            break;
        end -= 8;
    }
    while (end > first && IsAsciiBlank(end[-1]))
        --end;
    return QByteArrayView(first, end - first);
}

QByteArray FixedText(const QString &text, int width)
{
    QByteArray b(width, ' ');
    PutPadded(b.data(), width, ToCodePage(text));
    return b;
}

QByteArray FixedText(const QString &text, int width, const QString &codePage)
{
    QByteArray b(width, ' ');
    PutPadded(b.data(), width, ToCodePage(text, codePage));
    return b;
}

QString TrimFixedText(const QByteArray &bytes)
{
    return FromCodePage(StoredText(bytes).toByteArray()).trimmed();
}

void CopyFixedText(const char *from, int fromWidth, char *to, int toWidth)
{
    // A field of printable ASCII that begins with no blank is its text and
    // then spaces: it is copied as it stands, cut or padded with spaces.
    if (fromWidth > 0 && from[0] != ' ' && PrintableAscii(from, fromWidth)) {
        const auto n = static_cast<size_t>(std::min(fromWidth, toWidth));
        std::memcpy(to, from, n);
        std::memset(to + n, ' ', static_cast<size_t>(toWidth) - n);
        return;
    }
    const QByteArrayView stored = StoredText(QByteArrayView(from, fromWidth));
    const bool ascii = std::all_of(stored.begin(), stored.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Plain ASCII decodes to itself, and the trim of the decoded text is the
    // trim of the ASCII blanks already done; so does a text whose every byte
    // the code page gives back as itself.
    const bool asIs = ascii || CodePageKeepsAsIs(stored);
    const QByteArray coded =
        asIs ? QByteArray() : ToCodePage(FromCodePage(stored.toByteArray()).trimmed());
    const QByteArrayView text = asIs ? stored : QByteArrayView(coded);
    const size_t n = static_cast<size_t>(std::min<qsizetype>(text.size(), toWidth));
    if (n > 0)
        std::memcpy(to, text.data(), n);
    std::memset(to + n, ' ', static_cast<size_t>(toWidth) - n);
}

void RecordWriter::putText(int offset, int width, const QString &text)
{
    PutPadded(m_bytes.data() + offset, width, ToCodePage(text));
}

void RecordWriter::putText(int offset, int width, const QString &text, const QString &codePage)
{
    PutPadded(m_bytes.data() + offset, width, ToCodePage(text, codePage));
}

namespace {

QByteArrayView Field(const QByteArray &bytes, int offset, int width)
{
    const qsizetype from = std::clamp<qsizetype>(offset, 0, bytes.size());
    const qsizetype n = std::clamp<qsizetype>(width, 0, bytes.size() - from);
    return QByteArrayView(bytes).sliced(from, n);
}

} // namespace

QString RecordReader::text(int offset, int width) const
{
    return FromCodePage(StoredText(Field(m_bytes, offset, width)).toByteArray()).trimmed();
}

QString RecordReader::text(int offset, int width, const QString &codePage) const
{
    return FromCodePage(StoredText(Field(m_bytes, offset, width)).toByteArray(), codePage)
        .trimmed();
}

QString RecordReader::rawText(int offset, int width) const
{
    return FromCodePage(m_bytes.mid(offset, width));
}

} // namespace kv
