/*
 * Keeps one shared CommonState, built on first use.
 */
#include "common/common_state.h"

namespace kv {

namespace {
CommonState &instance()
{
    static CommonState s;
    return s;
}
} // namespace

CommonState &Common()
{
    return instance();
}

void ResetCommon()
{
    // Assigned in place, so references already held stay valid.
    instance() = CommonState{};
}

} // namespace kv
