#pragma once

#include <QList>
#include <QWidget>

namespace kv {

// The central area of the main window: the holders of the child forms, one
// shown at a time over the whole area. Bringing another to the front shows
// it and hides the one before, which the window draws as one pass over the
// area (a stacked layout turns the updates of the whole area off and on
// again around the change, which marks every widget in it to be drawn by
// itself, and an opaque form among them is then drawn twice).
class ChildFormArea : public QWidget
{
    Q_OBJECT
public:
    explicit ChildFormArea(QWidget *parent = nullptr);

    // Takes `holder` in, hidden unless it is the first.
    void addWidget(QWidget *holder);
    // Takes `holder` out (not deleted); if it was in front, the last one
    // added of those left comes to the front.
    void removeWidget(QWidget *holder);
    void setCurrentWidget(QWidget *holder);
    QWidget *currentWidget() const { return m_current; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> m_holders;
    QWidget *m_current = nullptr;
};

} // namespace kv
