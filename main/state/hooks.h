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
    // Installed by the main window while it exists: the data toolbar's side
    // and the enabled state of its navigation buttons.
    std::function<void(bool bottom)> SetDataToolbarAtBottom;
    std::function<void()> RefreshDataNavigation;
    // data form input
    // Installed by the data form's input code: the missing-data pair and the
    // save-current-record question, for the commands.
    std::function<void()> CheckMissingData;
    std::function<void()> MessagesMissingData;
    std::function<void(int kind)> AskSaveCurrentRecord;
    // Installed by their owners once they exist; the data form's entries
    // that open them are disabled while empty.
    std::function<void()> ShowStudyBrowser;   // FrmOpenSave, modal
    std::function<void()> ShowCopyStudies;    // FrmCopy, modal
    std::function<void()> ShowStudiesFolder;  // FrmFF, modal
    std::function<void()> ShowDefaultsEditor; // FrmDef, modal
    std::function<void()> ShowWallsEditor;    // FrmPlinth, modal

    // ---- load calculation and results ----

    // ---- workflow commands (installed by the commands) ----
    std::function<void()> CalculateAllChambers;
    // Run once the program is up and idle: what Calculate would otherwise
    // make at the click (the results form's controls) is made ahead.
    std::function<void()> PrepareWhileIdle;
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
    // A new chamber typed on the data form is unsaved data: marks the study
    // changed and returns true, so that the question before a study is
    // given up asks about it.
    std::function<bool()> NoteTypedNewChamber;
    // Save As from the data side: the chamber on the data form is checked
    // and stored first, as the commands that leave it do; also the save of
    // the unsaved-data question's Yes.
    std::function<void()> SaveStudyAs;
    // Forms the results side opens once they exist (their buttons are
    // disabled while empty): group sums, statistics, the more-than-24-hours
    // sheet through Excel.
    std::function<void()> ShowGroupSums;
    std::function<void()> ShowStatistics;
    std::function<void()> PrintMoreThan24Sheet;

    // ---- project files ----
    // Installed by the data form: the packaging marker Shape_Sysk and the
    // tool tip of Cmd_Sysk after an open; the focus to Txt11; Toolbar1 of
    // the main window hidden while the copy dialog is active.
    std::function<void(bool hasPackaging)> ShowPackagingMarker;
    std::function<void()> FocusChamberName;
    std::function<void(bool visible)> SetDataToolbarVisible;
};

Hooks &AppHooks();

} // namespace kv
