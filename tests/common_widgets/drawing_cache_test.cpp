#include "common/widgets/drawing_cache.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTime>

#include <cstdlib>
#include <iterator>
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

// Each test starts with a cache of its own, over the style the test program
// started with, and ends under that style, whatever another test or an
// earlier round left: what it counts is its own work, alone, in any order
// and at any repetition.
class DrawingCache : public ::testing::Test
{
protected:
    static QString shipped()
    {
        static const QString name = DrawingStyleName(*QApplication::style());
        return name;
    }
    static void useStyle(const QString &name)
    {
        if (DrawingStyleName(*QApplication::style()) != name)
            QApplication::setStyle(QStyleFactory::create(name));
        InstallDrawingCache();
    }
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(shipped()));
        InstallDrawingCache();
    }
    void TearDown() override { useStyle(shipped()); }
};

// An entry box's frame, or a group box's for `box`, as `style` draws it on
// the window's background, into a picture of `ratio` device pixels a pixel,
// with the painter's `opacity`, moved by `shift` pixels; its frame's line as
// wide as `lineWidth` pixels, or as the style's frames.
QImage DrawnFrame(const QStyle &style, QSize size, QStyle::State state,
                  const QGroupBox *box = nullptr, const QPalette &palette = QApplication::palette(),
                  const QFont &font = QApplication::font(), qreal ratio = 1, qreal opacity = 1,
                  QPointF shift = {}, int lineWidth = -1)
{
    QImage image((QSizeF(size + QSize(8, 8)) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(palette.color(QPalette::Window));
    QStyleOptionFrame option;
    option.rect = QRect(QPoint(4, 4), size);
    option.palette = palette;
    option.fontMetrics = QFontMetrics(font);
    option.state = state;
    option.lineWidth =
        lineWidth >= 0 ? lineWidth : style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
    QPainter p(&image);
    p.setOpacity(opacity);
    p.translate(shift);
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
TEST_F(DrawingCache, EachBoxGetsTheFrameTheStyleDrawsForItsSizeAndState)
{
    const std::unique_ptr<QStyle> plain = PlainStyle();
    ASSERT_TRUE(plain);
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
// background, into a picture of `ratio` device pixels a pixel.
QImage DrawnText(const QStyle &style, QSize size, int flags, const QString &text, const QFont &font,
                 bool enabled = true, qreal ratio = 1, bool striped = false, int margin = 4)
{
    QImage image((QSizeF(size + 2 * QSize(margin, margin)) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QApplication::palette().color(QPalette::Window));
    QPainter p(&image);
    if (striped) // a background of more than one colour beneath the caption
        for (int x = 0; x < image.width(); x += 3)
            p.fillRect(QRect(x, 0, 1, image.height()), QColor(200, 220, 240));
    p.setFont(font);
    style.drawItemText(&p, QRect(QPoint(margin, margin), size), flags, QApplication::palette(),
                       enabled, text, QPalette::WindowText);
    return image;
}

// A caption's line kept shaped is drawn to the pixel as the style draws it,
// wherever it is placed in its box; what is not a plain line whose glyphs
// lie inside its box (a tab, a box too small) is drawn by the style; a
// mnemonic's letter is underlined as the style underlines it.
TEST_F(DrawingCache, ACaptionKeptShapedIsDrawnAsTheStyleDrawsIt)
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
        {QStringLiteral("&Results Presentation"),
         {140, 15},
         Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine,
         QApplication::font()},
        {QStringLiteral("&Results Presentation"),
         {140, 15},
         Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextHideMnemonic | Qt::TextDontClip |
             Qt::TextSingleLine,
         QApplication::font()},
        {QStringLiteral("Presentation of &Data"),
         {140, 15},
         Qt::AlignCenter | Qt::TextShowMnemonic,
         bold},
        {QStringLiteral("Walls && Insulation ..."),
         {140, 20},
         Qt::AlignLeft | vcenter | Qt::TextShowMnemonic,
         QApplication::font()},
        {QStringLiteral("Save &"), {80, 20}, Qt::AlignLeft | Qt::TextShowMnemonic, bold},
        {QStringLiteral("A & B"), {80, 20}, Qt::AlignLeft | vcenter, QApplication::font()},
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
    // Drawn by the style, then shaped and kept; over one colour and over
    // stripes.
    const long long drawnBefore = DrawingCacheWorkDone().linesDrawn;
    for (int pass = 0; pass < 2; ++pass)
        for (const bool striped : {false, true})
            for (const auto &c : cases)
                EXPECT_EQ(DrawnText(cached, c.size, c.flags, c.text, c.font, true, 1, striped),
                          DrawnText(*plain, c.size, c.flags, c.text, c.font, true, 1, striped))
                    << pass << " " << c.text.toStdString() << (striped ? " striped" : "");
    EXPECT_GT(DrawingCacheWorkDone().linesDrawn, drawnBefore);
    // A menu's title with its mnemonic is kept as any caption: drawn by the
    // style the first time, from its kept line the second and third.
    const long long mnemonicBefore = DrawingCacheWorkDone().linesDrawn;
    for (int pass = 0; pass < 3; ++pass)
        DrawnText(cached, {100, 15}, Qt::AlignCenter | Qt::TextShowMnemonic,
                  QStringLiteral("&Calculations"), QApplication::font());
    EXPECT_EQ(DrawingCacheWorkDone().linesDrawn, mnemonicBefore + 2);
    // A caption whose line is taller or wider than its box (a font's ascent
    // and descent, or a trailing space, past the whole pixels its widget
    // measured) is kept where its glyphs lie inside the box, and drawn by
    // the style where they reach out of it; either way as the style draws
    // it, clipped.
    {
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const struct
        {
            QString text;
            double lines; // the box's height, in lines of its font
            int narrower; // the box's width short of the line's, or 0 for 120 pixels
            int flags;
            QFont font;
            bool kept;
        } cases[] = {
            {QStringLiteral("Room"), 0.95, 0, Qt::AlignRight | Qt::AlignVCenter,
             QApplication::font(), true},
            {QStringLiteral("ROOM"), 0.9, 0, Qt::AlignHCenter | Qt::AlignVCenter, bold, true},
            {QStringLiteral(" ENERGY LOADS on a 24-HOURS BASIS "), 1.2, 1,
             left | Qt::TextShowMnemonic, QApplication::font(), true},
            {QStringLiteral("\u00C5gjy"), 0.5, 0, left, QApplication::font(), false},
            {QStringLiteral("ace"), 0.5, 0, Qt::AlignLeft | Qt::AlignTop, QApplication::font(),
             false},
            {QStringLiteral("TOTAL HOURLY LOAD"), 1.2, 6, left, QApplication::font(), false},
            {QStringLiteral("TOTAL HOURLY LOAD"), 1.2, 6, Qt::AlignHCenter | Qt::AlignVCenter, bold,
             false},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            const QFontMetricsF metrics(c.font);
            const int width =
                c.narrower ? int(metrics.horizontalAdvance(c.text)) - c.narrower : 120;
            const QSize size(width, int(metrics.height() * c.lines));
            const long long before = DrawingCacheWorkDone().linesDrawn;
            for (int pass = 0; pass < 2; ++pass)
                EXPECT_EQ(DrawnText(cached, size, c.flags, c.text, c.font, true, 1, false, 8),
                          DrawnText(*plain, size, c.flags, c.text, c.font, true, 1, false, 8))
                    << pass;
            EXPECT_EQ(DrawingCacheWorkDone().linesDrawn > before, c.kept);
        }
    }
    // A disabled control's caption as the style draws it.
    EXPECT_EQ(DrawnText(cached, {200, 21}, Qt::AlignLeft | vcenter, QStringLiteral("Calculate"),
                        QApplication::font(), false),
              DrawnText(*plain, {200, 21}, Qt::AlignLeft | vcenter, QStringLiteral("Calculate"),
                        QApplication::font(), false));
}

// A caption over translucent pixels (a picture with an alpha channel) is
// drawn as the style draws it, the second time from its picture as the
// first.
TEST_F(DrawingCache, ACaptionOverTranslucentPixelsIsDrawnAsTheStyleDrawsIt)
{
    const std::unique_ptr<QStyle> plain = PlainStyle();
    ASSERT_TRUE(plain);
    InstallDrawingCache();
    const QStyle &cached = *QApplication::style();
    const auto drawn = [](const QStyle &style) {
        QImage image(QSize(160, 28), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 120, 200, 90));
        QPainter p(&image);
        p.setFont(QApplication::font());
        style.drawItemText(&p, QRect(4, 4, 150, 20), Qt::AlignLeft | Qt::AlignVCenter,
                           QApplication::palette(), true, QStringLiteral("Floor Area, [m²] :"),
                           QPalette::WindowText);
        return image;
    };
    const QImage expected = drawn(*plain);
    EXPECT_EQ(drawn(cached), expected);
    EXPECT_EQ(drawn(cached), expected);
}

// A data form's group box with its captions and entry boxes, placed at odd
// pixels; each control draws with `style`, or the application's when null.
std::unique_ptr<QWidget> SmallForm(QStyle *style)
{
    auto form = std::make_unique<QWidget>();
    form->resize(420, 200);
    auto *box = new QGroupBox(QStringLiteral("AMBIENT CHARACTERISTICS"), form.get());
    box->setGeometry(7, 5, 401, 187);
    QList<QWidget *> controls{form.get(), box};
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(QStringLiteral("Volume, [m³] :"), box);
        caption->setGeometry(11 + i, 25 + i * 31, 120, 21);
        caption->setEnabled(i != 1);
        auto *entry = new QLineEdit(QStringLiteral("12.5"), box);
        entry->setGeometry(140 + i * 3, 26 + i * 31 + i % 2, 97 + i, 21 + i % 3);
        entry->setReadOnly(i == 2);
        entry->setEnabled(i != 3);
        controls << caption << entry;
    }
    if (style)
        for (QWidget *w : controls)
            w->setStyle(style);
    form->show();
    return form;
}

QImage Rendered(QWidget &form, qreal ratio)
{
    QImage image((QSizeF(form.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::red);
    form.render(&image);
    return image;
}

// A form drawn through the cache is the form the style draws, at every
// ratio of device pixels (a desktop at 100, 125, 150 and 200 %) and under
// each of the built-in styles: at a ratio the frames' lines fall on other
// pixels than a kept picture's, and a disabled caption the style etches
// keeps its etching.
TEST_F(DrawingCache, AFormIsDrawnAsTheStyleDrawsItAtEveryRatioAndUnderEachStyle)
{
    for (const char *name : {"Fusion", "Windows"}) {
        useStyle(QString::fromLatin1(name));
        const std::unique_ptr<QStyle> plain = PlainStyle();
        ASSERT_TRUE(plain);
        ASSERT_EQ(plain->name().toLower(), QString::fromLatin1(name).toLower());
        const std::unique_ptr<QWidget> cached = SmallForm(nullptr);
        const std::unique_ptr<QWidget> reference = SmallForm(plain.get());
        for (int pass = 0; pass < 2; ++pass)
            for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 1.0})
                EXPECT_LE(LargestDifference(Rendered(*cached, ratio), Rendered(*reference, ratio)),
                          1)
                    << name << " " << pass << " " << ratio;
    }
}

// A picture or a shaped line is kept for all that changes its drawing: a
// frame drawn after another palette, font or ratio was kept, and a caption
// in a font that differs from a kept one only in its kerning or hinting,
// look as the style draws them there (a kept frame's antialiased edges may
// round apart by a step, as above).
TEST_F(DrawingCache, APaletteFontOrRatioChangedIsDrawnAsTheStyleDrawsIt)
{
    const std::unique_ptr<QStyle> plain = PlainStyle();
    ASSERT_TRUE(plain);
    InstallDrawingCache();
    const QStyle &cached = *QApplication::style();

    QPalette other = QApplication::palette();
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::Highlight, QPalette::Shadow, QPalette::Dark,
          QPalette::Mid, QPalette::Light, QPalette::Button})
        other.setColor(role, QColor(40, 90, 160));
    QFont large = QApplication::font();
    large.setPointSize(large.pointSize() * 3);
    QGroupBox titled(QStringLiteral("AMBIENT CHARACTERISTICS"));
    const QStyle::State enabled = QStyle::State_Enabled;
    const QStyle::State focused = QStyle::State_Enabled | QStyle::State_HasFocus;
    for (int pass = 0; pass < 2; ++pass)
        for (const qreal ratio : {1.0, 2.0, 1.5})
            for (const QPalette &palette : {QApplication::palette(), other})
                for (const QFont &font : {QApplication::font(), large}) {
                    for (const QStyle::State state : {enabled, focused})
                        EXPECT_LE(LargestDifference(DrawnFrame(cached, {120, 22}, state, nullptr,
                                                               palette, font, ratio),
                                                    DrawnFrame(*plain, {120, 22}, state, nullptr,
                                                               palette, font, ratio)),
                                  2)
                            << pass << " " << ratio << " " << int(state);
                    EXPECT_LE(
                        LargestDifference(
                            DrawnFrame(cached, {400, 150}, enabled, &titled, palette, font, ratio),
                            DrawnFrame(*plain, {400, 150}, enabled, &titled, palette, font, ratio)),
                        2)
                        << pass << " " << ratio << " group box";
                }

    // Fonts of one key that shape the same text apart.
    const QString text = QStringLiteral("AVAWAY To Wa, [m³] :");
    QFont kerned = QApplication::font();
    kerned.setPointSize(14);
    QFont unkerned = kerned;
    unkerned.setKerning(false);
    QFont unhinted = kerned;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    QFont hinted = kerned;
    hinted.setHintingPreference(QFont::PreferFullHinting);
    const QFont fonts[] = {kerned, unkerned, unhinted, hinted};
    for (const QFont &a : fonts)
        for (const QFont &b : fonts) {
            if (&a == &b)
                continue;
            ASSERT_NE(DrawnText(*plain, {300, 30}, Qt::AlignLeft, text, a),
                      DrawnText(*plain, {300, 30}, Qt::AlignLeft, text, b))
                << "the fixture's fonts shape apart";
        }
    for (int pass = 0; pass < 2; ++pass)
        for (const qreal ratio : {1.0, 1.25, 2.0})
            for (const QFont &font : fonts)
                EXPECT_EQ(DrawnText(cached, {300, 30}, Qt::AlignLeft, text, font, true, ratio),
                          DrawnText(*plain, {300, 30}, Qt::AlignLeft, text, font, true, ratio))
                    << pass << " " << ratio << " " << font.kerning() << " "
                    << int(font.hintingPreference());
}

// A frame is kept for the colour group its palette draws with, for the
// style beneath the cache, and only where the painter puts the style's
// pixels where the picture's are: at full opacity and at a whole pixel.
TEST_F(DrawingCache, AFrameIsKeptForItsColourGroupAndStyleAndDrawnByTheStyleElsewhere)
{
    QPalette active = QApplication::palette();
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::Highlight, QPalette::Shadow, QPalette::Dark,
          QPalette::Mid, QPalette::Light, QPalette::Button, QPalette::Text})
        active.setColor(QPalette::Inactive, role, QColor(30, 110, 60));
    active.setCurrentColorGroup(QPalette::Active);
    QPalette inactive = active;
    inactive.setCurrentColorGroup(QPalette::Inactive);
    ASSERT_EQ(active.cacheKey(), inactive.cacheKey()) << "the fixture's groups share one palette";
    const QStyle::State enabled = QStyle::State_Enabled;
    const QStyle::State focused = QStyle::State_Enabled | QStyle::State_HasFocus;
    QGroupBox titled(QStringLiteral("AMBIENT CHARACTERISTICS"));
    QGroupBox untitled;

    // Each style beneath the cache gets its own frames, for one palette and
    // one width of line.
    const QPalette one = QApplication::palette();
    const QFont font = QApplication::font();
    for (const char *name : {"Fusion", "Windows", "Fusion"}) {
        useStyle(QString::fromLatin1(name));
        const std::unique_ptr<QStyle> plain = PlainStyle();
        ASSERT_TRUE(plain);
        const QStyle &cached = *QApplication::style();
        for (const QStyle::State state : {enabled, focused})
            EXPECT_LE(LargestDifference(
                          DrawnFrame(cached, {120, 22}, state, nullptr, one, font, 1, 1, {}, 2),
                          DrawnFrame(*plain, {120, 22}, state, nullptr, one, font, 1, 1, {}, 2)),
                      2)
                << name << " " << int(state);
        for (const QGroupBox *box : {&titled, &untitled})
            EXPECT_LE(LargestDifference(
                          DrawnFrame(cached, {400, 150}, enabled, box, one, font, 1, 1, {}, 2),
                          DrawnFrame(*plain, {400, 150}, enabled, box, one, font, 1, 1, {}, 2)),
                      2)
                << name << " " << box->title().toStdString();
    }
    useStyle(shipped());
    const std::unique_ptr<QStyle> plain = PlainStyle();
    ASSERT_TRUE(plain);
    const QStyle &cached = *QApplication::style();

    // The active and the inactive frames of one palette.
    for (int pass = 0; pass < 2; ++pass)
        for (const QPalette &palette : {active, inactive, active}) {
            for (const QStyle::State state : {enabled, focused})
                EXPECT_LE(LargestDifference(DrawnFrame(cached, {120, 22}, state, nullptr, palette),
                                            DrawnFrame(*plain, {120, 22}, state, nullptr, palette)),
                          2)
                    << pass << " " << int(palette.currentColorGroup()) << " " << int(state);
            EXPECT_LE(LargestDifference(DrawnFrame(cached, {400, 150}, enabled, &titled, palette),
                                        DrawnFrame(*plain, {400, 150}, enabled, &titled, palette)),
                      2)
                << pass << " " << int(palette.currentColorGroup()) << " group box";
        }

    // Translucent, or between two pixels: the style's own drawing, after
    // the same frame was kept.
    const struct
    {
        qreal opacity;
        QPointF shift;
    } places[] = {{1, {}}, {0.5, {}}, {1, {0.5, 0}}, {1, {0, 0.5}}, {0.35, {0.25, 0.75}}};
    for (int pass = 0; pass < 2; ++pass)
        for (const auto &place : places) {
            for (const QStyle::State state : {enabled, focused})
                EXPECT_LE(LargestDifference(
                              DrawnFrame(cached, {120, 22}, state, nullptr, active,
                                         QApplication::font(), 1, place.opacity, place.shift),
                              DrawnFrame(*plain, {120, 22}, state, nullptr, active,
                                         QApplication::font(), 1, place.opacity, place.shift)),
                          2)
                    << pass << " " << place.opacity << " " << place.shift.x() << ","
                    << place.shift.y() << " " << int(state);
            EXPECT_LE(
                LargestDifference(DrawnFrame(cached, {400, 150}, enabled, &titled, active,
                                             QApplication::font(), 1, place.opacity, place.shift),
                                  DrawnFrame(*plain, {400, 150}, enabled, &titled, active,
                                             QApplication::font(), 1, place.opacity, place.shift)),
                2)
                << pass << " " << place.opacity << " " << place.shift.x() << "," << place.shift.y()
                << " group box";
        }
}

// A caption's line is shaped once for each font that shapes it apart (its
// kerning, its hinting), the second time it is drawn in it, and kept for
// each: drawing the same captions again in those fonts shapes nothing.
TEST_F(DrawingCache, ACaptionIsShapedOnceForEachFontThatShapesItApart)
{
    const QStyle &cached = *QApplication::style();
    const QString text = QStringLiteral("AVAWAY To Wa, [m³] : shaped once");
    QFont kerned = QApplication::font();
    kerned.setPointSize(13);
    QFont unkerned = kerned;
    unkerned.setKerning(false);
    QFont unhinted = kerned;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    QFont hinted = kerned;
    hinted.setHintingPreference(QFont::PreferFullHinting);
    const QFont fonts[] = {kerned, unkerned, unhinted, hinted};
    const long long first = DrawingCacheWorkDone().linesShaped;
    for (int pass = 0; pass < 2; ++pass)
        for (const QFont &font : fonts)
            DrawnText(cached, {300, 30}, Qt::AlignLeft, text, font);
    const long long kept = DrawingCacheWorkDone().linesShaped;
    EXPECT_EQ(kept - first, static_cast<long long>(std::size(fonts)));
    for (int pass = 0; pass < 2; ++pass)
        for (const QFont &font : fonts)
            DrawnText(cached, {300, 30}, Qt::AlignLeft, text, font);
    EXPECT_EQ(DrawingCacheWorkDone().linesShaped, kept);
}

// A frame kept is drawn by the style once: the same box again draws the
// picture.
TEST_F(DrawingCache, AFrameIsDrawnByTheStyleOnceAndThenFromThePicture)
{
    const QStyle &cached = *QApplication::style();
    QPalette palette = QApplication::palette();
    DrawnFrame(cached, {133, 21}, QStyle::State_Enabled, nullptr, palette);
    const long long kept = DrawingCacheWorkDone().framesDrawn;
    for (int pass = 0; pass < 2; ++pass)
        DrawnFrame(cached, {133, 21}, QStyle::State_Enabled, nullptr, palette);
    EXPECT_EQ(DrawingCacheWorkDone().framesDrawn, kept);
}

// A frame is kept for the style beneath the cache, and a caption's line
// for the device's resolution: the same cache over another style draws
// that style's frames, and the same caption drawn into a device of another
// resolution is shaped for it, as the style draws it there.
TEST_F(DrawingCache, AFrameIsKeptForTheStyleBeneathAndACaptionForTheResolution)
{
    auto *cache = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(cache, nullptr);
    const QString other = shipped().toLower() == QStringLiteral("fusion")
                              ? QStringLiteral("Windows")
                              : QStringLiteral("Fusion");
    const std::unique_ptr<QStyle> plainShipped(QStyleFactory::create(shipped()));
    const std::unique_ptr<QStyle> plainOther(QStyleFactory::create(other));
    ASSERT_TRUE(plainShipped && plainOther);
    const QStyle::State enabled = QStyle::State_Enabled;
    // One palette, font and width of line for both styles.
    const QPalette one = QApplication::palette();
    const QFont font = QApplication::font();
    QGroupBox titled(QStringLiteral("AMBIENT CHARACTERISTICS"));
    ASSERT_GT(LargestDifference(
                  DrawnFrame(*plainShipped, {120, 22}, enabled, nullptr, one, font, 1, 1, {}, 2),
                  DrawnFrame(*plainOther, {120, 22}, enabled, nullptr, one, font, 1, 1, {}, 2)),
              2)
        << "the fixture's styles draw apart";
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_LE(
            LargestDifference(
                DrawnFrame(*cache, {120, 22}, enabled, nullptr, one, font, 1, 1, {}, 2),
                DrawnFrame(*plainShipped, {120, 22}, enabled, nullptr, one, font, 1, 1, {}, 2)),
            2);
        EXPECT_LE(
            LargestDifference(
                DrawnFrame(*cache, {400, 150}, enabled, &titled, one, font, 1, 1, {}, 2),
                DrawnFrame(*plainShipped, {400, 150}, enabled, &titled, one, font, 1, 1, {}, 2)),
            2);
    }
    // The same cache, the other style beneath it.
    cache->setBaseStyle(QStyleFactory::create(other));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_LE(LargestDifference(
                      DrawnFrame(*cache, {120, 22}, enabled, nullptr, one, font, 1, 1, {}, 2),
                      DrawnFrame(*plainOther, {120, 22}, enabled, nullptr, one, font, 1, 1, {}, 2)),
                  2)
            << pass;
        EXPECT_LE(
            LargestDifference(
                DrawnFrame(*cache, {400, 150}, enabled, &titled, one, font, 1, 1, {}, 2),
                DrawnFrame(*plainOther, {400, 150}, enabled, &titled, one, font, 1, 1, {}, 2)),
            2)
            << pass << " group box";
    }

    // A caption into devices of 96 and 192 dots an inch.
    const auto drawnAt = [](const QStyle &style, int dpi) {
        QImage image(QSize(420, 60), QImage::Format_RGB32);
        const int dotsPerMeter = qRound(dpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(QApplication::font());
        style.drawItemText(&p, QRect(4, 4, 410, 50), Qt::AlignLeft | Qt::AlignVCenter,
                           QApplication::palette(), true, QStringLiteral("Chamber's Name :"),
                           QPalette::WindowText);
        return image;
    };
    ASSERT_NE(drawnAt(*plainOther, 96), drawnAt(*plainOther, 192))
        << "the fixture's resolutions draw apart";
    const long long drawnBefore = DrawingCacheWorkDone().linesDrawn;
    for (int pass = 0; pass < 2; ++pass)
        for (const int dpi : {96, 192, 96})
            EXPECT_EQ(drawnAt(*cache, dpi), drawnAt(*plainOther, dpi)) << pass << " " << dpi;
    EXPECT_GT(DrawingCacheWorkDone().linesDrawn, drawnBefore) << "no line was kept";
}

// A text drawn once (a clock's time each second) is drawn by the style and
// pushes no caption kept out, however many there are: a caption kept is
// still kept after a day of a clock's times.
TEST_F(DrawingCache, TextsDrawnOnceLeaveTheCaptionsKept)
{
    const QStyle &cached = *QApplication::style();
    const QFont font = QApplication::font();
    const QString caption = QStringLiteral("Chamber's Name :");
    for (int pass = 0; pass < 2; ++pass)
        DrawnText(cached, {200, 21}, Qt::AlignLeft | Qt::AlignVCenter, caption, font);
    const DrawingCacheWork kept = DrawingCacheWorkDone();
    ASSERT_EQ(kept.linesKept, 1);
    QImage image(QSize(120, 30), QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.setFont(font);
        for (int second = 0; second < 5000; ++second) {
            image.fill(Qt::white);
            cached.drawItemText(&p, QRect(4, 4, 110, 20), Qt::AlignCenter, QApplication::palette(),
                                true, QTime(0, 0).addSecs(second).toString(u"hh:mm:ss"),
                                QPalette::WindowText);
        }
    }
    const DrawingCacheWork after = DrawingCacheWorkDone();
    EXPECT_EQ(after.linesShaped, kept.linesShaped);
    EXPECT_EQ(after.linesKept, 1);
    DrawnText(cached, {200, 21}, Qt::AlignLeft | Qt::AlignVCenter, caption, font);
    EXPECT_EQ(DrawingCacheWorkDone().linesShaped, kept.linesShaped) << "shaped again";
    EXPECT_EQ(DrawingCacheWorkDone().linesDrawn, kept.linesDrawn + 1);
}

// A caption drawn ahead off the screen, as a form made ahead is, is kept
// shaped at once: its first drawing on the screen draws the kept line.
TEST_F(DrawingCache, ACaptionDrawnAheadIsKeptAtOnce)
{
    QWidget window;
    window.resize(260, 40);
    auto *label = new QLabel(QStringLiteral("Cooling Down Time, in [h] :"), &window);
    label->setGeometry(4, 4, 250, 24);
    const DrawingCacheWork before = DrawingCacheWorkDone();
    DrawOffScreenAsOnScreen(window);
    const DrawingCacheWork ahead = DrawingCacheWorkDone();
    EXPECT_EQ(ahead.linesShaped, before.linesShaped + 1);
    EXPECT_EQ(ahead.linesKept, before.linesKept + 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    label->repaint();
    EXPECT_EQ(DrawingCacheWorkDone().linesShaped, ahead.linesShaped);
    EXPECT_GT(DrawingCacheWorkDone().linesDrawn, ahead.linesDrawn);
}

// The kept lines are bounded by the bytes they hold, not by their count:
// many short captions are all kept, and long ones only as many as the
// bytes hold.
TEST_F(DrawingCache, TheKeptLinesAreBoundedByTheirBytes)
{
    const QStyle &cached = *QApplication::style();
    const QFont font = QApplication::font();
    QImage image(QSize(40, 20), QImage::Format_RGB32);
    const auto drawTwice = [&](const QString &text) {
        QPainter p(&image);
        p.setFont(font);
        for (int pass = 0; pass < 2; ++pass)
            cached.drawItemText(&p, QRect(0, 0, 0x7fff, 20), Qt::AlignLeft, QApplication::palette(),
                                true, text, QPalette::WindowText);
    };
    for (int i = 0; i < 1500; ++i)
        drawTwice(QStringLiteral("Volume %1").arg(i));
    const DrawingCacheWork shortOnes = DrawingCacheWorkDone();
    EXPECT_EQ(shortOnes.linesKept, 1500);
    const QString tail(300, u'x');
    for (int i = 0; i < 3000; ++i)
        drawTwice(QString::number(i) + tail);
    const DrawingCacheWork longOnes = DrawingCacheWorkDone();
    EXPECT_LT(longOnes.linesKept, 1000);
    EXPECT_GT(longOnes.linesKept, 100);
    EXPECT_LE(longOnes.keptLinesBytes, 4 * 1024 * 1024);
}

} // namespace
} // namespace kv
