#pragma once

#include <functional>

namespace kv {

// Calls that a lower library makes into a higher one (a project service
// showing a chamber on the data form, a form button starting a command).
// The higher library installs them at start-up; an empty hook means the
// target does not exist yet, and a button bound to one is disabled.
// Each subsystem adds its hooks only in its own section.
struct Hooks
{
    // ---- main window and chamber data entry (installed by the window) ----
    std::function<void()> ShowChamber;           // ChamberRec onto the data form
    std::function<void()> SnapshotChamberFields; // the change-tracking snapshot
    std::function<void()> GetSimilarityState;    // with the ChkUpd display rule
    std::function<void()> ClearChamberRecord;    // empty record buffer
    std::function<void()> FillCatalogueLists;
    std::function<void()> ApplyDefaults;

    // ---- load calculation and results ----

    // ---- workflow commands (installed by the commands) ----
    std::function<void()> CalculateAllChambers;
    std::function<void()> PrintChamberData;
    std::function<void()> PrintChamberResults;
    std::function<void()> FirstChamberData;
    std::function<void()> PrevChamberData;
    std::function<void()> NextChamberData;
    std::function<void()> LastChamberData;
    std::function<void()> GoToChamberData;
    std::function<void()> FirstChamberResults;
    std::function<void()> PrevChamberResults;
    std::function<void()> NextChamberResults;
    std::function<void()> LastChamberResults;
    std::function<void()> GoToChamberResults;
    std::function<void()> BackToData;
    std::function<void()> DeleteChamberCommand;
    std::function<void()> NewProject;
    std::function<void()> OpenProjectClassic;
    std::function<void()> SelectMachinery;
    std::function<void()> ExitApplication;

    // ---- project files ----
};

Hooks &AppHooks();

} // namespace kv
