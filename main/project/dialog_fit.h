#pragma once

#include <QSize>

class QWidget;

namespace kv {

// Sizes a dialog to `preferred` as far as the available area of its screen
// allows, with room left for the window frame, so that no part of it lies off
// a small screen (800 x 600).
void FitDialogToScreen(QWidget &dialog, QSize preferred);
// Moves a placed dialog back inside the available area of its screen where
// its placement (or its size) would put a part of it off the screen.
void KeepDialogOnScreen(QWidget &dialog);

} // namespace kv
