#pragma once

#include "main/dialogs/dialog_support.h"

#include <QStyle>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kv {

class BLKpbar;

// The height of the main window's data toolbar in twips: the print dialogs
// are centred below it.
int DataToolbarTwips();

// What the print dialogs share: the printer box, the hidden workbook option
// that Shift+Esc shows behind the project-manager list password, the
// manager button, the wait label and progress bar, Print, Preview and
// Cancel (Esc and the close box act as Cancel), no second report while one
// is made, the questions before a workbook is written, and the program's
// printer put back when the dialog goes. A dialog makes these controls with
// the helpers below, lays them out itself and keeps its own controls and
// its report.
class PrintDialogBase : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    ~PrintDialogBase() override;

    QGroupBox *Frame2 = nullptr; // the printer box
    QLabel *Label6 = nullptr;
    QComboBox *Cbo_Printers = nullptr; // shows the printer; the printer dialog chooses it
    QCheckBox *Chk_XL = nullptr;       // the Excel-file option: hidden until Shift+Esc
    QLabel *LblWait = nullptr;
    BLKpbar *BLKpbar1 = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdPreview = nullptr;
    QPushButton *CmdCANCEL = nullptr;
    QPushButton *Cmd_Client = nullptr; // the project-manager list (enabled when there is one)

    // Print, Preview and the Excel-file option: the dialog's own.
    virtual void CmdOK_Click() = 0;
    virtual void CmdPreview_Click() = 0;
    virtual void Chk_XL_Click() = 0;
    void CmdCANCEL_Click();
    // The list password, then the project-manager list (its choice becomes
    // ManagerName).
    void Cmd_Client_Click();
    // Shift+Esc: reveals the Excel-file option behind the list password, or
    // hides it again; only while printing by Excel.
    void ShiftEscape();

    // The Save As dialog of the workbook name. Tests replace the dialog.
    using SaveDialogHook = std::function<QString(const QString &folder, const QString &name)>;
    static void SetSaveDialogHookForTests(SaveDialogHook hook);

    // True while a report is being made.
    bool busy() const { return m_busy; }

    void done(int result) override;

protected:
    explicit PrintDialogBase(QWidget *parent);

    // The printer box Frame2 with Label6 and Cbo_Printers (not laid out).
    void makePrinterBox(const QString &title);
    // The Excel-file option Chk_XL, hidden.
    void makeExcelOption();
    // The wait label (hidden, bold and dark red, centred) and the hidden
    // progress bar.
    void makeWaitLabel(const QString &text, bool wordWrap);
    // The wait label with the words it was made with, for a run that makes
    // no workbook (after one that did, its words would say one is made).
    void resetWaitText();
    // A button with its icon, 34 pixels high, never the default.
    QPushButton *makeButton(const char *name, const QString &text, QStyle::StandardPixmap icon);
    // Print, Preview and Cancel (their handlers are the dialog's, but for Cancel).
    void makeRunButtons(const QString &cancelText, QStyle::StandardPixmap cancelIcon);
    // Print, Preview and the Excel-file option to the dialog's handlers.
    void connectRunButtons();
    // Sized to its contents and centred below the data toolbar.
    void fitBelowDataToolbar();
    // The manager button, enabled when the list exists.
    void makeManagerButton(const QString &text);
    // The printer dialog for a print or a workbook, starting from the default
    // printer. False, with the wait label hidden, when it is cancelled; else
    // the wait label is shown and, unless the report goes to a file, the
    // print mode is Print.
    bool choosePrinter(bool toFile);
    // The default printer, up to its first comma, as the chosen printer and in the box.
    void showDefaultPrinter();
    // ManagerName becomes the name the reports print (ReportManagerName of
    // print_state.h): the study's until a name is confirmed in the
    // project-manager list, then the name confirmed.
    static void TakeStudyManagerName();

    // The dialog's own controls that wait, with Print, Preview and Cancel,
    // while a report is made.
    void setBusyArea(QWidget *area) { m_busyArea = area; }
    void setBusy(bool busy);

    // The save dialog in the reports folder with the study's bare name: the
    // chosen full path, "" when cancelled (a failure of the dialog counts as
    // a cancel); DialogAnswer gets the path or "NoFileAtAll". StudyPath is
    // left as it is.
    QString askWorkbookPath();

    // The texts of the two questions before a workbook is written: that one
    // will be created, and the tail after "... File < path" when it exists.
    void setWorkbookQuestions(const QString &create, const QString &replaceTail);
    // The questions: a workbook will be created, then, when `target()` (asked
    // only after a Yes) names an existing file, whether to replace it. False
    // when either is answered No; `path` gets the target.
    bool confirmWorkbook(const std::function<QString()> &target, QString &path);

    // What Cancel does besides closing the dialog.
    virtual void cancelled() {}

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    bool m_busy = false;
    QString m_waitText; // the wait label's words as made
    // Esc is Cancel only without any modifier (with one, the dialog's own
    // keys); else Esc with any modifier but Shift is Cancel.
    bool m_plainEscapeOnly = false;

private:
    void putBackProgramPrinter();
    bool ask(const QString &text, int style);

    QWidget *m_busyArea = nullptr;
    QString m_createQuestion;
    QString m_replaceTail;
    bool m_unloaded = false;
};

} // namespace kv
