#pragma once

#include <QRect>

class QWidget;

namespace kv {

constexpr int kScreenTwipsPerPixel = 15;

// The screen of a widget (or the primary one), in device pixels.
QRect ScreenGeometry(const QWidget *widget = nullptr);
int ScreenWidthPixels(const QWidget *widget = nullptr);
int ScreenHeightPixels(const QWidget *widget = nullptr);
// The same in twips (15 a pixel).
int ScreenWidthTwips(const QWidget *widget = nullptr);
int ScreenHeightTwips(const QWidget *widget = nullptr);
int TwipsPerPixelX();
int TwipsPerPixelY();
inline int TwipsToPixels(int twips)
{
    return twips / kScreenTwipsPerPixel;
}
inline int PixelsToTwips(int pixels)
{
    return pixels * kScreenTwipsPerPixel;
}

} // namespace kv
