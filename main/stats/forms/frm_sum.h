#pragma once

#include "main/state/program_state.h"
#include "main/stats/group_sums.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kv {

class BLKpbar;

// The group sums: pick any chambers of the study and see the sums of their
// five 24-hour loads and the power the machinery needs for them, with a load
// increment, a concurrency and the compressor's daily hours; preview, print
// or save them as a workbook. Works on its own lines file "KELSUM.TMP",
// deleted when it closes, however it closes; the study is read once, when
// the form opens.
class FrmSum : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSum(QWidget *parent = nullptr);
    ~FrmSum() override;

    void MakeSumFile();
    void FindLoads();
    void InitializeLabels();

    // The report: preview, print or save as a workbook.
    void FillExcelSUMS(PrintMode printMode, const QString &printerName, int16_t copies);
    // The save-as dialog: DialogAnswer receives the path chosen without the
    // file name's extension, or "NoFileAtAll".
    void WhichFile();
    // Index 1: is an existing file (the path in DialogAnswer) to be
    // replaced? DialogAnswer receives "YES" or "NO".
    void PRNMessages(int16_t &index);
    // Hooks of the form that have no effect.
    void MakeYpoSynolo_TO_Print() {}
    void ProgressBarOn(int16_t &, int16_t &) {}
    void ProgressBarUpdate(int16_t &) {}
    void ProgressBarOff() {}

    // Handlers, as the controls raise them.
    void LstSum_Click();
    void CmdALL_Click();
    void CmdNONE_Click();
    void Cmd_Stat_Click();
    void Cmd_Exit_Click();
    void Txt101_Change();
    void Cmb102_Click();
    void CboTaft_Click();
    // The typing in CboTaft ends (Enter, leaving the box, a report): a typed
    // entry of the list is chosen; other text is refused, with a message,
    // and the chosen entry shown again (false).
    bool CboTaft_Validate();
    void Label4_DblClick();
    void Cmd_PrevS_Click();
    void Cmd_PrintS_Click();
    void Cmd_XL_Click();
    void Cmd_FName_Click();
    void Cmd_Client_Click();

    // The record numbers (from 1) of the chosen entries, in list order.
    QList<int> selectedRecords() const;
    // The concurrency of the chosen entry of CboTaft, in %.
    double chosenConcurrency() const;
    // The workbook the save mode writes to (set by Cmd_XL before the report).
    QString saveTarget() const { return m_saveTarget; }

    double SumTotal24h = 0;
    double SumHourly = 0;
    int32_t SelectedCount = 0;
    int16_t UnitCode = 1;

    QGroupBox *Frame1 = nullptr;
    QListWidget *LstSum = nullptr;
    QPushButton *CmdALL = nullptr;
    QPushButton *CmdNONE = nullptr;
    QLineEdit *Txt91 = nullptr;
    QLineEdit *Txt92 = nullptr;
    QLineEdit *Txt93 = nullptr;
    QLineEdit *Txt94 = nullptr;
    QLineEdit *Txt95 = nullptr;
    QLineEdit *Txt96 = nullptr;
    QLineEdit *Txt97 = nullptr;
    QLineEdit *Txt98 = nullptr;
    QLineEdit *Txt99 = nullptr;
    QLineEdit *Txt99a = nullptr;
    QLineEdit *Txt101 = nullptr;
    QComboBox *Cmb102 = nullptr;
    QComboBox *CboTaft = nullptr;
    QLineEdit *Txt103 = nullptr;
    QLineEdit *Txt104 = nullptr;
    QLabel *Lbl_Wait = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Cmd_Stat = nullptr;
    QPushButton *Cmd_Exit = nullptr;
    QPushButton *Cmd_PrevS = nullptr;
    QPushButton *Cmd_PrintS = nullptr;
    QPushButton *Cmd_XL = nullptr;
    QLineEdit *Txt_FName = nullptr;
    QPushButton *Cmd_FName = nullptr;
    QPushButton *Cmd_Client = nullptr;
    BLKpbar *BLKpbar1 = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void setUnitCaptions();
    void recompute();
    void showWait(bool shown);
    bool commonStart();
    // False, after telling the user, when a chosen chamber has a load the
    // report cannot take.
    bool reportLoadsUsable();
    void toggleSaveControls();
    void setBusy(bool busy);
    void unload();

    bool m_unloaded = false;
    bool m_busy = false;
    bool m_selecting = false; // the selection is changed by code
    bool m_badSums = false;   // the last summation met a load that is no number
    QString m_saveTarget;
    QList<ChamberLoads> m_loads; // the study, as read when the form opened
    QList<GroupSumLine> m_lines; // the lines of "KELSUM.TMP" as written
};

} // namespace kv
