#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kv {

// Asks for the access code of a hidden control. The text typed is masked,
// handed to the caller once and cleared; nothing keeps it.
class FrmAccessCode : public QDialog
{
    Q_OBJECT
public:
    explicit FrmAccessCode(QWidget *parent = nullptr);
    ~FrmAccessCode() override;

    // The text typed when OK closed the dialog ("" otherwise); the box is
    // emptied by the call.
    QString takeText();

    QLineEdit *TxtCode = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;

private:
    void clearBox();
};

// Shows the dialog and tells whether the text typed equals `code` exactly
// (letter case counts). A cancelled dialog or an empty code never matches.
bool AccessCodeMatches(QWidget *owner, const QString &code);

} // namespace kv
