#include "common/code_page.h"

#include <QByteArray>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>

namespace kv {
namespace {

// `in` converted alone by a handle of its own: its bytes, or nothing when
// the code page has no such character.
QByteArray ConvertedAlone(const char *to, const char *from, QByteArray in)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    char out[16];
    char *inp = in.data();
    size_t inLeft = size_t(in.size());
    char *outp = out;
    size_t outLeft = sizeof out;
    const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) &&
                    iconv(cd, nullptr, nullptr, &outp, &outLeft) != size_t(-1);
    iconv_close(cd);
    return ok ? QByteArray(out, outp - out) : QByteArray();
}

// Each byte of every code page of one byte a character decodes, within any
// text, to what the system decodes it to alone ("?" where the code page
// leaves it undefined), and is kept as it is exactly where its character
// encodes back to it alone (and is no space at an end).
TEST(CodePage, EachByteIsTheSystemsDecodingOfItAlone)
{
    const QString before = CodePageName();
    const auto restore = qScopeGuard([&] { SetCodePageName(before); });
    QStringList names;
    for (int n = 1250; n <= 1258; ++n)
        names << QStringLiteral("WINDOWS-%1").arg(n) << QStringLiteral("CP%1").arg(n);
    for (int n = 1; n <= 16; ++n)
        names << QStringLiteral("ISO-8859-%1").arg(n);
    int pages = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray cp = name.toLatin1();
        if (ConvertedAlone("UTF-32LE", cp.constData(), "A").isEmpty())
            continue; // not a code page of this system
        ++pages;
        SetCodePageName(name);
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = FromCodePage(all);
        ASSERT_EQ(text.size(), 256);
        for (int b = 0; b < 256; ++b) {
            const QByteArray wide = ConvertedAlone("UTF-32LE", cp.constData(), all.mid(b, 1));
            char32_t c = U'?';
            if (wide.size() == 4)
                std::memcpy(&c, wide.constData(), 4);
            EXPECT_EQ(int(text[b].unicode()), int(c)) << "byte " << b;
            const QByteArray back =
                ConvertedAlone(cp.constData(), "UTF-32LE",
                               QByteArray(reinterpret_cast<const char *>(&c), sizeof c));
            const bool kept = back == all.mid(b, 1) && !QChar(c).isSpace();
            EXPECT_EQ(CodePageKeepsAsIs(all.mid(b, 1)), kept) << "byte " << b;
        }
    }
    EXPECT_GT(pages, 20);
}

} // namespace
} // namespace kv
