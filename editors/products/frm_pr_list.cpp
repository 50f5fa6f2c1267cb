/*
 * Shows the product names in file order and lets the user jump to one of them. The caller passes
 * the names, the product now on the editor and a callback; the button or a double click turns the
 * picked row into a 1-based product number for that callback. Its answer decides whether the
 * dialog closes or stays open, so the dialog itself changes no product.
 */
#include "editors/products/frm_pr_list.h"

#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

QStringList ProductListEntries(const QStringList &namesInFileOrder)
{
    const int count = static_cast<int>(namesInFileOrder.size());
    // One width serves the whole list so the names line up: with 45 products number 7 reads "007.
    // ", with 1200 it reads "0007. ".
    const int width = std::max(3, static_cast<int>(QString::number(count).size()));
    QStringList out;
    out.reserve(count);
    for (int i = 1; i <= count; ++i)
        out.append(QStringLiteral("%1. ").arg(i, width, 10, QLatin1Char('0')) +
                   namesInFileOrder[i - 1]);
    return out;
}

FrmPRList::FrmPRList(const QStringList &namesInFileOrder, int currentProduct,
                     std::function<bool(int)> goTo, QWidget *parent)
    : QDialog(parent), m_goTo(std::move(goTo))
{
    setObjectName(QStringLiteral("FrmPRList"));
    setWindowTitle(QStringLiteral("LIST OF PRODUCTS ACCORDING TO ENTERING SERIES"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    LstProducts = new QListWidget(this);
    LstProducts->setObjectName(QStringLiteral("LstProducts"));
    QFont mono = LstProducts->font();
    mono.setFamily(QStringLiteral("Monospace"));
    // The hint lets Qt choose another fixed-width font where no family called Monospace is
    // installed.
    mono.setStyleHint(QFont::TypeWriter);
    LstProducts->setFont(mono); // keeps the names in one column

    CmdGoTo = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                              QStringLiteral("GoTo"), this);
    CmdGoTo->setObjectName(QStringLiteral("CmdGoTo"));
    CmdGoTo->setToolTip(QStringLiteral(" Πήγαινε (GoTo) στην \"φωτισμένη\" καταχώρηση"));
    CmdClose = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                               QStringLiteral("Close"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdGoTo);
    buttons->addWidget(CmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(LstProducts, 1);
    layout->addLayout(buttons);
    setFixedSize(520, 440);

    // Load.
    LstProducts->addItems(ProductListEntries(namesInFileOrder));
    // Rows count from 0 and products from 1; a currentProduct of 0 gives row -1, which selects
    // nothing.
    LstProducts->setCurrentRow(currentProduct - 1);
    CenterForm(this, false, 0, 0);

    connect(CmdGoTo, &QPushButton::clicked, this, [this] { CmdGoTo_Click(); });
    connect(LstProducts, &QListWidget::itemDoubleClicked, this, [this] { CmdGoTo_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
}

void FrmPRList::CmdGoTo_Click()
{
    // Without a selection currentRow() is -1, so n is 0 and the callback is not asked. An empty
    // m_goTo is passed over too, as calling an empty std::function throws.
    const int n = LstProducts->currentRow() + 1;
    // Closes also when nothing was found; stays when the editor keeps its
    // product.
    if (m_goTo && n >= 1 && !m_goTo(n))
        return;
    accept();
}

void FrmPRList::CmdClose_Click()
{
    reject();
}

void FrmPRList::paintEvent(QPaintEvent *e)
{
    // The base class paints first so that the edge lands on top.
    QDialog::paintEvent(e);
    DrawSunkenEdge(this);
}

} // namespace kv
