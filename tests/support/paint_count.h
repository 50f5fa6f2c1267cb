#pragma once

// The widgets drawn, each with the region it drew. It watches each widget
// given before any other watcher of its paint events is installed, so that
// it sees only the paint events that reach the widget's own drawing.

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace kv::test {

class PaintCount : public QObject
{
public:
    void watch(QWidget *top)
    {
        top->installEventFilter(this);
        for (QWidget *w : top->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    // Watches every widget made from now on as it is made, before the
    // constructors of the forms that hold it watch it, until `stopWatching`.
    void watchMade()
    {
        if (!m_made)
            m_made = std::make_unique<Made>(*this);
    }
    void stopWatching() { m_made.reset(); }
    void clear()
    {
        painted.clear();
        times.clear();
    }
    QMap<QWidget *, QRegion> painted;
    QMap<QWidget *, int> times;

    // Whether `widget` was drawn and every other widget drawn drew only
    // within what it drew, on the screen: what lies beneath a widget that
    // is not opaque draws those pixels first, and nothing beyond them.
    bool drawnOnlyBeneath(QWidget *widget) const
    {
        if (!painted.contains(widget))
            return false;
        const QRect own =
            painted.value(widget).boundingRect().translated(widget->mapToGlobal(QPoint()));
        for (auto it = painted.begin(); it != painted.end(); ++it)
            if (!own.contains(
                    it.value().boundingRect().translated(it.key()->mapToGlobal(QPoint()))))
                return false;
        return true;
    }

    // The widgets drawn but `except`, each with the size of what it drew.
    QString others(const QWidget *except) const
    {
        QStringList out;
        for (auto it = painted.begin(); it != painted.end(); ++it)
            if (it.key() != except)
                out << QStringLiteral("%1 (%2) %3x%4")
                           .arg(it.key()->objectName(),
                                QString::fromLatin1(it.key()->metaObject()->className()))
                           .arg(it.value().boundingRect().width())
                           .arg(it.value().boundingRect().height());
        return out.join(u", ");
    }

protected:
    // An application's watcher of the children added to any widget.
    class Made : public QObject
    {
    public:
        explicit Made(PaintCount &count) : m_count(count) { qApp->installEventFilter(this); }

    protected:
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::ChildAdded) {
                QObject *child = static_cast<QChildEvent *>(e)->child();
                if (child->isWidgetType())
                    child->installEventFilter(&m_count);
            }
            return false;
        }

    private:
        PaintCount &m_count;
    };
    std::unique_ptr<Made> m_made;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            painted[w] += static_cast<QPaintEvent *>(e)->region();
            ++times[w];
        }
        return false;
    }
};

} // namespace kv::test
