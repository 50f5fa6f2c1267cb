// The commands of the wall and insulation editor: editing a cell, the row
// commands, printing, the messages, save and quit.

#include "editors/walls/frm_plinth.h"
#include "editors/walls/frm_plinth_sheets.h"

#include "editors/walls/catalogue/cell_texts.h"
#include "editors/walls/catalogue/editor_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "platform/msgbox.h"
#include "platform/printers.h"
#include "platform/sound.h"
#include "platform/spread_grid.h"
#include "platform/spread_print.h"

#include <QCheckBox>
#include <QCoreApplication>

#include <algorithm>

namespace kv {

using namespace plinth_form;

namespace {

// The catalogue that sheet n edits.
Catalogue CatalogueOf(int n)
{
    return n == kWalls ? Catalogue::Walls : Catalogue::Insulation;
}

} // namespace

void FrmPlinth::EditCell()
{
    const int n = shownSheet();
    if (!n)
        return;
    SpreadGrid *g = sheet(n);
    g->setFocus();
    // The cell is normalised at once, as after a change.
    if (!g->isEditing() && g->activeRow() >= 1 && g->activeCol() >= 1)
        cellChanged(n, g->activeCol(), g->activeRow());
    g->editActiveCell();
}

void FrmPlinth::Check1_Click()
{
    fpSpread1->setEnterMove(Check1->isChecked() ? SpreadGrid::EnterMove::Right
                                                : SpreadGrid::EnterMove::Down);
}

void FrmPlinth::SSOption1_Click()
{
    fpSpread1->setTypingAppends(false);
    fpSpread1->setFocus();
}

void FrmPlinth::SSOption2_Click()
{
    fpSpread1->setTypingAppends(true);
    fpSpread1->setFocus();
}

void FrmPlinth::Row_Insert()
{
    const int n = shownSheet();
    if (!n)
        return;
    SpreadGrid *g = sheet(n);
    g->commitEdit();
    const int row = std::max(1, g->activeRow());
    const int col = std::max(1, g->activeCol());
    g->insertRow(row - 1); // that row and all below move down one
    g->setActiveCell(col, row);
    ensureSpareRows(n);
    showCount(n);
    g->setFocus();
}

void FrmPlinth::Row_Delete()
{
    const int n = shownSheet();
    if (!n)
        return;
    SpreadGrid *g = sheet(n);
    g->commitEdit();
    const int row = g->activeRow();
    if (row < 1)
        return;
    bool holdsData = false;
    for (int c = 1; c <= g->columnCount(); ++c)
        holdsData = holdsData || !g->text(c, row).isEmpty();
    if (holdsData) {
        QString answer = TrimStr(row);
        Messages(5, answer);
        if (answer != QLatin1String("YES"))
            return;
    }
    QCoreApplication::processEvents();
    const int col = std::max(1, g->activeCol());
    g->removeRow(row - 1); // the rows below move up one
    ensureSpareRows(n);
    g->setActiveCell(col, std::min(row, g->lastRowWithText() + 1));
    // The count follows at once, so the next save writes what the sheet holds.
    showCount(n);
    g->setFocus();
    QCoreApplication::processEvents();
}

void FrmPlinth::Print_Spread()
{
    const int n = shownSheet();
    if (!n)
        return;
    SpreadGrid *g = sheet(n);
    g->commitEdit();
    // The printer chosen serves this job; the system's default stays as it is.
    Common().AbortFlag = 0;
    QString chosen;
    SelectPrinterByName(this, chosen);
    if (Common().AbortFlag == kPrinterDialogCancelled) {
        Common().AbortFlag = 0;
        g->setFocus();
        return;
    }
    SpreadPrintSettings s;
    s.abortMessage = QStringLiteral("Printing - Click Cancel to quit");
    s.marginsTwips = QMarginsF(n == kWalls ? 2380 : 2680, 1440, 720, 1440);
    QString failure;
    if (PrintSpread(*g, CurrentPrinter(), s, this, &failure) == PrintOutcome::Failed) {
        DoubleBeep();
        // A PDF file that could not be put in place is named, with why.
        if (!failure.isEmpty())
            MsgBox(QStringLiteral("!! The PRINTOUT has NOT BEEN WRITTEN !!") + kCR + failure + kCR,
                   vbOKOnly | vbExclamation, kMessageTitle);
        else
            MsgBox(QStringLiteral("!! PRINTING could NOT start !!") + kCR +
                       QStringLiteral(" ... Check the Printer ... ") + kCR,
                   vbOKOnly | vbExclamation, kMessageTitle);
    }
    g->setFocus();
}

void FrmPlinth::Messages(int n, QString &answer)
{
    DoubleBeep();
    const QString insulations = m_build == PlinthBuild::Kelvara ? QStringLiteral("INSULATION")
                                                                : QStringLiteral("INSULATIONS");
    auto text = [](const QString &first, const QString &second) {
        return first + kCR + second + kCR;
    };
    auto yesNoCancel = [&](int button) {
        if (button == vbYes)
            answer = QStringLiteral("YES");
        else if (button == vbNo)
            answer = QStringLiteral("NO");
        else if (button == vbCancel)
            answer = QStringLiteral("CANCEL");
    };
    // The refused row is named, so the user finds it in a long sheet.
    const QString rowLine = QStringLiteral(" ... Row No < ") + answer + QStringLiteral(" > ...");
    switch (n) {
    case 1:
        yesNoCancel(
            MsgBox(text(QStringLiteral("!! Thera are Changes in WALLS Data, that will be lost !!"),
                        QStringLiteral(" Save NEW Data ??  (Αρχείο WALLS.CMB)")),
                   vbYesNoCancel | vbQuestion | vbDefaultButton3, kMessageTitle));
        break;
    case 2:
        yesNoCancel(MsgBox(text(QStringLiteral("!! Thera are Changes in ") + insulations +
                                    QStringLiteral(" Data, that will be lost !!"),
                                QStringLiteral("Save NEW Data ??  (File INSUL.CMB)")),
                           vbYesNoCancel | vbQuestion | vbDefaultButton3, kMessageTitle));
        break;
    case 3:
        MsgBox(text(QStringLiteral("!! There are < empty > WALLS Records !!"),
                    QStringLiteral(" ... This is NOT PERMISSIBLE ... (File WALLS.CMB)")) +
                   rowLine + kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        break;
    case 4:
        MsgBox(text(QStringLiteral("!! There are < empty > INSULATION Records !!"),
                    QStringLiteral(" ... This is NOT PERMISSIBLE ... (File INSUL.CMB)")) +
                   rowLine + kCR,
               vbOKOnly | vbCritical, kMessageTitle);
        break;
    case 5:
        yesNoCancel(MsgBox(
            text(QStringLiteral("!! Row No < ") + answer + QStringLiteral(" >, will be DELETED !!"),
                 QStringLiteral("             Proceed with DELETION ??             ")),
            vbYesNo | vbQuestion | vbDefaultButton2, kMessageTitle));
        break;
    default:
        break;
    }
}

void FrmPlinth::saveFailed(const QString &why)
{
    DoubleBeep();
    MsgBox(QStringLiteral("!! WALLS & INSULATION Data were NOT SAVED !!") + kCR + why + kCR +
               QStringLiteral(" ... The Files on Disk are as they were ... ") + kCR,
           vbOKOnly | vbCritical, kMessageTitle);
}

void FrmPlinth::SaveData()
{
    // What is being typed belongs to the sheet, and every record the sheet
    // holds is written.
    fpSpread1->commitEdit();
    fpSpread2->commitEdit();
    countSheet(kWalls);
    countSheet(kInsulation);

    QList<WallEntry> walls;
    for (int r = 1; r <= WallsCount; ++r)
        walls.append({fpSpread1->text(1, r).trimmed(), fpSpread1->text(2, r).trimmed(),
                      LambdaForFile(fpSpread1->text(3, r).trimmed())});
    QList<InsulationEntry> insulation;
    for (int r = 1; r <= InsulCount; ++r)
        insulation.append(
            {fpSpread2->text(1, r).trimmed(), LambdaForFile(fpSpread2->text(2, r).trimmed())});

    const CatalogueSave saved = SaveCatalogues(walls, insulation);
    m_wallsWritten.reset();
    m_insulWritten.reset();
    QString row = TrimStr(saved.row);
    switch (saved.outcome) {
    case CatalogueSave::Saved:
        m_wallsWritten = walls;
        m_insulWritten = insulation;
        break;
    case CatalogueSave::WallsRefused:
        Messages(3, row);
        SaveStatus = kWallsRefused;
        break;
    case CatalogueSave::InsulationRefused:
        m_wallsWritten = walls;
        Messages(4, row);
        SaveStatus = kInsulationRefused;
        break;
    case CatalogueSave::Failed:
        saveFailed(saved.status.message);
        SaveStatus = kSaveFailed;
        break;
    }
}

void FrmPlinth::CmdSave_Click()
{
    SaveData();
    if (m_wallsWritten)
        m_wallsSavedByUser = m_wallsWritten;
    if (m_insulWritten)
        m_insulSavedByUser = m_insulWritten;
    if (SaveStatus == kWallsRefused || SaveStatus == kInsulationRefused ||
        SaveStatus == kSaveFailed)
        SaveStatus = 0;
    if (const int n = shownSheet())
        sheet(n)->setFocus();
}

void FrmPlinth::CompareFiles(int n)
{
    if (DiffersFromReferenceCopy(CatalogueOf(n)))
        (n == kWalls ? WallsChanged : InsulChanged) = -1;
}

void FrmPlinth::ExitProgram()
{
    // A "NO" puts the reference copy back at once; a "YES" keeps the new
    // catalogue, and its reference copy stays until the editor really ends,
    // so a quit cancelled afterwards can still compare with it.
    auto restore = [this](Catalogue c) {
        if (IoStatus s = RestoreFromReferenceCopy(c); !s) {
            DoubleBeep();
            MsgBox(QStringLiteral("!! The OLD Data could NOT be PUT BACK !!") + kCR + s.message +
                       kCR,
                   vbOKOnly | vbCritical, kMessageTitle);
            return false;
        }
        return true;
    };
    // A catalogue the user saved, unchanged since, keeps what was saved
    // without a question: nothing of it would be lost.
    const bool wallsAsSaved = m_wallsSavedByUser && m_wallsWritten == m_wallsSavedByUser;
    const bool insulAsSaved = m_insulSavedByUser && m_insulWritten == m_insulSavedByUser;
    CompareFiles(kWalls);
    if (WallsChanged == -1 && wallsAsSaved) {
        SaveStatus = 0;
    } else if (WallsChanged == -1) {
        QString answer;
        Messages(1, answer);
        if (answer == QLatin1String("YES"))
            SaveStatus = 0;
        else if (answer == QLatin1String("NO"))
            SaveStatus = restore(Catalogue::Walls) ? 0 : kExitCancelled;
        else
            SaveStatus = kExitCancelled;
    } else {
        SaveStatus = 0;
    }
    CompareFiles(kInsulation);
    if (InsulChanged == -1 && !insulAsSaved) {
        QString answer;
        Messages(2, answer);
        if (answer == QLatin1String("NO")) {
            if (!restore(Catalogue::Insulation))
                SaveStatus = kExitCancelled;
        } else if (answer != QLatin1String("YES")) {
            SaveStatus = kExitCancelled;
            return;
        }
    }
    if (SaveStatus != kExitCancelled)
        SaveStatus = 0;
}

void FrmPlinth::CmdExit_Click()
{
    if (m_exiting || m_unloaded)
        return;
    m_exiting = true;
    SaveData();
    if (SaveStatus == kWallsRefused || SaveStatus == kInsulationRefused ||
        SaveStatus == kSaveFailed) {
        SaveStatus = 0;
        m_exiting = false;
        return;
    }
    ExitProgram();
    if (SaveStatus != 0) {
        m_exiting = false;
        return;
    }
    // A catalogue unchanged in content is left byte for byte as it was when
    // the editor opened, whatever signs the save wrote; a failure here
    // leaves the same content, so nothing is to be told of it.
    if (WallsChanged == 0)
        static_cast<void>(RestoreFromReferenceCopy(Catalogue::Walls));
    if (InsulChanged == 0)
        static_cast<void>(RestoreFromReferenceCopy(Catalogue::Insulation));
    Form_Unload();
    m_exiting = false;
    QDialog::done(QDialog::Accepted);
}

} // namespace kv
