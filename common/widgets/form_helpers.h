#pragma once

#include <QString>

#include <functional>

class QWidget;
class QComboBox;
class QListWidget;

namespace kv {

// Screen coordinates are kept in pixels; the offsets the forms pass are in
// twips, 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;

// Names a control after its member, so code and tests find it by name.
template <typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Where the main window keeps its toolbars, for CenterForm. The main program
// installs a query at start-up; without one the toolbars count as at the top.
void SetToolbarAtBottomQuery(std::function<bool()> query);

// Places a form: a child of the main window (inside an MDI area) is centred
// in the screen less twice the offsets; every other form is centred
// horizontally and put 300 twips (toolbars at the top) or 600 twips (at the
// bottom) below the vertical centre. Offsets in twips. Failures are ignored.
void CenterForm(QWidget *form, int verticalOffset = 0, int horizontalOffset = 0);
void CenterForm(QWidget *form, bool toolbarAtBottom, int verticalOffset, int horizontalOffset);

// Selects the trimmed text of the control that has the focus, from 0.
void SetSelected();
// Sets the text of the focused control to "" and back (clears the selection).
void RefreshActiveControlText();

// Widens the horizontal scroll range of a list to its longest item; true
// when it ran.
bool SetListHScroll(QListWidget *list);
// The dropped list of the combo reaches down to 5 pixels above the form's
// bottom.
void SetComboDropHeight(QWidget *form, QComboBox *combo);
// Widens the dropped list to its widest item (+20 px, at most the screen
// less 20); false for a missing or empty combo.
bool SetComboDropWidth(QComboBox *combo);
// Removes the maximize button of a window.
void RemoveMaximizeBox(QWidget *form);

} // namespace kv
