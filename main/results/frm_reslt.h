#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace kv {

// The results form: the loads of one chamber of the calculated study, in one
// of the five load units. A child of the main window while results are shown.
class FrmReslt : public QWidget
{
    Q_OBJECT
public:
    explicit FrmReslt(QWidget *parent = nullptr);

    // The load sequence: recovers what an earlier calculation left, then
    // opens on chamber 1 of "DATARES.TMP". False, told, when a journal of the
    // calculation stays (its outputs may be mixed): nothing is loaded.
    bool Form_Load();
    // The load sequence once the calculation's outputs are recovered.
    void LoadRecoveredOutputs();
    // Beeps twice; kind 1 shows the hot-key help.
    void MessagesResults(int kind);

    // Unit buttons and unit menu entries.
    void SetUnit(int unitIndex); // 0 kcal/h, 1 Watts, 2 kW, 3 RT, 4 Btu/h

    // Enables the commands whose hooks are installed now.
    void EnableInstalledCommands();
    // Puts what a load does not set (the focus, the commands enabled) as a
    // new form has it, before a kept form's load.
    void ResetAsNew();
    // Measures, once, how wide the form is with every caption on one line,
    // which the first area that shows it would otherwise measure.
    void MeasureCaptions();

    QMenuBar *menuBar;
    QMenu *PresentR;
    QAction *PresentR_First;
    QAction *PresentR_Prev;
    QAction *PresentR_Next;
    QAction *PresentR_Last;
    QAction *PresentR_GoTo;
    QAction *PresentR_KC;
    QAction *PresentR_W;
    QAction *PresentR_KW;
    QAction *PresentR_RT;
    QAction *PresentR_BT;
    QMenu *FilesPrint;
    QAction *FilesPrint_F;
    QAction *FilesPrint_Prn;
    QAction *FilesPrint_Exit;
    QMenu *Mach;
    QAction *Mach_Select;
    QMenu *Back;
    QAction *Back_D;
    QMenu *mnuPUForm;
    QAction *mnuPUForm_Save;
    QAction *mnuPUForm_First;
    QAction *mnuPUForm_Prev;
    QAction *mnuPUForm_Next;
    QAction *mnuPUForm_Last;
    QAction *mnuPUForm_GoTo;
    QAction *mnuPUForm_PrintR;
    QAction *mnuPUForm_Back;

    QLineEdit *Txt100;
    QGroupBox *Frame10;
    QRadioButton *Opt_ErgDn;
    QRadioButton *Opt_ErgUp;
    QLabel *Image1;

    QGroupBox *Frame1;
    QLabel *Label1;
    QLabel *LblSpaceNo;
    QLabel *Lbl1;
    QLineEdit *Txt11;
    QLabel *Lbl18;
    QLineEdit *Txt71;
    QLabel *Lbl23;
    QLabel *LblRH;
    QLabel *Lbl5;
    QLineEdit *Txt31;
    QLabel *Lbl6;
    QLineEdit *Txt32;
    QLabel *Label2;
    QLineEdit *Txt61;
    QLabel *Lbl22;
    QLineEdit *Txt81;

    QGroupBox *Frame2;
    QLabel *Lbl2;
    QLineEdit *Txt21;
    QLabel *Lbl3;
    QLineEdit *Txt22;
    QLabel *Lbl4;
    QLineEdit *Txt23;

    QGroupBox *Frame4;
    QLabel *Label3;
    QLineEdit *Txt91;
    QLineEdit *Txt92;
    QLabel *Label4;
    QLineEdit *Txt93;
    QLineEdit *Txt94;
    QLabel *Label5;
    QLineEdit *Txt95;
    QLineEdit *Txt96;
    QLabel *Label6;
    QLineEdit *Txt97;
    QLineEdit *Txt98;
    QLabel *Label12;
    QLineEdit *Txt99;
    QLineEdit *Txt99a;

    QGroupBox *Frame5;
    QLabel *Label7;
    QLineEdit *Txt101;
    QLabel *Label8;
    QComboBox *Cmb102;
    QLabel *Label9;
    QLineEdit *Txt103;
    QLineEdit *Txt104;
    QPushButton *CmdStat;
    QPushButton *Cmd_Sums;
    QPushButton *CmdCompoundCalc;

    QPushButton *Command10; // kW
    QPushButton *Command11; // Watts
    QPushButton *Command12; // kcal/h
    QPushButton *Command13; // RT
    QPushButton *Command14; // Btu/h

    QLabel *Lbl01;
    QLabel *Lbl02;
    QLabel *Lbl_TOTR;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void wireHandlers();
    bool handleKey(QKeyEvent *event);
    void Txt101_Change();
    void Cmb102_Click();
    void RecomputeHourlyPower();
    void ShowPopup(const QPoint &globalPos);
    void Image1_DblClick();
    void Opt_ErgDn_Click();
    void Opt_ErgUp_Click();
    void CmdCompoundCalc_Click();

    QObject *m_captionWrap = nullptr; // lets the long captions wrap
};

// The one instance of the results form; nullptr while it is not loaded.
FrmReslt *ResultsForm();
// Loads the form anew: the form kept since the last results (put as a new
// one is), else the one prepared, else a new one; then runs its load.
// Nullptr, told, with no form shown, when a journal of the calculation stays
// (its outputs may be mixed).
[[nodiscard]] FrmReslt *LoadResultsForm();
// Makes the form's controls ahead, hidden and not loaded, and draws them once
// off the screen, so that the next LoadResultsForm only loads and shows it.
// Nothing when the form is loaded or one is prepared. The prepared form goes
// with the main window.
void PrepareResultsForm();
// A form is prepared and not yet taken by LoadResultsForm.
bool ResultsFormPrepared();
// Unloads and releases the form without the close question (the caller sets
// UnloadingResults around it).
void UnloadResultsForm();
// Hides the form, leaving it loaded and in its holder behind the other
// forms, for the next LoadResultsForm to show again.
void HideResultsForm();

} // namespace kv
