/*
 * Implements selection for both kinds of list box. In a single-selection list cur_ decides and the
 * selected flags mirror it; in a multiple-selection list the flags hold the selection and cur_ is
 * just the current item. User actions update this state and raise Changed first, then call Send,
 * so a handler reads the new selection; SetCurSel itself does not call Send.
 */
#include "platform/ui/ListBoxControl.h"

#include <algorithm>

#include "platform/ui/Dialog.h"

namespace platform::ui {

int ListBoxControl::AddString(const std::string& text) {
    bool sorted = (style_ & LBS_SORT) != 0;
    return InsertString(sorted ? SortedPosition(text) : -1, text);
}

int ListBoxControl::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) {
        cur_ = -1;
        // In a multiple-selection list, clearing the current item leaves the selected flags as
        // they are.
        if (!IsMultiSelect())
            for (auto& it : items_) it.selected = false;
        Changed(ControlChange::Selection);
        return LB_ERR;
    }
    cur_ = index;
    if (!IsMultiSelect()) {
        for (auto& it : items_) it.selected = false;
        items_[index].selected = true;
    }
    Changed(ControlChange::Selection);
    return index;
}

bool ListBoxControl::GetSel(int index) const {
    if (index < 0 || index >= GetCount()) return false;
    if (!IsMultiSelect()) return index == cur_;
    return items_[index].selected;
}

void ListBoxControl::UserSelect(int index, bool ctrl) {
    if (!IsUsable() || index < 0 || index >= GetCount()) return;
    if (parent_) parent_->SetFocus(this);
    if (IsMultiSelect()) {
        // With LBS_MULTIPLESEL each click toggles its item; otherwise a click without ctrl
        // replaces the whole selection.
        bool toggle = ctrl || (style_ & LBS_MULTIPLESEL);
        if (toggle) {
            items_[index].selected = !items_[index].selected;
        } else {
            for (auto& it : items_) it.selected = false;
            items_[index].selected = true;
        }
        cur_ = index;
        Changed(ControlChange::Selection);
    } else {
        SetCurSel(index);
    }
    Send(Notify::SelChange);
}

void ListBoxControl::UserDoubleClick(int index) {
    if (!IsUsable() || index < 0 || index >= GetCount()) return;
    // Selecting first means SelChange goes out before DoubleClicked.
    UserSelect(index);
    Send(Notify::DoubleClicked);
}

bool ListBoxControl::HandleKey(int key, bool ctrl, bool shift) {
    (void)ctrl;
    (void)shift;
    int n = GetCount();
    // An empty list still takes the up and down keys but leaves the others unhandled.
    if (n == 0) return key == VK_UP || key == VK_DOWN;
    int next = cur_;
    switch (key) {
        case VK_UP:
            // With no current item (-1), both up and down land on item 0.
            next = std::max(0, cur_ - 1);
            break;
        case VK_DOWN:
            next = std::min(n - 1, cur_ + 1);
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = n - 1;
            break;
        default:
            return false;
    }
    // At either end the key counts as handled but sends no SelChange.
    if (next != cur_) {
        if (IsMultiSelect()) {
            for (auto& it : items_) it.selected = false;
            items_[next].selected = true;
            cur_ = next;
            Changed(ControlChange::Selection);
        } else {
            SetCurSel(next);
        }
        Send(Notify::SelChange);
    }
    return true;
}

}  // namespace platform::ui
