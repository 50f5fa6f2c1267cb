#include "main/window/child_form_area.h"

#include "common/widgets/drawing_cache.h"

#include <QResizeEvent>
#include <QTimer>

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

void ChildFormArea::showAhead(QWidget *holder)
{
    if (!holder || holder == m_current || !m_holders.contains(holder) || !holder->isHidden() ||
        !isVisible())
        return;
    holder->setGeometry(rect());
    if (m_current)
        holder->stackUnder(m_current);
    holder->show();
    holder->hide();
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
    bool hiddenResized = false;
    for (QWidget *h : std::as_const(m_holders)) {
        if (h->size() == event->size())
            continue;
        h->setGeometry(QRect(QPoint(0, 0), event->size()));
        hiddenResized = hiddenResized || h != m_current;
    }
    // A hidden holder takes its new size only as it is shown; it is laid out
    // and drawn off the screen once the size has settled and the program is
    // idle, so that showing it lays nothing out and finds its frames and
    // captions drawn at their sizes.
    if (hiddenResized)
        m_layOut.start();
}

void ChildFormArea::layOutHidden()
{
    for (QWidget *h : std::as_const(m_holders)) {
        if (h == m_current || !h->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        DrawOffScreenAsOnScreen(*h);
    }
}

} // namespace kv
