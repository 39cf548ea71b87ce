// The focus drawn where the style alone draws none: a push button that is also the default one
// (the style draws both with one outline), and a list or tree with the focus but no current
// item (nothing in it yet). Drawn with the style's own focus rectangle, once the window shows
// the keyboard's focus (a key moved it; see ShowKeyboardCues).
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
// A list or tree draws the focus rectangle inside its frame while it has the focus without a
// current item.
void ShowFocusWhenEmpty(QAbstractItemView& view);

}  // namespace platform::qt
