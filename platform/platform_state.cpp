/*
 * One function-local PlatformState serves every caller; a reset overwrites it in place, so
 * references stay valid.
 */
#include "platform/platform_state.h"

namespace kv {

namespace {
PlatformState &instance()
{
    static PlatformState s;
    return s;
}
} // namespace

PlatformState &Platform()
{
    return instance();
}

void ResetPlatform()
{
    instance() = PlatformState{};
}

} // namespace kv
