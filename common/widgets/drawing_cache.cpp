#include "common/widgets/drawing_cache.h"

#include "common/glyph_ink.h"

#include <QApplication>
#include <QBackingStore>
#include <QCache>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QWidget>

#include <memory>

namespace kv {

namespace {

DrawingCacheWork g_work;
// A widget is drawn ahead off the screen (DrawOffScreenAsOnScreen).
bool g_drawingAhead = false;

// What a frame's drawing reads, beside its place.
struct FrameKey
{
    int element;
    int width;
    int height;
    uint state;
    qint64 palette;
    int colourGroup;
    int lineWidth;
    int midLineWidth;
    int features;
    int fontHeight;
    bool titled;
    QString style;

    bool operator==(const FrameKey &o) const
    {
        return element == o.element && width == o.width && height == o.height && state == o.state &&
               palette == o.palette && colourGroup == o.colourGroup && lineWidth == o.lineWidth &&
               midLineWidth == o.midLineWidth && features == o.features &&
               fontHeight == o.fontHeight && titled == o.titled && style == o.style;
    }
};

size_t qHash(const FrameKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.element, k.width, k.height, k.state, k.palette, k.colourGroup,
                      k.lineWidth, k.midLineWidth, k.features, k.fontHeight, k.titled, k.style);
}

// What the place of a group box's part reads: the style measures its
// title's text for every part it is asked for, at every drawing.
struct GroupBoxPartKey
{
    int part;
    QRect rect;
    QString text;
    int alignment;
    int features;
    int lineWidth;
    int midLineWidth;
    int subControls;
    int direction;
    uint state;
    QFont font;
    int dpi;
    QString style;

    bool operator==(const GroupBoxPartKey &o) const
    {
        return part == o.part && rect == o.rect && text == o.text && alignment == o.alignment &&
               features == o.features && lineWidth == o.lineWidth &&
               midLineWidth == o.midLineWidth && subControls == o.subControls &&
               direction == o.direction && state == o.state && dpi == o.dpi && style == o.style &&
               font == o.font;
    }
};

size_t qHash(const GroupBoxPartKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.part, k.rect.x(), k.rect.y(), k.rect.width(), k.rect.height(), k.text,
                      k.alignment, k.features, k.subControls, k.state, k.dpi);
}

// A frame as the style drew it, and the rectangle inside its lines that is
// all one: wholly clear (a group box's inside) or one opaque colour. Only
// the lines around it are drawn from the picture; an opaque inside is
// filled with its colour, which puts the same pixels at a fraction of the
// work of blending every pixel of the picture.
struct KeptFrame
{
    QPixmap picture;
    QRect inside;
    bool insideClear = true;
    QColor insideColour;
};

void FindUniformInside(KeptFrame &frame)
{
    const QImage image =
        frame.picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    if (w < 8 || h < 8)
        return;
    const auto at = [&image](int x, int y) {
        return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
    };
    const int cx = w / 2, cy = h / 2;
    const QRgb v = at(cx, cy);
    if (qAlpha(v) != 0 && qAlpha(v) != 255)
        return;
    int left = cx, right = cx, top = cy, bottom = cy;
    while (left > 0 && at(left - 1, cy) == v)
        --left;
    while (right < w - 1 && at(right + 1, cy) == v)
        ++right;
    while (top > 0 && at(cx, top - 1) == v)
        --top;
    while (bottom < h - 1 && at(cx, bottom + 1) == v)
        ++bottom;
    const QRect widest(QPoint(left, top), QPoint(right, bottom));
    const auto uniform = [&](const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (at(x, y) != v)
                    return false;
        return true;
    };
    // Rounded corners may reach into the widest rectangle: a few pixels in.
    for (int in = 0; in < 4; ++in) {
        const QRect r = widest.adjusted(in, in, -in, -in);
        if (r.width() * r.height() * 4 < w * h)
            return; // too little to be worth it
        if (uniform(r)) {
            frame.inside = r;
            frame.insideClear = qAlpha(v) == 0;
            frame.insideColour = QColor::fromRgb(v);
            return;
        }
    }
}

void DrawKeptFrame(QPainter &painter, const QPoint &at, const KeptFrame &frame)
{
    const QRect in = frame.inside;
    if (in.isEmpty()) {
        painter.drawPixmap(at, frame.picture);
        return;
    }
    const int w = frame.picture.width(), h = frame.picture.height();
    const QRect ring[] = {QRect(0, 0, w, in.top()),
                          QRect(0, in.bottom() + 1, w, h - in.bottom() - 1),
                          QRect(0, in.top(), in.left(), in.height()),
                          QRect(in.right() + 1, in.top(), w - in.right() - 1, in.height())};
    for (const QRect &part : ring)
        if (!part.isEmpty())
            painter.drawPixmap(at + part.topLeft(), frame.picture, part);
    if (!frame.insideClear)
        painter.fillRect(in.translated(at), frame.insideColour);
}

// Room for the frames of a few forms (a wide group box's picture is most of
// a megabyte).
constexpr qsizetype kFrameCacheKilobytes = 32 * 1024;

// Room for the captions' shaped lines: a line holds about its text and, for
// each character, a glyph, its advance, its offset and its attributes, and
// the layout around them.
constexpr qsizetype kKeptLinesBytes = 4 * 1024 * 1024;
constexpr qsizetype kTextsSeenOnce = 2000;

qsizetype KeptLineBytes(const QString &key, const QString &shown)
{
    return 1024 + 2 * key.size() + 48 * shown.size();
}

class DrawingCacheStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if ((element != PE_FrameLineEdit && element != PE_FrameGroupBox) || !frame ||
            option->rect.isEmpty()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A picture is the style's to the pixel only where its pixels are the
        // device's: at any other scale, or at a place between two pixels,
        // the style's lines fall on other pixels than the picture's (a
        // doubled edge, a shadow gone), so the style draws there.
        const QTransform device = painter->deviceTransform();
        const QPointF origin = device.map(QPointF(option->rect.topLeft()));
        if (device.type() > QTransform::TxTranslate || origin != QPointF(origin.toPoint()) ||
            painter->opacity() != 1.0 ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A group box's frame leaves room above it for a title or a check
        // box, when it has one.
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        const FrameKey key{int(element),
                           option->rect.width(),
                           option->rect.height(),
                           uint(option->state),
                           option->palette.cacheKey(),
                           int(option->palette.currentColorGroup()),
                           frame->lineWidth,
                           frame->midLineWidth,
                           int(frame->features),
                           option->fontMetrics.height(),
                           box && (box->isCheckable() || !box->title().isEmpty()),
                           DrawingStyleName(*baseStyle())};
        const KeptFrame *kept = m_frames.object(key);
        if (!kept) {
            auto made = std::make_unique<KeptFrame>();
            made->picture = QPixmap(option->rect.size());
            made->picture.fill(Qt::transparent);
            QStyleOptionFrame at(*frame);
            at.rect.moveTo(0, 0);
            QPainter p(&made->picture);
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
            p.end();
            FindUniformInside(*made);
            ++g_work.framesDrawn;
            kept = made.get();
            const qsizetype kilobytes = qMax<qsizetype>(1, qsizetype(option->rect.width()) *
                                                               option->rect.height() * 4 / 1024);
            if (!m_frames.insert(key, made.release(), kilobytes)) {
                // Larger than the whole cache: drawn by the style.
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                return;
            }
        }
        DrawKeptFrame(*painter, option->rect.topLeft(), *kept);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        const auto *box = control == CC_GroupBox
                              ? qstyleoption_cast<const QStyleOptionGroupBox *>(option)
                              : nullptr;
        // Kept only for the widget's own font, which the key can name.
        if (!box || !widget || !(option->fontMetrics == widget->fontMetrics()))
            return QProxyStyle::subControlRect(control, option, part, widget);
        const GroupBoxPartKey key{int(part),
                                  box->rect,
                                  box->text,
                                  int(box->textAlignment),
                                  int(box->features),
                                  box->lineWidth,
                                  box->midLineWidth,
                                  int(box->subControls),
                                  int(box->direction),
                                  uint(box->state),
                                  widget->font(),
                                  widget->logicalDpiY(),
                                  DrawingStyleName(*baseStyle())};
        if (const QRect *found = m_groupBoxParts.object(key))
            return *found;
        const QRect r = QProxyStyle::subControlRect(control, option, part, widget);
        m_groupBoxParts.insert(key, new QRect(r));
        return r;
    }

    // A caption's line is shaped the second time it is drawn and kept: the
    // style shapes the text of a label or a button again at every drawing. Only a plain line is
    // kept (left to right, no mnemonic, tab or line break, no wrap, one whose
    // glyphs lie inside its rectangle), laid out and placed as the painter's
    // own text drawing does; any other text is drawn by the style.
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                      bool enabled, const QString &text, QPalette::ColorRole role) const override
    {
        // A disabled caption the style etches or dithers is the style's.
        const bool marked = !enabled && (proxy()->styleHint(SH_DitherDisabledText) ||
                                         proxy()->styleHint(SH_EtchDisabledText));
        Kept *kept = marked ? nullptr : keptLine(painter, rect, flags, text);
        const QTextLayout *line = kept ? kept->line.get() : nullptr;
        if (!line) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
            return;
        }
        const QPen saved = painter->pen();
        if (role != QPalette::NoRole)
            painter->setPen(QPen(palette.brush(role), saved.widthF()));
        if (painter->pen().style() != Qt::NoPen) {
            const QTextLine l = line->lineAt(0);
            l.draw(painter, linePlace(rect, flags, l));
            ++g_work.linesDrawn;
        }
        painter->setPen(saved);
    }

private:
    struct Kept;
    Kept *keptLine(QPainter *painter, const QRect &rect, int flags, const QString &text) const
    {
        constexpr int kPlain = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask |
                               Qt::TextSingleLine | Qt::TextDontClip | Qt::TextExpandTabs |
                               Qt::TextShowMnemonic | Qt::TextHideMnemonic |
                               Qt::TextForceLeftToRight;
        if (text.isEmpty() || (flags & ~kPlain) || (flags & Qt::AlignJustify) ||
            painter->layoutDirection() == Qt::RightToLeft)
            return nullptr;
        bool ampersand = false;
        for (const QChar c : text) {
            if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\x9c' ||
                c == QChar::LineSeparator || c.direction() == QChar::DirR ||
                c.direction() == QChar::DirAL)
                return nullptr;
            ampersand = ampersand || c == u'&';
        }
        const QFont font = painter->font();
        if (font.underline() || font.overline() || font.strikeOut())
            return nullptr;
        // The font's key holds neither its kerning nor its hinting, and two
        // fonts of one key may ask for other families: the line is kept for
        // the font itself, which the key only finds.
        // Most captions share a font: its part of the key is made once.
        const int dpi = painter->device() ? painter->device()->logicalDpiY() : 0;
        if (m_keyFontDpi != dpi || m_keyFont != font || m_keyFontPart.isEmpty()) {
            m_keyFont = font;
            m_keyFontDpi = dpi;
            m_keyFontPart = font.key() + u'|' + QString::number(int(font.kerning())) + u'|' +
                            QString::number(int(font.hintingPreference())) + u'|' +
                            QString::number(int(font.styleStrategy())) + u'|' +
                            QString::number(dpi) + u'|';
        }
        // A caption's "&" marks its mnemonic where the flags ask for one: it
        // is left out, and the letter after it underlined unless they hide
        // it ("&&" is an "&"). The key then says which (no key of a text
        // without an "&" holds one).
        const bool mnemonic = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
        const bool underlined = mnemonic && !(flags & Qt::TextHideMnemonic);
        const QString key = !ampersand ? m_keyFontPart + text
                            : mnemonic ? m_keyFontPart + (underlined ? u'S' : u'H') + u'\x1f' + text
                                       : m_keyFontPart + u'L' + u'\x1f' + text;
        Kept *found = m_lines.object(key);
        if (found && found->font != font) {
            m_lines.remove(key);
            found = nullptr;
        }
        if (!found) {
            // A text is kept the second time it is drawn: one drawn once (a
            // clock's time, a value) is the style's, and pushes no kept line
            // out; only its key is noted, among the others seen once.
            // A text drawn ahead off the screen is one its form shows when it
            // is shown: kept at once.
            if (!g_drawingAhead && !m_seenOnce.remove(key)) {
                m_seenOnce.insert(key, new char(0));
                return nullptr;
            }
            QString shown = text;
            QList<QTextLayout::FormatRange> underlines;
            if (ampersand && mnemonic) {
                shown.clear();
                for (qsizetype i = 0; i < text.size(); ++i) {
                    if (text[i] == u'&') {
                        if (++i == text.size())
                            break;
                        if (text[i] != u'&' && underlined) {
                            QTextLayout::FormatRange range;
                            range.start = int(shown.size());
                            range.length = 1;
                            range.format.setFontUnderline(true);
                            underlines.append(range);
                        }
                    }
                    shown.append(text[i]);
                }
            }
            found = new Kept{
                font, std::make_unique<QTextLayout>(shown, font), {}, false, !underlines.isEmpty()};
            QTextLayout *kept = found->line.get();
            kept->setFormats(underlines);
            QTextOption option;
            option.setTextDirection(Qt::LeftToRight);
            option.setAlignment(Qt::AlignLeft);
            kept->setTextOption(option);
            kept->setCacheEnabled(true);
            kept->beginLayout();
            QTextLine l = kept->createLine();
            l.setLineWidth(0x01000000);
            l.setPosition(QPointF(0, 0));
            kept->endLayout();
            ++g_work.linesShaped;
            if (!m_lines.insert(key, found, KeptLineBytes(key, shown)))
                return nullptr; // not kept: the cache deleted it
        }
        const QTextLayout *kept = found->line.get();
        if (kept->lineCount() != 1)
            return nullptr;
        const QTextLine l = kept->lineAt(0);
        if (l.naturalTextWidth() > rect.width() || l.ascent() + l.descent() > rect.height()) {
            if (found->underlined)
                return nullptr; // its line's place is not its glyphs'
            // A line wider or taller than its rectangle is clipped to it by
            // the style. Where that cuts nothing it is kept: a line whose
            // room its widget measured in whole pixels can pass it by a
            // fraction (a trailing space, a font's ascent and descent), and
            // its glyphs still lie inside, within the sides and a pixel
            // within the top and bottom.
            if (!found->inkFound) {
                found->ink = GlyphsInk(l.glyphRuns());
                found->inkFound = true;
            }
            const QPointF at = linePlace(rect, flags, l);
            const QRectF ink = found->ink.translated(at.x() - rect.x(), at.y() - rect.y());
            if (ink.isEmpty() || ink.left() < 0 || ink.right() > rect.width() || ink.top() < 1 ||
                ink.bottom() > rect.height() - 1)
                return nullptr;
        }
        return found;
    }

    // Where the painter's text drawing puts a line's top-left corner in
    // `rect` by the alignment of `flags`.
    static QPointF linePlace(const QRect &rect, int flags, const QTextLine &l)
    {
        const qreal height = l.ascent() + l.descent();
        const qreal advance = l.horizontalAdvance();
        qreal x = 0, y = 0;
        if (flags & Qt::AlignBottom)
            y = rect.height() - height;
        else if (flags & Qt::AlignVCenter)
            y = (rect.height() - height) / 2;
        if (flags & Qt::AlignRight)
            x = rect.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (rect.width() - advance) / 2;
        return QPointF(rect.x() + x, rect.y() + y);
    }

    mutable QCache<FrameKey, KeptFrame> m_frames{kFrameCacheKilobytes};
    mutable QCache<GroupBoxPartKey, QRect> m_groupBoxParts{1000};

    struct Kept
    {
        QFont font;
        std::unique_ptr<QTextLayout> line;
        QRectF ink; // what its glyphs cover, from the line's top-left corner
        bool inkFound = false;
        bool underlined = false; // a mnemonic's letter
    };

public:
    qsizetype linesKept() const { return m_lines.size(); }
    qsizetype keptLinesBytes() const { return m_lines.totalCost(); }

private:
    // The kept lines, bounded by the bytes they hold.
    mutable QCache<QString, Kept> m_lines{kKeptLinesBytes};
    // The keys of texts drawn once: a text is kept the second time.
    mutable QCache<QString, char> m_seenOnce{kTextsSeenOnce};
    mutable QFont m_keyFont;
    mutable int m_keyFontDpi = -1;
    mutable QString m_keyFontPart;
};

} // namespace

DrawingCacheWork DrawingCacheWorkDone()
{
    DrawingCacheWork work = g_work;
    if (const auto *style = dynamic_cast<const DrawingCacheStyle *>(QApplication::style())) {
        work.linesKept = style->linesKept();
        work.keptLinesBytes = style->keptLinesBytes();
    }
    return work;
}

QString DrawingStyleName(const QStyle &style)
{
    const QStyle *s = &style;
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(s)) {
        if (!proxy->baseStyle() || proxy->baseStyle() == s)
            break;
        s = proxy->baseStyle();
    }
    return s->name();
}

namespace {

QImage::Format ScreenDrawingFormat(const QWidget &widget)
{
    if (QBackingStore *store = widget.window()->backingStore())
        if (QPaintDevice *device = store->paintDevice();
            device && device->devType() == QInternal::Image)
            return static_cast<const QImage *>(device)->format();
    return QImage::Format_RGB32;
}

} // namespace

void DrawOffScreenAsOnScreen(QWidget &widget)
{
    QImage drawn(widget.size(), ScreenDrawingFormat(widget));
    drawn.fill(widget.palette().color(QPalette::Window));
    g_drawingAhead = true;
    widget.render(&drawn);
    g_drawingAhead = false;
}

void InstallDrawingCache()
{
    if (dynamic_cast<DrawingCacheStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new DrawingCacheStyle(QApplication::style()->name()));
}

} // namespace kv
