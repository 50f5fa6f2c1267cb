#pragma once

namespace kv {

// The entry boxes' frames are drawn once for each size and state and kept:
// a frame is an antialiased rounded outline, a costly drawing, and a form
// such as the results form shows a score of boxes at once. The picture is
// the style's own. Installed once on the application by the main program's
// start-up, over the style it has; later calls change nothing.
void InstallFrameCache();

} // namespace kv
