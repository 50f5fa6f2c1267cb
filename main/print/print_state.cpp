/*
 * Keeps one printing state for the program, built on first use and reset in place.
 */
#include "main/print/print_state.h"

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

} // namespace kv
