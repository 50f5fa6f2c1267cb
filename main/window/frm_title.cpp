/*
 * Shows the start-up splash and its progress. The start-up code moves the bar with progressStep or
 * fillBar and calls Form_Activate to get the labels drawn while it is busy. Constructing the form
 * also calls SetSignsFromLocale, so it affects more than its own window.
 */
#include "main/window/frm_title.h"

#include "common/widgets/sunken_edge.h"

#include "common/number_text.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

FrmTitle::FrmTitle(QWidget *parent) : QDialog(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FrmTitle"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(12);
    Image1 = new QLabel(QStringLiteral("< Kelvara >"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    QFont big = Image1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 2.2);
    Image1->setFont(big);
    Image1->setStyleSheet(QStringLiteral("color: #0a3d7a;"));
    Label1 = new QLabel(QStringLiteral("... Program < Kelvara > is Loading ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    LblWait = new QLabel(QStringLiteral("... Please Wait ..."), this);
    LblWait->setObjectName(QStringLiteral("LblWait"));
    LblWait->setAlignment(Qt::AlignCenter);
    BLKpbar1 = new BLKpbar(this);
    BLKpbar1->setObjectName(QStringLiteral("BLKpbar1"));
    BLKpbar1->setMinimumSize(360, 22);
    BLKpbar1->setMin(0);
    // Five steps of 10 fill the bar, so a change in the number of steps needs a new maximum here.
    BLKpbar1->setMax(50);
    v->addWidget(Image1);
    v->addWidget(Label1);
    v->addWidget(LblWait);
    v->addWidget(BLKpbar1);
    adjustSize();
    CenterForm(this);
    // The locale's signs are taken while the splash loads.
    SetSignsFromLocale();
}

void FrmTitle::progressStep()
{
    ++m_steps;
    // The value comes from the count, not from the bar, so a step after fillBar() sets it back to
    // 10 times the steps.
    BLKpbar1->setValue(10.0 * m_steps);
}

void FrmTitle::fillBar()
{
    BLKpbar1->setValue(BLKpbar1->Max());
}

void FrmTitle::Form_Activate()
{
    // Pending window events are handled between the repaints, since the start-up work may keep the
    // event loop from running. Other waiting events are delivered here too, so their handlers can
    // run inside this call.
    QApplication::processEvents();
    repaint();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    Label1->repaint();
    QApplication::processEvents();
    LblWait->repaint();
    QApplication::processEvents();
    Image1->repaint();
    QApplication::processEvents();
}

void FrmTitle::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    DrawSunkenEdge(this);
}

} // namespace kv
