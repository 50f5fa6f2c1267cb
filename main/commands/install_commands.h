#pragma once

namespace kv {

// Fills the workflow-command hooks of AppHooks() (calculate, navigation,
// back to data, delete chamber, new study, machinery, exit). The main
// program calls it once at start-up, after the main window exists.
void InstallCommands();

} // namespace kv
