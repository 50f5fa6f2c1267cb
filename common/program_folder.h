#pragma once

#include <QString>

namespace kv {

// The one folder where all four programs keep catalogues, defaults, tables,
// templates and working files: $KELVARA_HOME when set; else the executable's
// folder when it is writable; else ~/.local/share/Kelvara, seeded on first use
// with the shipped data of the install. Returned without a trailing separator.
QString ProgramFolder();

// Forgets the folder found earlier (tests change KELVARA_HOME between cases).
void ResetProgramFolder();

// Path of a file in the program folder.
QString ProgramFile(const QString &name);

} // namespace kv
