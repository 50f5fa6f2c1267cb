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

// The project manager every report prints: once a name is confirmed in the
// project-manager list, that name, whole (the study keeps only 51
// characters of it); until then the one stored with the study open now
// (its first chamber's, "" without chambers).
QString ReportManagerName();

} // namespace kv
