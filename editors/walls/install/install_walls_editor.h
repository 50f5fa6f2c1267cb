#pragma once

namespace kv {

// Binds the data form's Walls & Insulation button (AppHooks().ShowWallsEditor):
// the editor as the main program shows it, modal over the active window.
void InstallWallsEditor();

} // namespace kv
