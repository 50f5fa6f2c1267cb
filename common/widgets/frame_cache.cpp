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
        const QString key =
            QStringLiteral("kv-frame-%1-%2x%3-%4-%5-%6-%7-%8-%9")
                .arg(int(element))
                .arg(option->rect.width())
                .arg(option->rect.height())
                .arg(int(option->state & (State_HasFocus | State_Enabled | State_ReadOnly)))
                .arg(option->palette.cacheKey())
                .arg(int(option->palette.currentColorGroup()))
                .arg(frame->lineWidth)
                .arg(ratio)
                .arg(QStringLiteral("%1-%2-%3")
                         .arg(int(frame->features))
                         .arg(option->fontMetrics.height())
                         .arg(titled));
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
};

} // namespace

void InstallFrameCache()
{
    if (dynamic_cast<FrameCacheStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new FrameCacheStyle(QApplication::style()->name()));
}

} // namespace kv
