/*
 * Stores the chart module's hook and has the view redraw everything.
 */
#include "platform/ui/ChartControl.h"

namespace platform::ui {

void ChartControl::SetHook(ChartHook* hook) {
    hook_ = hook;
    Changed(ControlChange::All);
}

}  // namespace platform::ui
