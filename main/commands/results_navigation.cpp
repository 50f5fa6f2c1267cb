// Moving over the chambers on the results form.
#include "main/commands/commands.h"

#include "main/dataform/chamber_dialogs.h"
#include "main/records/working_files.h"
#include "main/results/frm_reslt.h"
#include "main/results/results_totals.h"
#include "main/state/program_state.h"
#include "platform/sound.h"

namespace kv {

namespace {

enum class Move { First, Prev, Next, Last };

// Every move recounts the chambers first, and one with nowhere to go returns before anything is
// read, calculated or stored.
void MoveResults(Move move)
{
    ProgramState &s = State();
    FrmReslt *form = ResultsForm();
    if (!form)
        return;
    s.ChamberCount = CountChambers();
    if (s.ChamberCount <= 0)
        return;
    int target = 0;
    switch (move) {
    case Move::First:
        if (s.CurrentChamber == 1)
            return;
        target = 1;
        break;
    case Move::Prev:
        // From chamber 1 the previous number would be 0, so the move ends here.
        if (s.CurrentChamber - 1 <= 0)
            return;
        target = s.CurrentChamber - 1;
        break;
    case Move::Next:
        // The number never passes the count: with 4 chambers, 3 goes on to 4, while 4 stays 4 and
        // nothing is recalculated.
        if (s.CurrentChamber + 1 > s.ChamberCount) {
            s.CurrentChamber = s.ChamberCount;
            return;
        }
        target = s.CurrentChamber + 1;
        break;
    case Move::Last:
        if (s.CurrentChamber == s.ChamberCount)
            return;
        target = s.ChamberCount;
        break;
    }
    // Number and record change together, before the totals, which are handed only the form.
    s.CurrentChamber = target;
    s.ChamberRec = ReadChamber(target);
    CalcChamberTotals(*form);
    // The hourly load takes the chamber's own packaging, as on every route.
    if (const IoStatus shown = StoreShownSettings(*form, s.PackagingLoad); !shown)
        TellResultsNotStored(shown);
    // Tried even when storing the shown settings failed; each failure is told on its own.
    if (const IoStatus power = StoreResultValue(*form); !power)
        TellResultsNotStored(power);
}

} // namespace

void FirstChamberResults()
{
    MoveResults(Move::First);
}

void PrevChamberResults()
{
    MoveResults(Move::Prev);
}

void NextChamberResults()
{
    MoveResults(Move::Next);
}

void LastChamberResults()
{
    MoveResults(Move::Last);
}

void GoToChamberResults()
{
    ProgramState &s = State();
    FrmReslt *form = ResultsForm();
    if (!form)
        return;
    s.ChamberCount = CountChambers();
    if (s.ChamberCount == 0)
        return;
    if (s.SoundsOn)
        PlayAlertSound();
    // The dialog's own answer is not used here. An unchanged number means no move, whether the
    // user closed the dialog or picked the chamber already shown.
    const int before = s.CurrentChamber;
    ShowGoToDialog();
    if (s.CurrentChamber == before)
        return;
    // Only a number from 1 to the fresh count is read from the file.
    s.ChamberCount = CountChambers();
    if (s.CurrentChamber >= 1 && s.CurrentChamber <= s.ChamberCount)
        s.ChamberRec = ReadChamber(s.CurrentChamber);
    CalcChamberTotals(*form);
}

} // namespace kv
