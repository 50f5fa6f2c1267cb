#pragma once

#include "common/file_io.h"
#include "main/print/print_dialog_base.h"
#include "main/print/report_frame.h"

#include <QList>

#include <functional>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace kv {

// The print dialog of the chamber data, the results per chamber and the
// results summary (which one by PrintData, PrintResults and PrintSummary):
// lists the chambers of the study, writes the chosen ones to "PRNFILE.TMP"
// and previews, prints or saves the report. It stays open after a preview,
// a save and the data sheet, and closes after the results are printed.
class FrmPRNR : public PrintDialogBase
{
    Q_OBJECT
public:
    explicit FrmPRNR(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QListWidget *LstSpc = nullptr;
    QPushButton *CmdALL = nullptr;
    QPushButton *CmdNONE = nullptr;

    void CmdALL_Click();
    void CmdNONE_Click();
    void CmdOK_Click() override;
    void CmdPreview_Click() override;
    void Chk_XL_Click() override;

    // The Save As dialog of the workbook name (kind 2): DialogAnswer gets the
    // chosen full path, or "NoFileAtAll"; StudyPath is left as it is.
    void WhichFile(int16_t kind);

    // The report the print flags name.
    static ReportKind ReportOfFlags();

protected:
    // Cancel also deletes the chambers written for printing.
    void cancelled() override;

private:
    void runReport(bool preview);
    static void NoPrintMessage();
};

// Shows the print dialog modally (the print commands and the selection
// dialog); returns when it is closed.
void ShowPrintDialog();

// The list text of a chamber: two blanks, "Chamber Νο <", the number with a
// blank (or "-") for its sign, " >", and " : " with the trimmed name when
// there is one.
QString ChamberListItem(int16_t spaceNumber, const QString &spaceName);

// The ManagerName stamp into every chamber of "DATARES.TMP" and the chosen
// chambers (1-based, ascending) copied into "PRNFILE.TMP", each file
// replaced whole. The error of the file that could not be read or written.
IoStatus WritePrintFiles(const QList<int> &chosen, const QString &managerName);

} // namespace kv
