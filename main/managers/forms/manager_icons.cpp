/*
 * Paints two small icons with QPainter on transparent pixmaps, back to front, so that later shapes
 * cover what they overlap.
 */
#include "main/managers/forms/manager_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kv {

QIcon CopyNameIcon()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 110), 1.2));
    p.setBrush(QColor(205, 220, 245));
    p.drawRect(QRectF(3.5, 2.5, 12, 15));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(8.5, 6.5, 12, 15));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // y takes 10, 13 and 16, giving three lines inside the front page.
    for (int y = 10; y <= 18; y += 3)
        p.drawLine(QPointF(11, y + 0.5), QPointF(18, y + 0.5));
    return QIcon(pm);
}

QIcon PadlockIcon()
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(6.5, 11);
    shackle.lineTo(6.5, 7.5);
    // The arc's box spans x 6.5 to 15.5, so sweeping -180 degrees from 180 runs clockwise over the
    // top and ends above the right leg.
    shackle.arcTo(6.5, 2.5, 9, 9, 180, -180);
    shackle.lineTo(15.5, 11);
    p.drawPath(shackle);
    p.setPen(QPen(QColor(120, 80, 0), 1));
    p.setBrush(QColor(214, 170, 40));
    p.drawRoundedRect(QRectF(3, 10, 16, 11), 2, 2);
    p.setBrush(QColor(60, 40, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(11, 14.5), 1.8, 1.8);
    p.drawRect(QRectF(10.3, 15, 1.4, 3.5));
    return QIcon(pm);
}

} // namespace kv
