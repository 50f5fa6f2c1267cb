/*
 * Paints a padlock into a label and turns mouse events into signals that carry a button number. Qt
 * delivers a double-click as press, release, double-click, release, so a flag set by the third
 * event keeps the last release from counting as a second click.
 */
#include "editors/defaults/editor/lock_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kv {

namespace {

int ButtonCode(Qt::MouseButton b)
{
    return b == Qt::RightButton ? 2 : b == Qt::LeftButton ? 1 : 0;
}

QPixmap Padlock()
{
    const int w = 28, h = 32;
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Shackle.
    p.setPen(QPen(QColor(90, 90, 90), 3.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(7.5, 15);
    shackle.lineTo(7.5, 10);
    // The 13 by 13 box starts at (7.5, 3), so the arc runs clockwise from its left end (7.5, 9.5)
    // over the top to (20.5, 9.5), above the right leg.
    shackle.arcTo(7.5, 3, 13, 13, 180, -180);
    shackle.lineTo(20.5, 15);
    p.drawPath(shackle);
    // Body and keyhole.
    p.setPen(QPen(QColor(120, 80, 0), 1));
    p.setBrush(QColor(214, 170, 40));
    // Painted after the shackle, so it covers the leg ends between y 14 and 15.
    p.drawRoundedRect(QRectF(3, 14, 22, 16), 3, 3);
    p.setBrush(QColor(60, 40, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(14, 20.5), 2.5, 2.5);
    p.drawRect(QRectF(13, 21, 2, 5));
    return pm;
}

} // namespace

LockImage::LockImage(QWidget *parent) : QLabel(parent)
{
    setPixmap(Padlock());
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedSize(38, 40);
}

void LockImage::mousePressEvent(QMouseEvent *e)
{
    m_endingDoubleClick = false;
    emit pressed(ButtonCode(e->button()));
}

void LockImage::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_endingDoubleClick) {
        m_endingDoubleClick = false;
        return;
    }
    // A button let go outside the label gives no click.
    if (rect().contains(e->position().toPoint()))
        emit clicked(ButtonCode(e->button()));
}

void LockImage::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_endingDoubleClick = true;
    emit pressed(ButtonCode(e->button()));
    emit doubleClicked(ButtonCode(e->button()));
}

} // namespace kv
