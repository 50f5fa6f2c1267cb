/*
 * Asks for a code in a masked box and compares it with the expected one. AccessCodeMatches runs
 * the dialog modally, takes the text once through takeText, which also empties the box, and
 * returns only whether it matched. The destructor empties the box as well, which covers a
 * cancelled dialog.
 */
#include "main/stats/forms/frm_access_code.h"

#include "platform/modal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

FrmAccessCode::FrmAccessCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAccessCode"));
    setWindowTitle(QStringLiteral(" ACCESS CODE "));
    auto *caption = new QLabel(QStringLiteral("Please, type the Access Code :"));
    TxtCode = new QLineEdit;
    TxtCode->setObjectName(QStringLiteral("TxtCode"));
    TxtCode->setEchoMode(QLineEdit::Password);
    TxtCode->setMaxLength(64);
    TxtCode->setMinimumWidth(TxtCode->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 18);
    CmdOK = new QPushButton(QStringLiteral("OK"));
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"));
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(CmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(CmdCancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(TxtCode);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

FrmAccessCode::~FrmAccessCode()
{
    clearBox();
}

QString FrmAccessCode::takeText()
{
    // result() tells how the dialog closed, so this is of use only after it has; a rejected dialog
    // gives an empty text, and the box is cleared either way.
    QString typed = result() == QDialog::Accepted ? TxtCode->text() : QString();
    clearBox();
    return typed;
}

void FrmAccessCode::clearBox()
{
    if (TxtCode)
        TxtCode->clear();
}

bool AccessCodeMatches(QWidget *owner, const QString &code)
{
    FrmAccessCode dialog(owner);
    if (ShowModal(dialog) != QDialog::Accepted)
        return false;
    QString typed = dialog.takeText();
    // The empty code is ruled out first, as an empty box would otherwise equal it.
    const bool match = !code.isEmpty() && typed == code;
    typed.fill(QLatin1Char(' '));
    typed.clear();
    return match;
}

} // namespace kv
