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

namespace kv {

namespace {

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
        // A group box's frame leaves room above it for a title or a check
        // box, when it has one.
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        const bool titled = box && (box->isCheckable() || !box->title().isEmpty());
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QString key = QString::asprintf(
            "kv-frame-%d-%dx%d-%d-%llx-%d-%d-%d-%d-%d-%g", int(element), option->rect.width(),
            option->rect.height(),
            int(option->state & (State_HasFocus | State_Enabled | State_ReadOnly)),
            static_cast<unsigned long long>(option->palette.cacheKey()),
            int(option->palette.currentColorGroup()), frame->lineWidth, int(frame->features),
            option->fontMetrics.height(), int(titled), ratio);
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QStyleOptionFrame at(*frame);
            at.rect.moveTo(0, 0);
            QPainter p(&drawn);
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
            p.end();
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
        const QTextLayout *line = keptLine(painter, rect, flags, text);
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
        const QString key =
            font.key() + u'|' +
            QString::number(painter->device() ? painter->device()->logicalDpiY() : 0) + u'|' + text;
        QTextLayout *kept = m_lines.object(key);
        if (!kept) {
            kept = new QTextLayout(text, font);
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
            m_lines.insert(key, kept);
        }
        if (kept->lineCount() != 1)
            return nullptr;
        const QTextLine l = kept->lineAt(0);
        if (l.naturalTextWidth() > rect.width() || l.ascent() + l.descent() > rect.height())
            return nullptr; // clipped to its rectangle: the style's own drawing
        return kept;
    }

    mutable QCache<QString, QTextLayout> m_lines{2000};
};

} // namespace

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
