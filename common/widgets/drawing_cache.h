#pragma once

#include <QString>

class QStyle;
class QWidget;

namespace kv {

// What the style draws over and over the same is drawn once and kept: the
// frames of the entry boxes and group boxes for each size and state (an
// entry box's frame is an antialiased rounded outline, a group box's a
// picture stretched in nine pieces) and the shaped line of each caption. A
// form such as the results form shows a score of each at once. The picture
// is the style's own, to the pixel for the captions; a frame is kept only
// where the device's pixels are the form's (a ratio of 1, a whole-pixel
// place), and the style draws it anywhere else. Installed once on the
// application by the main program's start-up, over the style it has; later
// calls change nothing.
void InstallDrawingCache();

// Draws `widget` off the screen into a picture of the kind its window's
// screen drawing uses, so that what the cache keeps as the widget is drawn
// (the frames, the captions' lines) is there when it is shown: a form made
// ahead is drawn so. A caption drawn so is kept shaped at once (drawn on
// the screen, the second time it is drawn).
void DrawOffScreenAsOnScreen(QWidget &widget);
// The name of the style that draws beneath `style`: a proxy style, the
// drawing cache's among them, has no name of its own, and is known by the
// style it stands over.
QString DrawingStyleName(const QStyle &style);

// What the cache has done since the program started: the frames the style
// drew into a picture to keep, the captions' lines shaped, and the lines
// drawn from a line kept shaped. Tests count them.
struct DrawingCacheWork
{
    long long framesDrawn = 0;
    long long linesShaped = 0;
    long long linesDrawn = 0; // from a line kept shaped
    // The lines the application's cache keeps now, and the bytes they hold
    // by its measure.
    long long linesKept = 0;
    long long keptLinesBytes = 0;
};
DrawingCacheWork DrawingCacheWorkDone();

} // namespace kv
