#include "platform/workbook/sheet_painter.h"

#include "common/glyph_ink.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace kv::xl {

namespace {

constexpr double CellPadding = 1.5; // points left and right of a cell's text

// The rows and columns of one page with their positions on the paper, in
// points.
struct PageGrid
{
    std::vector<int> rows; // titles first, then the page's rows
    std::vector<double> rowTop;
    std::vector<double> rowHeight;
    std::vector<int> cols;
    std::vector<double> colLeft;
    std::vector<double> colWidth;
    std::map<int, size_t> rowIndex;
    std::map<int, size_t> colIndex;
    QRectF area; // the cells' rectangle
};

PageGrid GridOf(const SheetLayout &layout, const PrintedPage &pg)
{
    const PageSetup &p = layout.sheet().pageSetup();
    const double s = layout.scale();
    PageGrid g;
    if (pg.withTitles)
        for (int r = p.repeatFirstRow; r <= p.repeatLastRow; ++r)
            g.rows.push_back(r);
    for (int r = pg.firstRow; r <= pg.lastRow; ++r)
        g.rows.push_back(r);
    for (int c = pg.firstCol; c <= pg.lastCol; ++c)
        g.cols.push_back(c);

    double w = 0, h = 0;
    for (int c : g.cols)
        w += layout.columnPoints(c) * s;
    for (int r : g.rows)
        h += layout.rowPoints(r) * s;
    const QRectF pr = layout.printable();
    double x = pr.left();
    double y = pr.top();
    if (p.centerHorizontally && w < pr.width())
        x += (pr.width() - w) / 2;
    if (p.centerVertically && h < pr.height())
        y += (pr.height() - h) / 2;
    g.area = QRectF(x, y, w, h);
    for (int c : g.cols) {
        g.colIndex[c] = g.colLeft.size();
        g.colLeft.push_back(x);
        const double cw = layout.columnPoints(c) * s;
        g.colWidth.push_back(cw);
        x += cw;
    }
    for (size_t i = 0; i < g.rows.size(); ++i) {
        // A title row that is also a page row is not indexed twice.
        if (!g.rowIndex.count(g.rows[i]))
            g.rowIndex[g.rows[i]] = i;
        g.rowTop.push_back(y);
        const double rh = layout.rowPoints(g.rows[i]) * s;
        g.rowHeight.push_back(rh);
        y += rh;
    }
    return g;
}

QColor ColourOf(Colour c, QColor automatic)
{
    return c == AutoColour ? automatic : QColor::fromRgb(c);
}

QFont FontOf(const CellStyle &st, double scale)
{
    QFont f(st.fontName);
    f.setPointSizeF(std::max(1.0, st.fontSize * scale));
    f.setBold(st.bold);
    f.setItalic(st.italic);
    f.setUnderline(st.underline);
    return f;
}

double BorderWidth(BorderStyle s)
{
    switch (s) {
    case BorderStyle::None:
        return 0;
    case BorderStyle::Hair:
        return 0.3;
    case BorderStyle::Thin:
    case BorderStyle::Dashed:
    case BorderStyle::Dotted:
    case BorderStyle::DashDot:
    case BorderStyle::DashDotDot:
    case BorderStyle::Double:
        return 0.6;
    case BorderStyle::Medium:
    case BorderStyle::MediumDashed:
    case BorderStyle::MediumDashDot:
    case BorderStyle::MediumDashDotDot:
    case BorderStyle::SlantDashDot:
        return 1.2;
    case BorderStyle::Thick:
        return 1.8;
    }
    return 0.6;
}

QPen BorderPen(const BorderEdge &e, double dpp)
{
    QPen pen(ColourOf(e.colour, Qt::black));
    pen.setWidthF(std::max(1.0, BorderWidth(e.style) * dpp));
    pen.setCapStyle(Qt::FlatCap);
    switch (e.style) {
    case BorderStyle::Dashed:
    case BorderStyle::MediumDashed:
        pen.setDashPattern({4, 2});
        break;
    case BorderStyle::Dotted:
        pen.setDashPattern({1, 1});
        break;
    case BorderStyle::DashDot:
    case BorderStyle::MediumDashDot:
    case BorderStyle::SlantDashDot:
        pen.setDashPattern({4, 2, 1, 2});
        break;
    case BorderStyle::DashDotDot:
    case BorderStyle::MediumDashDotDot:
        pen.setDashPattern({4, 2, 1, 2, 1, 2});
        break;
    default:
        break;
    }
    return pen;
}

class PagePainter
{
public:
    PagePainter(QPainter &p, const Workbook &book, const SheetLayout &layout, int page, double dpp,
                const PaintOptions &options, PaintCache &cache)
        : m_p(p), m_cache(cache), m_book(book), m_sheet(layout.sheet()), m_layout(layout),
          m_page(layout.pages()[size_t(page)]), m_pageNumber(page + 1), m_dpp(dpp),
          m_options(options), m_grid(GridOf(layout, m_page))
    {
        // The merges this page shows: those over its rows, and over the rows
        // repeated at its top.
        const PageSetup &setup = m_sheet.pageSetup();
        m_merges = m_sheet.mergesIn(
            CellRange{m_page.firstRow, m_page.firstCol, m_page.lastRow, m_page.lastCol});
        if (m_page.withTitles)
            for (const CellRange &m : m_sheet.mergesIn(CellRange{
                     setup.repeatFirstRow, m_page.firstCol, setup.repeatLastRow, m_page.lastCol}))
                if (std::find(m_merges.begin(), m_merges.end(), m) == m_merges.end())
                    m_merges.push_back(m);
    }

    void paint()
    {
        m_p.save();
        m_p.setRenderHint(QPainter::Antialiasing, false);
        m_p.setRenderHint(QPainter::TextAntialiasing, true);
        m_p.setClipRect(dev(m_grid.area).adjusted(-2, -2, 2, 2));
        findStyles();
        paintFills();
        if (m_sheet.pageSetup().printGridLines)
            paintGridLines();
        paintTexts();
        paintBorders();
        m_p.restore();
        paintHeaderFooter();
    }

private:
    // What the cache keeps of a style (by its number), made when first asked.
    template <typename T>
    static std::optional<T> &styleSlot(std::vector<std::optional<T>> &kept, int styleNo)
    {
        const size_t at = size_t(std::max(styleNo, 0));
        if (at >= kept.size())
            kept.resize(at + 1);
        return kept[at];
    }

    const PaintCache::Font &fontOf(int styleNo, const CellStyle &st)
    {
        auto &slot = styleSlot(m_cache.fonts, styleNo);
        if (!slot) {
            const QFont font = FontOf(st, m_layout.scale());
            const QFontMetricsF metrics(font, m_p.device());
            slot.emplace(PaintCache::Font{font, metrics, metrics.ascent(), metrics.descent(),
                                          metrics.height()});
        }
        return *slot;
    }

    // The style's number format, read once for the job.
    const NumberFormat &formatOf(int styleNo, const CellStyle &st)
    {
        auto &slot = styleSlot(m_cache.formats, styleNo);
        if (!slot)
            slot.emplace(st.numberFormat);
        return *slot;
    }

    // The cell's value as its style writes it (a number once for every
    // page: the same value in the same style is written the same).
    QString formatted(const Cell &cell, const CellStyle &st, Colour *colour)
    {
        const double *number = std::get_if<double>(&cell.value);
        if (!number)
            return formatOf(cell.style, st).text(cell.value, m_options.signs, colour);
        const auto key = std::pair(cell.style, std::bit_cast<quint64>(*number));
        auto it = m_cache.numbers.constFind(key);
        if (it == m_cache.numbers.constEnd()) {
            PaintCache::Formatted made;
            made.text = formatOf(cell.style, st).number(*number, m_options.signs, &made.colour);
            it = m_cache.numbers.insert(key, made);
        }
        *colour = it->colour;
        return it->text;
    }

    // A text's width and, for a one-line text, its glyphs: laid out once
    // for every page.
    const PaintCache::Text &textOf(int styleNo, const QFont &font, const QString &text)
    {
        return TextOnDevice(m_cache, m_p.device(), styleNo, font, text);
    }

    // The style of each cell of the page's grid (by row and column entry),
    // as the sheet gives it (the cell's own, else its row's, else its
    // column's), found once for the fills and the borders: a row's cells are
    // walked in order, and each row's and column's style is looked up once.
    void findStyles()
    {
        const size_t cols = m_grid.cols.size();
        std::vector<int> colStyles(cols, 0);
        for (size_t j = 0; j < cols; ++j)
            if (const ColumnInfo *k = m_sheet.columnInfo(m_grid.cols[j]))
                colStyles[j] = k->style;
        m_styles.assign(m_grid.rows.size() * cols, 0);
        const auto &cells = m_sheet.cells();
        for (size_t i = 0; i < m_grid.rows.size(); ++i) {
            const int r = m_grid.rows[i];
            const auto row = m_sheet.rows().find(r);
            const int rowStyle = row != m_sheet.rows().end() ? row->second.style : 0;
            auto it = cells.lower_bound({r, m_page.firstCol});
            const auto end = cells.upper_bound({r, m_page.lastCol});
            for (size_t j = 0; j < cols; ++j) {
                const int c = m_grid.cols[j];
                while (it != end && it->first.second < c)
                    ++it;
                if (it != end && it->first.second == c)
                    m_styles[i * cols + j] = it->second.style;
                else
                    m_styles[i * cols + j] = rowStyle != 0 ? rowStyle : colStyles[j];
            }
        }
    }

    int styleOf(size_t rowEntry, size_t colEntry) const
    {
        return m_styles[rowEntry * m_grid.cols.size() + colEntry];
    }

    QRectF dev(const QRectF &r) const
    {
        return QRectF(r.x() * m_dpp, r.y() * m_dpp, r.width() * m_dpp, r.height() * m_dpp);
    }

    const CellRange *mergeAt(int row, int col) const
    {
        for (const CellRange &m : m_merges)
            if (m.contains(row, col))
                return &m;
        return nullptr;
    }

    // The left edge (points) of a column, also of one beside the page.
    double colX(int col) const
    {
        const auto it = m_grid.colIndex.find(col);
        if (it != m_grid.colIndex.end())
            return m_grid.colLeft[it->second];
        const double s = m_layout.scale();
        if (col < m_page.firstCol) {
            double x = m_grid.colLeft.front();
            for (int c = col; c < m_page.firstCol; ++c)
                x -= m_layout.columnPoints(c) * s;
            return x;
        }
        double x = m_grid.colLeft.back() + m_grid.colWidth.back();
        for (int c = m_page.lastCol + 1; c < col; ++c)
            x += m_layout.columnPoints(c) * s;
        return x;
    }

    // The first row entry of the grid that shows part of the merge.
    size_t firstEntry(const CellRange &m) const
    {
        for (size_t i = 0; i < m_grid.rows.size(); ++i)
            if (m_grid.rows[i] >= m.top && m_grid.rows[i] <= m.bottom)
                return i;
        return m_grid.rows.size();
    }

    // The whole merged rectangle (points), placed by its row entry `entry`.
    QRectF mergeRect(const CellRange &m, size_t entry) const
    {
        const double s = m_layout.scale();
        double top = m_grid.rowTop[entry];
        for (int r = m.top; r < m_grid.rows[entry]; ++r)
            top -= m_layout.rowPoints(r) * s;
        double h = 0;
        for (int r = m.top; r <= m.bottom; ++r)
            h += m_layout.rowPoints(r) * s;
        double w = 0;
        for (int c = m.left; c <= m.right; ++c)
            w += m_layout.columnPoints(c) * s;
        return QRectF(colX(m.left), top, w, h);
    }

    // Each fill is drawn as the painter's fillRect draws it (a rectangle of
    // the colour, no pen), but the brush is set only where the colour
    // changes: a fillRect sets and gives back the pen and the brush, and a
    // PDF then carries a colour and a graphics state for every cell.
    void paintFills()
    {
        m_p.save();
        m_p.setPen(Qt::NoPen);
        std::optional<Colour> brush;
        for (size_t i = 0; i < m_grid.rows.size(); ++i) {
            const int r = m_grid.rows[i];
            for (size_t j = 0; j < m_grid.cols.size(); ++j) {
                const int c = m_grid.cols[j];
                QRectF rect(m_grid.colLeft[j], m_grid.rowTop[i], m_grid.colWidth[j],
                            m_grid.rowHeight[i]);
                int styleRow = r, styleCol = c;
                if (const CellRange *m = mergeAt(r, c)) {
                    if (i != firstEntry(*m) || c != std::max(m->left, m_page.firstCol))
                        continue; // drawn once, from the merge's first cell on the page
                    styleRow = m->top;
                    styleCol = m->left;
                    rect = mergeRect(*m, i);
                }
                const CellStyle &st = m_book.style(styleRow == r && styleCol == c
                                                       ? styleOf(i, j)
                                                       : m_sheet.styleAt(styleRow, styleCol));
                if (st.fill == AutoColour)
                    continue;
                if (brush != st.fill) {
                    m_p.setBrush(QColor::fromRgb(st.fill));
                    brush = st.fill;
                }
                m_p.drawRect(dev(rect));
            }
        }
        m_p.restore();
    }

    void paintGridLines()
    {
        QPen pen(QColor(190, 190, 190));
        pen.setWidthF(std::max(1.0, 0.25 * m_dpp));
        m_p.setPen(pen);
        const QRectF a = dev(m_grid.area);
        for (size_t j = 0; j <= m_grid.cols.size(); ++j) {
            const double x =
                (j < m_grid.cols.size() ? m_grid.colLeft[j] : m_grid.area.right()) * m_dpp;
            m_p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
        }
        for (size_t i = 0; i <= m_grid.rows.size(); ++i) {
            const double y =
                (i < m_grid.rows.size() ? m_grid.rowTop[i] : m_grid.area.bottom()) * m_dpp;
            m_p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
        }
    }

    bool occupied(int row, int col) const
    {
        const Cell *c = m_sheet.cell(row, col);
        return (c && !IsEmpty(c->value)) || mergeAt(row, col);
    }

    void paintTexts()
    {
        for (size_t i = 0; i < m_grid.rows.size(); ++i) {
            const int r = m_grid.rows[i];
            // The cells of the row with a value, in column order.
            const auto from = m_sheet.cells().lower_bound({r, m_page.firstCol});
            const auto to = m_sheet.cells().upper_bound({r, m_page.lastCol});
            for (auto it = from; it != to; ++it) {
                const int c = it->first.second;
                if (IsEmpty(it->second.value) || mergeAt(r, c))
                    continue;
                paintText(i, r, c, it->second, nullptr);
            }
        }
        // A merge shows its first cell's value across the whole range, also
        // when that cell lies above the page or left of it.
        for (const CellRange &m : m_merges) {
            const size_t i = firstEntry(m);
            if (i >= m_grid.rows.size())
                continue;
            if (const Cell *cell = m_sheet.cell(m.top, m.left); cell && !IsEmpty(cell->value))
                paintText(i, m.top, m.left, *cell, &m);
        }
        drawTextBatches();
    }

    // The one-line texts that fit their cells, gathered by font and colour
    // and drawn as one glyph run each: a PDF then carries one text object
    // for them, not a saved state, a colour and a font for every cell.
    struct TextBatch
    {
        QRawFont font;
        QColor colour;
        quint32 space; // the font's glyph of a space, which shows nothing
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };

    void addToBatch(const QGlyphRun &run, QPointF at, const QColor &colour)
    {
        if (run.overline() || run.underline() || run.strikeOut() || run.isRightToLeft()) {
            // Lines over or under a text follow its own extent.
            m_p.setPen(colour);
            m_p.drawGlyphRun(at, run);
            return;
        }
        const QRawFont font = run.rawFont();
        auto batch = std::find_if(m_batches.begin(), m_batches.end(), [&](const TextBatch &b) {
            return b.colour == colour && b.font == font;
        });
        if (batch == m_batches.end()) {
            const QList<quint32> space = font.glyphIndexesForString(QStringLiteral(" "));
            batch = m_batches.insert(m_batches.end(),
                                     TextBatch{font, colour, space.value(0, 0), {}, {}});
        }
        // Each glyph's place is taken to the nearest 1/1200 inch, far below
        // what any print shows: a PDF writes every glyph's place as a
        // number, and a whole one is the shortest to write and to compress.
        // A space is left out: it shows nothing, and a PDF would write its
        // place and show it as any glyph's (a reader of the file finds the
        // words apart by the room between them, as a space's own).
        const double step = glyphStep();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            if (glyphs[i] == batch->space && batch->space != 0)
                continue;
            const QPointF p = positions[i] + at;
            batch->glyphs.push_back(glyphs[i]);
            batch->positions.push_back(
                QPointF(std::round(p.x() / step) * step, std::round(p.y() / step) * step));
        }
    }

    // 1/1200 inch in the device's units (one unit on a print at its high
    // resolution).
    double glyphStep() const
    {
        const double step = m_dpp * 72.0 / 1200.0;
        return std::abs(step - 1.0) < 1e-9 ? 1.0 : step;
    }

    void drawTextBatches()
    {
        for (const TextBatch &b : m_batches) {
            QGlyphRun run;
            run.setRawFont(b.font);
            run.setGlyphIndexes(QList<quint32>(b.glyphs.begin(), b.glyphs.end()));
            run.setPositions(QList<QPointF>(b.positions.begin(), b.positions.end()));
            m_p.setPen(b.colour);
            m_p.drawGlyphRun(QPointF(0, 0), run);
        }
        m_batches.clear();
    }

    void paintText(size_t rowEntry, int r, int c, const Cell &cell, const CellRange *merge)
    {
        const CellStyle &st = m_book.style(cell.style);
        Colour formatColour = AutoColour;
        QString text = formatted(cell, st, &formatColour);
        if (text.isEmpty())
            return;
        const bool number = IsNumber(cell.value);
        const double s = m_layout.scale();
        const double pad = CellPadding * s + st.indent * 6.75 * s;

        QRectF rect;
        if (merge) {
            rect = mergeRect(*merge, rowEntry);
        } else {
            const auto ci = m_grid.colIndex.find(c);
            if (ci == m_grid.colIndex.end())
                return;
            rect = QRectF(m_grid.colLeft[ci->second], m_grid.rowTop[rowEntry],
                          m_grid.colWidth[ci->second], m_grid.rowHeight[rowEntry]);
        }

        HAlign h = st.hAlign;
        if (h == HAlign::General)
            h = number ? HAlign::Right : HAlign::Left;
        const bool wrap = st.wrap || h == HAlign::Justify || h == HAlign::Distributed;
        if (!wrap)
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));

        const PaintCache::Font &look = fontOf(cell.style, st);
        const QFontMetricsF &fm = look.metrics;
        const PaintCache::Text &laidOut = textOf(cell.style, look.font, text);
        const double textW = laidOut.width / m_dpp; // points
        double room = rect.width() - 2 * pad;

        if (!merge && !wrap && !number && textW > room) {
            // Run into the empty neighbours.
            int leftCol = c, rightCol = c;
            const auto widen = [&](int col, bool toRight) {
                const auto idx = m_grid.colIndex.find(col);
                if (idx == m_grid.colIndex.end() || occupied(r, col))
                    return false;
                const double w = m_grid.colWidth[idx->second];
                if (toRight) {
                    rect.setRight(rect.right() + w);
                    rightCol = col;
                } else {
                    rect.setLeft(rect.left() - w);
                    leftCol = col;
                }
                room += w;
                return true;
            };
            if (h == HAlign::Left || h == HAlign::Fill || h == HAlign::CenterAcross) {
                while (textW > room && widen(rightCol + 1, true)) {
                }
            } else if (h == HAlign::Right) {
                while (textW > room && widen(leftCol - 1, false)) {
                }
            } else {
                bool more = true;
                while (textW > room && more) {
                    const bool l = widen(leftCol - 1, false);
                    const bool rr = widen(rightCol + 1, true);
                    more = l || rr;
                }
            }
        } else if (!merge && h == HAlign::CenterAcross) {
            for (int col = c + 1; col <= m_page.lastCol; ++col) {
                if (occupied(r, col) ||
                    m_book.style(m_sheet.styleAt(r, col)).hAlign != HAlign::CenterAcross)
                    break;
                rect.setRight(rect.right() + m_grid.colWidth[m_grid.colIndex.at(col)]);
                room = rect.width() - 2 * pad;
            }
        }
        if (number && !wrap && textW > room + 0.01) {
            // A number is never cut: it shows as "#" across the cell.
            const double hashW = fm.horizontalAdvance(QLatin1Char('#')) / m_dpp;
            const int n = std::max(1, int(room / std::max(hashW, 0.1)));
            text = QString(n, QLatin1Char('#'));
        }

        int flags = 0;
        switch (h) {
        case HAlign::Right:
            flags |= Qt::AlignRight;
            break;
        case HAlign::Center:
        case HAlign::CenterAcross:
            flags |= Qt::AlignHCenter;
            break;
        default:
            flags |= Qt::AlignLeft;
            break;
        }
        switch (st.vAlign) {
        case VAlign::Top:
            flags |= Qt::AlignTop;
            break;
        case VAlign::Center:
        case VAlign::Justify:
        case VAlign::Distributed:
            flags |= Qt::AlignVCenter;
            break;
        default:
            flags |= Qt::AlignBottom;
            break;
        }
        if (wrap)
            flags |= Qt::TextWordWrap;
        // A text wider than its room keeps its left end in sight.
        if (!wrap && textW > room && (flags & Qt::AlignHCenter))
            flags = (flags & ~Qt::AlignHCenter) | Qt::AlignLeft;

        const QRectF cellRect = dev(rect);
        const QRectF textRect = dev(rect.adjusted(pad, 0.5 * s, -pad, -0.5 * s));
        QColor colour = ColourOf(st.fontColour, Qt::black);
        if (formatColour != AutoColour)
            colour = QColor::fromRgb(formatColour);
        // Most texts lie well inside their cell: a clip of their own would
        // only add a saved state and a clip path to every printed cell.
        if (!wrap && textW <= room) {
            // One line that fits its width: placed here, as the painter
            // places it, so that it is shaped once.
            const double w = textW * m_dpp;
            double x = textRect.left();
            if (flags & Qt::AlignRight)
                x = textRect.right() - w;
            else if (flags & Qt::AlignHCenter)
                x = textRect.left() + (textRect.width() - w) / 2;
            const double lineH = look.ascent + look.descent;
            double y = textRect.bottom() - lineH;
            if (flags & Qt::AlignTop)
                y = textRect.top();
            else if (flags & Qt::AlignVCenter)
                y = textRect.top() + (textRect.height() - lineH) / 2;
            // A font whose line is taller than the cell's room (one with a
            // tall ascent and descent) is clipped by the painter to that
            // room, which cuts nothing where its glyphs lie inside it: within
            // its sides, and a device unit within its top and bottom.
            const QRectF ink = laidOut.ink.translated(x, y);
            if (look.height <= textRect.height() ||
                (ink.left() >= textRect.left() && ink.right() <= textRect.right() &&
                 ink.top() >= textRect.top() + 1 && ink.bottom() <= textRect.bottom() - 1)) {
                for (const QGlyphRun &run : laidOut.glyphs)
                    addToBatch(run, QPointF(x, y), colour);
                return;
            }
        }
        const bool inside = wrap ? cellRect.contains(fm.boundingRect(textRect, flags, text))
                                 : textW <= room && look.height <= textRect.height();
        m_p.setFont(look.font);
        m_p.setPen(colour);
        if (inside) {
            m_p.drawText(textRect, flags, text);
            return;
        }
        m_p.save();
        m_p.setClipRect(cellRect, Qt::IntersectClip);
        m_p.drawText(textRect, flags, text);
        m_p.restore();
    }

    // Collects an edge (points) for paintBorders' strokes.
    void addEdge(const BorderEdge &e, QPointF a, QPointF b, bool horizontal)
    {
        if (e.style == BorderStyle::None)
            return;
        a *= m_dpp;
        b *= m_dpp;
        const EdgeKey key{int(e.style), e.colour};
        if (e.style == BorderStyle::Double) {
            const double off = std::max(1.0, 0.8 * m_dpp);
            const QPointF d = horizontal ? QPointF(0, off) : QPointF(off, 0);
            m_edges.push_back({key, horizontal, a - d, b - d});
            m_edges.push_back({key, horizontal, a + d, b + d});
        } else {
            m_edges.push_back({key, horizontal, a, b});
        }
    }

    void paintBorders()
    {
        m_edges.clear();
        for (size_t i = 0; i < m_grid.rows.size(); ++i) {
            const int r = m_grid.rows[i];
            const double top = m_grid.rowTop[i];
            const double bottom = top + m_grid.rowHeight[i];
            for (size_t j = 0; j < m_grid.cols.size(); ++j) {
                const int c = m_grid.cols[j];
                const CellStyle &st = m_book.style(styleOf(i, j));
                const double left = m_grid.colLeft[j];
                const double right = left + m_grid.colWidth[j];
                const CellRange *m = mergeAt(r, c);
                // Edges inside a merged range are not drawn.
                const bool inTop = m && r > m->top, inBottom = m && r < m->bottom;
                const bool inLeft = m && c > m->left, inRight = m && c < m->right;
                if (!inTop)
                    addEdge(st.top, {left, top}, {right, top}, true);
                if (!inBottom)
                    addEdge(st.bottom, {left, bottom}, {right, bottom}, true);
                if (!inLeft)
                    addEdge(st.left, {left, top}, {left, bottom}, false);
                if (!inRight)
                    addEdge(st.right, {right, top}, {right, bottom}, false);
            }
        }
        // The bottom of one cell is the top of the next, and a row of cells
        // makes one line: each line is stroked once, end to end, and each
        // pen is set once.
        const auto lineOf = [](const Edge &e) { return e.horizontal ? e.a.y() : e.a.x(); };
        const auto from = [](const Edge &e) { return e.horizontal ? e.a.x() : e.a.y(); };
        std::stable_sort(m_edges.begin(), m_edges.end(), [&](const Edge &x, const Edge &y) {
            return std::tuple(x.key, x.horizontal, lineOf(x), from(x)) <
                   std::tuple(y.key, y.horizontal, lineOf(y), from(y));
        });
        std::vector<QLineF> lines;
        for (size_t i = 0; i < m_edges.size();) {
            const EdgeKey key = m_edges[i].key;
            lines.clear();
            for (; i < m_edges.size() && m_edges[i].key == key; ++i) {
                const Edge &e = m_edges[i];
                if (!lines.empty()) {
                    QLineF &last = lines.back();
                    const bool sameLine =
                        e.horizontal ? last.p1().y() == e.a.y() && last.p2().y() == e.a.y()
                                     : last.p1().x() == e.a.x() && last.p2().x() == e.a.x();
                    const double end = e.horizontal ? last.p2().x() : last.p2().y();
                    const bool lastHorizontal = last.p1().y() == last.p2().y();
                    if (sameLine && lastHorizontal == e.horizontal && from(e) <= end + 0.01) {
                        const double to = e.horizontal ? e.b.x() : e.b.y();
                        if (to > end)
                            last.setP2(e.b);
                        continue;
                    }
                }
                lines.emplace_back(e.a, e.b);
            }
            BorderEdge pen;
            pen.style = BorderStyle(key.style);
            pen.colour = key.colour;
            m_p.setPen(BorderPen(pen, m_dpp));
            m_p.drawLines(lines.data(), int(lines.size()));
        }
    }

    void paintHeaderFooter()
    {
        const PageSetup &p = m_sheet.pageSetup();
        if (p.header.isEmpty() && p.footer.isEmpty())
            return;
        const CellStyle &st = m_book.style(0);
        const QRectF pr = m_layout.printable();
        const QSizeF paper = m_layout.paperSize();
        const int pages = m_layout.pageCount();
        m_p.save();
        m_p.setPen(Qt::black);
        const auto draw = [&](const QString &code, bool footer) {
            if (code.isEmpty())
                return;
            const HeaderTexts t =
                ExpandHeader(code, m_pageNumber, pages, m_sheet.name(), m_options.fileName);
            for (const auto &[part, align] : {std::pair{&t.left, int(Qt::AlignLeft)},
                                              std::pair{&t.center, int(Qt::AlignHCenter)},
                                              std::pair{&t.right, int(Qt::AlignRight)}}) {
                if (part->text.isEmpty())
                    continue;
                CellStyle look = st;
                if (!part->font.isEmpty())
                    look.fontName = part->font;
                if (part->size > 0)
                    look.fontSize = part->size;
                look.bold = part->bold;
                look.italic = part->italic;
                const QFont font = FontOf(look, m_layout.scale());
                m_p.setFont(font);
                const double lineH = QFontMetricsF(font, m_p.device()).height() / m_dpp;
                const double top =
                    footer ? paper.height() - p.marginFooter * 72 - lineH : p.marginHeader * 72;
                m_p.drawText(dev(QRectF(pr.left(), top, pr.width(), lineH * 1.5)),
                             align | Qt::AlignTop, part->text);
            }
        };
        draw(p.header, false);
        draw(p.footer, true);
        m_p.restore();
    }

    QPainter &m_p;
    PaintCache &m_cache;
    std::vector<TextBatch> m_batches;
    const Workbook &m_book;
    const Sheet &m_sheet;
    const SheetLayout &m_layout;
    const PrintedPage &m_page;
    int m_pageNumber;
    double m_dpp;
    const PaintOptions &m_options;
    PageGrid m_grid;
    std::vector<CellRange> m_merges;
    std::vector<int> m_styles; // findStyles

    struct EdgeKey
    {
        int style;
        Colour colour;
        auto operator<=>(const EdgeKey &) const = default;
    };
    struct Edge
    {
        EdgeKey key;
        bool horizontal;
        QPointF a, b; // device units, a left of or above b
    };
    std::vector<Edge> m_edges;
};

} // namespace

QString DisplayText(const Workbook &book, const Sheet &sheet, int row, int col,
                    const NumberSigns &signs)
{
    const Cell *c = sheet.cell(row, col);
    if (!c)
        return QString();
    return FormatValue(c->value, book.style(c->style).numberFormat, signs);
}

HeaderTexts ExpandHeader(const QString &code, int pageNumber, int pageCount,
                         const QString &sheetName, const QString &fileName)
{
    HeaderTexts out;
    HeaderPart *cur = &out.center;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c != u'&' || i + 1 >= code.size()) {
            cur->text += c;
            continue;
        }
        const QChar k = code[++i];
        switch (k.toUpper().unicode()) {
        case u'L':
            cur = &out.left;
            break;
        case u'C':
            cur = &out.center;
            break;
        case u'R':
            cur = &out.right;
            break;
        case u'P':
            cur->text += QString::number(pageNumber);
            break;
        case u'N':
            cur->text += QString::number(pageCount);
            break;
        case u'A':
            cur->text += sheetName;
            break;
        case u'F':
            cur->text += fileName;
            break;
        case u'D':
            cur->text += QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
            break;
        case u'T':
            cur->text += QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
            break;
        case u'&':
            cur->text += QLatin1Char('&');
            break;
        case u'B':
            cur->bold = !cur->bold;
            break;
        case u'I':
            cur->italic = !cur->italic;
            break;
        case u'"': { // &"Font,Style"
            const qsizetype end = code.indexOf(u'"', i + 1);
            const QString fontCode = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            i = end < 0 ? code.size() : end;
            const QString family = fontCode.section(u',', 0, 0).trimmed();
            const QString style = fontCode.section(u',', 1).toLower();
            if (!family.isEmpty() && family != QLatin1String("-"))
                cur->font = family;
            cur->bold = style.contains(QLatin1String("bold"));
            cur->italic = style.contains(QLatin1String("italic"));
            break;
        }
        case u'K': // &Kcolour
            i += 6;
            break;
        default:
            if (k.isDigit()) { // &12: a font size
                qsizetype j = i;
                while (j + 1 < code.size() && code[j + 1].isDigit())
                    ++j;
                cur->size = code.mid(i, j - i + 1).toDouble();
                i = j;
            }
            break; // &U, &S, &X, &Y, &E, &G and the like
        }
    }
    return out;
}

PaintCache::Text ShapedText(QPaintDevice *device, const QFont &font, const QString &text)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // The font's measure of a text shapes it as its layout does: the width
    // is the line's.
    PaintCache::Text made{line.horizontalAdvance(), layout.glyphRuns(), {}};
    made.ink = GlyphsInk(made.glyphs);
    return made;
}

namespace {

// The characters a report's numbers and names are mostly written in
// (digits, a number's signs, capitals and the space): each is one glyph,
// the same beside any other, and a font kerns them two by two.
bool IsShapedByPairs(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           QStringView(u".,-+%#() ").contains(c);
}

quint64 PieceKey(int styleNo, char16_t a, char16_t b = 0)
{
    return (quint64(quint32(styleNo)) << 32) | (quint64(a) << 16) | b;
}

bool Decorated(const QGlyphRun &run)
{
    return run.overline() || run.underline() || run.strikeOut() || run.isRightToLeft();
}

// A character shaped alone: one glyph at the line's start.
std::optional<PaintCache::Glyph> GlyphOf(PaintCache &cache, QPaintDevice *device, int styleNo,
                                         const QFont &font, char16_t c)
{
    const quint64 key = PieceKey(styleNo, c);
    if (const auto it = cache.glyphs.constFind(key); it != cache.glyphs.constEnd())
        return *it;
    const PaintCache::Text one = ShapedText(device, font, QString(QChar(c)));
    std::optional<PaintCache::Glyph> glyph;
    if (one.glyphs.size() == 1) {
        const QGlyphRun &run = one.glyphs.front();
        const QList<quint32> index = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        if (index.size() == 1 && at.size() == 1 && at[0].x() == 0 && !Decorated(run))
            glyph = PaintCache::Glyph{run, index[0], at[0].y(), one.width};
    }
    cache.glyphs.insert(key, glyph);
    return glyph;
}

// The step from `a`'s place to `b`'s as the two are shaped together: their
// own glyphs in one run of the same font, on one line, the pair as wide as
// the step and `b`'s advance.
std::optional<double> StepOf(PaintCache &cache, QPaintDevice *device, int styleNo,
                             const QFont &font, char16_t a, const PaintCache::Glyph &first,
                             char16_t b, const PaintCache::Glyph &second)
{
    const quint64 key = PieceKey(styleNo, a, b);
    if (const auto it = cache.steps.constFind(key); it != cache.steps.constEnd())
        return *it;
    const QChar pair[] = {QChar(a), QChar(b)};
    const PaintCache::Text two = ShapedText(device, font, QString(pair, 2));
    std::optional<double> step;
    if (two.glyphs.size() == 1) {
        const QGlyphRun &run = two.glyphs.front();
        const QList<QPointF> at = run.positions();
        if (run.glyphIndexes() == QList<quint32>{first.index, second.index} && at.size() == 2 &&
            run.rawFont() == first.run.rawFont() && run.flags() == first.run.flags() &&
            at[0] == QPointF(0, first.y) && at[1].y() == second.y &&
            two.width == at[1].x() + second.advance)
            step = at[1].x();
    }
    cache.steps.insert(key, step);
    return step;
}

// A text of three such characters or more, put together from its
// characters and pairs; none when one of them is not shaped simply.
std::optional<PaintCache::Text> TextByPairs(PaintCache &cache, QPaintDevice *device, int styleNo,
                                            const QFont &font, const QString &text)
{
    if (text.size() < 3 || !std::all_of(text.begin(), text.end(), IsShapedByPairs))
        return std::nullopt;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    std::optional<PaintCache::Glyph> first;
    std::optional<PaintCache::Glyph> last;
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<PaintCache::Glyph> glyph =
            GlyphOf(cache, device, styleNo, font, text[i].unicode());
        if (!glyph)
            return std::nullopt;
        if (last) {
            const std::optional<double> step =
                StepOf(cache, device, styleNo, font, text[i - 1].unicode(), *last,
                       text[i].unicode(), *glyph);
            if (!step)
                return std::nullopt;
            x += *step;
        } else {
            first = glyph;
        }
        glyphs.append(glyph->index);
        positions.append(QPointF(x, glyph->y));
        last = glyph;
    }
    QGlyphRun run = first->run;
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    PaintCache::Text made{x + last->advance, {run}, {}};
    made.ink = GlyphsInk(made.glyphs);
    return made;
}

} // namespace

const PaintCache::Text &TextOnDevice(PaintCache &cache, QPaintDevice *device, int styleNo,
                                     const QFont &font, const QString &text)
{
    const auto key = std::pair(styleNo, text);
    auto it = cache.texts.find(key);
    if (it == cache.texts.end()) {
        std::optional<PaintCache::Text> made = TextByPairs(cache, device, styleNo, font, text);
        it = cache.texts.insert(key, made ? *made : ShapedText(device, font, text));
    }
    return *it;
}

void PaintSheetPage(QPainter &painter, const Workbook &book, const SheetLayout &layout, int page,
                    double dotsPerPoint, const PaintOptions &options, PaintCache *cache)
{
    if (page < 0 || page >= layout.pageCount())
        return;
    PaintCache own;
    PagePainter(painter, book, layout, page, dotsPerPoint, options, cache ? *cache : own).paint();
}

QImage RenderSheetPage(const Workbook &book, int sheetIndex, int page, double dpi,
                       const PaintOptions &options)
{
    if (sheetIndex < 0 || sheetIndex >= book.sheetCount())
        return QImage();
    const SheetLayout layout(book.sheet(sheetIndex));
    if (page < 0 || page >= layout.pageCount())
        return QImage();
    const double dpp = dpi / 72.0;
    const QSizeF paper = layout.paperSize();
    QImage image(int(std::ceil(paper.width() * dpp)), int(std::ceil(paper.height() * dpp)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter p(&image);
    PaintSheetPage(p, book, layout, page, dpp, options);
    p.end();
    return image;
}

} // namespace kv::xl
