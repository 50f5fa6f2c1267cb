#pragma once

namespace kv {

// Installs the results form's statistics and group sums buttons: each shows
// its form as a modal dialog over the active window.
void InstallStatsForms();

} // namespace kv
