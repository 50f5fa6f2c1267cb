#pragma once

#include "main/state/program_state.h"
#include "main/stats/stats_files.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace kv {

class BLKpbar;
class SpreadGrid;

// The statistics of the whole open study: one row per chamber with its
// geometry, product and five 24-hour loads, and beside it the totals, the
// required hourly power of the compressor station and that power per m² and
// per m³; five buttons switch every load between W, kW, kcal/h, RT and
// Btu/h. Works on copies of the working files made when it opens and
// deleted when it closes, however it closes; the study is read once, when
// it opens, and a unit button converts what the form holds.
class FrmKelvaraStats : public QDialog
{
    Q_OBJECT
public:
    explicit FrmKelvaraStats(QWidget *parent = nullptr);
    ~FrmKelvaraStats() override;

    void SetSpreadHeaders();
    void SetLocalHeaders();
    void PutValuesOnSpread();

    // Handlers, as the controls raise them.
    void CmdWATTS_Click();
    void CmdKW_Click();
    void CmdKCALH_Click();
    void CmdRT_Click();
    void CmdBTUH_Click();
    void CmdColsWidth_Click();
    void CmdPreview_Click();
    void CmdPrint_Click();
    void CmdXL_Click();
    void CmdExit_Click();

    // The save-as dialog of the report: the path chosen, "" when cancelled.
    QString XLFileSave();

    SpreadGrid *fpSpread1 = nullptr;
    QPushButton *CmdWATTS = nullptr;
    QPushButton *CmdKW = nullptr;
    QPushButton *CmdKCALH = nullptr;
    QPushButton *CmdRT = nullptr;
    QPushButton *CmdBTUH = nullptr;
    QPushButton *CmdColsWidth = nullptr;
    QPushButton *CmdExit = nullptr;
    QPushButton *CmdPreview = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *CmdXL = nullptr;
    BLKpbar *BLKpbar1 = nullptr;

    QLabel *Label11 = nullptr;
    QLabel *Lbl_per_H = nullptr;
    QLabel *LblHOURLY = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *LblLoaD = nullptr;
    QLabel *LblUnitsLoaD = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *LblHOURS = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *LblINCREMENT = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *LblTotalArea = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *LblTotalVolume = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LblperSQ = nullptr;
    QLabel *LblUnitsSQ = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *LblperCU = nullptr;
    QLabel *LblUnitsCU = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *LblLoaDUnits = nullptr;
    QLabel *LblSpaces = nullptr;
    QLabel *LblThema = nullptr;
    QLabel *LblFile = nullptr;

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
    struct UnitButton;
    void buildControls();
    void Form_Load();
    void unitClick(const UnitButton &button);
    void showTotalsInWatts(const StatsTotals &t);
    // Widens a column of figures that is narrower than its widest figure.
    void fitFigures();
    // The load columns in g_StatsUnit, from the records held; each column
    // widened to its widest figure.
    void putLoadValues();
    void widenColumn(int col, int widest);
    bool handleKey(QKeyEvent *event);
    void toggleExcelButton();
    void report(PrintMode mode);
    void unload();

    StatsRecords m_records; // the statistics files as made at the opening
    // The divisor of the load cells' kcal values in the unit shown.
    std::shared_ptr<double> m_loadDivisor = std::make_shared<double>(1.0);
    bool m_unloaded = false;
    bool m_busy = false; // a report is being built
    QString m_loadProblem;
};

} // namespace kv
