/*
 * Keeps the program's state and hooks in function-local statics, built at first use; ResetState
 * assigns into the same object, so references stay valid.
 */
#include "main/state/program_state.h"

namespace kv {

namespace {
ProgramState &Instance()
{
    static ProgramState s;
    return s;
}
} // namespace

ProgramState &State()
{
    return Instance();
}

void ResetState()
{
    Instance() = ProgramState{};
}

} // namespace kv

#include "main/state/hooks.h"

namespace kv {
Hooks &AppHooks()
{
    static Hooks h;
    return h;
}
} // namespace kv
