#include "main/window/clock_label.h"

#include "common/widgets/drawing_cache.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace kv {

ClockLabel::ClockLabel(QWidget *parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::Label));
}

void ClockLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // The toolbar lays itself out again only for a text that needs
    // another size.
    const QSize before = sizeFor(m_text);
    const bool resized = sizeFor(text) != before;
    m_text = text;
    if (resized)
        updateGeometry();
    update(contentsRect());
}

QSize ClockLabel::sizeFor(const QString &text) const
{
    // As a label's text, centred: its bounding rectangle within the frame.
    const QMargins margins = contentsMargins();
    if (m_measured.size.isValid() && m_measured.text == text && m_measured.margins == margins &&
        m_measured.minimum == minimumSize() && m_measured.font == font())
        return m_measured.size;
    const int width = 2000 - margins.left() - margins.right();
    const QRect bounds = fontMetrics().boundingRect(0, 0, width, 2000, 0, text);
    const QSize size =
        (bounds.size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
            .expandedTo(minimumSize());
    m_measured = {text, font(), margins, minimumSize(), size};
    return size;
}

QSize ClockLabel::sizeHint() const
{
    return sizeFor(m_text);
}

void ClockLabel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_measured = {};
        updateGeometry();
    }
}

void ClockLabel::paintEvent(QPaintEvent *)
{
    // At a ratio of device pixels other than 1 the toolbar's picture would
    // not be its drawing to the pixel: the toolbar draws behind.
    const qreal ratio = devicePixelRatioF();
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    if (ratio != 1.0) {
        if (opaque) {
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            update();
        }
    } else if (!opaque) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    if (opaque || ratio == 1.0)
        drawBehind();

    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction =
        m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags =
        int(QStyle::visualAlignment(direction, Qt::AlignCenter)) |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), m_text,
                          foregroundRole());
}

void ClockLabel::drawBehind()
{
    QWidget *behind = parentWidget();
    const QRect place = behind->geometry();
    // The toolbar draws with the colours of its window's state: an inactive
    // window's toolbar is not the active one's.
    const QPalette palette = behind->palette();
    const QPalette::ColorGroup group = palette.currentColorGroup();
    const QString key = QStringLiteral("%1,%2,%3x%4,%5,%6,%7x%8,%9,")
                            .arg(x())
                            .arg(y())
                            .arg(width())
                            .arg(height())
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height())
                            .arg(palette.cacheKey()) +
                        QStringLiteral("%1,%2,").arg(int(group)).arg(quintptr(behind->style())) +
                        DrawingStyleName(*behind->style());
    if (key != m_behindKey) {
        m_behind = QPixmap(size());
        m_behind.fill(palette.color(group, QPalette::Window));
        behind->render(&m_behind, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        m_behindKey = key;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_behind);
}

} // namespace kv
