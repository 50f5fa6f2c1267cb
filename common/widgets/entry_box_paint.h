#pragma once

class QWidget;

namespace kv {

// A blink of an entry box's text cursor draws a few pixels inside the box.
// The box is not opaque (the corners of its frame show what is behind it),
// so every widget behind those pixels is drawn first, group box frames and
// their titles included, only to be covered by the box. Behind the opaque
// inside of a box, which is drawn again in the same pass, nothing is drawn:
// the pixels are the same. Watches the widgets behind each entry box of
// `form` (the form and what holds it) for as long as the form lives.
void SkipDrawingBehindEntryBoxes(QWidget *form);

} // namespace kv
