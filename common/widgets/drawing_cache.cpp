#include "common/widgets/drawing_cache.h"

#include <QApplication>
#include <QCache>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <memory>

namespace kv {

namespace {

DrawingCacheWork g_work;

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
        const bool titled = box && (box->isCheckable() || !box->title().isEmpty());
        const QString key = QStringLiteral("kv-frame-%1-%2x%3-%4-%5-%6-%7-%8-%9-%10-%11-")
                                .arg(int(element))
                                .arg(option->rect.width())
                                .arg(option->rect.height())
                                .arg(uint(option->state))
                                .arg(option->palette.cacheKey())
                                .arg(int(option->palette.currentColorGroup()))
                                .arg(frame->lineWidth)
                                .arg(frame->midLineWidth)
                                .arg(int(frame->features))
                                .arg(option->fontMetrics.height())
                                .arg(int(titled)) +
                            DrawingStyleName(*baseStyle());
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = QPixmap(option->rect.size());
            drawn.fill(Qt::transparent);
            QStyleOptionFrame at(*frame);
            at.rect.moveTo(0, 0);
            QPainter p(&drawn);
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
            p.end();
            ++g_work.framesDrawn;
            QPixmapCache::insert(key, drawn);
        }
        painter->drawPixmap(option->rect.topLeft(), drawn);
    }

    // A caption's line is shaped once and kept: the style shapes the text
    // of a label or a button again at every drawing. Only a plain line is
    // kept (left to right, no mnemonic, tab or line break, no wrap, one that
    // fits its rectangle), laid out and placed as the painter's own text
    // drawing does; any other text is drawn by the style.
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                      bool enabled, const QString &text, QPalette::ColorRole role) const override
    {
        // A disabled caption the style etches or dithers is the style's.
        const bool marked = !enabled && (proxy()->styleHint(SH_DitherDisabledText) ||
                                         proxy()->styleHint(SH_EtchDisabledText));
        const QTextLayout *line = marked ? nullptr : keptLine(painter, rect, flags, text);
        if (!line) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
            return;
        }
        const QPen saved = painter->pen();
        if (role != QPalette::NoRole)
            painter->setPen(QPen(palette.brush(role), saved.widthF()));
        if (painter->pen().style() != Qt::NoPen) {
            const QTextLine l = line->lineAt(0);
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
            l.draw(painter, QPointF(rect.x() + x, rect.y() + y));
        }
        painter->setPen(saved);
    }

private:
    const QTextLayout *keptLine(QPainter *painter, const QRect &rect, int flags,
                                const QString &text) const
    {
        constexpr int kPlain = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask |
                               Qt::TextSingleLine | Qt::TextDontClip | Qt::TextExpandTabs |
                               Qt::TextShowMnemonic | Qt::TextHideMnemonic |
                               Qt::TextForceLeftToRight;
        if (text.isEmpty() || (flags & ~kPlain) || (flags & Qt::AlignJustify) ||
            painter->layoutDirection() == Qt::RightToLeft)
            return nullptr;
        for (const QChar c : text)
            if (c == u'&' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\x9c' ||
                c == QChar::LineSeparator || c.direction() == QChar::DirR ||
                c.direction() == QChar::DirAL)
                return nullptr;
        const QFont font = painter->font();
        if (font.underline() || font.overline() || font.strikeOut())
            return nullptr;
        // The font's key holds neither its kerning nor its hinting, and two
        // fonts of one key may ask for other families: the line is kept for
        // the font itself, which the key only finds.
        const QString key =
            font.key() + u'|' + QString::number(int(font.kerning())) + u'|' +
            QString::number(int(font.hintingPreference())) + u'|' +
            QString::number(int(font.styleStrategy())) + u'|' +
            QString::number(painter->device() ? painter->device()->logicalDpiY() : 0) + u'|' + text;
        Kept *found = m_lines.object(key);
        if (found && found->font != font) {
            m_lines.remove(key);
            found = nullptr;
        }
        if (!found) {
            found = new Kept{font, std::make_unique<QTextLayout>(text, font)};
            QTextLayout *kept = found->line.get();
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
            if (!m_lines.insert(key, found))
                return nullptr; // not kept: the cache deleted it
        }
        const QTextLayout *kept = found->line.get();
        if (kept->lineCount() != 1)
            return nullptr;
        const QTextLine l = kept->lineAt(0);
        if (l.naturalTextWidth() > rect.width() || l.ascent() + l.descent() > rect.height())
            return nullptr; // clipped to its rectangle: the style's own drawing
        return kept;
    }

    struct Kept
    {
        QFont font;
        std::unique_ptr<QTextLayout> line;
    };
    mutable QCache<QString, Kept> m_lines{2000};
};

} // namespace

DrawingCacheWork DrawingCacheWorkDone()
{
    return g_work;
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

void InstallDrawingCache()
{
    if (dynamic_cast<DrawingCacheStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new DrawingCacheStyle(QApplication::style()->name()));
    // Room for the frames of a few forms (a wide group box's is most of a
    // megabyte) beside what the style and the icons keep.
    constexpr int kCacheKilobytes = 32 * 1024;
    if (QPixmapCache::cacheLimit() < kCacheKilobytes)
        QPixmapCache::setCacheLimit(kCacheKilobytes);
}

} // namespace kv
