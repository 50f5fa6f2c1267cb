#pragma once

#include "editors/walls/catalogue/wall_catalogue.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kv {

class SingleInstance;
class SpreadGrid;

// The program that shows the editor: the program Plinthor, or the main
// program, whose build differs in a few captions and one message.
enum class PlinthBuild { Plinthor, Kelvara };

// The wall and insulation catalogue editor: "WALLS.CMB" on the walls sheet,
// "INSUL.CMB" on the insulation sheet, each on a page of the tab control;
// the page shown decides which sheet the commands act on.
//
// The catalogues on disk change only through a save (the button, Ctrl+S, and
// the quit, which always saves first). The quit compares them with the
// reference copies taken when the editor opened, asks whether to keep each
// changed one and puts the reference copy back over the others; the
// reference copies go when the editor really ends.
//
// The load takes both catalogues or refuses to open (loaded() false, the
// reason told): another editor holding them, a catalogue that cannot be
// read, a reference copy that cannot be written.
class FrmPlinth : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPlinth(PlinthBuild build = PlinthBuild::Plinthor, QWidget *parent = nullptr);
    ~FrmPlinth() override;

    bool loaded() const { return m_loaded; }
    PlinthBuild build() const { return m_build; }
    // The page captions of this build.
    QString wallsCaption() const;
    QString insulationCaption() const;

    QFrame *SSFrame1 = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *CmdInsRow = nullptr;
    QPushButton *CmdDelRow = nullptr;
    QCheckBox *Check1 = nullptr;
    QRadioButton *SSOption1 = nullptr;
    QRadioButton *SSOption2 = nullptr;
    QPushButton *CmdExit = nullptr;
    QTabWidget *SSTab1 = nullptr;
    SpreadGrid *fpSpread1 = nullptr;
    SpreadGrid *fpSpread2 = nullptr;
    QLabel *Lbl_HowMany1 = nullptr;
    QLabel *Lbl_HowMany2 = nullptr;

    // Records of each sheet that a save writes (no 16-bit limit: a long
    // catalogue is never cut).
    int WallsCount = 0;
    int InsulCount = 0;
    // -1 once a quit found the catalogue different from its reference copy.
    int16_t WallsChanged = 0;
    int16_t InsulChanged = 0;
    int16_t SaveStatus = 0;
    static constexpr int16_t kExitCancelled = -1;
    static constexpr int16_t kWallsRefused = -1000;
    static constexpr int16_t kInsulationRefused = -2000;
    static constexpr int16_t kSaveFailed = -3000; // a file could not be written

    // Sheets are numbered 1 (walls) and 2 (insulation).
    void Form_Activate();
    void SSTab1_Click();
    void MakeWallSpreadHeaders();
    void MakeInsulationSpreadHeaders();
    // False (and told) when a catalogue cannot be read.
    bool ReadData();
    void PutDataOnWallSpread(int row, const QString &name, const QString &thickness,
                             const QString &lambda);
    void PutDataOnInsulationSpread(int row, const QString &name, const QString &lambda);
    // The last row holding text in any column; 0 when none.
    int FindLastRowContainingData(int sheet) const;
    void Row_Insert();
    void Row_Delete();
    void Print_Spread();
    void EditCell();
    void Check1_Click();
    void SSOption1_Click();
    void SSOption2_Click();

    void SaveData();
    void ExitProgram();
    void CompareFiles(int catalogue);
    // Shows message n (1 to 5). 1, 2 and 5 leave "YES", "NO" or "CANCEL"
    // in answer; for 3, 4 and 5 answer brings the row number.
    void Messages(int n, QString &answer);
    void CmdSave_Click();
    void CmdExit_Click();

    // The sheet of the page shown: 1, 2, or 0 when no caption matches.
    int shownSheet() const;
    SpreadGrid *sheet(int n) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // Esc does nothing; a window manager's close goes through the quit.
    void reject() override;

private:
    void buildControls();
    void setUpSheet(SpreadGrid *g);
    void Form_Load();
    void Form_Unload();
    bool formKey(QKeyEvent *e);
    bool sheetKey(int n, QKeyEvent *e, QObject *receiver);
    void cellChanged(int n, int col, int row);
    // A number cell's limits: outside them the cell takes back the text it
    // had when the user came to it, the user is told and the cell is active
    // again. True when the text is within them.
    bool numberWithinLimits(int n, int col, int row, const QString &text);
    // A name with a letter the code page lacks is refused where it is typed:
    // the catalogue would keep a "?" in its place.
    bool nameFitsTheCodePage(int n, int row, const QString &text);
    // The cell goes back to its text before the change, and `message` is
    // shown once the edit has ended.
    void refuseCell(int n, int col, int row, const QString &message, int icon);
    void leaveCell(int n, int prevRow, int prevCol);
    void arriveAtCell(int n, int row, int col);
    void alignCell(int n, int col, int row);
    void ensureSpareRows(int n);
    void showCount(int n);
    void countSheet(int n);
    QLabel *countLabel(int n) const;
    void saveFailed(const QString &why);
    void setHeader(SpreadGrid *g, int col, const QString &text, double widthChars);

    // What the last save wrote of each catalogue, and what the last save the
    // user asked for (Save, Ctrl+S) wrote: a quit whose own save writes that
    // again has nothing unsaved to ask about.
    std::optional<QList<WallEntry>> m_wallsWritten;
    std::optional<QList<InsulationEntry>> m_insulWritten;
    std::optional<QList<WallEntry>> m_wallsSavedByUser;
    std::optional<QList<InsulationEntry>> m_insulSavedByUser;

    PlinthBuild m_build;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_activated = false;
    bool m_exiting = false;
    void tellHeldElsewhere(const QString &banner, const QString &holder);
    std::unique_ptr<SingleInstance> m_editLock;
    // The cell the user is in on each sheet (by sheet number), with the text
    // it holds apart from a change being refused.
    struct CellText
    {
        int col = 0;
        int row = 0;
        QString text;
    };
    CellText m_current[3];
};

// The main program's wall and insulation dialog: the editor shown modally;
// nothing is shown when its load refused.
void ShowWallsEditorDialog(QWidget *parent);

} // namespace kv
