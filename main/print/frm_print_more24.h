#pragma once

#include "main/print/print_dialog_base.h"
#include "main/print/reports/sheet24_report.h"
#include "main/state/program_state.h"

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace kv {

class FrmResMoreThan24;

// Previews, prints or saves the more-than-24-hours sheet of the chamber shown
// on the more-than-24-hours form, with the values that form shows. Stays
// open after each run.
class FrmPRINTMore24 : public PrintDialogBase
{
    Q_OBJECT
public:
    // `source`: the form whose chamber and values are printed.
    explicit FrmPRINTMore24(FrmResMoreThan24 *source, QWidget *parent = nullptr);

    QLabel *LblWhich1 = nullptr;
    QLabel *LblWhich2 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Txt21 = nullptr;
    QPushButton *Cmd3 = nullptr;

    void Chk_XL_Click() override;
    void Cmd3_Click();
    void CmdOK_Click() override;
    void CmdPreview_Click() override;

    // The Save dialog: the chosen full path, "" when cancelled; StudyPath is
    // left as it is either way.
    QString WhichFile();

    // The sheet's input as the dialog would print it now.
    Sheet24Input sheetInput() const;

private:
    // Print (preview false) or Preview: the workbook questions, the printer
    // dialog for Print, then the sheet.
    void runSheet(bool preview);
    // Steps 1 and 2 of OK and Preview: false when the run stops there.
    bool excelFileChecks(bool &toFile, QString &outputPath);
    void PrintSheet_By_Excel(PrintMode printMode, QPrinter *printer, int copies, bool collate,
                             const QString &outputPath);

    FrmResMoreThan24 *m_source;
    QString m_textLine; // the file part of the last name chosen
};

} // namespace kv
