#pragma once

namespace kv {

// What every desktop program does before it touches its folder: when the
// program folder cannot be used (ProgramFolderRefusal), the user is told,
// with the folder named, and true is returned: the program ends.
bool RefusedForProgramFolder();

} // namespace kv
