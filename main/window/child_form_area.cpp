#include "main/window/child_form_area.h"

#include <QResizeEvent>

#include <algorithm>

namespace kv {

ChildFormArea::ChildFormArea(QWidget *parent) : QWidget(parent)
{
}

void ChildFormArea::addWidget(QWidget *holder)
{
    if (!holder || m_holders.contains(holder))
        return;
    holder->setParent(this);
    holder->setGeometry(rect());
    m_holders.append(holder);
    if (!m_current) {
        m_current = holder;
        holder->show();
    } else {
        holder->hide();
    }
    updateGeometry();
}

void ChildFormArea::removeWidget(QWidget *holder)
{
    if (!m_holders.removeOne(holder))
        return;
    if (m_current == holder) {
        m_current = nullptr;
        if (!m_holders.isEmpty())
            setCurrentWidget(m_holders.constLast());
    }
    updateGeometry();
}

void ChildFormArea::setCurrentWidget(QWidget *holder)
{
    if (!holder || holder == m_current || !m_holders.contains(holder))
        return;
    QWidget *before = m_current;
    m_current = holder;
    // The focus goes along, as a stacked layout moves it.
    const QWidget *focused = window()->focusWidget();
    const bool focusWasBefore = focused && before && before->isAncestorOf(focused);
    if (before) {
        before->clearFocus();
        before->hide();
    }
    holder->setGeometry(rect());
    holder->raise();
    holder->show();
    if (focusWasBefore) {
        if (QWidget *last = holder->focusWidget())
            last->setFocus();
        else
            holder->setFocus();
    }
}

QSize ChildFormArea::sizeHint() const
{
    QSize s(0, 0);
    for (const QWidget *h : m_holders)
        s = s.expandedTo(h->sizeHint());
    return s;
}

QSize ChildFormArea::minimumSizeHint() const
{
    QSize s(0, 0);
    for (const QWidget *h : m_holders)
        s = s.expandedTo(h->minimumSizeHint());
    return s;
}

void ChildFormArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every holder takes the area's size; a hidden one is laid out at its
    // new size only as it is shown again (Qt keeps its resize for then), and
    // nothing is drawn for it before.
    for (QWidget *h : std::as_const(m_holders))
        if (h->size() != event->size())
            h->setGeometry(QRect(QPoint(0, 0), event->size()));
}

} // namespace kv
