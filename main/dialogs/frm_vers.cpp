/*
 * Shows the program's version in a read-only box and closes on OK. A double click on the dialog
 * replaces that text with the name of the running operating system, and the version does not come
 * back until a new dialog is built.
 */
#include "main/dialogs/frm_vers.h"

#include "common/widgets/sunken_edge.h"

#include "common/widgets/form_helpers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace kv {

QString FrmVers::VersionText()
{
    return QStringLiteral("< Version 2024.02.12 >\n");
}

FrmVers::FrmVers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVers"));
    setWindowTitle(QStringLiteral("Kelvara"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setText(VersionText());
    // Room for 22 letters W in the box's own font, so the width follows the font size.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 22);
    SSCommand1 = new QPushButton(QStringLiteral("OK"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    v->addWidget(Text1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(SSCommand1);
    h->addStretch();
    v->addLayout(h);
    connect(SSCommand1, &QPushButton::clicked, this, &QDialog::accept);
    // The final size must be known before the dialog is centred.
    adjustSize();
    CenterForm(this);
}

void FrmVers::mouseDoubleClickEvent(QMouseEvent *e)
{
    QDialog::mouseDoubleClickEvent(e);
    // The running system's name in place of the version.
    Text1->setText(QSysInfo::prettyProductName());
}

void FrmVers::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    // Drawn after the base class has painted, so that the edge lies on top.
    DrawSunkenEdge(this);
}

} // namespace kv
