#pragma once

#include <functional>

namespace kv {

class FrmData;

// The checks a command runs before it leaves the chamber on the data form
// (repeated decimal signs, surrounding temperatures, required fields); true
// when they passed. They belong to the workflow commands, which hand them in.
using LeaveChamberChecks = std::function<bool(FrmData &form)>;

// Fills the printing hooks of AppHooks(): PrintChamberData,
// PrintChamberResults and PrintMoreThan24Sheet. The main program calls it
// once at start-up with the workflow commands' checks (PrintDataChecks).
void InstallPrintHooks(LeaveChamberChecks checks);

// "Print Data" of the data form: checks and stores the chamber, then the
// print dialog for the chamber data sheet.
void PrintChamberData(const LeaveChamberChecks &checks);
// "Results Printing" of the results form: the print selection dialog.
void PrintChamberResults();
// The print button of the more-than-24-hours form: its print dialog, for the
// chamber that form shows.
void PrintMoreThan24Sheet();

} // namespace kv
