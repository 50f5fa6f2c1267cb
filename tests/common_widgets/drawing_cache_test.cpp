#include "common/widgets/drawing_cache.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The style the application draws with, without the cache over it.
std::unique_ptr<QStyle> PlainStyle()
{
    const QStyle *style = QApplication::style();
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return std::unique_ptr<QStyle>(QStyleFactory::create(style->name()));
}

// An entry box's frame, or a group box's for `box`, as `style` draws it on
// the window's background.
QImage DrawnFrame(const QStyle &style, QSize size, QStyle::State state,
                  const QGroupBox *box = nullptr)
{
    QImage image(size + QSize(8, 8), QImage::Format_RGB32);
    image.fill(QApplication::palette().color(QPalette::Window));
    QStyleOptionFrame option;
    option.rect = QRect(QPoint(4, 4), size);
    option.palette = QApplication::palette();
    option.fontMetrics = QFontMetrics(QApplication::font());
    option.state = state;
    option.lineWidth = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
    QPainter p(&image);
    if (box)
        style.drawPrimitive(QStyle::PE_FrameGroupBox, &option, &p, box);
    else
        style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, nullptr);
    return image;
}

// The largest difference of a colour channel between two pictures of one size.
int LargestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// The frames kept are those the style draws, each for its own size and
// state: a box drawn from the cache after another size or state was kept
// looks as the style draws it there (antialiased edges may round apart by
// a step).
TEST(DrawingCache, EachBoxGetsTheFrameTheStyleDrawsForItsSizeAndState)
{
    const std::unique_ptr<QStyle> plain = PlainStyle();
    ASSERT_TRUE(plain);
    InstallDrawingCache();
    InstallDrawingCache(); // a second call changes nothing
    const QStyle &cached = *QApplication::style();
    ASSERT_NE(&cached, plain.get());

    const QStyle::State enabled = QStyle::State_Enabled;
    const QStyle::State focused = QStyle::State_Enabled | QStyle::State_HasFocus;
    const struct
    {
        QSize size;
        QStyle::State state;
    } cases[] = {
        {{120, 22}, enabled},
        {{120, 22}, focused},
        {{300, 22}, enabled},
        {{120, 30}, enabled},
        {{120, 22}, QStyle::State_None},
        {{120, 22}, enabled},
    };
    for (int pass = 0; pass < 2; ++pass) // drawn, then from the cache
        for (const auto &c : cases) {
            const QImage expected = DrawnFrame(*plain, c.size, c.state);
            const QImage drawn = DrawnFrame(cached, c.size, c.state);
            EXPECT_LE(LargestDifference(drawn, expected), 2)
                << pass << " " << c.size.width() << "x" << c.size.height() << " " << int(c.state);
        }
    // A group box's frame leaves room for its title only when it has one.
    QGroupBox titled(QStringLiteral("AMBIENT CHARACTERISTICS"));
    QGroupBox untitled;
    for (int pass = 0; pass < 2; ++pass)
        for (const QGroupBox *box : {&titled, &untitled, &titled})
            EXPECT_LE(LargestDifference(DrawnFrame(cached, {400, 150}, enabled, box),
                                        DrawnFrame(*plain, {400, 150}, enabled, box)),
                      2)
                << pass << " " << box->title().toStdString();
    // A focused frame is not an unfocused one.
    EXPECT_GT(LargestDifference(DrawnFrame(cached, {120, 22}, focused),
                                DrawnFrame(cached, {120, 22}, enabled)),
              2);
}

// A caption as `style` draws it into a box of `size` on the window's
// background.
QImage DrawnText(const QStyle &style, QSize size, int flags, const QString &text, const QFont &font,
                 bool enabled = true)
{
    QImage image(size + QSize(8, 8), QImage::Format_RGB32);
    image.fill(QApplication::palette().color(QPalette::Window));
    QPainter p(&image);
    p.setFont(font);
    style.drawItemText(&p, QRect(QPoint(4, 4), size), flags, QApplication::palette(), enabled, text,
                       QPalette::WindowText);
    return image;
}

// A caption's line kept shaped is drawn to the pixel as the style draws it,
// wherever it is placed in its box; what is not a plain line that fits (a
// mnemonic, a space at an end, a tab, a box too small) is drawn by the style.
TEST(DrawingCache, ACaptionKeptShapedIsDrawnAsTheStyleDrawsIt)
{
    const std::unique_ptr<QStyle> plain = PlainStyle();
    ASSERT_TRUE(plain);
    InstallDrawingCache();
    const QStyle &cached = *QApplication::style();
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int vcenter = Qt::AlignVCenter;
    const struct
    {
        QString text;
        QSize size;
        int flags;
        QFont font;
    } cases[] = {
        {QStringLiteral("Chamber's Name :"),
         {200, 21},
         Qt::AlignLeft | vcenter,
         QApplication::font()},
        {QStringLiteral("Volume, [m³] :"),
         {150, 23},
         Qt::AlignRight | vcenter,
         QApplication::font()},
        {QStringLiteral("LOADS in [Kcal/h]"),
         {240, 25},
         Qt::AlignHCenter | vcenter,
         QApplication::font()},
        {QStringLiteral("54.60"), {120, 20}, Qt::AlignRight | Qt::AlignBottom, bold},
        {QStringLiteral("GENERATED STUDY"),
         {300, 31},
         Qt::AlignCenter | Qt::TextShowMnemonic,
         bold},
        {QStringLiteral("Σ"), {41, 19}, Qt::AlignCenter, QApplication::font()},
        {QStringLiteral("&Files"),
         {80, 20},
         Qt::AlignLeft | Qt::TextShowMnemonic,
         QApplication::font()},
        {QStringLiteral("Chamber;s No : "),
         {150, 20},
         Qt::AlignRight | vcenter,
         QApplication::font()},
        {QStringLiteral("Chamber's Name : "),
         {200, 21},
         Qt::AlignLeft | vcenter | Qt::AlignAbsolute | Qt::TextExpandTabs |
             Qt::TextForceLeftToRight,
         QApplication::font()},
        {QStringLiteral(" AMBIENT CHARACTERISTICS "),
         {260, 18},
         Qt::AlignLeft | Qt::TextShowMnemonic,
         QApplication::font()},
        {QStringLiteral("  TOTAL of "), {120, 20}, Qt::AlignHCenter | Qt::AlignBottom, bold},
        {QStringLiteral(" 9"),
         {60, 20},
         Qt::AlignRight | Qt::TextDontClip | vcenter,
         QApplication::font()},
        {QStringLiteral("TOTAL\tof"),
         {150, 20},
         Qt::AlignLeft | Qt::TextExpandTabs,
         QApplication::font()},
        {QStringLiteral("NECESSARY POWER TO COVER CHAMBER's NEEDS :"),
         {60, 8},
         Qt::AlignLeft,
         bold},
        {QStringLiteral("two\nlines"), {100, 40}, Qt::AlignLeft, QApplication::font()},
    };
    for (int pass = 0; pass < 2; ++pass) // shaped, then kept
        for (const auto &c : cases)
            EXPECT_EQ(DrawnText(cached, c.size, c.flags, c.text, c.font),
                      DrawnText(*plain, c.size, c.flags, c.text, c.font))
                << pass << " " << c.text.toStdString();
    // A disabled control's caption as the style draws it.
    EXPECT_EQ(DrawnText(cached, {200, 21}, Qt::AlignLeft | vcenter, QStringLiteral("Calculate"),
                        QApplication::font(), false),
              DrawnText(*plain, {200, 21}, Qt::AlignLeft | vcenter, QStringLiteral("Calculate"),
                        QApplication::font(), false));
}

} // namespace
} // namespace kv
