#pragma once

#include "main/dialogs/dialog_support.h"
#include "main/records/companion_records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// Creates, changes or deletes the packaging of the current chamber's product
// (record CurrentChamber of "PROSYSK.TMP").
class FrmSysk : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    // `indicatorShown`: the data form shows that the chamber has packaging.
    explicit FrmSysk(bool indicatorShown, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *Cbo_SyskMaterial = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Txt_cp = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Txt_Weight = nullptr;
    QCheckBox *Chk_Sysk_Del = nullptr;
    QPushButton *Cmd_OK = nullptr;
    QPushButton *Cmd_NoMaterial = nullptr;
    QPushButton *Cmd_Cancel = nullptr;

    bool HadPackagingData = false;

    // The indicator of the data form after the dialog: shown or hidden.
    bool indicatorShown() const { return m_indicator; }

    void Cbo_SyskMaterial_Click();
    void Chk_Sysk_Del_Click();
    void Cmd_NoMaterial_Click();
    void Cmd_OK_Click();

    // 1 no material, 2 no specific heat, 3 no weight.
    static void SyskMessages(int kind);

private:
    bool m_indicator = false;
};

} // namespace kv
