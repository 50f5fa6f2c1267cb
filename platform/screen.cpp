/*
 * Measures a screen in device pixels and twips: the width and height calls all go through
 * ScreenGeometry, so they share its fallbacks.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kv {

QRect ScreenGeometry(const QWidget *widget)
{
    QScreen *s = widget ? widget->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    // Without any screen a fixed size stands in, so that s is not null below.
    if (!s)
        return QRect(0, 0, 1280, 800);
    // Device pixels: the logical size times the device pixel ratio.
    const QRect g = s->geometry();
    const qreal ratio = s->devicePixelRatio();
    // Rounded, as a fractional ratio leaves fractions: 1366 wide at 1.25 is 1707.5, so 1708.
    return QRect(g.topLeft(), QSize(qRound(g.width() * ratio), qRound(g.height() * ratio)));
}

int ScreenWidthPixels(const QWidget *widget)
{
    return ScreenGeometry(widget).width();
}

int ScreenHeightPixels(const QWidget *widget)
{
    return ScreenGeometry(widget).height();
}

int ScreenWidthTwips(const QWidget *widget)
{
    // A width of 1280 pixels gives 19200 twips.
    return ScreenWidthPixels(widget) * kScreenTwipsPerPixel;
}

int ScreenHeightTwips(const QWidget *widget)
{
    return ScreenHeightPixels(widget) * kScreenTwipsPerPixel;
}

int TwipsPerPixelX()
{
    return kScreenTwipsPerPixel;
}

int TwipsPerPixelY()
{
    return kScreenTwipsPerPixel;
}

} // namespace kv
