#include "main/state/program_state.h"

namespace kv {

namespace {
ProgramState &instance()
{
    static ProgramState s;
    return s;
}
} // namespace

ProgramState &State()
{
    return instance();
}

void ResetState()
{
    instance() = ProgramState{};
}

} // namespace kv
