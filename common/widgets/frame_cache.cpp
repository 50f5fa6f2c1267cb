/*
 * Draws the frames of entry boxes and group boxes into pixmaps once and afterwards copies the
 * pixmap to the screen. A proxy style put over the application's style catches the two frame
 * primitives and passes the rest straight on. The pictures live in Qt's shared pixmap cache, which
 * may drop one at any time; it is then simply drawn again.
 */
#include "common/widgets/frame_cache.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOption>

namespace kv {

namespace {

class FrameCacheStyle : public QProxyStyle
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
        // The key must name whatever changes the picture, or one box would be shown with another's
        // frame. The place is left out, so equal boxes share a picture wherever they stand, and
        // other state bits, such as the mouse being over the box, make no new one.
        const QString key = QString::asprintf(
            "kv-frame-%d-%dx%d-%d-%llx-%d-%d-%d-%d-%d-%g", int(element), option->rect.width(),
            option->rect.height(),
            int(option->state & (State_HasFocus | State_Enabled | State_ReadOnly)),
            static_cast<unsigned long long>(option->palette.cacheKey()),
            int(option->palette.currentColorGroup()), frame->lineWidth, int(frame->features),
            option->fontMetrics.height(), int(titled), ratio);
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            // Sized in device pixels: 100 by 24 at a ratio of 1.5 becomes 150 by 36. With the
            // ratio set, the style still draws in the widget's own units. A new pixmap's content
            // is undefined, hence the fill.
            drawn = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            // The style draws at the option's rectangle, so a copy moved to the origin keeps the
            // frame within the pixmap.
            QStyleOptionFrame at(*frame);
            at.rect.moveTo(0, 0);
            QPainter p(&drawn);
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
            p.end();
            QPixmapCache::insert(key, drawn);
        }
        painter->drawPixmap(option->rect.topLeft(), drawn);
    }
};

} // namespace

void InstallFrameCache()
{
    if (dynamic_cast<FrameCacheStyle *>(QApplication::style()))
        return;
    // Made from the style's name, so the proxy gets a base style of its own: setStyle may delete
    // the style that was set before.
    QApplication::setStyle(new FrameCacheStyle(QApplication::style()->name()));
    // Room for the frames of a few forms (a wide group box's is most of a
    // megabyte) beside what the style and the icons keep.
    constexpr int kCacheKilobytes = 32 * 1024;
    if (QPixmapCache::cacheLimit() < kCacheKilobytes)
        QPixmapCache::setCacheLimit(kCacheKilobytes);
}

} // namespace kv
