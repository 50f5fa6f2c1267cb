#pragma once

#include "main/calc/load_units.h"
#include "main/records/chamber_record.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

#include <functional>

namespace kv {

// The sheet of the more-than-24-hours form: rows 1 to 5 are the loads,
// columns 1 to 4 the kind, the 24-hour energy, the coefficient of days and
// the total. Only the coefficients can be edited; typing replaces a cell and
// Enter moves down. Cells are addressed 1-based, as the form names them.
class MoreThan24Sheet : public QTableWidget
{
    Q_OBJECT
public:
    explicit MoreThan24Sheet(QWidget *parent = nullptr);

    static constexpr int kCoefficientColumn = 3;

    QString cellText(int col, int row) const;
    // Writes a cell without reporting it as the user's change.
    void setCellText(int col, int row, const QString &text);
    // Header line texts joined by a carriage return.
    void setHeaderText(int col, const QStringList &lines);
    // Width in characters of the grid font.
    void setColumnWidthChars(int col, int chars);
    void setActiveCell(int col, int row);

    // Called with (col, row) when the user changed a cell.
    std::function<void(int, int)> onCellChanged;

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_filling = false;
};

// The more-than-24-hours cool-down form: the power a chamber needs when its
// product takes longer than 24 hours to cool down. Opens on chamber 1, moves
// over all chambers, and puts back the chamber, record and unit of the
// results form when it closes.
class FrmResMoreThan24 : public QDialog
{
    Q_OBJECT
public:
    explicit FrmResMoreThan24(QWidget *parent = nullptr);
    ~FrmResMoreThan24() override;

    void SetSpreadHeaders();
    void SetConstantSpreadData();
    void SetVariableSpreadData();
    void SetTOTALEnergy();

    // Handlers, as the controls raise them.
    void Cmd_FirstD_Click();
    void Cmd_PrevD_Click();
    void Cmd_NextD_Click();
    void Cmd_LastD_Click();
    void CmbGoTo_Click();
    void TxtHours_Change();
    void TxtPerCnt_Change();
    void TxtHours_LostFocus();
    void fpSpread1_Change(int col, int row);
    void Cmd_Print_Click();

    long ShownChamber = 1;
    float DaysFactor = 2.0f;
    double TotalEnergy = 0;

    QLineEdit *Txt100;
    QGroupBox *Frame1;
    QLabel *LblSpaceNo;
    QLineEdit *Txt11;
    QLineEdit *Txt71;
    QLabel *LblRH;
    QLineEdit *Txt31;
    QLineEdit *Txt32;
    QLineEdit *Txt61;
    QComboBox *CmbGoTo;
    MoreThan24Sheet *fpSpread1;
    QLabel *LblRESTEnergy;
    QLabel *LblTOTEnergy;
    QLineEdit *TxtHours;
    QLineEdit *TxtPerCnt;
    QLabel *LblKW;
    QLabel *LblWatts;
    QLabel *LblKCALH;
    QLabel *LblBTUH;
    QLineEdit *TxtAUXI;
    // Says why the power shown is below the chamber's own capacity; hidden
    // while it is not.
    QLabel *LblBelowOwn;
    QPushButton *Cmd_FirstD;
    QPushButton *Cmd_PrevD;
    QPushButton *Cmd_NextD;
    QPushButton *Cmd_LastD;
    QPushButton *Cmd_Print;
    QPushButton *CmdClose;

    void done(int result) override;

    // Lays the form out for a width: where its one-line arrangement does not
    // fit, the long captions of the loads and powers take two lines and the
    // print and exit commands a row of their own, so that nothing lies to
    // the right, out of sight.
    void ArrangeFor(int width);
    bool IsNarrow() const { return m_narrow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void computePower();
    float hoursLimit();
    void restoreResultsState();

    // What the results form had before this form changed it.
    int m_savedChamber = 0;
    int m_savedCount = 0;
    ChamberRecord m_savedRec;
    UnitFlags m_savedUnits;
    bool m_restored = false;
    bool m_checkingHours = false;
    long m_warnedChamber = 0; // chamber whose unreachable limit was reported
    float m_coolingTime = 0;  // of the chamber shown, h
    double m_ownKcalH = 0;    // its own capacity, as its results hold it

    QScrollArea *m_scroll = nullptr;
    QGridLayout *m_nav = nullptr;
    QList<QLabel *> m_captions; // of the loads and powers, on two lines when narrow
    QStringList m_captionTexts; // their words on one line
    int m_wideWidth = 0;        // the least width of the one-line arrangement
    bool m_narrow = false;
};

} // namespace kv
