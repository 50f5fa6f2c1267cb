#pragma once

#include <QString>

namespace kv {

// The program-wide variables of the printing side that the main program's
// state does not hold.
struct PrintState
{
    // Base path of a workbook to save, from the Excel-file option; "" saves
    // under the study's name in the reports folder.
    QString OutputFileName;
};

PrintState &PrintVars();
void ResetPrintState();

} // namespace kv
