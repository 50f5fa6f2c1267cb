#pragma once

namespace kv {

// The mouse wheel changes a drop-down list, a number box or a slider only
// while it has the focus (a click or Tab gives it); over any other such
// control the wheel scrolls the form, so a form scrolled with the wheel never
// picks another product or thickness on its way. Installed once on the
// application by each program's start-up; later calls change nothing.
void InstallWheelGuard();

} // namespace kv
