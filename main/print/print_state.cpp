#include "main/print/print_state.h"

#include "main/print/reports/report_build.h"
#include "main/state/program_state.h"

namespace kv {

PrintState &PrintVars()
{
    static PrintState state;
    return state;
}

void ResetPrintState()
{
    PrintVars() = PrintState();
}

QString ReportManagerName()
{
    const ProgramState &s = State();
    return s.ManagerConfirmed ? s.ManagerName : StudyManagerName();
}

} // namespace kv
