#pragma once

namespace kv {

// The frames of the entry boxes and group boxes are drawn once for each size
// and state and kept: an entry box's frame is an antialiased rounded
// outline, a group box's a picture stretched in nine pieces, both costly
// drawings, and a form such as the results form shows a score of them at
// once. The picture is the style's own. Installed once on the application by the main program's
// start-up, over the style it has; later calls change nothing.
void InstallFrameCache();

} // namespace kv
