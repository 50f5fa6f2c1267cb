#pragma once

#include "common/file_io.h"
#include "main/dialogs/dialog_support.h"
#include "main/print/report_frame.h"

#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

class BLKpbar;

// The print dialog of the chamber data, the results per chamber and the
// results summary (which one by PrintData, PrintResults and PrintSummary):
// lists the chambers of the study, writes the chosen ones to "PRNFILE.TMP"
// and previews, prints or saves the report. It stays open after a preview,
// a save and the data sheet, and closes after the results are printed.
class FrmPRNR : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    explicit FrmPRNR(QWidget *parent = nullptr);
    ~FrmPRNR() override;

    QGroupBox *Frame1 = nullptr;
    QListWidget *LstSpc = nullptr;
    QPushButton *CmdALL = nullptr;
    QPushButton *CmdNONE = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *Cbo_Printers = nullptr;
    QCheckBox *Chk_XL = nullptr; // the Excel-file option: hidden until Shift+Esc
    QLabel *LblWait = nullptr;
    BLKpbar *BLKpbar1 = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdPreview = nullptr;
    QPushButton *CmdCANCEL = nullptr;
    QPushButton *Cmd_Client = nullptr; // the project-manager list (enabled when there is one)

    void CmdALL_Click();
    void CmdNONE_Click();
    void CmdOK_Click();
    void CmdPreview_Click();
    void CmdCANCEL_Click();
    void Chk_XL_Click();
    void Cmd_Client_Click();
    // Shift+Esc: reveals the Excel-file option behind the list password, or
    // hides it again.
    void ShiftEscape();

    // The Save As dialog of the workbook name (kind 2): DialogAnswer gets the
    // chosen full path, or "NoFileAtAll"; StudyPath is left as it is. Tests
    // replace the dialog.
    void WhichFile(int16_t kind);
    using SaveDialogHook = std::function<QString(const QString &folder, const QString &name)>;
    static void SetSaveDialogHookForTests(SaveDialogHook hook);

    // The report the print flags name.
    static ReportKind ReportOfFlags();
    // True while a report is being made.
    bool busy() const { return m_busy; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void runReport(bool preview);
    void setBusy(bool busy);
    static void NoPrintMessage();

    bool m_busy = false;
    bool m_unloaded = false;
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
