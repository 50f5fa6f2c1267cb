/*
 * Draws a framed text and reuses its last measured size for as long as text, font, margins and
 * minimum size stay the same. setText and sizeHint both measure through sizeFor, so a layout pass
 * after a new text finds its size ready, and changeEvent empties that store on a font or style
 * change.
 */
#include "main/window/clock_label.h"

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
    // The new text is measured last, so the one-entry store holds it when the layout next asks for
    // sizeHint.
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
    // An invalid size marks the store as empty; a default Measured has one.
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
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction =
        m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    // The text's own direction decides the layout, not the widget's.
    const int flags =
        int(QStyle::visualAlignment(direction, Qt::AlignCenter)) |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), m_text,
                          foregroundRole());
}

} // namespace kv
