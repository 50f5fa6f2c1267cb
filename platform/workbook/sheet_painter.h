#pragma once

#include "platform/workbook/number_format.h"
#include "platform/workbook/sheet_layout.h"
#include "platform/workbook/workbook.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QPaintDevice;
class QPainter;

namespace kv::xl {

// What the page painter needs beside the sheet.
struct PaintOptions
{
    NumberSigns signs = SignsFromLocale();
    QString fileName; // for "&F" in a header or footer
};

// What the painting of one job keeps from page to page, for one painter
// device: the font of each cell style and the width of each text in it (a
// report's labels come again on every page).
struct PaintCache
{
    struct Font
    {
        QFont font;
        QFontMetricsF metrics;
        double ascent = 0;
        double descent = 0;
        double height = 0;
    };
    // A number as a style's format writes it, and the colour the format
    // gives it (a report shows many a value again on every page).
    struct Formatted
    {
        QString text;
        Colour colour = AutoColour;
    };
    // A text laid out in a style's font: its width (device units) and, once
    // printed on one line, its glyphs from the line's top-left corner.
    struct Text
    {
        double width = 0;
        QList<QGlyphRun> glyphs;
        QRectF ink; // what its glyphs cover, from the line's top-left corner
    };
    // A character shaped alone in a style's font, and the step from one
    // character's place to the next's as the font shapes the two together:
    // a text of digits, capitals and a number's signs is put together from
    // them (none: the character or the pair is not shaped so simply, and a
    // text holding it is shaped whole).
    struct Glyph
    {
        QGlyphRun run; // the character's own: its font and flags
        quint32 index = 0;
        double y = 0;
        double advance = 0;
    };
    std::vector<std::optional<Font>> fonts;           // by style number
    std::vector<std::optional<NumberFormat>> formats; // by style number
    QHash<std::pair<int, QString>, Text> texts;
    QHash<quint64, std::optional<Glyph>> glyphs;       // by style and character
    QHash<quint64, std::optional<double>> steps;       // by style and two characters
    QHash<std::pair<int, quint64>, Formatted> numbers; // by style and the value's bits
};

// A one-line text in `font` on `device` as a page prints it, kept in
// `cache` under `styleNo` (the style whose font it is): its width in device
// units, its glyphs from the line's top-left corner and their ink. A text of
// digits, capitals and a number's signs (most of a report's numbers and
// names) is put together from its characters and their pairs as the font
// shapes them, each shaped once for the job; any other is shaped whole. Both
// give the same glyphs at the same places.
const PaintCache::Text &TextOnDevice(PaintCache &cache, QPaintDevice *device, int styleNo,
                                     const QFont &font, const QString &text);

// The same text shaped whole, always.
PaintCache::Text ShapedText(QPaintDevice *device, const QFont &font, const QString &text);

// Paints page `page` (from 0) of `layout`, a layout of a sheet of `book`.
// The painter's device coordinates put the paper's top-left corner at (0,0),
// with `dotsPerPoint` device units a point. Cells print with their fills,
// borders, fonts, alignment, wrap and number formats; text that does not
// fit runs into empty neighbours (left-aligned text to the right,
// right-aligned to the left, centred both ways) and is cut at the first
// cell that holds a value; a number that does not fit shows as "#".
// `cache`, when given, serves every page of one job on one device.
void PaintSheetPage(QPainter &painter, const Workbook &book, const SheetLayout &layout, int page,
                    double dotsPerPoint, const PaintOptions &options = {},
                    PaintCache *cache = nullptr);

// A page of sheet `sheetIndex` on white paper at `dpi` dots an inch (a null
// image when the sheet has no such page).
QImage RenderSheetPage(const Workbook &book, int sheetIndex, int page, double dpi = 96,
                       const PaintOptions &options = {});

// The text a cell shows (its value in its number format).
QString DisplayText(const Workbook &book, const Sheet &sheet, int row, int col,
                    const NumberSigns &signs);

// A header or footer code ("&LLeft&CPage &P of &N&RRight") split into its
// left, centre and right parts for a page, each with the font its codes
// ask for (&"Arial,Bold", &10, &B, &I; empty font and size 0: the default).
struct HeaderPart
{
    QString text;
    QString font;
    double size = 0;
    bool bold = false;
    bool italic = false;
};
struct HeaderTexts
{
    HeaderPart left, center, right;
};
HeaderTexts ExpandHeader(const QString &code, int pageNumber, int pageCount,
                         const QString &sheetName, const QString &fileName);

} // namespace kv::xl
