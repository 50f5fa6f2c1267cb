/*
 * Shows the similarity links as text lines, one for each link, and closes on OK. The links are
 * read once, while the dialog is built, so a later change appears only in a new dialog; nothing
 * here writes them.
 */
#include "main/dialogs/frm_ws.h"

#include "common/number_text.h"
#include "main/dialogs/similar_chambers.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

FrmWS::FrmWS(QWidget *parent) : SunkenEdgeDialog(parent)
{
    setVersionOnDoubleClick(true);
    setObjectName(QStringLiteral("FrmWS"));
    setWindowTitle(QStringLiteral("SIMILARITIES of Chambers - Current Situation"));
    Label1 = new QLabel(QStringLiteral("LIST OF SIMILAR CHAMBERS"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    SSCommand1 = new QPushButton(QStringLiteral("OK"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Label1);
    layout->addWidget(List1);
    layout->addWidget(SSCommand1, 0, Qt::AlignHCenter);
    resize(460, 300);

    // The lines keep the order in which the links are returned, and the numbers are those held in
    // the links, not looked up in the chamber records. With no links the list simply stays empty.
    for (const SimilarityRecord &r : SimilarityLinksOrNone())
        List1->addItem(QStringLiteral("Chamber Νο < ") + TrimStr(r.MemberNo) +
                       QStringLiteral(" > ... is Similar to ... Chamber No < ") +
                       TrimStr(r.TemplateNo) + QStringLiteral(" >"));
    connect(SSCommand1, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace kv
