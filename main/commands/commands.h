#pragma once

#include <QString>

namespace kv {

class FrmData;

// The workflow commands behind the menus, toolbars and hot keys. None takes
// an argument; each works through the program-wide state, the working files
// and the forms.

// The commands that leave the chamber on the data form run these checks
// first; each differs a little in what it does on a failure.
enum class LeaveCommand { Calculate, PrintData, First, Prev, Next, Last, GoTo, SaveAs };

enum class LeaveCheck {
    Failed,        // reported; the command ends
    Passed,        // every check passed
    IncompleteNew, // a new chamber with required fields missing, not reported
                   // (nor its surrounding temperatures asked for)
};

// AbortFlag := -1 when the current chamber has no surrounding temperatures
// ("AIRTEMPS.TMP" missing or shorter than CurrentChamber records), 0 otherwise.
void CheckMeanTempSet();
// The surrounding-temperature check of a leave: true when the chamber has its
// temperatures, after the message and the dialog when it had none.
bool MeanTempSetOrAsked(FrmData &form, LeaveCommand command);
// Repeated decimal signs, surrounding temperatures, required fields.
LeaveCheck RunLeaveChamberChecks(FrmData &form, LeaveCommand command);
// The prompt of the surrounding-temperature message of a command.
QString MeanTempPrompt(LeaveCommand command);
// The question about an incomplete new chamber that First, Previous or Go-to
// leaves (`count` chambers stored so far).
QString IncompleteNewChamberQuestion(LeaveCommand command, int count);

void CalculateAllChambers();
// Save As from the data form: the chamber shown is checked and stored as
// Calculate does (an untouched new chamber is left out, as it is not one of
// the study's yet); when the checks refuse it, nothing is saved and their
// message has been shown (AbortFlag -1). Then the study is saved under a name
// asked for. The Yes of the unsaved-data question saves through it too; with
// the data form hidden behind the results it is a plain Save As.
void SaveStudyAsFromData();
void NewProject();
void ExitApplication();
void SelectMachinery();
void BackToData();
void DeleteChamberCommand();
void RenumberSimilarities(int deleted);

void FirstChamberData();
void PrevChamberData();
void NextChamberData();
void LastChamberData();
void GoToChamberData();

void FirstChamberResults();
void PrevChamberResults();
void NextChamberResults();
void LastChamberResults();
void GoToChamberResults();

} // namespace kv
