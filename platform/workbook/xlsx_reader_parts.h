#pragma once

// What the parts of the .xlsx reader share: the limits of a read, the
// archive, the XML helpers, and the readers of the parts. Private to
// xlsx_reader.cpp and xlsx_{zip,styles,sheet}.cpp.

#include "common/file_io.h"
#include "platform/workbook/workbook.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>

#include <zip.h>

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

// The longest text read as a number.
constexpr qsizetype MaxNumberText = 400;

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

    // The whole part; throws ReadError when it is missing, too large or
    // damaged, or when it would take the bytes unpacked past MaxTotalSize.
    QByteArray part(const QString &name);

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

// The XML reader of one part, which adds what it parsed to the archive's
// count when it goes, also when the read of the part was refused.
class XmlPart
{
public:
    XmlPart(Zip &zip, const QString &name) : xml(zip.part(name)), m_zip(zip) {}
    ~XmlPart() { m_zip.addParsed(xml.characterOffset()); }
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    QXmlStreamReader xml;

private:
    Zip &m_zip;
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

int Integer(QStringView v, int fallback);

void Check(const QXmlStreamReader &x, const QString &part);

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
QString ReadStringItem(QXmlStreamReader &x);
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
