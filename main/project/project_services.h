#pragma once

#include "common/file_io.h"

#include <QString>

class QWidget;

namespace kv {

// The services of the stored studies that the rest of the main program calls.
// They report through the program-wide variables (DialogAnswer, AbortFlag,
// DataChanged, StudyPath), as the callers expect.

// Deletes the working files of the program folder (DeleteWorkFiles): an
// error, noting each, when a journal of their sets stays.
IoStatus KillWorkFiles();
// Tells the user of the journals that stay after KillWorkFiles or another
// removal of the working sets' journals (nothing when none stays).
void TellJournalsKept(const IoStatus &removed);
void SaveProjectAs();      // the working files become a stored study
void AskProjectFileName(); // own open/save-as dialog; StudyPath or "Escape"
void ShowRecentFiles();    // the recent-files dialog
// The unsaved-data question; Yes saves. Asked when the study has a chamber
// stored or, with `chamberOnForm`, one typed on the data form waits to be.
void AskSaveData(bool chamberOnForm = false);

// The one question before the open study is left (Exit, the main window's
// close box, New, Open, the recent files): a new chamber typed on the data
// form counts as unsaved data (the NoteTypedNewChamber hook); with unsaved
// data AskSaveData asks, after clearing any answer an earlier question left.
// True when the caller may go on: not cancelled, and a save started by Yes
// completed. DialogAnswer and AbortFlag are clear afterwards.
bool AskSaveBeforeLeaving();

// The replace question for an existing study file: AbortFlag 10 = replace,
// -1 = keep. Nothing is deleted: the save renames the new files over the old.
void ConfirmReplaceFile();
// Writes the working files to the study set of StudyPath; DataChanged false
// on success. On failure the user is told, DataChanged stays and AbortFlag
// is -1.
void SaveProjectFiles();
// StudyPath to the top of the recent-files list.
void AddToRecentFiles();

// What an open did: nothing to open (StudyPath "Escape" or ""); opened;
// failed (told, the working files deleted); refused before anything changed
// (told: the study open before stays as it was).
enum class OpenOutcome { Nothing, Opened, Failed, Refused };
// The study at StudyPath into the working files; AbortFlag -1 when it did
// not open.
OpenOutcome OpenProjectFiles();
// The box of an open refused by `why` before anything changed; with
// `openJournalStays`, how to go on past the open's journal that stays.
QString OpenRefusedText(const QString &why, bool openJournalStays);

// The file dialog in a chosen mode (AskProjectFileName picks it by
// DataChanged). Cancelled = StudyPath "Escape"; SwitchedToBrowser = the user
// asked for the study browser, which the caller shows (nothing is chosen).
enum class FileDialogMode { Open, SaveAs };
enum class FileChoice { Chosen, Cancelled, SwitchedToBrowser };
FileChoice AskProjectFileName(FileDialogMode mode);

// The open roads. Each asks about unsaved changes first and stops when the
// user cancelled or a save started by Yes did not complete (AbortFlag).
void OpenStudyCommand();   // Open menu, toolbar, pop-up: the study browser
void OpenProjectClassic(); // the browser's switch to the file dialog
void ShowStudyBrowser();   // FrmOpenSave, without the question
// The browser's and the classic open's common end: opens `path` and shows
// its first chamber; after a failed open the form is reset as a new study,
// after a refused one it stays as it was (StudyPath and DataChanged too).
OpenOutcome OpenStudyAtPath(const QString &path);
// The same; true when the study was opened.
bool OpenStudyAt(const QString &path);
// The recall of entry `row` (1-based) of the recent list; true when the
// dialog is to close.
bool RecallRecentStudy(int row);

// Chamber 1 of the working files onto the data form (hooks of the form).
void ShowOpenedStudy();
// The data form as a new study: empty record, defaults, chamber 1.
void ResetFormAsNewStudy();

// The studies folder for the dialogs: the setting when it names a usable
// folder, else the default, made and written as the setting; the user is told
// when the setting was replaced. "" when no folder can be used.
QString StudiesFolderForDialogs(QWidget *parent = nullptr);

void ShowStudiesFolder(); // FrmFF
void ShowCopyStudies();   // FrmCopy

// Fills the hooks through which the data form reaches these dialogs
// (ShowStudyBrowser, ShowCopyStudies, ShowStudiesFolder and, when empty,
// OpenProjectClassic). The main program calls it once at start-up.
void InstallProjectHooks();

// The two-line prompt of the questions: the second line centred under the first.
QString CentredQuestion(const QString &firstLine, const QString &question);

} // namespace kv
