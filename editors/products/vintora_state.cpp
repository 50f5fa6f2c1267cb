/*
 * Keeps the editor's one state, built at first use; a reset assigns into it, so references stay
 * valid.
 */
#include "editors/products/vintora_state.h"

namespace kv {

VintoraState &Vintora()
{
    static VintoraState state;
    return state;
}

void ResetVintora()
{
    Vintora() = VintoraState{};
}

} // namespace kv
