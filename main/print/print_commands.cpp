/*
 * Puts the print commands into the application hooks and opens the dialog that belongs to each.
 * The chamber data command first has to get the shown chamber checked and stored, because the
 * print dialog reads chambers from the work file and not from the form.
 */
#include "main/print/print_commands.h"

#include "main/dataform/frm_data.h"
#include "main/dataform/store_chamber.h"
#include "main/dialogs/dialog_support.h"
#include "main/dialogs/similar_chambers.h"
#include "main/print/frm_pr_sel.h"
#include "main/print/frm_print_more24.h"
#include "main/print/frm_prnr.h"
#include "main/records/working_files.h"
#include "main/results/frm_res_more_than_24.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/modal.h"

#include <QApplication>
#include <QCheckBox>

namespace kv {

namespace {

// The more-than-24-hours form whose print button was pressed.
FrmResMoreThan24 *ShownMoreThan24Form()
{
    // The active modal form comes first, then the first visible one among the top-level windows.
    // Null when there is none.
    if (auto *f = qobject_cast<FrmResMoreThan24 *>(QApplication::activeModalWidget()))
        return f;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FrmResMoreThan24 *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

} // namespace

void InstallPrintHooks(LeaveChamberChecks checks)
{
    Hooks &h = AppHooks();
    // The closure owns the checks, so they outlive this call.
    h.PrintChamberData = [checks = std::move(checks)] { PrintChamberData(checks); };
    h.PrintChamberResults = PrintChamberResults;
    h.PrintMoreThan24Sheet = PrintMoreThan24Sheet;
}

void PrintChamberData(const LeaveChamberChecks &checks)
{
    FrmData *form = DataForm();
    // An empty `checks` function counts as passed.
    if (!form || (checks && !checks(*form)))
        return;
    ClickSound();
    if (!StoreShownChamber(*form))
        return; // told; the chamber stays on the form

    if (!ChamberWorkFile().exists())
        return;
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    // These flags must be set before ShowPrintDialog, whose dialog picks its title and report from
    // them.
    s.PrintByExcel = kTrue;
    s.PrintData = kTrue;
    s.PrintResults = kFalse;
    ShowPrintDialog();
}

void PrintChamberResults()
{
    ClickSound();
    State().PrintByExcel = kTrue;
    ShowPrintSelection();
}

void PrintMoreThan24Sheet()
{
    FrmResMoreThan24 *source = ShownMoreThan24Form();
    FrmPRINTMore24 dialog(source, source);
    ShowModal(dialog);
}

} // namespace kv
