#pragma once

#include <QDialog>

class QLabel;

namespace kv {

class BLKpbar;

// The title splash of the start-up, with its progress bar.
class FrmTitle : public QDialog
{
    Q_OBJECT
public:
    explicit FrmTitle(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // "... Program < Kelvara > is Loading ..."
    QLabel *LblWait = nullptr;
    QLabel *Image1 = nullptr;
    BLKpbar *BLKpbar1 = nullptr;

    // One step of the start-up: the bar shows 10 x the steps taken.
    void progressStep();
    void fillBar();
    int steps() const { return m_steps; }

    // Activation: the labels are painted before the work goes on.
    void Form_Activate();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int m_steps = 0;
};

} // namespace kv
