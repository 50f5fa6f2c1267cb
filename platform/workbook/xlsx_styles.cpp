// The theme's colours and the cell styles of an .xlsx file.

#include "platform/workbook/xlsx_reader_parts.h"

#include "platform/workbook/number_format.h"

#include <QColor>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kv::xl::xlsx {

namespace {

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

// A negative tint scales the lightness towards black, a positive one moves it the same share of
// the way to white; hue and saturation stay. Lightness 0.8 with tint -0.25 gives 0.8 * 0.75 = 0.6,
// and 0.5 with tint 0.4 gives 0.5 * 0.6 + 0.4 = 0.7.
Colour Tinted(Colour c, double tint)
{
    // Returning early keeps an untinted colour exact, since the trip through HSL floats and back
    // can round a channel to a neighbouring value.
    if (tint == 0)
        return c;
    QColor q = QColor::fromRgb(c);
    float h, s, l;
    q.getHslF(&h, &s, &l);
    l = tint < 0 ? float(l * (1.0 + tint)) : float(l * (1.0 - tint) + tint);
    // setHslF takes a lightness from 0 to 1 only, so the clamp catches float rounding just past
    // either end. A grey comes out of getHslF with hue -1, which setHslF accepts back.
    q.setHslF(h, s, std::clamp(l, 0.0f, 1.0f));
    return 0xFF000000u | (q.rgb() & 0x00FFFFFFu);
}

// A <color>-like element: rgb, indexed, theme (with tint) or automatic.
Colour ReadColour(const QXmlStreamAttributes &a, const Theme &theme)
{
    // An automatic colour wins over whatever other attributes the element carries, the tint
    // included.
    if (Flag(Attr(a, QLatin1String("auto")), false))
        return AutoColour;
    // Stays automatic unless one of the sources below yields a colour, so a malformed value or an
    // index out of range ends up as no colour of its own.
    Colour c = AutoColour;
    const QStringView rgb = Attr(a, QLatin1String("rgb"));
    // The sources rank rgb, then theme, then indexed, and only the first one present is tried: an
    // rgb value that does not parse does not fall back to a theme attribute beside it.
    if (!rgb.isEmpty()) {
        bool ok = false;
        const uint v = rgb.toUInt(&ok, 16);
        // The value may hold alpha in its top byte; that is dropped and the colour made opaque, so
        // 80FF0000 and FF0000 both give 0xFFFF0000.
        if (ok)
            c = 0xFF000000u | (v & 0x00FFFFFFu);
    } else if (HasAttr(a, QLatin1String("theme"))) {
        const int t = Integer(Attr(a, QLatin1String("theme")), -1);
        if (t >= 0 && t < int(theme.colours.size()))
            c = theme.colours[size_t(t)];
    } else if (HasAttr(a, QLatin1String("indexed"))) {
        // The fallback 64 is one past the end of the table, so it fails the range check and leaves
        // the colour automatic.
        const int i = Integer(Attr(a, QLatin1String("indexed")), 64);
        if (i >= 0 && i < 64)
            c = IndexedColours[i];
    }
    const QStringView tint = Attr(a, QLatin1String("tint"));
    // The tint applies to a colour from any of the three sources, but an automatic colour has no
    // channels to lighten or darken.
    if (c != AutoColour && !tint.isEmpty()) {
        bool ok = false;
        const double t = tint.toDouble(&ok);
        if (ok && std::isfinite(t))
            c = Tinted(c, std::clamp(t, -1.0, 1.0));
    }
    return c;
}

} // namespace

// Gathers the colours of the clrScheme element in document order and lays them over the ones a new
// Theme starts with. A workbook without a theme part, or with fewer than four scheme colours, gets
// that starting Theme unchanged.
Theme ReadTheme(Zip &zip, const QString &part)
{
    Theme theme;
    if (part.isEmpty() || !zip.has(part))
        return theme;
    XmlPart xml(zip, part);
    // Refers to the reader inside xml, so each xml.next() also moves what x shows.
    const QXmlStreamReader &x = xml.xml;
    // The scheme lists dark 1, light 1, dark 2, light 2, ...; the cells count
    // the first two pairs the other way round.
    std::vector<Colour> scheme;
    // The same colour elements can occur elsewhere in a theme, so they count only once clrScheme
    // has opened; the break at its end tag shuts out the later ones.
    bool inScheme = false;
    while (!xml.atEnd()) {
        xml.next();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("clrScheme"))
                inScheme = true;
            else if (inScheme && (x.name() == QLatin1String("srgbClr") ||
                                  x.name() == QLatin1String("sysClr"))) {
                // For sysClr the val attribute is the name of a system colour; the hex digits are
                // in lastClr.
                const QStringView v = x.name() == QLatin1String("srgbClr")
                                          ? Attr(x.attributes(), QLatin1String("val"))
                                          : Attr(x.attributes(), QLatin1String("lastClr"));
                bool ok = false;
                const uint rgb = v.toUInt(&ok, 16);
                // An unreadable colour is stored as black rather than skipped, because position is
                // all that identifies a scheme colour: one gap would move each later colour down
                // an index.
                scheme.push_back(ok ? (0xFF000000u | rgb) : Rgb(0, 0, 0));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("clrScheme")) {
            break;
        }
    }
    xml.check();
    // Both swaps need their pair complete, hence four. Afterwards index 0 is light 1 and index 1
    // is dark 1, which is why ReadStyles can take theme "1" for the text colour.
    if (scheme.size() >= 4) {
        std::swap(scheme[0], scheme[1]);
        std::swap(scheme[2], scheme[3]);
        // Bounded by both sizes: surplus scheme colours are dropped, and slots the scheme does not
        // reach keep their starting colour.
        for (size_t i = 0; i < scheme.size() && i < theme.colours.size(); ++i)
            theme.colours[i] = scheme[i];
    }
    return theme;
}

// Styles -----------------------------------------------------------------------

namespace {

// What a font element says, with the values that hold when a child element is absent. ReadStyles
// copies it into each cell style that refers to it.
struct Font
{
    QString name = QStringLiteral("Calibri");
    double size = 11;
    bool bold = false, italic = false, underline = false;
    Colour colour = AutoColour;
};

// The four edges kept from a border element; diagonal lines have no place here and are passed
// over.
struct Borders
{
    BorderEdge left, right, top, bottom;
};

// The position in the table is cast straight to the enum, so the table must keep the order of
// BorderStyle: "thick" is at index 5 and becomes BorderStyle(5). The writer passes the same number
// on to libxlsxwriter. A missing or unknown name gives None.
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
    // The bound is written out by hand and has to follow the length of the table.
    for (int i = 0; i < 14; ++i)
        if (name == QLatin1String(names[i]))
            return BorderStyle(i);
    return BorderStyle::None;
}

// "general", a missing attribute and an unknown name all fall through to General.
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

// Bottom is what a spreadsheet cell has when it names no vertical alignment, so it also serves for
// missing and unknown names.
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

} // namespace

// The cell styles of styles.xml (cellXfs), in their order.
std::vector<CellStyle> ReadStyles(Zip &zip, const QString &part, const Theme &theme)
{
    std::vector<CellStyle> out;
    // The result is never empty: without a styles part, or with no xf in it, one default style is
    // returned, so index 0 is there to be used.
    if (part.isEmpty() || !zip.has(part)) {
        out.emplace_back();
        return out;
    }
    QHash<int, QString> numFmts;
    // An xf refers to these lists by position, so each element must add exactly one entry, even if
    // it says nothing useful. The ids are resolved as the xf is read, which relies on fonts, fills
    // and borders standing before cellXfs, as the format orders them.
    std::vector<Font> fonts;
    std::vector<Colour> fills;
    std::vector<Borders> borders;

    XmlPart xml(zip, part);
    const QXmlStreamReader &x = xml.xml;
    // The section being read. It is needed because dxfs holds font, fill and border elements too,
    // and cellStyleXfs holds xf elements; under Other these are ignored, as adding them would
    // shift the indexes the cell styles use.
    enum class In { None, Fonts, Fills, Borders, CellXfs, Other };
    In in = In::None;
    // These point at the last element of their vector while its XML element is open. Growing the
    // vector may move its elements, so each pointer is set again right after emplace_back and
    // cleared at the end tag.
    Font *font = nullptr;
    Borders *border = nullptr;
    BorderEdge *edge = nullptr;
    QString patternType;
    Colour fg = AutoColour, bg = AutoColour;
    CellStyle *xf = nullptr;
    qint64 formatCount = 0, fontCount = 0, fillCount = 0, borderCount = 0, xfCount = 0;

    while (!xml.atEnd()) {
        xml.next();
        if (x.isStartElement()) {
            const QStringView n = x.name();
            const auto a = x.attributes();
            if (n == u"numFmt") {
                Count(formatCount, MaxStyleElements, "number formats");
                // A repeated id replaces the earlier format code.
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
                    // A u element without val means a single underline, so only an explicit "none"
                    // turns it off; the double and accounting kinds become the same plain flag.
                    font->underline = Attr(a, QLatin1String("val")) != u"none";
                } else if (font && n == u"color") {
                    // The theme's text colour without a tint is the automatic one.
                    const bool text = Attr(a, QLatin1String("theme")) == u"1" &&
                                      !HasAttr(a, QLatin1String("tint"));
                    // So theme 1 alone gives AutoColour, while theme 1 with tint 0.5 is worked out
                    // by ReadColour as a real colour.
                    font->colour = text ? AutoColour : ReadColour(a, theme);
                }
            } else if (in == In::Fills) {
                if (n == u"fill") {
                    Count(fillCount, MaxStyleElements, "fills");
                    // A fill is gathered over several elements and stored at its end tag, so the
                    // leftovers of the one before must go: a fill without a patternFill would
                    // otherwise take its neighbour's colour.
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
                    // No edge is open yet, so a stray colour cannot land on one.
                    edge = nullptr;
                } else if (border && (n == u"left" || n == u"start" || n == u"right" ||
                                      n == u"end" || n == u"top" || n == u"bottom")) {
                    // "start" and "end" are taken as left and right.
                    edge = (n == u"left" || n == u"start")  ? &border->left
                           : (n == u"right" || n == u"end") ? &border->right
                           : n == u"top"                    ? &border->top
                                                            : &border->bottom;
                    edge->style = BorderNamed(Attr(a, QLatin1String("style")));
                } else if (n == u"diagonal") {
                    // A diagonal has a color child as well, which would otherwise overwrite the
                    // colour of the edge read before it.
                    edge = nullptr;
                } else if (edge && n == u"color") {
                    edge->colour = ReadColour(a, theme);
                }
            } else if (in == In::CellXfs) {
                if (n == u"xf") {
                    Count(xfCount, MaxStyleElements, "cell styles");
                    out.emplace_back();
                    xf = &out.back();
                    // A missing id means entry 0. An id outside its list is passed over below,
                    // leaving the defaults of CellStyle for that part.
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
                    // A format defined in the file wins over the built-in one of the same number;
                    // id 14 without a numFmt entry, for instance, goes to BuiltInNumberFormat.
                    xf->numberFormat = numFmts.contains(numFmtId) ? numFmts.value(numFmtId)
                                                                  : BuiltInNumberFormat(numFmtId);
                } else if (xf && n == u"alignment") {
                    xf->hAlign = HAlignNamed(Attr(a, QLatin1String("horizontal")));
                    xf->vAlign = VAlignNamed(Attr(a, QLatin1String("vertical")));
                    xf->wrap = Flag(Attr(a, QLatin1String("wrapText")), false);
                    // Negative indents become 0 and anything above 250 becomes 250, the same
                    // ceiling the writer applies.
                    xf->indent = std::clamp(Integer(Attr(a, QLatin1String("indent")), 0), 0, 250);
                } else if (xf && n == u"protection") {
                    // A protection element that does not mention locked leaves the cell locked.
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
                // An entry is pushed even for "none", to keep fillId in step. The background
                // serves only when the pattern has no foreground colour: a solid fill with a red
                // foreground gives red, and a pattern with neither colour stays automatic.
                fills.push_back(none ? AutoColour : (fg != AutoColour ? fg : bg));
            } else if (n == u"font") {
                font = nullptr;
            } else if (n == u"border") {
                border = nullptr;
                edge = nullptr;
            } else if (n == u"xf") {
                // With no xf open, a later alignment or protection element is ignored.
                xf = nullptr;
            }
        }
    }
    xml.check();
    if (out.empty())
        out.emplace_back();
    return out;
}

} // namespace kv::xl::xlsx
