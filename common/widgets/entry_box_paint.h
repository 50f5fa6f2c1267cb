#pragma once

class QWidget;

namespace kv {

// A blink of an entry box's text cursor draws a few pixels inside the box.
// The box is not opaque (the corners of its frame show what is behind it),
// so every widget behind those pixels is drawn first, group box frames and
// their titles included, only to be covered by the box. Where the box's own
// panel (its base and frame, drawn by the box's style, style sheet and
// palette, at the window's ratio of device pixels and at the box's place
// between them) leaves every pixel drawn opaque, the widgets of `form` that
// hold the box are not drawn behind it: the pixels are the box's. The
// panel's opaque pixels are measured once for each size, state, palette,
// style and place of a box and kept. Watches the entry boxes of `form` and
// the widgets that hold them (the form and what lies between) for as long
// as the form lives.
void SkipDrawingBehindEntryBoxes(QWidget *form);

} // namespace kv
