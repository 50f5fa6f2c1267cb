/*
 * Connects the workflow commands to the program by storing plain functions in the shared hook
 * table, while the print checks are handed back to the caller as a callable instead.
 */
#include "main/commands/install_commands.h"

#include "main/commands/command_support.h"
#include "main/commands/commands.h"
#include "main/results/frm_reslt.h"
#include "main/state/hooks.h"
#include "main/window/mdi_form1.h"

namespace kv {

void InstallCommands()
{
    Hooks &h = AppHooks();
    h.CalculateAllChambers = CalculateAllChambers;
    h.PrepareWhileIdle = PrepareResultsForm;
    h.FirstChamberData = FirstChamberData;
    h.PrevChamberData = PrevChamberData;
    h.NextChamberData = NextChamberData;
    h.LastChamberData = LastChamberData;
    h.GoToChamberData = GoToChamberData;
    h.FirstChamberResults = FirstChamberResults;
    h.PrevChamberResults = PrevChamberResults;
    h.NextChamberResults = NextChamberResults;
    h.LastChamberResults = LastChamberResults;
    h.GoToChamberResults = GoToChamberResults;
    h.BackToData = BackToData;
    h.DeleteChamberCommand = DeleteChamberCommand;
    h.NewProject = NewProject;
    h.SelectMachinery = SelectMachinery;
    h.ExitApplication = ExitApplication;
    h.NoteTypedNewChamber = NoteTypedNewChamber;
    // This one checks and stores the chamber being typed before it calls SaveProjectAs, so the
    // saved study includes it.
    h.SaveStudyAs = SaveStudyAsFromData;
    // The copy dialog hides the data toolbar while it is open.
    if (!h.SetDataToolbarVisible)
        h.SetDataToolbarVisible = [](bool visible) {
            if (MDIForm1 *main = MainWindow())
                main->showToolbar(visible ? WhichToolbar::Data : WhichToolbar::None);
        };
}

LeaveChamberChecks PrintDataChecks()
{
    return [](FrmData &f) {
        // Anything but Passed refuses the print; IncompleteNew cannot come back here, since
        // PrintData has missing fields reported even for a new chamber.
        return RunLeaveChamberChecks(f, LeaveCommand::PrintData) == LeaveCheck::Passed;
    };
}

} // namespace kv
