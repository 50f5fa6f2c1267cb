#pragma once

#include <QLabel>

namespace kv {

// The bordered padlock picture of the defaults form. It reports presses,
// clicks and double-clicks with their mouse button (1 left, 2 right); the
// release that ends a double-click is no click of its own.
class LockImage : public QLabel
{
    Q_OBJECT
public:
    explicit LockImage(QWidget *parent = nullptr);

signals:
    void pressed(int button);
    void clicked(int button);
    void doubleClicked(int button);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool m_endingDoubleClick = false;
};

} // namespace kv
