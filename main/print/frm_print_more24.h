#pragma once

#include "main/dialogs/dialog_support.h"
#include "main/print/reports/sheet24_report.h"
#include "main/state/program_state.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace kv {

class BLKpbar;
class FrmResMoreThan24;

// Previews, prints or saves the more-than-24-hours sheet of the chamber shown
// on the more-than-24-hours form, with the values that form shows. Stays
// open after each run.
class FrmPRINTMore24 : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    // `source`: the form whose chamber and values are printed.
    explicit FrmPRINTMore24(FrmResMoreThan24 *source, QWidget *parent = nullptr);
    ~FrmPRINTMore24() override;

    QLabel *LblWhich1 = nullptr;
    QLabel *LblWhich2 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *Cbo_Printers = nullptr;
    QCheckBox *Chk_XL = nullptr; // the Excel-file option: hidden until Shift+Esc
    QLabel *Label5 = nullptr;
    QLineEdit *Txt21 = nullptr;
    QPushButton *Cmd3 = nullptr;
    QLabel *LblWait = nullptr;
    BLKpbar *BLKpbar1 = nullptr;
    QPushButton *Cmd_Client = nullptr; // the project-manager list (enabled when there is one)
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdPreview = nullptr;
    QPushButton *CmdCANCEL = nullptr;

    void Chk_XL_Click();
    void Cmd3_Click();
    void CmdOK_Click();
    void CmdPreview_Click();
    void Cmd_Client_Click();
    // Shift+Esc: reveals the Excel-file option behind the list password, or
    // hides it again.
    void ShiftEscape();

    // The Save dialog: the chosen full path, "" when cancelled; StudyPath is
    // left as it is either way. Tests replace the dialog.
    QString WhichFile();
    using SaveDialogHook = std::function<QString(const QString &folder, const QString &name)>;
    static void SetSaveDialogHookForTests(SaveDialogHook hook);

    // The sheet's input as the dialog would print it now.
    Sheet24Input sheetInput() const;
    bool busy() const { return m_busy; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Steps 1 and 2 of OK and Preview: false when the run stops there.
    bool excelFileChecks(bool &toFile, QString &outputPath);
    void PrintSheet_By_Excel(PrintMode printMode, QPrinter *printer, int copies, bool collate,
                             const QString &outputPath);
    void setBusy(bool busy);

    FrmResMoreThan24 *m_source;
    QString m_textLine; // the file part of the last name chosen
    bool m_busy = false;
    bool m_unloaded = false;
};

} // namespace kv
