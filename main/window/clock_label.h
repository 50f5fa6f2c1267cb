#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>

namespace kv {

// The clock of a toolbar: a sunken panel with the time of day in bold,
// centred, drawn as a label draws its text. A tick draws the label and
// nothing else: its new text neither lays the toolbar out again (the
// clock's size changes only when a text would not fit the size it has, or
// its font or style changes) nor draws the toolbar behind it, which is kept
// as a picture, taken again only when what it shows changes (the label's
// place and size, the toolbar's place and size, its palette and the colour
// group it draws in, its style).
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
    void drawBehind();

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
    QPixmap m_behind;
    QString m_behindKey;
};

} // namespace kv
