#pragma once

#include <QString>

namespace kv {

// The services of the stored studies that the rest of the main program calls.
// They take no arguments and report through the program-wide variables
// (DialogAnswer, AbortFlag, DataChanged, StudyPath), as the callers expect.

void KillWorkFiles();      // deletes the working files of the program folder
void AskSaveData();        // the unsaved-data question; Yes saves
void AskSaveBeforeOpen();  // AskSaveData when DataChanged
void SaveProjectAs();      // the working files become a stored study
void OpenProjectFiles();   // the study at StudyPath into the working files
void AskProjectFileName(); // own open/save-as dialog; StudyPath or "Escape"
void ShowRecentFiles();    // the recent-files dialog

} // namespace kv
