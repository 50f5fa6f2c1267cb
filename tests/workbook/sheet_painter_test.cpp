/*
 * Paints small sheets and checks what reaches the paper. Many tests style a few cells, render a
 * page to an image and count dark pixels in rectangles that the fixture works out from the sheet's
 * own column widths and row heights. Where pixels cannot tell, as with the number of texts, clips,
 * brushes and rectangles, the page is painted on a device whose engine draws nothing and counts
 * the calls. Others compare text put together from cached pieces with text shaped whole, and check
 * display texts and header codes without painting.
 */
#include "platform/workbook/sheet_painter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

namespace kv::xl {
namespace {

// Two pixels a point: a row of 15 points is 30 pixels high, and the margin of 36 points ends at
// pixel 72.
constexpr double Dpi = 144;
constexpr double Dpp = Dpi / 72; // pixels a point

// A small sheet on A4 with half-inch margins: columns of 10 characters
// (56.25 points) and rows of 15 points.
class PainterTest : public ::testing::Test
{
protected:
    PainterTest()
    {
        CellStyle base;
        base.fontName = QStringLiteral("Arial");
        base.fontSize = 10;
        m_book = Workbook(base);
        EXPECT_TRUE(m_book.addSheet(QStringLiteral("Sheet1")));
        PageSetup &p = sheet().pageSetup();
        p.marginLeft = p.marginRight = p.marginTop = p.marginBottom = 0.5;
        sheet().setDefaultColumnWidth(10);
    }
    Sheet &sheet() { return m_book.sheet(0); }
    // Starts from style 0, so a change names only what differs and the font stays Arial 10. The
    // index returned belongs to m_book.
    int style(const std::function<void(CellStyle &)> &change)
    {
        CellStyle s = m_book.style(0);
        change(s);
        return m_book.addStyle(s);
    }
    // The pixels of a cell of page 1 (rows and columns from 1, no scale).
    QRect cellRect(int row, int col, int rows = 1, int cols = 1) const
    {
        // Starts at the half-inch margins, 36 points, and adds the widths and heights before the
        // cell: B2 begins at x = 36 + 56.25 = 92.25 points, pixel 184.5, and y = 36 + 15 = 51
        // points, pixel 102. The result is rounded to whole pixels, so checks near an edge need a
        // pixel of slack.
        double x = 36, y = 36;
        for (int c = 1; c < col; ++c)
            x += ColumnWidthPoints(m_book.sheet(0).columnWidth(c));
        for (int r = 1; r < row; ++r)
            y += m_book.sheet(0).rowHeight(r);
        double w = 0, h = 0;
        for (int c = col; c < col + cols; ++c)
            w += ColumnWidthPoints(m_book.sheet(0).columnWidth(c));
        for (int r = row; r < row + rows; ++r)
            h += m_book.sheet(0).rowHeight(r);
        return QRectF(x * Dpp, y * Dpp, w * Dpp, h * Dpp).toRect();
    }
    QImage render(int page = 0, const PaintOptions &options = {}) const
    {
        return RenderSheetPage(m_book, 0, page, Dpi, options);
    }

    Workbook m_book;
};

// Counts pixels whose grey value is below 140, whatever their colour. Pure red has the grey 87 and
// counts as dark, so a cell filled in a strong colour cannot be checked for text this way. Areas
// outside the image add nothing, so a count of 0 says something only for a rectangle on the page.
int Dark(const QImage &img, const QRect &r)
{
    int n = 0;
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 140)
                ++n;
    return n;
}

TEST_F(PainterTest, BorderedCellPaintsItsEdgesAndFillsItsBackground)
{
    sheet().setStyle(2, 2, style([](CellStyle &s) {
                         s.left.style = s.right.style = s.top.style = s.bottom.style =
                             BorderStyle::Thin;
                     }));
    sheet().setStyle(4, 3, style([](CellStyle &s) { s.fill = Rgb(255, 0, 0); }));
    sheet().setStyle(6, 4, style([](CellStyle &s) { s.bold = true; })); // no border
    sheet().setStyle(8, 2, style([](CellStyle &s) { s.bottom.style = BorderStyle::Double; }));
    const QImage img = render();
    ASSERT_FALSE(img.isNull());

    const QRect b2 = cellRect(2, 2);
    const auto line = [&](QRect r) { return Dark(img, r); };
    // Each band is three pixels thick, because rounding can move a line by one, and stops four
    // pixels short of the corners so that the crossing edges add nothing. A line one pixel thick
    // gives about 105 dark pixels in the top band, well over the half width of about 56.
    EXPECT_GT(line(QRect(b2.left() + 4, b2.top() - 1, b2.width() - 8, 3)), b2.width() / 2) << "top";
    EXPECT_GT(line(QRect(b2.left() + 4, b2.bottom() - 1, b2.width() - 8, 3)), b2.width() / 2);
    EXPECT_GT(line(QRect(b2.left() - 1, b2.top() + 4, 3, b2.height() - 8)), b2.height() / 2);
    EXPECT_GT(line(QRect(b2.right() - 1, b2.top() + 4, 3, b2.height() - 8)), b2.height() / 2);
    EXPECT_EQ(Dark(img, b2.adjusted(4, 4, -4, -4)), 0) << "nothing inside";

    const QRect d6 = cellRect(6, 4);
    EXPECT_EQ(Dark(img, d6.adjusted(-2, -2, 2, 2)), 0) << "a cell without borders";

    const QRect c4 = cellRect(4, 3);
    EXPECT_EQ(img.pixel(c4.center()), qRgb(255, 0, 0));

    // A double edge draws two lines with white between them.
    const QRect b8 = cellRect(8, 2);
    // Walks down the middle of B8's bottom edge and counts changes from light to dark; a single
    // thick line would give 1.
    int lines = 0;
    bool inLine = false;
    for (int y = b8.bottom() - 6; y <= b8.bottom() + 6; ++y) {
        const bool dark = qGray(img.pixel(b8.center().x(), y)) < 140;
        if (dark && !inLine)
            ++lines;
        inLine = dark;
    }
    EXPECT_EQ(lines, 2);
}

TEST_F(PainterTest, TextRunsIntoEmptyNeighboursAndStopsAtAValue)
{
    const QString longText = QStringLiteral("a long text that runs on and on and on");
    sheet().setValue(8, 1, longText);
    sheet().setValue(9, 1, longText);
    sheet().setValue(9, 2, 1.0);
    const int right = style([](CellStyle &s) { s.hAlign = HAlign::Right; });
    sheet().setCell(11, 3, {longText, right});
    const int wrap = style([](CellStyle &s) {
        s.wrap = true;
        s.vAlign = VAlign::Top;
    });
    sheet().setCell(13, 1, {longText, wrap});
    sheet().setRowHeight(13, 60);
    sheet().setValue(15, 2, 123456789.0); // a number never runs on
    const QImage img = render();

    EXPECT_GT(Dark(img, cellRect(8, 2)), 20) << "runs into the empty B8";
    EXPECT_GT(Dark(img, cellRect(8, 3)), 20) << "and on into C8";
    const QRect b9 = cellRect(9, 2);
    // The left half of B9 only, since its own number stands at the right.
    EXPECT_EQ(Dark(img, QRect(b9.left() + 2, b9.top(), b9.width() / 2, b9.height())), 0)
        << "cut at B9, which holds a value";
    EXPECT_GT(Dark(img, QRect(b9.right() - b9.width() / 4, b9.top(), b9.width() / 4, b9.height())),
              5)
        << "B9's own number";
    EXPECT_GT(Dark(img, cellRect(11, 2)), 20) << "right-aligned text runs to the left";
    EXPECT_EQ(Dark(img, cellRect(11, 4)), 0) << "and not to the right";

    EXPECT_EQ(Dark(img, cellRect(13, 2)), 0) << "wrapped text stays in its cell";
    const QRect a13 = cellRect(13, 1);
    // A line of text is a run of pixel rows with ink, counted where the ink starts after a blank
    // row. The rows next to the cell's edges are left out.
    int inkRows = 0;
    int gaps = 0;
    bool ink = false;
    for (int y = a13.top() + 2; y < a13.bottom() - 2; ++y) {
        const bool now = Dark(img, QRect(a13.left(), y, a13.width(), 1)) > 0;
        if (now && !ink)
            ++inkRows;
        if (!now && ink)
            ++gaps;
        ink = now;
    }
    EXPECT_GE(inkRows, 3) << "the text wraps onto several lines";

    EXPECT_EQ(Dark(img, cellRect(15, 1)), 0);
    EXPECT_EQ(Dark(img, cellRect(15, 3)), 0);
}

// What a page's painting asks of a printer's engine: the texts it draws
// and the clips it sets, nothing drawn.
class CountingEngine : public QPaintEngine
{
public:
    // Claims all features, so QPainter passes the calls on as they are instead of breaking them
    // down for a simpler engine.
    CountingEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Called with the set of changes since the last update, so several changes of the clip that
    // arrive together count once. The counters therefore show what reaches the engine, not how
    // often the painter was asked.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & (DirtyClipRegion | DirtyClipPath))
            ++clips;
        if (state.state() & DirtyBrush)
            ++brushes;
    }
    void drawTextItem(const QPointF &, const QTextItem &) override { ++texts; }
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int count) override { rects += count; }
    void drawLines(const QLineF *, int) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return User; }

    int texts = 0;
    int clips = 0;
    int brushes = 0;
    int rects = 0;
};

class CountingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    // 2400 pixels at 144 dots an inch are 1200 points, more than an A4 page in either direction,
    // so nothing is lost at the device's edge. The resolution has to match Dpp, the scale passed
    // to PaintSheetPage.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 2400;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return int(Dpi);
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

    // Mutable, because paintEngine() is const and still has to hand out an engine that counts.
    mutable CountingEngine engine;
};

// A font whose line is taller than a row's room (the print's stand-in for
// Arial can be one) still prints a text whose glyphs lie inside the room as
// the others, in one text for the page and with no clip of its own; one
// whose glyphs reach out of the room is cut at the cell.
TEST_F(PainterTest, ATallFontsTextIsClippedOnlyWhereItsGlyphsLeaveTheCell)
{
    const int plain = style([](CellStyle &) {});
    CountingDevice measure;
    // Measured on a device of the same resolution, then turned from pixels into points. The font
    // used for Arial can differ between machines, so the room is set in lines of that font rather
    // than in fixed points.
    const double lineHeight =
        QFontMetricsF(QFont(m_book.style(plain).fontName, 10), &measure).height() / Dpp;
    struct Case
    {
        const char *name;
        QString text;
        double room; // the row's room for its text, in lines of the font
        bool clipped;
    };
    const Case cases[] = {
        {"low letters in a room of 0.8 lines", QStringLiteral("ace"), 0.8, false},
        {"tall letters in a room of 0.45 lines", QStringLiteral("\u00C5gjy"), 0.45, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book = m_book;
        Sheet &s = book.sheet(0);
        const int rows = 12;
        for (int r = 1; r <= rows; ++r) {
            s.setValue(r, 1, c.text);
            s.setRowHeight(r, lineHeight * c.room + 1); // half a point above and below
        }
        const SheetLayout layout(s);
        CountingDevice device;
        {
            // The inner block ends the painter before the counters are read.
            QPainter p(&device);
            PaintSheetPage(p, book, layout, 0, Dpp);
        }
        if (c.clipped) {
            // A text that must be cut needs a clip for its own cell, so none of the 12 can be
            // joined with others.
            EXPECT_GE(device.engine.texts, rows);
            EXPECT_GE(device.engine.clips, rows);
        } else {
            EXPECT_EQ(device.engine.texts, 1) << "one text for the page's cells";
            EXPECT_LE(device.engine.clips, 2) << "the page's own clip, set and given back";
        }
        // Drawn, and never beyond its cells' column.
        const QImage img = RenderSheetPage(book, 0, 0, Dpi);
        const QRect first = cellRect(1, 1);
        const QRect column(first.left(), first.top(), first.width(), first.height() * rows);
        EXPECT_GT(Dark(img, column), rows * 5);
        EXPECT_EQ(Dark(img, QRect(0, 0, img.width(), first.top() - 1)), 0);
    }
}

// Filled cells are drawn each as its own rectangle, and the brush is set
// only where the colour changes: a PDF carries no colour and graphics state
// of its own for every cell.
TEST_F(PainterTest, FilledCellsSetTheBrushOnlyWhereTheColourChanges)
{
    const int blue = style([](CellStyle &s) { s.fill = 0xFFDCE6F1; });
    const int grey = style([](CellStyle &s) { s.fill = 0xFFE0E0E0; });
    // Rows 1 to 8 are blue and 9 to 12 grey: 36 cells with a single change of colour between them.
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 3; ++c)
            sheet().setCell(r, c, {QStringLiteral("x"), r <= 8 ? blue : grey});
    const SheetLayout layout(sheet());
    CountingDevice device;
    {
        QPainter p(&device);
        PaintSheetPage(p, m_book, layout, 0, Dpp);
    }
    EXPECT_EQ(device.engine.rects, 36) << "a rectangle for each filled cell";
    EXPECT_LE(device.engine.brushes, 4) << "each colour set once, and the brush given back";
    // Filled as before.
    const QImage img = render();
    // Sampled near the top right corner, away from the short text at the left.
    EXPECT_EQ(img.pixel(cellRect(1, 2).topRight() + QPoint(-4, 4)), qRgb(0xDC, 0xE6, 0xF1));
    EXPECT_EQ(img.pixel(cellRect(12, 3).topRight() + QPoint(-4, 4)), qRgb(0xE0, 0xE0, 0xE0));
}

// A cell's fill is its own style's when the sheet holds the cell, else its
// row's, else its column's, also where the page finds the styles of a whole
// row at once.
TEST_F(PainterTest, ACellsFillIsItsOwnElseItsRowsElseItsColumns)
{
    const auto fill = [this](Colour c) { return style([c](CellStyle &s) { s.fill = c; }); };
    const int own = fill(0xFFFF0000), row = fill(0xFF00FF00), column = fill(0xFF0000FF);
    sheet().setColumnStyle(2, column);
    sheet().setRowStyle(2, row);
    sheet().setCell(1, 1, {QStringLiteral("x"), own});
    sheet().setCell(2, 3, {QStringLiteral("x"), own});
    // Style 0 held by a cell is not the same as no style: B3 stays white although its column is
    // blue.
    sheet().setCell(3, 2, {QStringLiteral("x"), 0}); // held, of the plain style
    sheet().setValue(4, 4, QStringLiteral("x"));     // the printed area's far corner
    struct Case
    {
        int row, col;
        QRgb shown;
    };
    // B2 lies in the green row and the blue column and shows green; C1 has no style from any of
    // the three and stays white.
    const Case cases[] = {
        {1, 1, qRgb(255, 0, 0)},     {2, 3, qRgb(255, 0, 0)}, // held cells: their own
        {2, 1, qRgb(0, 255, 0)},     {2, 2, qRgb(0, 255, 0)}, // the row's, over the column's
        {1, 2, qRgb(0, 0, 255)},     {4, 2, qRgb(0, 0, 255)}, // the column's
        {3, 2, qRgb(255, 255, 255)}, {1, 3, qRgb(255, 255, 255)},
    };
    const QImage img = render();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        EXPECT_EQ(img.pixel(cellRect(c.row, c.col).topRight() + QPoint(-4, 4)), c.shown);
    }
}

TEST_F(PainterTest, MergedCellsShowOneTextWithinOuterBorders)
{
    const int boxed = style([](CellStyle &s) {
        s.left.style = s.right.style = s.top.style = s.bottom.style = BorderStyle::Medium;
        s.hAlign = HAlign::Center;
    });
    for (int r = 15; r <= 16; ++r)
        for (int c = 1; c <= 3; ++c)
            sheet().setStyle(r, c, boxed);
    sheet().setValue(15, 1, QStringLiteral("MERGED"));
    sheet().setValue(15, 2, QStringLiteral("hidden under the merge"));
    sheet().addMerge({15, 1, 16, 3});
    const QImage img = render();

    // The text is centred over all three columns, 168.75 points, so its ink falls into column B
    // while A keeps none; centred in A15's own width it would stand in A.
    const QRect all = cellRect(15, 1, 2, 3);
    const QRect b = cellRect(15, 2, 2, 1);
    EXPECT_GT(Dark(img, b.adjusted(4, 4, -4, -4)), 20) << "the text stands in the middle";
    const QRect a = cellRect(15, 1, 2, 1);
    EXPECT_EQ(Dark(img, a.adjusted(4, 4, -4, -4)), 0) << "no text of B15 in A, no inner edges";
    // Two boxed cells meet here, so both styles ask for a line, and the merge has to drop it.
    EXPECT_EQ(Dark(img, QRect(a.right() - 1, all.top() + 4, 3, all.height() / 3)), 0)
        << "no edge between A and B inside the merge";
    EXPECT_GT(Dark(img, QRect(all.left() + 4, all.top() - 1, all.width() - 8, 3)), all.width() / 2);
}

TEST_F(PainterTest, PageBreakSplitsThePages)
{
    for (int r = 1; r <= 10; ++r)
        sheet().setValue(r, 1, QStringLiteral("row %1").arg(r));
    // The break stands before row 6, so page one holds rows 1 to 5 and page two rows 6 to 10.
    sheet().addRowBreak(6);
    const SheetLayout layout(sheet());
    ASSERT_EQ(layout.pageCount(), 2);
    const QImage one = render(0);
    const QImage two = render(1);
    ASSERT_FALSE(two.isNull());
    EXPECT_TRUE(render(2).isNull());
    // Row 6 prints where row 1 printed, on the second page.
    EXPECT_GT(Dark(two, cellRect(1, 1)), 10);
    EXPECT_GT(Dark(two, cellRect(5, 1)), 10);
    EXPECT_EQ(Dark(two, cellRect(6, 1)), 0);
    EXPECT_GT(Dark(one, cellRect(5, 1)), 10);
    EXPECT_EQ(Dark(one, cellRect(6, 1)), 0);
}

TEST_F(PainterTest, FitToWidthScalesTheWholeSheet)
{
    const int edge = style([](CellStyle &s) { s.right.style = BorderStyle::Thick; });
    for (int c = 1; c <= 12; ++c)
        sheet().setColumnWidth(c, 20);
    sheet().setCell(1, 12, {QStringLiteral("last"), edge});
    sheet().setValue(1, 1, QStringLiteral("first"));
    ASSERT_EQ(SheetLayout(sheet()).pageCount(), 3) << "four columns a page at 100 %";

    sheet().pageSetup().fitToPage = true;
    sheet().pageSetup().fitWidth = 1;
    sheet().pageSetup().fitHeight = 0;
    const SheetLayout layout(sheet());
    ASSERT_EQ(layout.pageCount(), 1);
    const double s = layout.scale();
    EXPECT_DOUBLE_EQ(s, 0.40); // 523.3 of 1305 points, in whole percents
    const QImage img = render();
    // The right edge of the last column: (36 + 12 * 108.75 * 0.4) * 2 = 1116 pixels. A row is 15 *
    // 0.4 * 2 = 12 pixels high, and the band of six pixels takes in a line lying on either side of
    // the edge.
    const int x = int((36 + 12 * ColumnWidthPoints(20) * s) * Dpp);
    const int rowH = int(15 * s * Dpp);
    EXPECT_GT(Dark(img, QRect(x - 3, int(36 * Dpp) + 2, 6, rowH - 4)), rowH / 2)
        << "the last column's edge is on the paper";
    EXPECT_GT(Dark(img, QRect(int(36 * Dpp), int(36 * Dpp), int(30 * Dpp), rowH)), 5) << "A1";
}

TEST_F(PainterTest, NumbersShowTheLocaleSigns)
{
    const int money = style([](CellStyle &s) { s.numberFormat = QStringLiteral("#,##0.00"); });
    sheet().setCell(1, 1, {1234.5, money});
    sheet().setValue(2, 1, 0.25);
    const NumberSigns comma{QLatin1Char(','), QLatin1Char('.')};
    EXPECT_EQ(DisplayText(m_book, sheet(), 1, 1, comma), QStringLiteral("1.234,50"));
    EXPECT_EQ(DisplayText(m_book, sheet(), 2, 1, comma), QStringLiteral("0,25"));
    EXPECT_EQ(DisplayText(m_book, sheet(), 1, 1, NumberSigns()), QStringLiteral("1,234.50"));
    EXPECT_EQ(DisplayText(m_book, sheet(), 3, 1, comma), QString());

    PaintOptions greek;
    greek.signs = comma;
    PaintOptions english;
    english.signs = NumberSigns();
    EXPECT_NE(render(0, greek), render(0, english)) << "the signs reach the paper";
}

// A number's or a name's text in capitals is put together from its
// characters and their pairs as the font shapes them: the glyphs, their
// places, the width and the ink are those of the whole text shaped at once,
// on a PDF's device and on the screen's, in every style a report prints
// them in; a text of other characters is shaped whole.
TEST(TextOnDevice, ATextPutTogetherIsTheTextShapedWhole)
{
    // The bytes written are never read: the writer serves as a device with the PDF's resolution.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&sink);
    QImage screen(8, 8, QImage::Format_RGB32);
    // 96 dots an inch, given in dots a metre as 3780, so the sizes in points do not depend on the
    // screen of the machine.
    screen.setDotsPerMeterX(int(std::lround(96 / 0.0254)));
    screen.setDotsPerMeterY(int(std::lround(96 / 0.0254)));
    // Digits, signs and capitals, with pairs such as AV and WA that fonts tend to draw closer
    // together.
    const QStringList numbers = {
        QStringLiteral("1,234.50"),
        QStringLiteral("-17.4"),
        QStringLiteral("(1,111.11)"),
        QStringLiteral("100%"),
        QStringLiteral("+7,777"),
        QStringLiteral("#####"),
        QStringLiteral("0.00"),
        QStringLiteral("41 471.11"),
        QStringLiteral("-1-7.1,4"),
        QStringLiteral("CHAMBER 17"),
        QStringLiteral("AVATAR TYPO (LTV)"),
        QStringLiteral("WAVE-FORM 7.5%"),
    };
    struct Style
    {
        const char *name;
        const char *family;
        double size;
        bool bold;
        bool italic;
    };
    // Arial as the templates ask for it (printed in the font that stands for
    // it), and the families the print falls back to.
    const Style styles[] = {{"Arial 10", "Arial", 10, false, false},
                            {"Arial 8 bold", "Arial", 8, true, false},
                            {"Arial 12 italic", "Arial", 12, false, true},
                            {"Arial 7.5 bold italic", "Arial", 7.5, true, true},
                            {"DejaVu Sans 10", "DejaVu Sans", 10, false, false},
                            {"Nimbus Sans 9 bold", "Nimbus Sans", 9, true, false}};
    QPaintDevice *const devices[] = {&pdf, &screen};
    for (QPaintDevice *device : devices) {
        // A new cache for each device, since the keys carry the style number and the characters
        // but not the device, and widths differ with its resolution.
        PaintCache cache;
        bool kerned = false; // some pair's step is not its first glyph's advance
        for (size_t styleNo = 0; styleNo < std::size(styles); ++styleNo) {
            const Style &st = styles[styleNo];
            SCOPED_TRACE(st.name);
            QFont font(QString::fromLatin1(st.family));
            font.setPointSizeF(st.size);
            font.setBold(st.bold);
            font.setItalic(st.italic);
            // The two added texts have small letters and are shaped whole, so they are left out of
            // the look at the cache further down.
            for (const QString &text :
                 numbers + QStringList{QStringLiteral("12 kW"), QStringLiteral("Office")}) {
                SCOPED_TRACE(text.toStdString());
                const PaintCache::Text &made =
                    TextOnDevice(cache, device, int(styleNo), font, text);
                // Takes no cache, so it is an independent measure for the text put together.
                const PaintCache::Text whole = ShapedText(device, font, text);
                EXPECT_EQ(made.width, whole.width);
                EXPECT_EQ(made.ink, whole.ink);
                ASSERT_EQ(made.glyphs.size(), whole.glyphs.size());
                for (qsizetype r = 0; r < whole.glyphs.size(); ++r) {
                    EXPECT_EQ(made.glyphs[r].rawFont(), whole.glyphs[r].rawFont());
                    EXPECT_EQ(made.glyphs[r].glyphIndexes(), whole.glyphs[r].glyphIndexes());
                    EXPECT_EQ(made.glyphs[r].positions(), whole.glyphs[r].positions());
                }
            }
            // Each was put together, from pieces shaped once.
            for (const QString &text : numbers)
                for (qsizetype i = 1; i < text.size(); ++i) {
                    // The key holds the style from bit 32 up, the first character in bits 16 to 31
                    // and the second in the low 16: "AV" in style 1 is 0x100410056.
                    const quint64 pair = (quint64(styleNo) << 32) |
                                         (quint64(text[i - 1].unicode()) << 16) | text[i].unicode();
                    ASSERT_TRUE(cache.steps.contains(pair)) << text.toStdString();
                    // An entry can be there without a value, so presence alone does not show that
                    // the pair was measured.
                    ASSERT_TRUE(cache.steps.value(pair).has_value()) << text.toStdString();
                    // A single character has the same key with the low 16 bits zero.
                    const auto first = cache.glyphs.value((quint64(styleNo) << 32) |
                                                          (quint64(text[i - 1].unicode()) << 16));
                    ASSERT_TRUE(first.has_value());
                    if (*cache.steps.value(pair) != first->advance)
                        kerned = true;
                }
        }
        // Without such a pair, adding up plain advances would pass as well, and the steps of pairs
        // would go untested.
        EXPECT_TRUE(kerned) << "the texts hold a pair the font kerns";
    }
}

TEST_F(PainterTest, HeaderAndFooterCarryPageNumbers)
{
    // &L, &C and &R open the three parts, a quoted name sets font and style, digits the size, &A
    // the sheet, &P and &N the page and the count, &F the file and && one ampersand. The size 14
    // ends where the next & begins.
    const HeaderTexts t =
        ExpandHeader(QStringLiteral("&L&\"Arial,Bold Italic\"&14&A&CPage &P of &N&R&F &&"), 2, 5,
                     QStringLiteral("Sheet1"), QStringLiteral("report.xlsx"));
    EXPECT_EQ(t.left.text, QStringLiteral("Sheet1"));
    EXPECT_EQ(t.left.font, QStringLiteral("Arial"));
    EXPECT_TRUE(t.left.bold);
    EXPECT_TRUE(t.left.italic);
    EXPECT_EQ(t.left.size, 14);
    EXPECT_EQ(t.center.text, QStringLiteral("Page 2 of 5"));
    EXPECT_EQ(t.right.text, QStringLiteral("report.xlsx &"));
    EXPECT_EQ(ExpandHeader(QStringLiteral("no codes"), 1, 1, {}, {}).center.text,
              QStringLiteral("no codes"));

    // An empty sheet has no pages, so there would be no footer to look at.
    sheet().setValue(1, 1, QStringLiteral("body"));
    sheet().pageSetup().footer = QStringLiteral("&CPage &P of &N");
    const QImage img = render();
    // The band lies 0.3 inch above the paper's lower edge, 43 pixels, and is 20 points or 40
    // pixels high; the middle third of the width leaves out the side parts.
    const int footerTop = img.height() - int(0.3 * 72 * Dpp) - int(20 * Dpp);
    EXPECT_GT(Dark(img, QRect(img.width() / 3, footerTop, img.width() / 3, int(20 * Dpp))), 20);
}

} // namespace
} // namespace kv::xl
