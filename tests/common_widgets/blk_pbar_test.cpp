#include "common/widgets/blk_pbar.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace kv {
namespace {

// A bar 302 x 22 pixels: inner area 300 x 20, so a block is 20 pixels and a
// full bar 15 blocks.
struct Bar
{
    Bar()
    {
        bar.resize(302, 22);
        bar.show();
    }
    BLKpbar bar;
};

TEST(BLKpbar, FillsInWholeBlocksAndClampsToMax)
{
    Bar b;
    b.bar.setMin(0);
    b.bar.setMax(50);
    struct Case
    {
        double value;
        int blocks;
    };
    const Case cases[] = {
        {10, 3},                                          // 60 px / 20 = 3
        {20, 6},   {30, 9}, {40, 12}, {50, 15}, {60, 15}, // clamped to Max
        {-20, 6},                                         // the absolute value
        {12.9, 4}, // the integer part: 12 -> 72 px -> 3.6 -> 4
        {0, 0},
    };
    for (const Case &c : cases) {
        b.bar.setValue(c.value);
        EXPECT_EQ(b.bar.blocks(), c.blocks) << c.value;
        EXPECT_EQ(b.bar.slideWidth(), std::min(c.blocks * 20, 300)) << c.value;
        EXPECT_TRUE(b.bar.slideVisible());
    }
    b.bar.setValue(b.bar.Max());
    EXPECT_EQ(b.bar.blocks(), 15);
}

TEST(BLKpbar, RangeStoresAbsoluteIntegerParts)
{
    Bar b;
    EXPECT_EQ(b.bar.Min(), 0);
    EXPECT_EQ(b.bar.Max(), 0);
    EXPECT_EQ(b.bar.BarKind(), 3);
    b.bar.setMax(-50.7);
    b.bar.setMin(2.9);
    EXPECT_EQ(b.bar.Max(), 50);
    EXPECT_EQ(b.bar.Min(), 2);
}

TEST(BLKpbar, MaxNotAboveMinUsesTheValueAsFraction)
{
    Bar b;
    // Max left at 0: every value is clamped to 0 and draws an empty slide.
    for (double v : {1.0, 10.0, 100.0}) {
        b.bar.setValue(v);
        EXPECT_EQ(b.bar.blocks(), 0) << v;
    }
    b.bar.setMin(5);
    b.bar.setMax(5);
    b.bar.setValue(1);
    EXPECT_EQ(b.bar.blocks(), 15);
    EXPECT_EQ(b.bar.slideWidth(), 300);
    b.bar.setValue(4); // a fraction of 4: never more than covers the bar
    EXPECT_EQ(b.bar.blocks(), 15);
    EXPECT_EQ(b.bar.slideWidth(), 300);
}

TEST(BLKpbar, NeverMoreThan255Blocks)
{
    BLKpbar bar;
    bar.resize(2000, 6); // 4-pixel blocks: 500 would fit
    bar.setMax(10);
    bar.setValue(10);
    EXPECT_EQ(bar.blocks(), BLKpbar::kMaxBlocks);
}

TEST(BLKpbar, DrawsGreenBlocksWithBlackSeparators)
{
    Bar b;
    b.bar.setMax(50);
    b.bar.setValue(25); // 150 px: 7.5 -> 8 blocks = 160 px
    const QImage img = b.bar.grab().toImage();
    const int y = 11;
    EXPECT_EQ(img.pixelColor(1 + 10, y), QColor(0, 0x80, 0));  // inside block 1
    EXPECT_EQ(img.pixelColor(1 + 20, y), QColor(Qt::black));   // separator
    EXPECT_EQ(img.pixelColor(1 + 150, y), QColor(0, 0x80, 0)); // block 8
    EXPECT_NE(img.pixelColor(1 + 200, y), QColor(0, 0x80, 0)); // past the slide
    // A repaint keeps the same slide.
    b.bar.repaint();
    EXPECT_EQ(b.bar.slideWidth(), 160);
}

} // namespace
} // namespace kv
