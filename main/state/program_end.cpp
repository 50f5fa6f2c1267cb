#include "main/state/program_end.h"

#include <QCoreApplication>

namespace kv {

namespace {
bool g_ending = false;
int g_exitCode = 0;
} // namespace

void EndProgram(int code)
{
    g_ending = true;
    g_exitCode = code;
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
