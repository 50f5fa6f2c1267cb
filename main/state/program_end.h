#pragma once

namespace kv {

// Ends the program after a fatal message: the event loop is left (or, during
// the start-up, the start-up stops) with `code`. The working files stay.
void EndProgram(int code);
bool ProgramEnding();
int ProgramExitCode();
void ResetProgramEnding(); // tests

} // namespace kv
