#pragma once

// The finding of the program folder without its seeding, for
// common/program_folder.cpp: the check of a single file's name (see
// KeptNameRefusal) needs the folder, below the file steps that seed it.

#include <QString>

namespace kv::fileio {

// The program folder (see ProgramFolder) as found and made, not yet seeded;
// kept until ResetProgramFolder().
QString FoundProgramFolder();
// Why the found folder cannot be used, or "" (see ProgramFolderRefusal).
QString FoundProgramFolderRefusal();

// The install's data folder the found program folder is still to be seeded
// from: once for each find, then "" (also when there is none).
QString TakeSeedSource();

} // namespace kv::fileio
