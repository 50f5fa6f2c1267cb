#pragma once

#include "main/records/chamber_record.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kv {

// Flags are 16-bit integers, 0 for false and -1 for true, as the program
// stores and compares them.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

// How a report ends, as the program state holds it (a 16-bit value).
enum class PrintMode : int16_t {
    Save = -2,    // as a workbook file
    Preview = -1, // in the print preview
    Print = 0,    // on the chosen printer
};

// The program-wide variables of the main program: one struct, one instance
// (State()), reset by tests with ResetState(). Each subsystem keeps its own
// variables in its own section below.
struct ProgramState
{
    // ---- shared by all subsystems ----
    int CurrentChamber = 1;   // record number of the chamber shown
    int ChamberCount = 0;     // "DATARES.TMP" length / 588
    ChamberRecord ChamberRec; // the current chamber
    int FieldId = 0;          // entry field under validation
    int16_t UnitKcalH = kFalse;
    int16_t UnitWatts = kTrue;
    int16_t UnitKw = kFalse;
    int16_t UnitRT = kFalse;
    int16_t UnitBtuH = kFalse;
    // AbortFlag, DecimalSign and ThousandsSign are shared with the editors and
    // live in common (Common()).
    int16_t DataChanged = kFalse;
    int16_t EventLock = kFalse; // set while code fills controls
    QString DialogAnswer;       // "YES", "NO" or "CANCEL"
    QString StudyPath;
    QString ProjectTitle;
    QString ManagerName;
    int16_t ManagerConfirmed = kFalse; // ManagerName was set in the project-manager list
    kv::PrintMode PrintMode = kv::PrintMode::Print;
    int16_t ToolbarAtBottom = kFalse;
    int16_t SoundsOn = kTrue;

    // ---- main window and chamber data entry ----
    // (window section)
    // Second record buffer, for a chamber other than the current one.
    ChamberRecord ChamberRec2;
    // Start-up and the data form.
    int16_t ContinueOldStudy = kFalse; // the earlier run's study was revived
    QString StudyFilePattern;          // "*.KVT"
    // Snapshot of the shown chamber: OriginalFieldValues[n] for n = 1..25
    // (index 0 unused); empty while no snapshot was taken.
    QStringList OriginalFieldValues;
    // The data form's boxes as the new chamber on it started (NewChamberTexts),
    // to tell what was typed into one that has no snapshot.
    QStringList NewChamberStart;
    float AmbientOnFocus = 0;              // ambient temperature noted by the data form
    int16_t PackagingDataExists = kFalse;  // shown chamber has complete packaging
    int16_t SuppressProductClick = kFalse; // product lists ignore their clicks
    int16_t ChamberSaved = kFalse;         // a chamber was stored since the study began
    int16_t WallPanelFirst = 0;            // first "POLYURETHANE PANEL" wall position
    // chamber dialogs
    int16_t SimilarityState = 0; // shown chamber: -1 template, -11 member, 0 free
    int SimilarChoice = 0;       // chamber picked in FrmSame, -1 cancelled

    // ---- load calculation and results ----
    // (calc section)
    // Set by a calculation that leaves the after-calculation pass to the
    // results form, cleared by the first totals (Calculate does the pass).
    int16_t LoadsCalculated = kFalse;
    float PackagingLoad = 0; // shown chamber's packaging load, kcal per 24 h

    // ---- workflow commands ----
    // (commands section)
    int16_t UnloadingResults = kFalse; // the program itself unloads or hides FrmReslt
    int16_t PrintByExcel = kFalse;     // the print dialogs build Excel reports
    int16_t PrintData = kFalse;        // print the chamber data sheet
    int16_t PrintResults = kFalse;     // print results
    int16_t PrintSummary = kFalse;     // print the results summary

    // ---- project files ----
    // (project section)
    int16_t Exiting = kFalse;         // a window is closing: the save question has no Cancel
    int16_t RecallingRecent = kFalse; // the recent-files dialog opens a study
    QString PrevStudyPath;            // StudyPath kept across a file choice
    QString BareStudyName;            // the study's file name without folder and extension
};

ProgramState &State();
void ResetState();

} // namespace kv
