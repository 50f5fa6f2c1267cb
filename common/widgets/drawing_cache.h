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
// (the frames, the captions' lines and their pictures over the form's
// colour) is there when it is shown: a form made ahead is drawn so.
void DrawOffScreenAsOnScreen(QWidget &widget);
// Shapes and draws off the screen, in the font of each entry box, combo box,
// label and clock in `widget`, the characters a number or a time is written
// with, at each place between two pixels a glyph is kept for, so that the
// first values the form shows find their glyphs made (a form made ahead,
// shown empty, has drawn none of them).
void DrawNumberGlyphsAhead(QWidget &widget);
// Draws `bar` off the screen as it shows with the pointer over each of its
// tool buttons in turn, and with each held down (a button under the pointer
// is drawn on a raised panel of its own, a pressed one on a sunken one), so
// that the first press of a button, and a toolbar that opens under the
// pointer, find those panels made.
void DrawToolButtonsHoveredAhead(QWidget &bar);

// The name of the style that draws beneath `style`: a proxy style, the
// drawing cache's among them, has no name of its own, and is known by the
// style it stands over.
QString DrawingStyleName(const QStyle &style);

// What the cache has done since the program started: the frames the style
// drew into a picture to keep, and the captions' lines shaped. Tests count
// them.
struct DrawingCacheWork
{
    long long framesDrawn = 0;
    long long linesShaped = 0;
    long long linePictures = 0;
};
DrawingCacheWork DrawingCacheWorkDone();

} // namespace kv
