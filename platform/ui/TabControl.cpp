/*
 * Switches the current tab, silently for the program, or for the user between a notification that
 * can refuse and one that reports.
 */
#include "platform/ui/TabControl.h"

#include "platform/ui/Dialog.h"

namespace platform::ui {

int TabControl::SetCurSel(int index) {
    if (index < 0 || index >= GetItemCount()) return -1;
    int prev = cur_;
    cur_ = index;
    Changed(ControlChange::Selection);
    return prev;
}

void TabControl::UserSelect(int index) {
    if (!IsUsable() || index < 0 || index >= GetItemCount() || index == cur_) return;
    NotifyInfo info;
    info.code = Notify::TabSelChanging;
    if (Send(info) != 0) {
        // Refused: cur_ is untouched, and Changed lets the view return to it.
        Changed(ControlChange::Selection);
        return;
    }
    SetCurSel(index);
    info.code = Notify::TabSelChange;
    Send(info);
}

}  // namespace platform::ui
