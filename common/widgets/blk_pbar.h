#pragma once

#include <QWidget>

#include <cstdint>

namespace kv {

// A progress bar that fills in whole square blocks (a block as wide as the
// bar is high), green with black separators; at most 255 blocks. Set Min and
// Max once, then assign Value as work goes on: every assignment redraws at
// once and lets pending events run.
class BLKpbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxBlocks = 255;

    explicit BLKpbar(QWidget *parent = nullptr);

    int32_t Min() const { return m_min; }
    int32_t Max() const { return m_max; }
    // Assigning stores the absolute value of the integer part.
    void setMin(double v);
    void setMax(double v);
    // Clamped to Max, then the absolute value of its integer part is drawn.
    void setValue(double v);

    // Kept for the forms' property storage; plays no part in drawing.
    int32_t BarKind() const { return m_barKind; }
    void setBarKind(int32_t kind) { m_barKind = kind; }

    // Draws the bar for a value.
    void BlocksTypeBar(float v);

    // State as drawn, for the forms and tests.
    int blocks() const { return m_blocks; }
    int slideWidth() const; // pixels
    int blockWidth() const; // pixels
    bool slideVisible() const { return m_slideVisible; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ResetBar();
    QRect innerRect() const;

    int32_t m_min = 0;
    int32_t m_max = 0;
    int32_t m_barKind = 3;
    int m_blocks = 0;
    bool m_slideVisible = false;
    int m_drawSerial = 0; // a newer assignment restarts the drawing
};

} // namespace kv
