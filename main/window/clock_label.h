#pragma once

#include <QFrame>
#include <QString>

namespace kv {

// The clock of a toolbar: a sunken panel with the time of day in bold,
// centred, drawn as a label draws its text. A tick draws the label (and
// the toolbar beneath it) and lays nothing out again: the clock's size
// changes only when a text would not fit the size it has, or its font or
// style changes.
class ClockLabel : public QFrame
{
public:
    explicit ClockLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSize sizeFor(const QString &text) const;

    QString m_text;
    // The last size measured, with what it was measured for: a tick
    // measures only its new time.
    struct Measured
    {
        QString text;
        QFont font;
        QMargins margins;
        QSize minimum;
        QSize size;
    };
    mutable Measured m_measured;
};

} // namespace kv
