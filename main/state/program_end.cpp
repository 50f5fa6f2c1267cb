#include "main/state/program_end.h"

#include <QCoreApplication>
#include <QThread>

namespace kv {

namespace {
bool g_ending = false;
int g_exitCode = 0;
} // namespace

void EndProgram(int code)
{
    g_ending = true;
    g_exitCode = code;
    // Outside every event loop (a start-up that stops) there is none to
    // leave; an exit asked then would make each later loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
}

bool ProgramEnding()
{
    return g_ending;
}

int ProgramExitCode()
{
    return g_exitCode;
}

void ResetProgramEnding()
{
    g_ending = false;
    g_exitCode = 0;
}

} // namespace kv
