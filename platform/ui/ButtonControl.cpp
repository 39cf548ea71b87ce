/*
 * Turns a user's click into focus, check state and command, in that order, so the parent's command
 * handler already sees the new state.
 */
#include "platform/ui/ButtonControl.h"

#include "platform/ui/Dialog.h"

namespace platform::ui {

void ButtonControl::SetCheck(int state) {
    // Setting the same state again sends no change notification.
    if (state == check_) return;
    check_ = state;
    Changed(ControlChange::State);
}

bool ButtonControl::IsAutomatic() const {
    unsigned kind = style_ & BS_TYPEMASK;
    if (type_ == ControlType::CheckBox) return kind != BS_CHECKBOX && kind != BS_3STATE;
    if (type_ == ControlType::RadioButton) return kind != BS_RADIOBUTTON;
    return false;
}

void ButtonControl::UserClick() {
    if (!IsUsable()) return;
    if (parent_ && type_ != ControlType::GroupBox) parent_->SetFocus(this);
    if (!IsUsable()) return;  // a kill-focus handler may have disabled it
    if (IsAutomatic()) {
        if (type_ == ControlType::CheckBox) {
            unsigned kind = style_ & BS_TYPEMASK;
            int states = kind == BS_AUTO3STATE ? 3 : 2;
            // Three-state boxes go 0, 1, 2, 0; from 2, (2 + 1) % 3 gives 0. Two-state boxes
            // alternate 0 and 1.
            SetCheck((check_ + 1) % states);
        } else if (type_ == ControlType::RadioButton) {
            if (parent_) {
                for (ButtonControl* b : parent_->RadioGroupOf(id_)) {
                    // Group members that are not automatic keep their check.
                    if (b != this && b->IsAutomatic()) b->SetCheck(BST_UNCHECKED);
                }
            }
            SetCheck(BST_CHECKED);
        }
    }
    if (parent_) parent_->DispatchCommand(id_);
}

}  // namespace platform::ui
