// The focus drawn where the style alone draws none that shows: a push button that is also the
// default one (the style draws both with one outline), a list or tree with the focus but no
// current item (nothing in it yet), and the current item of a list or tree (the style's own
// rectangle vanishes in the selection's colour). Drawn once the window shows the keyboard's
// focus (a key moved it; see ShowKeyboardCues).
#pragma once

class QAbstractItemView;
class QPainter;
class QRect;
class QWidget;

namespace platform::qt {

// True while the widget has the focus and its window shows where the focus is.
bool ShowsKeyboardFocus(const QWidget& widget);
// Draws the style's focus rectangle of `widget` at `rect` (in the painter's coordinates).
void DrawFocusRect(const QWidget& widget, QPainter& painter, const QRect& rect);
// A list or tree with the focus draws a focus rectangle: a dotted one round its current item
// (its row in a list), in the colour of the item's text, or the style's inside its frame while
// it has no current item.
void ShowItemViewFocus(QAbstractItemView& view);

}  // namespace platform::qt
