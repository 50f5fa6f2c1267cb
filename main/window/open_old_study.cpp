/*
 * Fills the program state from the working files first, then has the installed hooks show and
 * snapshot chamber 1.
 */
#include "main/window/open_old_study.h"

#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"

namespace kv {

void OpenAnOldStudy()
{
    ProgramState &s = State();
    s.ChamberCount = CountChambers();
    s.CurrentChamber = 1;
    s.ChamberRec = ReadChamber(1);

    const Hooks &h = AppHooks();
    // Held only while ShowChamber runs; the two hooks after it run unlocked.
    s.EventLock = kTrue;
    if (h.ShowChamber)
        h.ShowChamber();
    s.EventLock = kFalse;
    if (h.SnapshotChamberFields)
        h.SnapshotChamberFields();
    if (h.GetSimilarityState)
        h.GetSimilarityState(); // applies the ChkUpd display rule as well
}

} // namespace kv
