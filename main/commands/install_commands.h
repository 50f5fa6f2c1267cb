#pragma once

#include "main/print/print_commands.h"

namespace kv {

// Fills the workflow-command hooks of AppHooks() (calculate, navigation,
// back to data, delete chamber, new study, machinery, exit) and the hook
// through which the copy dialog hides the data toolbar. The main program
// calls it once at start-up; the hooks reach the main window when they run.
void InstallCommands();

// The checks "Print Data" runs before it leaves the chamber: those of the
// workflow commands, for InstallPrintHooks.
LeaveChamberChecks PrintDataChecks();

} // namespace kv
