#pragma once

// What the parts of the .xlsx reader share: the limits of a read, the
// archive, the XML helpers, and the readers of the parts. Private to
// xlsx_reader.cpp and xlsx_{zip,styles,sheet}.cpp.

#include "common/file_io.h"
#include "platform/workbook/workbook.h"

#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>

#include <zip.h>

#include <functional>
#include <vector>

namespace kv::xl::xlsx {

// Each limit bounds the work a read takes; a file past one is refused.
// The sizes are far beyond any workbook of ours. The counts are near what a
// template of ours can hold: the largest holds under 1,000 cells on under
// 100 rows, so a template a user has reworked fits many times over, while a
// crafted file is refused before it costs seconds.
constexpr qint64 MaxPartSize = 64LL * 1024 * 1024; // uncompressed
constexpr qint64 MaxTotalSize = 256LL * 1024 * 1024;
constexpr qint64 MaxCells = 100'000;
constexpr qint64 MaxSharedStrings = MaxCells; // a cell holds one at most
constexpr qint64 MaxRowElements = 10'000;
constexpr qint64 MaxColumnRanges = MaxColumns;
constexpr qint64 MaxMerges = 65'536;
constexpr qint64 MaxStyleElements = 65'536; // of each kind: formats, fonts, fills, borders, xfs
constexpr int MaxSheets = 256;

// The file itself: an archive larger than all its parts may unpack to is
// none of ours, and is refused by its size (the bound of its kind) before
// any of it is read.
static_assert(ReadBound(ReadKind::Workbook) == MaxTotalSize);

// How deep the elements of a part may nest. A sheet nests them some ten
// deep, a theme or an extension a few more; the XML reader keeps a record
// of each open element, so a crafted part of millions of levels would cost
// seconds and gigabytes before its first cell.
constexpr int MaxDepth = 256;

// How many attributes one element may have. The XML reader checks each
// attribute of an element against all before it, so one element of tens of
// thousands costs seconds; the elements of a workbook have some twenty at
// most (the sheet protection's), and a part's root a dozen names more.
constexpr int MaxAttributes = 64;

// The longest text read as a number.
constexpr qsizetype MaxNumberText = 400;

// The longest text or tag of a part, in characters: a cell of a spreadsheet
// program holds at most 32,767 characters, which the file may write out in
// entities of up to ten characters each.
constexpr qint64 MaxText = 1024 * 1024;

// A message quotes at most this many characters of what the file holds.
constexpr qsizetype MaxQuoted = 40;

// A failure that ends the read, with the reason.
struct ReadError
{
    QString why;
};

// Counts the elements of one kind and refuses the file past the limit.
void Count(qint64 &count, qint64 limit, const char *what);

// The reason of a workbook refused for what its parts unpack to.
QString TooLarge();

// A text of the file as a message quotes it: whole when it is short, else
// its beginning, "..." and its length.
QString Excerpt(QStringView text, qsizetype most = MaxQuoted);

// The archive, read from memory.
class Zip
{
public:
    explicit Zip(const QByteArray &bytes);
    ~Zip();
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    const QString &error() const { return m_error; }

    bool has(const QString &name) const;
    // The size the archive gives for the part unpacked; 0 when it has no such part.
    qint64 size(const QString &name) const;

    // Opens a part to be unpacked piece by piece; throws ReadError when it
    // is missing, when the archive gives it a size past MaxPartSize or one
    // that would take the bytes unpacked past MaxTotalSize.
    zip_file_t *open(const QString &name);
    // Unpacks the next piece of an opened part into `buf`, `unpacked` being
    // what the part gave so far; 0 at its end. Throws ReadError when the
    // part is damaged or what comes out passes a limit, whatever the archive
    // said of its size.
    qint64 read(zip_file_t *f, const QString &name, char *buf, qint64 size, qint64 &unpacked);

    // What the read did so far: the bytes unpacked, the XML characters parsed.
    qint64 inflated() const { return m_total; }
    qint64 parsed() const { return m_parsed; }
    void addParsed(qint64 characters) { m_parsed += characters; }

private:
    QByteArray m_bytes;
    zip_t *m_zip = nullptr;
    QString m_error;
    qint64 m_total = 0;
    qint64 m_parsed = 0;
};

// The XML reader of one part. The part is unpacked a piece at a time as the
// reader needs it, so that a read refused at a limit stops there, having
// unpacked little more than what it parsed. When it goes it adds what it
// parsed to the archive's count, also when the read of the part was refused.
class XmlPart
{
public:
    XmlPart(Zip &zip, const QString &name);
    ~XmlPart();
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    // The next token, as QXmlStreamReader::readNext. Throws ReadError when
    // the part passes a limit: its size, a text or tag longer than MaxText
    // characters, or elements nested more than MaxDepth deep.
    QXmlStreamReader::TokenType next();
    bool atEnd() const { return xml.atEnd(); }

    // The text of the current element, as QXmlStreamReader::readElementText.
    // Past `most` characters (of the file, before its entities are read) the
    // read stops: with the ReadError `tooLong` makes of the text's
    // beginning, or else with the one of a text too long for a workbook.
    // `where` names the text in the message; it is asked for only then.
    using TooLong = QString (*)(const QString &where, QStringView head, qint64 most);
    using Where = std::function<QString()>;
    QString text(qint64 most = MaxText, TooLong tooLong = nullptr, const Where &where = {});

    // Skips the rest of the current element, as QXmlStreamReader::skipCurrentElement.
    void skip();

    // Reads the rest of the part; throws ReadError when its XML or its
    // bytes are damaged.
    void check();

    QXmlStreamReader xml;

private:
    void feed();
    // Counts the attributes of each start tag in `bytes` before the XML
    // reader is given them, and refuses an element of more than
    // MaxAttributes: the reader would take seconds over it before a word.
    void countAttributes(const QByteArray &bytes);

    Zip &m_zip;
    QString m_name;
    zip_file_t *m_file = nullptr;
    qint64 m_unpacked = 0;
    bool m_done = false;  // all of the part unpacked
    bool m_ended = false; // at the end of the document
    int m_depth = 0;      // the elements open
    // Where the last whole token ended, in characters; what the reader has
    // taken past it belongs to a token still being read.
    qint64 m_tokenEnd = 0;
    // The piece given to the reader last, decoded, and where it starts; the
    // beginning of the token still being read, for a message to quote.
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_piece;
    qint64 m_pieceStart = 0;
    QString m_head;
    qint64 m_headFor = -1;
    // While text() reads: the characters it may still take, and its refusal.
    qint64 m_textLeft = -1;
    TooLong m_tooLong = nullptr;
    const Where *m_where = nullptr;
    // Where countAttributes stands in the bytes given so far: what it is
    // in, the quote that opened a value, the two bytes before, the
    // attributes of the open start tag and the line.
    enum class Scan {
        Text,
        Open,
        Bang,
        BangDash,
        Comment,
        Cdata,
        Declaration,
        Pi,
        EndTag,
        StartTag
    };
    Scan m_scan = Scan::Text;
    char m_quote = 0;
    char m_before[2] = {0, 0};
    int m_attributes = 0;
    qint64 m_scanLine = 1;
};

// XML helpers (xlsx_zip.cpp).

QStringView Attr(const QXmlStreamAttributes &attrs, QLatin1String local);

bool HasAttr(const QXmlStreamAttributes &attrs, QLatin1String local);

// The relationship id ("r:id"), whatever prefix the file gives it.
QStringView RelId(const QXmlStreamAttributes &attrs);

bool Flag(QStringView v, bool fallback);

// An element like <b/> or <b val="0"/>.
bool ValFlag(const QXmlStreamAttributes &attrs);

double Number(QStringView v, const QString &where, double fallback = 0);
// The same, with the name of the place made only for a message.
double Number(QStringView v, const std::function<QString()> &where, double fallback = 0);

int Integer(QStringView v, int fallback);

// "_x000D_" and its kin stand for characters XML cannot carry.
QString Unescape(const QString &text);

// Parts and their relationships (xlsx_zip.cpp).

struct Rel
{
    QString target;
    QString type;
};

QHash<QString, Rel> ReadRels(Zip &zip, const QString &part);

// The shared strings (xlsx_zip.cpp).

// The text of an <si> or <is> element: its <t> and its runs' <t>, without
// the phonetic runs.
// Past MaxText characters it is refused; `where` names it in the message.
QString ReadStringItem(XmlPart &x, const XmlPart::Where &where);
QStringList ReadSharedStrings(Zip &zip, const QString &part);

// Theme and styles (xlsx_styles.cpp).

struct Theme
{
    // In the order the cells count them: light 1, dark 1, light 2, dark 2,
    // six accents, hyperlink, followed hyperlink.
    std::vector<Colour> colours{Rgb(255, 255, 255), Rgb(0, 0, 0),      Rgb(231, 230, 230),
                                Rgb(68, 84, 106),   Rgb(68, 114, 196), Rgb(237, 125, 49),
                                Rgb(165, 165, 165), Rgb(255, 192, 0),  Rgb(91, 155, 213),
                                Rgb(112, 173, 71),  Rgb(5, 99, 193),   Rgb(149, 79, 114)};
};

Theme ReadTheme(Zip &zip, const QString &part);

// The cell styles of styles.xml (cellXfs), in their order.
std::vector<CellStyle> ReadStyles(Zip &zip, const QString &part, const Theme &theme);

// Sheets (xlsx_sheet.cpp).

struct Context
{
    QStringList strings;
    std::vector<int> styleIds; // xf number -> style id of the model
    // Over the whole workbook, as a part may serve several sheets.
    qint64 cells = 0;
    qint64 rows = 0;
    qint64 columnRanges = 0;
    qint64 merges = 0;
};

void ReadSheet(Zip &zip, const QString &part, Sheet &sheet, Context &ctx);

} // namespace kv::xl::xlsx
