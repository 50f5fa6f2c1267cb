/*
 * Turns a number into a row of square blocks and paints them. Assigned limits and values are first
 * reduced to non-negative integers; a value then becomes a block count, which is all the painting
 * keeps of it. Pixel widths are worked out again from the current height at each paint, so a
 * resize changes the block size but not the count. A changed limit shows only at the next value.
 */
#include "common/widgets/blk_pbar.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

int32_t AbsIntegerPart(double v)
{
    // NaN and infinities give 0. The clamp comes before the cast, since casting a double outside
    // the int32_t range is undefined; -7.9 gives 7.
    if (!std::isfinite(v))
        return 0;
    double t = std::fabs(std::trunc(v));
    if (t > 2147483647.0)
        t = 2147483647.0;
    return static_cast<int32_t>(t);
}

const QColor kSlideColour(0x00, 0x80, 0x00);

} // namespace

BLKpbar::BLKpbar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BLKpbar1"));
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ResetBar();
}

QSize BLKpbar::sizeHint() const
{
    return QSize(240, 22);
}

QSize BLKpbar::minimumSizeHint() const
{
    return QSize(40, 10);
}

void BLKpbar::setMin(double v)
{
    m_min = AbsIntegerPart(v);
}

void BLKpbar::setMax(double v)
{
    m_max = AbsIntegerPart(v);
}

void BLKpbar::setValue(double v)
{
    if (v > m_max)
        v = m_max;
    BlocksTypeBar(static_cast<float>(AbsIntegerPart(v)));
}

QRect BLKpbar::innerRect() const
{
    return rect().adjusted(1, 1, -1, -1);
}

int BLKpbar::blockWidth() const
{
    // At least 1, even with no height: BlocksTypeBar divides by it and paintEvent's loop steps by
    // it.
    return std::max(1, innerRect().height());
}

int BLKpbar::slideWidth() const
{
    if (!m_slideVisible)
        return 0;
    return std::min(m_blocks * blockWidth(), innerRect().width());
}

void BLKpbar::BlocksTypeBar(float v)
{
    const int serial = ++m_drawSerial;
    // With Max not above Min the value itself is the fraction, so 1 already fills the bar.
    double f = m_max > m_min ? double(v) / (double(m_max) - double(m_min)) : double(v);
    if (!std::isfinite(f) || f < 0)
        f = 0;
    const int bw = blockWidth();
    const int inner = std::max(0, innerRect().width());
    const double target = inner * f;
    // At 240 x 22 with Min 0 and Max 100, 50 gives 119 / 20 = 5.95, so 6 blocks; cover is 12.
    long blocks = std::lround(target / bw);
    // Never more blocks than cover the background (a fraction above 1 when
    // Max is not above Min), and never more than 255.
    const long cover = (inner + bw - 1) / bw;
    blocks = std::clamp(blocks, 0L, std::min<long>(cover, kMaxBlocks));
    m_blocks = static_cast<int>(blocks);
    m_slideVisible = true;
    // Painted at once, before the events below, whose handlers may assign another value.
    repaint();
    // Let the splash and the copy and print loops stay responsive.
    QCoreApplication::processEvents();
    if (serial != m_drawSerial)
        return; // a newer value was drawn meanwhile
}

void BLKpbar::ResetBar()
{
    m_blocks = 0;
    m_slideVisible = false;
    ++m_drawSerial;
    update();
}

void BLKpbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    // Background with a sunken edge.
    p.fillRect(r, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    const int w = slideWidth();
    if (w <= 0)
        return;
    const QRect inner = innerRect();
    p.setClipRect(inner);
    p.fillRect(QRect(inner.left(), inner.top(), w, inner.height()), kSlideColour);
    // Black separators between the blocks.
    p.setPen(Qt::black);
    const int bw = blockWidth();
    for (int x = 0; x < w; x += bw)
        p.drawLine(inner.left() + x, inner.top(), inner.left() + x, inner.bottom());
    // The loop draws left edges only; this closes the last block, which the inner width may have
    // cut short.
    p.drawLine(inner.left() + w - 1, inner.top(), inner.left() + w - 1, inner.bottom());
}

} // namespace kv
