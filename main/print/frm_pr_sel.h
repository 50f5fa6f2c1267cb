#pragma once

#include "main/dialogs/dialog_support.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kv {

// "PRINTING SELECTIONS": the first step of printing from the results side.
// It only sets PrintResults, PrintData and PrintSummary and hands over to the
// print dialog. Shown without being modal; there is one at a time.
class FrmPrSel : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    explicit FrmPrSel(QWidget *parent = nullptr);
    ~FrmPrSel() override;

    QGroupBox *Frame1 = nullptr;
    QRadioButton *Option1 = nullptr; // "Print RESULTS"
    QRadioButton *Option2 = nullptr; // "Print DATA"
    QCheckBox *Check1 = nullptr;     // "Print Summary"
    QPushButton *SSCommand1 = nullptr;
    QLabel *Lbl1 = nullptr;
    QLabel *Lbl2 = nullptr;

    void Option1_Click();
    void Option2_Click();
    void Check1_Click();
    void SSCommand1_Click();
};

// Shows the selection dialog, or brings the open one forward.
void ShowPrintSelection();
// The open selection dialog (nullptr when none).
FrmPrSel *PrintSelectionDialog();
// Closes the open selection dialog, if any, and drops it.
void ClosePrintSelection();

} // namespace kv
