#pragma once

#include <functional>

namespace kv {

// Calls that a lower library makes into a higher one (a project service
// showing a chamber on the data form, a form button starting a command).
// The higher library installs them at start-up; an empty hook means the
// target does not exist yet, and a button bound to one is disabled.
// Each subsystem adds its hooks only in its own section.
struct Hooks
{
    // ---- main window and chamber data entry (installed by the window) ----

    // ---- load calculation and results ----

    // ---- workflow commands (installed by the commands) ----

    // ---- project files ----
};

Hooks &AppHooks();

} // namespace kv
