#include "platform/workbook/xlsx_reader.h"

#include "platform/workbook/number_format.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kv::xl {

namespace {

// Far beyond any workbook of ours, and each one bounds the work a read
// takes; a file past one is refused.
constexpr qint64 MaxPartSize = 64LL * 1024 * 1024; // uncompressed
constexpr qint64 MaxTotalSize = 256LL * 1024 * 1024;
constexpr qint64 MaxCells = 2'000'000;
constexpr qint64 MaxSharedStrings = MaxCells; // a cell holds one at most
constexpr qint64 MaxRowElements = MaxRows;
constexpr qint64 MaxColumnRanges = MaxColumns;
constexpr qint64 MaxMerges = 65'536;
constexpr qint64 MaxStyleElements = 65'536; // of each kind: formats, fonts, fills, borders, xfs
constexpr int MaxSheets = 256;

// A failure that ends the read, with the reason.
struct ReadError
{
    QString why;
};

// Counts the elements of one kind and refuses the file past the limit.
void Count(qint64 &count, qint64 limit, const char *what)
{
    if (++count > limit)
        throw ReadError{QStringLiteral("the workbook has too many %1").arg(QLatin1String(what))};
}

// The archive, read from memory.
class Zip
{
public:
    explicit Zip(const QByteArray &bytes) : m_bytes(bytes)
    {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t *src =
            zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &err);
        if (src) {
            m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
            if (!m_zip)
                zip_source_free(src);
        }
        if (!m_zip)
            m_error = QString::fromUtf8(zip_error_strerror(&err));
        zip_error_fini(&err);
    }
    ~Zip()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    const QString &error() const { return m_error; }

    bool has(const QString &name) const
    {
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // The whole part; throws ReadError when it is missing, too large or damaged.
    QByteArray part(const QString &name)
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            throw ReadError{QStringLiteral("the part %1 is missing").arg(name)};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size > zip_uint64_t(MaxPartSize))
            throw ReadError{QStringLiteral("the part %1 is too large").arg(name)};
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            throw ReadError{QStringLiteral("the part %1 cannot be opened (%2)")
                                .arg(name, QString::fromUtf8(zip_strerror(m_zip)))};
        QByteArray out;
        char buf[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf, sizeof buf);
            if (n < 0) {
                const QString why = QString::fromUtf8(zip_file_strerror(f));
                zip_fclose(f);
                throw ReadError{QStringLiteral("the part %1 is damaged (%2)").arg(name, why)};
            }
            if (n == 0)
                break;
            out.append(buf, qsizetype(n));
            if (out.size() > MaxPartSize) {
                zip_fclose(f);
                throw ReadError{QStringLiteral("the part %1 is too large").arg(name)};
            }
        }
        zip_fclose(f);
        m_total += out.size();
        if (m_total > MaxTotalSize)
            throw ReadError{QStringLiteral("the workbook is too large")};
        return out;
    }

private:
    QByteArray m_bytes;
    zip_t *m_zip = nullptr;
    QString m_error;
    qint64 m_total = 0;
};

// XML helpers ----------------------------------------------------------------

QStringView Attr(const QXmlStreamAttributes &attrs, QLatin1String local)
{
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == local)
            return a.value();
    return {};
}

bool HasAttr(const QXmlStreamAttributes &attrs, QLatin1String local)
{
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == local)
            return true;
    return false;
}

// The relationship id ("r:id"), whatever prefix the file gives it.
QStringView RelId(const QXmlStreamAttributes &attrs)
{
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == QLatin1String("id") &&
            (a.namespaceUri().contains(QLatin1String("relationships")) ||
             a.qualifiedName().startsWith(QLatin1String("r:"))))
            return a.value();
    return {};
}

bool Flag(QStringView v, bool fallback)
{
    if (v.isEmpty())
        return fallback;
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0 ||
           v.compare(u"on", Qt::CaseInsensitive) == 0;
}

// An element like <b/> or <b val="0"/>.
bool ValFlag(const QXmlStreamAttributes &attrs)
{
    return Flag(Attr(attrs, QLatin1String("val")), true);
}

double Number(QStringView v, const QString &where, double fallback = 0)
{
    if (v.isEmpty())
        return fallback;
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    if (!ok) {
        // A number too large for a double does not convert either.
        static const QRegularExpression number(
            QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (number.match(v.trimmed()).hasMatch())
            throw ReadError{
                QStringLiteral("%1: %2 is not a finite number").arg(where, v.toString())};
        throw ReadError{QStringLiteral("%1: \"%2\" is not a number").arg(where, v.toString())};
    }
    if (!std::isfinite(d))
        throw ReadError{QStringLiteral("%1: %2 is not a finite number").arg(where, v.toString())};
    return d;
}

int Integer(QStringView v, int fallback)
{
    bool ok = false;
    const int i = v.trimmed().toInt(&ok);
    return ok ? i : fallback;
}

void Check(const QXmlStreamReader &x, const QString &part)
{
    if (x.hasError())
        throw ReadError{QStringLiteral("the part %1 is damaged: %2 (line %3)")
                            .arg(part, x.errorString())
                            .arg(x.lineNumber())};
}

// "_x000D_" and its kin stand for characters XML cannot carry.
QString Unescape(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// Part names -------------------------------------------------------------------

QString FolderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString RelsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

QString Resolve(const QString &base, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : FolderOf(base) + target;
    QStringList out;
    for (const QString &seg : path.split(u'/')) {
        if (seg == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (!seg.isEmpty() && seg != QLatin1String("."))
            out << seg;
    }
    return out.join(u'/');
}

struct Rel
{
    QString target;
    QString type;
};

QHash<QString, Rel> ReadRels(Zip &zip, const QString &part)
{
    QHash<QString, Rel> rels;
    const QString name = RelsOf(part);
    if (!zip.has(name))
        return rels;
    QXmlStreamReader x(zip.part(name));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
            continue;
        const auto a = x.attributes();
        if (Attr(a, QLatin1String("TargetMode")) == u"External")
            continue;
        rels.insert(Attr(a, QLatin1String("Id")).toString(),
                    Rel{Resolve(part, Attr(a, QLatin1String("Target")).toString()),
                        Attr(a, QLatin1String("Type")).toString()});
    }
    Check(x, name);
    return rels;
}

// Colours ----------------------------------------------------------------------

const Colour IndexedColours[64] = {
    Rgb(0, 0, 0),       Rgb(255, 255, 255), Rgb(255, 0, 0),     Rgb(0, 255, 0),
    Rgb(0, 0, 255),     Rgb(255, 255, 0),   Rgb(255, 0, 255),   Rgb(0, 255, 255),
    Rgb(0, 0, 0),       Rgb(255, 255, 255), Rgb(255, 0, 0),     Rgb(0, 255, 0),
    Rgb(0, 0, 255),     Rgb(255, 255, 0),   Rgb(255, 0, 255),   Rgb(0, 255, 255),
    Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(0, 0, 128),     Rgb(128, 128, 0),
    Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(192, 192, 192), Rgb(128, 128, 128),
    Rgb(153, 153, 255), Rgb(153, 51, 102),  Rgb(255, 255, 204), Rgb(204, 255, 255),
    Rgb(102, 0, 102),   Rgb(255, 128, 128), Rgb(0, 102, 204),   Rgb(204, 204, 255),
    Rgb(0, 0, 128),     Rgb(255, 0, 255),   Rgb(255, 255, 0),   Rgb(0, 255, 255),
    Rgb(128, 0, 128),   Rgb(128, 0, 0),     Rgb(0, 128, 128),   Rgb(0, 0, 255),
    Rgb(0, 204, 255),   Rgb(204, 255, 255), Rgb(204, 255, 204), Rgb(255, 255, 153),
    Rgb(153, 204, 255), Rgb(255, 153, 204), Rgb(204, 153, 255), Rgb(255, 204, 153),
    Rgb(51, 102, 255),  Rgb(51, 204, 204),  Rgb(153, 204, 0),   Rgb(255, 204, 0),
    Rgb(255, 153, 0),   Rgb(255, 102, 0),   Rgb(102, 102, 153), Rgb(150, 150, 150),
    Rgb(0, 51, 102),    Rgb(51, 153, 102),  Rgb(0, 51, 0),      Rgb(51, 51, 0),
    Rgb(153, 51, 0),    Rgb(153, 51, 102),  Rgb(51, 51, 153),   Rgb(51, 51, 51),
};

struct Theme
{
    // In the order the cells count them: light 1, dark 1, light 2, dark 2,
    // six accents, hyperlink, followed hyperlink.
    std::vector<Colour> colours{Rgb(255, 255, 255), Rgb(0, 0, 0),      Rgb(231, 230, 230),
                                Rgb(68, 84, 106),   Rgb(68, 114, 196), Rgb(237, 125, 49),
                                Rgb(165, 165, 165), Rgb(255, 192, 0),  Rgb(91, 155, 213),
                                Rgb(112, 173, 71),  Rgb(5, 99, 193),   Rgb(149, 79, 114)};
};

Colour Tinted(Colour c, double tint)
{
    if (tint == 0)
        return c;
    QColor q = QColor::fromRgb(c);
    float h, s, l;
    q.getHslF(&h, &s, &l);
    l = tint < 0 ? float(l * (1.0 + tint)) : float(l * (1.0 - tint) + tint);
    q.setHslF(h, s, std::clamp(l, 0.0f, 1.0f));
    return 0xFF000000u | (q.rgb() & 0x00FFFFFFu);
}

// A <color>-like element: rgb, indexed, theme (with tint) or automatic.
Colour ReadColour(const QXmlStreamAttributes &a, const Theme &theme)
{
    if (Flag(Attr(a, QLatin1String("auto")), false))
        return AutoColour;
    Colour c = AutoColour;
    const QStringView rgb = Attr(a, QLatin1String("rgb"));
    if (!rgb.isEmpty()) {
        bool ok = false;
        const uint v = rgb.toUInt(&ok, 16);
        if (ok)
            c = 0xFF000000u | (v & 0x00FFFFFFu);
    } else if (HasAttr(a, QLatin1String("theme"))) {
        const int t = Integer(Attr(a, QLatin1String("theme")), -1);
        if (t >= 0 && t < int(theme.colours.size()))
            c = theme.colours[size_t(t)];
    } else if (HasAttr(a, QLatin1String("indexed"))) {
        const int i = Integer(Attr(a, QLatin1String("indexed")), 64);
        if (i >= 0 && i < 64)
            c = IndexedColours[i];
    }
    const QStringView tint = Attr(a, QLatin1String("tint"));
    if (c != AutoColour && !tint.isEmpty()) {
        bool ok = false;
        const double t = tint.toDouble(&ok);
        if (ok && std::isfinite(t))
            c = Tinted(c, std::clamp(t, -1.0, 1.0));
    }
    return c;
}

Theme ReadTheme(Zip &zip, const QString &part)
{
    Theme theme;
    if (part.isEmpty() || !zip.has(part))
        return theme;
    QXmlStreamReader x(zip.part(part));
    // The scheme lists dark 1, light 1, dark 2, light 2, ...; the cells count
    // the first two pairs the other way round.
    std::vector<Colour> scheme;
    bool inScheme = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("clrScheme"))
                inScheme = true;
            else if (inScheme && (x.name() == QLatin1String("srgbClr") ||
                                  x.name() == QLatin1String("sysClr"))) {
                const QStringView v = x.name() == QLatin1String("srgbClr")
                                          ? Attr(x.attributes(), QLatin1String("val"))
                                          : Attr(x.attributes(), QLatin1String("lastClr"));
                bool ok = false;
                const uint rgb = v.toUInt(&ok, 16);
                scheme.push_back(ok ? (0xFF000000u | rgb) : Rgb(0, 0, 0));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("clrScheme")) {
            break;
        }
    }
    Check(x, part);
    if (scheme.size() >= 4) {
        std::swap(scheme[0], scheme[1]);
        std::swap(scheme[2], scheme[3]);
        for (size_t i = 0; i < scheme.size() && i < theme.colours.size(); ++i)
            theme.colours[i] = scheme[i];
    }
    return theme;
}

// Styles -----------------------------------------------------------------------

struct Font
{
    QString name = QStringLiteral("Calibri");
    double size = 11;
    bool bold = false, italic = false, underline = false;
    Colour colour = AutoColour;
};

struct Borders
{
    BorderEdge left, right, top, bottom;
};

BorderStyle BorderNamed(QStringView name)
{
    static const char *names[] = {"none",
                                  "thin",
                                  "medium",
                                  "dashed",
                                  "dotted",
                                  "thick",
                                  "double",
                                  "hair",
                                  "mediumDashed",
                                  "dashDot",
                                  "mediumDashDot",
                                  "dashDotDot",
                                  "mediumDashDotDot",
                                  "slantDashDot"};
    for (int i = 0; i < 14; ++i)
        if (name == QLatin1String(names[i]))
            return BorderStyle(i);
    return BorderStyle::None;
}

HAlign HAlignNamed(QStringView n)
{
    if (n == u"left")
        return HAlign::Left;
    if (n == u"center")
        return HAlign::Center;
    if (n == u"right")
        return HAlign::Right;
    if (n == u"fill")
        return HAlign::Fill;
    if (n == u"justify")
        return HAlign::Justify;
    if (n == u"centerContinuous")
        return HAlign::CenterAcross;
    if (n == u"distributed")
        return HAlign::Distributed;
    return HAlign::General;
}

VAlign VAlignNamed(QStringView n)
{
    if (n == u"top")
        return VAlign::Top;
    if (n == u"center")
        return VAlign::Center;
    if (n == u"justify")
        return VAlign::Justify;
    if (n == u"distributed")
        return VAlign::Distributed;
    return VAlign::Bottom;
}

// The cell styles of styles.xml (cellXfs), in their order.
std::vector<CellStyle> ReadStyles(Zip &zip, const QString &part, const Theme &theme)
{
    std::vector<CellStyle> out;
    if (part.isEmpty() || !zip.has(part)) {
        out.emplace_back();
        return out;
    }
    QHash<int, QString> numFmts;
    std::vector<Font> fonts;
    std::vector<Colour> fills;
    std::vector<Borders> borders;

    QXmlStreamReader x(zip.part(part));
    enum class In { None, Fonts, Fills, Borders, CellXfs, Other };
    In in = In::None;
    Font *font = nullptr;
    Borders *border = nullptr;
    BorderEdge *edge = nullptr;
    QString patternType;
    Colour fg = AutoColour, bg = AutoColour;
    CellStyle *xf = nullptr;
    qint64 formatCount = 0, fontCount = 0, fillCount = 0, borderCount = 0, xfCount = 0;

    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QStringView n = x.name();
            const auto a = x.attributes();
            if (n == u"numFmt") {
                Count(formatCount, MaxStyleElements, "number formats");
                numFmts.insert(Integer(Attr(a, QLatin1String("numFmtId")), -1),
                               Attr(a, QLatin1String("formatCode")).toString());
            } else if (n == u"fonts") {
                in = In::Fonts;
            } else if (n == u"fills") {
                in = In::Fills;
            } else if (n == u"borders") {
                in = In::Borders;
            } else if (n == u"cellXfs") {
                in = In::CellXfs;
            } else if (n == u"cellStyleXfs" || n == u"dxfs" || n == u"cellStyles") {
                in = In::Other;
            } else if (in == In::Fonts) {
                if (n == u"font") {
                    Count(fontCount, MaxStyleElements, "fonts");
                    fonts.emplace_back();
                    font = &fonts.back();
                } else if (font && n == u"name") {
                    font->name = Attr(a, QLatin1String("val")).toString();
                } else if (font && n == u"sz") {
                    font->size = Number(Attr(a, QLatin1String("val")), part, 11);
                } else if (font && n == u"b") {
                    font->bold = ValFlag(a);
                } else if (font && n == u"i") {
                    font->italic = ValFlag(a);
                } else if (font && n == u"u") {
                    font->underline = Attr(a, QLatin1String("val")) != u"none";
                } else if (font && n == u"color") {
                    // The theme's text colour without a tint is the automatic one.
                    const bool text = Attr(a, QLatin1String("theme")) == u"1" &&
                                      !HasAttr(a, QLatin1String("tint"));
                    font->colour = text ? AutoColour : ReadColour(a, theme);
                }
            } else if (in == In::Fills) {
                if (n == u"fill") {
                    Count(fillCount, MaxStyleElements, "fills");
                    patternType.clear();
                    fg = bg = AutoColour;
                } else if (n == u"patternFill") {
                    patternType = Attr(a, QLatin1String("patternType")).toString();
                } else if (n == u"fgColor") {
                    fg = ReadColour(a, theme);
                } else if (n == u"bgColor") {
                    bg = ReadColour(a, theme);
                }
            } else if (in == In::Borders) {
                if (n == u"border") {
                    Count(borderCount, MaxStyleElements, "borders");
                    borders.emplace_back();
                    border = &borders.back();
                    edge = nullptr;
                } else if (border && (n == u"left" || n == u"start" || n == u"right" ||
                                      n == u"end" || n == u"top" || n == u"bottom")) {
                    edge = (n == u"left" || n == u"start")  ? &border->left
                           : (n == u"right" || n == u"end") ? &border->right
                           : n == u"top"                    ? &border->top
                                                            : &border->bottom;
                    edge->style = BorderNamed(Attr(a, QLatin1String("style")));
                } else if (n == u"diagonal") {
                    edge = nullptr;
                } else if (edge && n == u"color") {
                    edge->colour = ReadColour(a, theme);
                }
            } else if (in == In::CellXfs) {
                if (n == u"xf") {
                    Count(xfCount, MaxStyleElements, "cell styles");
                    out.emplace_back();
                    xf = &out.back();
                    const int fontId = Integer(Attr(a, QLatin1String("fontId")), 0);
                    const int fillId = Integer(Attr(a, QLatin1String("fillId")), 0);
                    const int borderId = Integer(Attr(a, QLatin1String("borderId")), 0);
                    const int numFmtId = Integer(Attr(a, QLatin1String("numFmtId")), 0);
                    if (fontId >= 0 && fontId < int(fonts.size())) {
                        const Font &f = fonts[size_t(fontId)];
                        xf->fontName = f.name;
                        xf->fontSize = f.size;
                        xf->bold = f.bold;
                        xf->italic = f.italic;
                        xf->underline = f.underline;
                        xf->fontColour = f.colour;
                    }
                    if (fillId >= 0 && fillId < int(fills.size()))
                        xf->fill = fills[size_t(fillId)];
                    if (borderId >= 0 && borderId < int(borders.size())) {
                        const Borders &b = borders[size_t(borderId)];
                        xf->left = b.left;
                        xf->right = b.right;
                        xf->top = b.top;
                        xf->bottom = b.bottom;
                    }
                    xf->numberFormat = numFmts.contains(numFmtId) ? numFmts.value(numFmtId)
                                                                  : BuiltInNumberFormat(numFmtId);
                } else if (xf && n == u"alignment") {
                    xf->hAlign = HAlignNamed(Attr(a, QLatin1String("horizontal")));
                    xf->vAlign = VAlignNamed(Attr(a, QLatin1String("vertical")));
                    xf->wrap = Flag(Attr(a, QLatin1String("wrapText")), false);
                    xf->indent = std::clamp(Integer(Attr(a, QLatin1String("indent")), 0), 0, 250);
                } else if (xf && n == u"protection") {
                    xf->locked = Flag(Attr(a, QLatin1String("locked")), true);
                }
            }
        } else if (x.isEndElement()) {
            const QStringView n = x.name();
            if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs" ||
                n == u"cellStyleXfs" || n == u"dxfs" || n == u"cellStyles") {
                in = In::None;
            } else if (in == In::Fills && n == u"fill") {
                // A solid fill keeps its colour in the foreground; other
                // patterns are shown as their dominant colour.
                const bool none = patternType.isEmpty() || patternType == QLatin1String("none");
                fills.push_back(none ? AutoColour : (fg != AutoColour ? fg : bg));
            } else if (n == u"font") {
                font = nullptr;
            } else if (n == u"border") {
                border = nullptr;
                edge = nullptr;
            } else if (n == u"xf") {
                xf = nullptr;
            }
        }
    }
    Check(x, part);
    if (out.empty())
        out.emplace_back();
    return out;
}

// Shared strings ---------------------------------------------------------------

// The text of an <si> or <is> element: its <t> and its runs' <t>, without
// the phonetic runs.
QString ReadStringItem(QXmlStreamReader &x)
{
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (x.name() == u"rPh") {
                phonetic = true;
            } else if (x.name() == u"t") {
                const QString t = x.readElementText();
                --depth;
                if (!phonetic)
                    text += t;
            }
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == u"rPh")
                phonetic = false;
        }
    }
    return Unescape(text);
}

QStringList ReadSharedStrings(Zip &zip, const QString &part)
{
    QStringList out;
    if (part.isEmpty() || !zip.has(part))
        return out;
    QXmlStreamReader x(zip.part(part));
    qint64 count = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") {
            Count(count, MaxSharedStrings, "shared texts");
            out << ReadStringItem(x);
        }
    }
    Check(x, part);
    return out;
}

// Sheets -----------------------------------------------------------------------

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

int StyleId(const Context &ctx, QStringView s)
{
    if (s.isEmpty())
        return 0;
    const int xf = Integer(s, 0);
    if (xf < 0 || xf >= int(ctx.styleIds.size()))
        return 0;
    return ctx.styleIds[size_t(xf)];
}

void ReadSheet(Zip &zip, const QString &part, Sheet &sheet, Context &ctx)
{
    QXmlStreamReader x(zip.part(part));
    int row = 0;
    int col = 0;
    const QString where = QStringLiteral("sheet \"%1\"").arg(sheet.name());
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const QStringView n = x.name();
        const auto a = x.attributes();
        if (n == u"row") {
            Count(ctx.rows, MaxRowElements, "rows");
            const int r = Integer(Attr(a, QLatin1String("r")), row + 1);
            if (r < 1 || r > MaxRows || r <= row)
                throw ReadError{QStringLiteral("%1: the row number %2 is out of order or out of "
                                               "range")
                                    .arg(where)
                                    .arg(Attr(a, QLatin1String("r")).toString())};
            row = r;
            col = 0;
            if (HasAttr(a, QLatin1String("ht"))) {
                const double h = Number(Attr(a, QLatin1String("ht")), where);
                if (h > 0 && h <= 409.5)
                    sheet.setRowHeight(row, h);
            }
            if (Flag(Attr(a, QLatin1String("hidden")), false))
                sheet.setRowHidden(row, true);
            if (Flag(Attr(a, QLatin1String("customFormat")), false))
                sheet.setRowStyle(row, StyleId(ctx, Attr(a, QLatin1String("s"))));
        } else if (n == u"c") {
            if (row == 0)
                throw ReadError{QStringLiteral("%1: a cell stands outside a row").arg(where)};
            const QStringView ref = Attr(a, QLatin1String("r"));
            if (!ref.isEmpty()) {
                const auto c = ParseCellName(ref);
                if (!c || c->row != row)
                    throw ReadError{QStringLiteral("%1: the cell name \"%2\" is not a cell of row "
                                                   "%3")
                                        .arg(where, ref.toString())
                                        .arg(row)};
                col = c->col;
            } else {
                ++col;
                if (col > MaxColumns)
                    throw ReadError{
                        QStringLiteral("%1: row %2 has too many cells").arg(where).arg(row)};
            }
            Count(ctx.cells, MaxCells, "cells");
            const QString type = Attr(a, QLatin1String("t")).toString();
            const int style = StyleId(ctx, Attr(a, QLatin1String("s")));
            QString raw;
            bool hasValue = false;
            QString inlineText;
            bool hasInline = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == u"c")
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == u"v") {
                    raw = x.readElementText();
                    hasValue = true;
                } else if (x.name() == u"is") {
                    inlineText = ReadStringItem(x);
                    hasInline = true;
                } else {
                    x.skipCurrentElement(); // a formula, an extension
                }
            }
            const QString cellWhere = where + QStringLiteral(", cell ") + CellName(row, col);
            CellValue value;
            if (type == QLatin1String("inlineStr")) {
                if (hasInline)
                    value = inlineText;
            } else if (!hasValue) {
                // a cell with a style alone
            } else if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = raw.trimmed().toInt(&ok);
                if (!ok || i < 0 || i >= ctx.strings.size())
                    throw ReadError{QStringLiteral("%1 refers to the shared text %2, which the "
                                                   "file does not have")
                                        .arg(cellWhere, raw)};
                value = ctx.strings[i];
            } else if (type == QLatin1String("str") || type == QLatin1String("e") ||
                       type == QLatin1String("d")) {
                value = Unescape(raw);
            } else if (type == QLatin1String("b")) {
                value = raw.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                            : QStringLiteral("FALSE");
            } else {
                value = Number(raw, cellWhere);
            }
            sheet.setCell(row, col, Cell{value, style});
            if (IsEmpty(value) && style == 0)
                sheet.removeCell(row, col);
        } else if (n == u"sheetFormatPr") {
            if (HasAttr(a, QLatin1String("defaultRowHeight"))) {
                const double h = Number(Attr(a, QLatin1String("defaultRowHeight")), where, 15);
                if (h > 0 && h <= 409.5)
                    sheet.setDefaultRowHeight(h);
            }
            if (HasAttr(a, QLatin1String("defaultColWidth"))) {
                const double w = Number(Attr(a, QLatin1String("defaultColWidth")), where, 0);
                if (w > 1 && w <= 255)
                    sheet.setDefaultColumnWidth((std::round(w * 7) - 5) / 7);
            }
        } else if (n == u"col") {
            Count(ctx.columnRanges, MaxColumnRanges, "column ranges");
            const int first = Integer(Attr(a, QLatin1String("min")), 0);
            const int last = std::min(Integer(Attr(a, QLatin1String("max")), first), MaxColumns);
            if (first < 1 || last < first)
                continue;
            const double stored = Number(Attr(a, QLatin1String("width")), where, 0);
            // The file keeps the width with the cell padding (5 pixels of a
            // 7-pixel digit); the model keeps it as the user sees it.
            const double chars = stored > 0 ? std::max(0.0, (std::round(stored * 7) - 5) / 7) : 0;
            const bool hidden = Flag(Attr(a, QLatin1String("hidden")), false);
            const int style = StyleId(ctx, Attr(a, QLatin1String("style")));
            // One range, whatever its length; the ranges of a sound file do
            // not overlap, and of two that do the later one counts.
            sheet.setColumns(first, last, ColumnInfo{std::min(chars, 255.0), hidden, style});
        } else if (n == u"mergeCell") {
            Count(ctx.merges, MaxMerges, "merged ranges");
            const auto r = ParseRangeName(Attr(a, QLatin1String("ref")));
            if (!r)
                throw ReadError{QStringLiteral("%1: the merged range \"%2\" is no range")
                                    .arg(where, Attr(a, QLatin1String("ref")).toString())};
            sheet.addMerge(*r);
        } else if (n == u"rowBreaks") {
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == u"rowBreaks")
                    break;
                if (x.isStartElement() && x.name() == u"brk") {
                    const auto b = x.attributes();
                    // Breaks a program put there itself are not the user's.
                    if (!Flag(Attr(b, QLatin1String("man")), false))
                        continue;
                    const int id = Integer(Attr(b, QLatin1String("id")), -1);
                    if (id >= 1 && id < MaxRows)
                        sheet.addRowBreak(id + 1);
                }
            }
        } else if (n == u"pageSetUpPr") {
            sheet.pageSetup().fitToPage = Flag(Attr(a, QLatin1String("fitToPage")), false);
        } else if (n == u"printOptions") {
            PageSetup &p = sheet.pageSetup();
            p.centerHorizontally = Flag(Attr(a, QLatin1String("horizontalCentered")), false);
            p.centerVertically = Flag(Attr(a, QLatin1String("verticalCentered")), false);
            p.printGridLines = Flag(Attr(a, QLatin1String("gridLines")), false);
        } else if (n == u"pageMargins") {
            PageSetup &p = sheet.pageSetup();
            const auto margin = [&](const char *name, double &v) {
                const double m = Number(Attr(a, QLatin1String(name)), where, v);
                if (m >= 0 && m < 50)
                    v = m;
            };
            margin("left", p.marginLeft);
            margin("right", p.marginRight);
            margin("top", p.marginTop);
            margin("bottom", p.marginBottom);
            margin("header", p.marginHeader);
            margin("footer", p.marginFooter);
        } else if (n == u"pageSetup") {
            PageSetup &p = sheet.pageSetup();
            const int paper = Integer(Attr(a, QLatin1String("paperSize")), p.paperSize);
            if (paper > 0 && paper < 256)
                p.paperSize = paper;
            p.orientation = Attr(a, QLatin1String("orientation")) == u"landscape"
                                ? Orientation::Landscape
                                : Orientation::Portrait;
            p.scale = std::clamp(Integer(Attr(a, QLatin1String("scale")), 100), 10, 400);
            p.fitWidth = std::max(0, Integer(Attr(a, QLatin1String("fitToWidth")), 1));
            p.fitHeight = std::max(0, Integer(Attr(a, QLatin1String("fitToHeight")), 1));
        } else if (n == u"oddHeader") {
            sheet.pageSetup().header = Unescape(x.readElementText());
        } else if (n == u"oddFooter") {
            sheet.pageSetup().footer = Unescape(x.readElementText());
        } else if (n == u"sheetProtection") {
            SheetProtection &p = sheet.protection();
            p.enabled = Flag(Attr(a, QLatin1String("sheet")), false);
            p.legacyHash = Attr(a, QLatin1String("password")).toString().toUpper();
            p.algorithm = Attr(a, QLatin1String("algorithmName")).toString();
            p.hashValue = Attr(a, QLatin1String("hashValue")).toString();
            p.saltValue = Attr(a, QLatin1String("saltValue")).toString();
            p.spinCount = Integer(Attr(a, QLatin1String("spinCount")), 0);
            p.objects = Flag(Attr(a, QLatin1String("objects")), false);
            p.scenarios = Flag(Attr(a, QLatin1String("scenarios")), false);
        }
    }
    Check(x, part);
}

// "Sheet1!$A$1:$C$52" or "'My sheet'!A1:C52,..." -> the first area.
std::optional<CellRange> AreaOf(const QString &ref)
{
    for (const QString &piece : ref.split(u',')) {
        const qsizetype bang = piece.lastIndexOf(u'!');
        const QString area = piece.mid(bang + 1).trimmed();
        if (const auto r = ParseRangeName(area))
            return r;
    }
    return std::nullopt;
}

// "Sheet1!$1:$6" (possibly beside a column range) -> rows 1 to 6.
std::optional<std::pair<int, int>> RowsOf(const QString &ref)
{
    static const QRegularExpression re(QStringLiteral("^\\$?(\\d+):\\$?(\\d+)$"));
    for (const QString &piece : ref.split(u',')) {
        const qsizetype bang = piece.lastIndexOf(u'!');
        const auto m = re.match(piece.mid(bang + 1).trimmed());
        if (m.hasMatch()) {
            const int a = m.captured(1).toInt();
            const int b = m.captured(2).toInt();
            if (a >= 1 && b >= a && b <= MaxRows)
                return std::make_pair(a, b);
        }
    }
    return std::nullopt;
}

Workbook ReadWorkbook(Zip &zip)
{
    // The workbook part, through the package's relationships.
    QString bookPart;
    for (const Rel &r : ReadRels(zip, QString()))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            bookPart = r.target;
    if (bookPart.isEmpty() && zip.has(QStringLiteral("xl/workbook.xml")))
        bookPart = QStringLiteral("xl/workbook.xml");
    if (bookPart.isEmpty() || !zip.has(bookPart))
        throw ReadError{QStringLiteral("it is no workbook (it has no workbook part)")};

    const QHash<QString, Rel> rels = ReadRels(zip, bookPart);
    QString stylesPart, stringsPart, themePart;
    for (const Rel &r : rels) {
        if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = r.target;
        else if (r.type.endsWith(QLatin1String("/sharedStrings")))
            stringsPart = r.target;
        else if (r.type.endsWith(QLatin1String("/theme")))
            themePart = r.target;
    }

    struct SheetEntry
    {
        QString name;
        QString part;
        bool hidden;
    };
    std::vector<SheetEntry> entries;
    int activeTab = 0;
    struct Defined
    {
        QString name;
        int sheet;
        QString ref;
    };
    std::vector<Defined> defined;
    {
        QXmlStreamReader x(zip.part(bookPart));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto a = x.attributes();
            if (x.name() == u"sheet") {
                if (entries.size() >= size_t(MaxSheets))
                    throw ReadError{QStringLiteral("the workbook has too many sheets")};
                const QString id = RelId(a).toString();
                const auto it = rels.constFind(id);
                if (it == rels.constEnd())
                    throw ReadError{QStringLiteral("the sheet \"%1\" has no part")
                                        .arg(Attr(a, QLatin1String("name")).toString())};
                if (!it->type.endsWith(QLatin1String("/worksheet")))
                    continue; // a chart sheet or a dialog sheet: nothing to print here
                const QStringView state = Attr(a, QLatin1String("state"));
                entries.push_back({Attr(a, QLatin1String("name")).toString(), it->target,
                                   state == u"hidden" || state == u"veryHidden"});
            } else if (x.name() == u"workbookView") {
                activeTab = Integer(Attr(a, QLatin1String("activeTab")), 0);
            } else if (x.name() == u"definedName") {
                const QString name = Attr(a, QLatin1String("name")).toString();
                const int sheet = Integer(Attr(a, QLatin1String("localSheetId")), -1);
                defined.push_back({name, sheet, x.readElementText()});
            }
        }
        Check(x, bookPart);
    }
    if (entries.empty())
        throw ReadError{QStringLiteral("it holds no worksheet")};

    const Theme theme = ReadTheme(zip, themePart);
    const std::vector<CellStyle> xfs = ReadStyles(zip, stylesPart, theme);
    Workbook wb(xfs.front());
    Context ctx;
    for (const CellStyle &s : xfs)
        ctx.styleIds.push_back(wb.addStyle(s));
    ctx.strings = ReadSharedStrings(zip, stringsPart);

    for (const SheetEntry &e : entries) {
        const Outcome added = wb.addSheet(e.name);
        if (!added)
            throw ReadError{added.error};
        Sheet &sheet = wb.sheet(wb.sheetCount() - 1);
        sheet.setHidden(e.hidden);
        ReadSheet(zip, e.part, sheet, ctx);
    }
    for (const Defined &d : defined) {
        if (d.sheet < 0 || d.sheet >= wb.sheetCount())
            continue;
        PageSetup &p = wb.sheet(d.sheet).pageSetup();
        if (d.name == QLatin1String("_xlnm.Print_Area")) {
            p.printArea = AreaOf(d.ref);
        } else if (d.name == QLatin1String("_xlnm.Print_Titles")) {
            if (const auto rows = RowsOf(d.ref)) {
                p.repeatFirstRow = rows->first;
                p.repeatLastRow = rows->second;
            }
        }
    }
    wb.setActiveSheet(std::clamp(activeTab, 0, wb.sheetCount() - 1));
    return wb;
}

} // namespace

Result<Workbook> ReadXlsxBytes(const QByteArray &bytes, const QString &name)
{
    using R = Result<Workbook>;
    const auto fail = [&](const QString &why) {
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read as a workbook: %2").arg(name, why));
    };
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return fail(QStringLiteral("it is an older Excel (.xls) file or an encrypted workbook, "
                                   "which this program does not read"));
    if (!bytes.startsWith("PK"))
        return fail(QStringLiteral("it is not an .xlsx file (no zip archive)"));
    Zip zip(bytes);
    if (!zip.isOpen())
        return fail(QStringLiteral("the zip archive is damaged (%1)").arg(zip.error()));
    try {
        return R::Of(ReadWorkbook(zip));
    } catch (const ReadError &e) {
        return fail(e.why);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("it is too large"));
    }
}

Result<Workbook> ReadXlsx(const QString &path)
{
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        return Result<Workbook>::Fail(bytes.status);
    return ReadXlsxBytes(*bytes, path);
}

} // namespace kv::xl
