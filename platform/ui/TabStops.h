// Where Tab moves the focus among a dialog's stops: Tab into a radio group brings the focus to
// its checked button, as the dialog manager does, and from there on past the group.
#pragma once

#include "platform/ui/Dialog.h"

namespace platform::ui {

// The stop of dialog.TabOrder() that a control counts as: itself, or for a button of a radio
// group without a stop of its own, the group's stop; nullptr when it has none.
Control* TabStopOf(const Dialog& dialog, const Control* control);
// Where the focus goes when Tab comes to a stop from the control `from`: into a radio group
// from outside it, the group's usable checked button; else the stop itself.
Control* TabTarget(const Dialog& dialog, Control* stop, const Control* from);

}  // namespace platform::ui
