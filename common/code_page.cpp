#include "common/code_page.h"

#include <QHash>
#include <QStringList>

#include <cerrno>
#include <iconv.h>

namespace kv {

namespace {

QString &codePageSetting()
{
    static QString name = QStringLiteral("WINDOWS-1253");
    return name;
}

// One conversion handle per direction and code page, opened on first use
// (opening one costs far more than converting a record's field).
iconv_t handle(const char *to, const char *from)
{
    struct Handles
    {
        QHash<QByteArray, iconv_t> open;
        ~Handles()
        {
            for (iconv_t cd : std::as_const(open))
                if (cd != reinterpret_cast<iconv_t>(-1))
                    iconv_close(cd);
        }
    };
    thread_local Handles handles;
    const QByteArray key = QByteArray(to) + '\0' + from;
    auto it = handles.open.constFind(key);
    if (it != handles.open.constEnd()) {
        iconv(*it, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return *it;
    }
    iconv_t cd = iconv_open(to, from);
    handles.open.insert(key, cd); // a failed open is remembered too
    return cd;
}

// Converts with iconv; an unconvertible input character becomes `bad` and
// conversion goes on after it.
QByteArray convert(const QByteArray &in, const char *to, const char *from, int inCharBytes,
                   const QByteArray &bad)
{
    iconv_t cd = handle(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.resize(in.size() * 4 + 16);
    char *inp = const_cast<char *>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char *outp = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const auto used = outp - out.data();
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: skip one input character and put the stand-in.
        const size_t skip = std::min<size_t>(static_cast<size_t>(inCharBytes), inLeft);
        inp += skip;
        inLeft -= skip;
        if (outLeft < static_cast<size_t>(bad.size())) {
            const auto used = outp - out.data();
            out.resize(out.size() * 2 + bad.size());
            outp = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        memcpy(outp, bad.constData(), static_cast<size_t>(bad.size()));
        outp += bad.size();
        outLeft -= static_cast<size_t>(bad.size());
    }
    iconv(cd, nullptr, nullptr, &outp, &outLeft);
    out.resize(outp - out.data());
    return out;
}

// True when the code page holds the 128 ASCII characters as themselves, so
// plain ASCII text needs no conversion (the Windows and ISO code pages do).
bool asciiCompatible(const QString &codePage)
{
    // Records ask with the same name again and again: the last answer first.
    thread_local QString lastName;
    thread_local bool lastAnswer = false;
    if (!lastName.isNull() && codePage == lastName)
        return lastAnswer;
    // The usual names are known without a conversion (whose first open
    // loads a module of the system's): the Windows code pages, ISO 8859 and
    // UTF-8.
    const QString name = codePage.toUpper();
    const auto windows = [&](const QString &prefix) {
        return name.size() == prefix.size() + 4 && name.startsWith(prefix) &&
               name.sliced(prefix.size(), 3) == QLatin1String("125") &&
               name.back() >= QLatin1Char('0') && name.back() <= QLatin1Char('8');
    };
    if (windows(QStringLiteral("WINDOWS-")) || windows(QStringLiteral("CP")) ||
        name.startsWith(QLatin1String("ISO-8859-")) || name.startsWith(QLatin1String("ISO8859-")) ||
        name == QLatin1String("UTF-8") || name == QLatin1String("UTF8")) {
        lastName = codePage;
        lastAnswer = true;
        return true;
    }
    QByteArray ascii(128, '\0');
    for (int i = 0; i < 128; ++i)
        ascii[i] = static_cast<char>(i);
    lastAnswer =
        convert(ascii, "UTF-8", codePage.toLatin1().constData(), 1, QByteArray("?")) == ascii;
    lastName = codePage;
    return lastAnswer;
}

// The Windows code pages and ISO 8859 hold one character in one byte.
bool singleByteName(const QString &codePage)
{
    const QString name = codePage.toUpper();
    const auto windows = [&](const QString &prefix) {
        return name.size() == prefix.size() + 4 && name.startsWith(prefix) &&
               name.sliced(prefix.size(), 3) == QLatin1String("125") &&
               name.back() >= QLatin1Char('0') && name.back() <= QLatin1Char('8');
    };
    return windows(QStringLiteral("WINDOWS-")) || windows(QStringLiteral("CP")) ||
           name.startsWith(QLatin1String("ISO-8859-")) ||
           name.startsWith(QLatin1String("ISO8859-"));
}

// What each byte of a single-byte code page decodes to, as iconv decodes it
// ("?" for a byte the code page leaves undefined), and whether it comes back
// as itself when that character is encoded again: made once per code page,
// so that the many short fields of a study's records are decoded by a look
// up instead of a conversion each.
struct ByteTable
{
    QString name;
    bool usable = false;
    char16_t chars[256] = {};
    bool roundTrips[256] = {};
};

// Converts `in` (a byte, or a character in UTF-32LE) alone, as convert
// does, from the initial state, into `out`: its bytes, or -1 when the room
// is too small. No allocation: a table of 256 bytes is two conversions a
// byte, and a conversion each through convert cost more than the rest of a
// tool's start. `cd` is in its initial state unless `unsettled` (a
// conversion that failed may leave it elsewhere; one that ended, with its
// flush, leaves it there), which tells on return whether it still is.
qsizetype convertAlone(iconv_t cd, const char *in, size_t inBytes, char *out, size_t room,
                       bool &unsettled)
{
    if (unsettled)
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    unsettled = true;
    char *inp = const_cast<char *>(in);
    size_t inLeft = inBytes;
    char *outp = out;
    size_t outLeft = room;
    while (inLeft > 0) {
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            return -1;
        // The whole input is the one character: its stand-in, "?" in the
        // output's form, is written by the caller, which knows the form.
        return -2;
    }
    if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1))
        return -1;
    unsettled = false;
    return outp - out;
}

// Each byte decoded alone, and its character encoded again alone: the
// decoding must give one character of the basic plane for every byte ("?"
// for a byte the code page leaves undefined). The code pages of one byte a
// character hold ASCII as itself (asciiCompatible takes them so), so only
// the upper half is asked.
bool fillTable(ByteTable &table, const QByteArray &cp)
{
    const iconv_t decode = handle("UTF-32LE", cp.constData());
    const iconv_t encode = handle(cp.constData(), "UTF-32LE");
    if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1))
        return false;
    for (int b = 0; b < 0x80; ++b) {
        table.chars[b] = static_cast<char16_t>(b);
        table.roundTrips[b] = true;
    }
    bool decodeUnsettled = false, encodeUnsettled = false; // handle() left both initial
    for (int b = 0x80; b < 256; ++b) {
        const char one = static_cast<char>(b);
        char32_t wide[4];
        const qsizetype got = convertAlone(decode, &one, 1, reinterpret_cast<char *>(wide),
                                           sizeof wide, decodeUnsettled);
        // A byte the code page leaves undefined is "?"; else it must give
        // one character, not none nor several.
        char32_t c = U'?';
        if (got == static_cast<qsizetype>(sizeof(char32_t)))
            c = wide[0];
        else if (got != -2)
            return false;
        if (c > 0xffff || QChar::isSurrogate(c))
            return false;
        table.chars[b] = static_cast<char16_t>(c);
        char back[8];
        const qsizetype made = convertAlone(encode, reinterpret_cast<const char *>(&c), sizeof c,
                                            back, sizeof back, encodeUnsettled);
        table.roundTrips[b] = made == 1 && back[0] == one;
    }
    return true;
}

const ByteTable *byteTable(const QString &codePage)
{
    thread_local ByteTable table;
    if (!table.name.isNull() && codePage == table.name)
        return table.usable ? &table : nullptr;
    table = ByteTable{};
    table.name = codePage;
    if (!singleByteName(codePage))
        return nullptr;
    const QByteArray cp = codePage.toLatin1();
    if (!fillTable(table, cp))
        return nullptr;
    table.usable = true;
    return &table;
}

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QString CodePageName()
{
    return codePageSetting();
}

void SetCodePageName(const QString &name)
{
    codePageSetting() = name;
}

QByteArray ToCodePage(const QString &text, const QString &codePage)
{
    if (isAscii(text) && asciiCompatible(codePage))
        return text.toLatin1();
    // UTF-32 input makes one character one step, so a lacking character is
    // replaced whole.
    const std::u32string u = text.toStdU32String();
    QByteArray in(reinterpret_cast<const char *>(u.data()),
                  static_cast<qsizetype>(u.size() * sizeof(char32_t)));
    return convert(in, codePage.toLatin1().constData(), "UTF-32LE", 4, QByteArray("?"));
}

QString FromCodePage(const QByteArray &bytes, const QString &codePage)
{
    if (isAscii(bytes) && asciiCompatible(codePage))
        return QString::fromLatin1(bytes);
    if (const ByteTable *table = byteTable(codePage)) {
        QString text(bytes.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char b : bytes)
            *out++ = QChar(table->chars[static_cast<unsigned char>(b)]);
        return text;
    }
    const QByteArray utf8 =
        convert(bytes, "UTF-8", codePage.toLatin1().constData(), 1, QByteArray("?"));
    return QString::fromUtf8(utf8);
}

QByteArray ToCodePage(const QString &text)
{
    return ToCodePage(text, codePageSetting());
}

QString FromCodePage(const QByteArray &bytes)
{
    return FromCodePage(bytes, codePageSetting());
}

bool CodePageKeepsAsIs(QByteArrayView bytes)
{
    const ByteTable *table = byteTable(codePageSetting());
    if (!table)
        return false;
    if (!bytes.isEmpty() &&
        (QChar(table->chars[static_cast<unsigned char>(bytes.front())]).isSpace() ||
         QChar(table->chars[static_cast<unsigned char>(bytes.back())]).isSpace()))
        return false;
    for (const char b : bytes)
        if (!table->roundTrips[static_cast<unsigned char>(b)])
            return false;
    return true;
}

QString CharactersOutsideCodePage(const QString &text)
{
    if (isAscii(text) && asciiCompatible(codePageSetting()))
        return {};
    QString lacking;
    for (const char32_t c : text.toStdU32String()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (FromCodePage(ToCodePage(one)) != one && !lacking.contains(one))
            lacking += one;
    }
    return lacking;
}

QString LettersNotStoredText(const QString &what, const QString &lacking)
{
    const QChar cr(13);
    QStringList letters;
    for (const char32_t c : lacking.toStdU32String())
        letters.append(QString::fromUcs4(&c, 1));
    return QStringLiteral("!! The < ") + what + QStringLiteral(" > CANNOT be Stored as typed !!") +
           cr + QStringLiteral("... The Letters < ") + letters.join(QLatin1Char(' ')) +
           QStringLiteral(" > are NOT in the Code Page of the Studies (") + CodePageName() +
           QStringLiteral(") ...") + cr +
           QStringLiteral("... Pls. write them with other Letters ...");
}

} // namespace kv
