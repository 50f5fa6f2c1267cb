#pragma once

#include "main/window/records/chamber_record.h"

#include <QString>

#include <cstdint>

namespace kv {

// Flags are 16-bit integers, 0 for false and -1 for true, as the program
// stores and compares them.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

// The program-wide variables of the main program: one struct, one instance
// (State()), reset by tests with ResetState(). Each subsystem keeps its own
// variables in its own section below.
struct ProgramState
{
    // ---- shared by all subsystems ----
    int CurrentChamber = 1;  // record number of the chamber shown
    int ChamberCount = 0;    // "DATARES.TMP" length / 588
    ChamberRecord ChamberRec; // the current chamber
    int FieldId = 0;         // entry field under validation
    int16_t UnitKcalH = kFalse;
    int16_t UnitWatts = kTrue;
    int16_t UnitKw = kFalse;
    int16_t UnitRT = kFalse;
    int16_t UnitBtuH = kFalse;
    // AbortFlag, DecimalSign and ThousandsSign are shared with the editors and
    // live in common (Common()).
    int16_t DataChanged = kFalse;
    int16_t EventLock = kFalse; // set while code fills controls
    QString DialogAnswer;    // "YES", "NO" or "CANCEL"
    QString StudyPath;
    QString ProjectTitle;
    QString ManagerName;
    int PrintMode = 0;
    int16_t ToolbarAtBottom = kFalse;
    int16_t SoundsOn = kTrue;

    // ---- main window and chamber data entry ----
    // (window section)

    // ---- load calculation and results ----
    // (calc section)

    // ---- workflow commands ----
    // (commands section)

    // ---- project files ----
    // (project section)
};

ProgramState &State();
void ResetState();

} // namespace kv
