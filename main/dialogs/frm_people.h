#pragma once

#include "main/dialogs/dialog_support.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// A number with the program's signs as "#,##0.0" writes it.
QString FormatOneDecimal(double value);

// Sensible and latent heat given off by one person in the current chamber.
// Confirmed values go into ChamberRec; the chamber takes them to the file
// when it is stored. Closing the window stores nothing.
class FrmPeople : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    explicit FrmPeople(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QLineEdit *TxtSensible_Old = nullptr;
    QLineEdit *TxtLatent_Old = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *TxtSensible_New = nullptr;
    QLineEdit *TxtLatent_New = nullptr;
    QLabel *LblAboveZero = nullptr; // what OK takes
    QPushButton *CmdOK = nullptr;

    void CmdOK_Click();

    // The tooltip of the data form's people label and box after a change;
    // empty while nothing was stored.
    const QString &totalTip() const { return m_tip; }

private:
    QString m_tip;
};

} // namespace kv
