// What a blink of an entry box draws, and what it leaves undrawn behind the
// box: never a pixel that the box does not cover.
#include "common/widgets/entry_box_paint.h"

#include "common/widgets/drawing_cache.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>

namespace kv {
namespace {

// A widget whose own drawing covers it whole with stripes: a pixel of it
// left undrawn behind a box shows the window's plain background instead.
class Striped : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter p(this);
        for (int x = -height(); x < width(); x += 6)
            p.fillRect(QRect(x, 0, 3, height()), QColor(200, 0, 160));
        p.setPen(QColor(0, 120, 0));
        for (int y = 0; y < height(); y += 4)
            p.drawLine(0, y, width(), y + 3);
    }
};

// The boxes of the form, each a kind a form may hold, at odd pixels.
struct Form
{
    std::unique_ptr<QWidget> window;
    Striped *behind = nullptr;
    Striped *grouped = nullptr;
    QList<QLineEdit *> boxes;
};

// The form; with `skip`, its entry boxes watched.
Form MakeForm(bool skip)
{
    Form f;
    f.window = std::make_unique<QWidget>();
    f.window->resize(460, 330);
    f.behind = new Striped(f.window.get());
    f.behind->setGeometry(3, 3, 451, 321);
    auto add = [&](QWidget *parent, const QRect &place, const QString &text) {
        auto *box = new QLineEdit(text, parent);
        box->setGeometry(place);
        f.boxes << box;
        return box;
    };
    add(f.behind, {11, 9, 97, 21}, QStringLiteral("12.5"));
    add(f.behind, {131, 10, 120, 22}, QString());
    add(f.behind, {267, 11, 80, 23}, QStringLiteral("read only"))->setReadOnly(true);
    add(f.behind, {11, 41, 97, 21}, QStringLiteral("disabled"))->setEnabled(false);
    add(f.behind, {131, 43, 100, 20}, QStringLiteral("no frame"))->setFrame(false);
    QLineEdit *clear = add(f.behind, {247, 43, 100, 21}, QStringLiteral("clear"));
    QPalette see = clear->palette();
    see.setColor(QPalette::Base, QColor(255, 255, 255, 120));
    clear->setPalette(see);
    add(f.behind, {11, 73, 150, 24}, QStringLiteral("rounded"))
        ->setStyleSheet(QStringLiteral("border: 2px solid #446; border-radius: 7px;"));
    add(f.behind, {177, 75, 20, 18}, QString()); // smaller than a cursor's strip
    auto *list = new QComboBox(f.behind);
    list->setEditable(true);
    list->addItem(QStringLiteral("POLYURETHANE"));
    list->setGeometry(213, 73, 160, 24);
    f.boxes << list->lineEdit();
    // Group boxes as the editors have them: one with a style sheet of its
    // own, which every box inside takes.
    auto *plain = new QGroupBox(QStringLiteral("AMBIENT CHARACTERISTICS"), f.behind);
    plain->setGeometry(7, 107, 213, 205);
    auto *sheeted = new QGroupBox(QStringLiteral("WALLS"), f.behind);
    sheeted->setGeometry(227, 107, 213, 205);
    sheeted->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    f.grouped = new Striped(sheeted);
    f.grouped->setGeometry(5, 100, 203, 100);
    for (QGroupBox *g : {plain, sheeted})
        for (int i = 0; i < 3; ++i)
            add(g, {9 + i, 25 + i * 25, 140 + i, 21 + i % 2}, i ? QStringLiteral("35") : QString());
    add(f.grouped, {9, 9, 120, 21}, QStringLiteral("in a sheet"));
    add(f.grouped, {9, 39, 120, 21}, QString());
    if (skip)
        SkipDrawingBehindEntryBoxes(f.window.get());
    return f;
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QImage Screen(QWidget &window)
{
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The device pixels of `rect` of `box`, rounded outwards, on the window.
QRect DevicePixels(const QLineEdit *box, const QRect &rect, qreal ratio)
{
    const QRect on(box->mapTo(box->window(), rect.topLeft()), rect.size());
    return QRect(QPoint(int(std::floor(on.left() * ratio)), int(std::floor(on.top() * ratio))),
                 QPoint(int(std::ceil((on.right() + 1) * ratio)) - 1,
                        int(std::ceil((on.bottom() + 1) * ratio)) - 1));
}

// The parts of a box a blink or a change redraws: the whole box, its inside
// at several depths, a text cursor's strip at its start and at its end, a
// corner.
QList<QRect> Redrawn(const QLineEdit *box)
{
    const QRect r = box->rect();
    const int strip = 11;
    return {r,
            r.adjusted(1, 1, -1, -1),
            r.adjusted(2, 2, -2, -2),
            r.adjusted(3, 3, -3, -3),
            QRect(1, 3, strip, r.height() - 6),
            QRect(0, 2, strip, r.height() - 4),
            QRect(r.width() - strip - 2, 3, strip, r.height() - 6),
            QRect(0, 0, 2, 2)};
}

// Under each built-in style, every part of every box redrawn alone leaves
// the window as the same form leaves it with everything behind the box
// drawn (a part redrawn is not always the form drawn whole: at some ratios
// Qt's own edges fall apart by a step); and where a style draws a box's
// inside opaque, the widgets that hold the box are not drawn behind it.
void CheckEveryBoxRedrawnAlone(qreal ratio)
{
    const QString shipped = DrawingStyleName(*QApplication::style());
    for (const char *name : {"Fusion", "Windows"}) {
        QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(name)));
        InstallDrawingCache();
        Form skipping = MakeForm(true);
        Form drawing = MakeForm(false);
        for (Form *f : {&skipping, &drawing}) {
            f->window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f->window.get()));
        }
        // Both inactive: neither shows a box with the focus.
        QWidget active;
        active.setGeometry(0, 0, 40, 40);
        active.show();
        QApplication::setActiveWindow(&active);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
        Settle();
        ASSERT_DOUBLE_EQ(skipping.window->devicePixelRatioF(), ratio);
        ASSERT_EQ(Screen(*skipping.window), Screen(*drawing.window));
        int skipped = 0;
        for (qsizetype i = 0; i < skipping.boxes.size(); ++i) {
            QLineEdit *box = skipping.boxes[i];
            for (const QRect &part : Redrawn(box)) {
                const int before = skipping.behind->paints + skipping.grouped->paints;
                box->repaint(part);
                drawing.boxes[i]->repaint(part);
                Settle();
                if (skipping.behind->paints + skipping.grouped->paints == before)
                    ++skipped;
                const QRect device = DevicePixels(box, part, ratio);
                EXPECT_EQ(Screen(*skipping.window).copy(device),
                          Screen(*drawing.window).copy(device))
                    << name << " at " << ratio << ": " << box->text().toStdString() << " "
                    << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
            }
        }
        // The plain boxes' insides at least are left alone by what holds them.
        EXPECT_GE(skipped, 12) << name << " at " << ratio;
    }
    QApplication::setStyle(QStyleFactory::create(shipped));
    InstallDrawingCache();
}

TEST(EntryBoxPaint, EveryPartOfEveryBoxRedrawnAloneLeavesTheWindowAsDrawnWhole)
{
    CheckEveryBoxRedrawnAlone(1.0);
}

// At a desktop's 125, 150 and 200 % (a program of its own, for the ratio
// is the screen's): a box's pixels fall between the device's.
TEST(EntryBoxPaint, AtEveryRatioABoxRedrawnAloneLeavesTheWindowAsDrawnWhole)
{
    const char *ratios[] = {"1.25", "1.5", "2"};
    std::unique_ptr<QProcess> children[std::size(ratios)];
    for (size_t i = 0; i < std::size(ratios); ++i) {
        auto &child = children[i];
        child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(ratios[i]));
        env.insert(QStringLiteral("KV_TEST_RATIO"), QString::fromLatin1(ratios[i]));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"),
                      QStringLiteral("--gtest_filter=EntryBoxPaint.DISABLED_AtTheScreensRatio")});
    }
    for (size_t i = 0; i < std::size(ratios); ++i) {
        QProcess &child = *children[i];
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << ratios[i] << ": the program at this ratio did not end";
            continue;
        }
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << ratios[i];
        EXPECT_EQ(child.exitCode(), 0) << ratios[i] << "\n" << child.readAll().toStdString();
    }
}

// Run by the test above only, at the ratio it gives.
TEST(EntryBoxPaint, DISABLED_AtTheScreensRatio)
{
    const double ratio = qEnvironmentVariable("KV_TEST_RATIO").toDouble();
    ASSERT_GT(ratio, 0);
    CheckEveryBoxRedrawnAlone(ratio);
}

} // namespace
} // namespace kv
