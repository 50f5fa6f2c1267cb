#pragma once

#include <QIcon>

namespace kv {

// The pictures of the project-manager dialog's two picture buttons, drawn
// here so that they need no image files.
QIcon CopyNameIcon(); // a page with a second one behind it
QIcon PadlockIcon();

} // namespace kv
