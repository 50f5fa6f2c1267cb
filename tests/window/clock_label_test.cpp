// The clock looks and takes room as the label it stands for.
#include "main/window/clock_label.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace kv {
namespace {

template <class Label> Label *Clock(QWidget *parent, const QString &text)
{
    auto *l = new Label(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if constexpr (std::is_same_v<Label, QLabel>)
        l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 PM")) + 16);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setText(text);
    return l;
}

QImage Drawn(QWidget &w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(w.palette().color(QPalette::Window));
    w.render(&image);
    return image;
}

// For the times of day of several formats, and a text wider than the
// clock's least width: the same size hints, and the same pixels at each
// size a toolbar gives.
TEST(ClockLabel, IsSizedAndDrawnAsALabel)
{
    QWidget holder;
    holder.resize(400, 100);
    for (const QString &text :
         {QStringLiteral("14:05:09"), QStringLiteral("2:05:09 PM"), QStringLiteral("00:00:00"),
          QStringLiteral("10:59:59 μ.μ."), QStringLiteral("WEDNESDAY 14:05:09 CEST")}) {
        QLabel *label = Clock<QLabel>(&holder, text);
        ClockLabel *clock = Clock<ClockLabel>(&holder, text);
        EXPECT_EQ(clock->sizeHint(), label->sizeHint()) << text.toStdString();
        EXPECT_EQ(clock->minimumSizeHint(), label->minimumSizeHint()) << text.toStdString();
        EXPECT_EQ(clock->sizePolicy(), label->sizePolicy());
        for (const QSize size : {label->sizeHint(), QSize(label->sizeHint().width(), 48)}) {
            label->setGeometry(QRect(QPoint(5, 7), size));
            clock->setGeometry(QRect(QPoint(5, 7), size));
            EXPECT_EQ(Drawn(*clock), Drawn(*label)) << text.toStdString();
        }
        delete label;
        delete clock;
    }
}

} // namespace
} // namespace kv
