#include "platform/ui/TabControl.h"

#include "platform/ui/Dialog.h"

namespace platform::ui {

int TabControl::InsertItem(int index, const std::string& text) {
    int n = static_cast<int>(items_.size());
    if (index < 0 || index > n) index = n;
    items_.insert(items_.begin() + index, text);
    if (cur_ < 0)
        cur_ = 0;
    else if (cur_ >= index && n > 0)
        ++cur_;
    Changed(ControlChange::Items);
    return index;
}

bool TabControl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_.erase(items_.begin() + index);
    if (cur_ == index)
        cur_ = items_.empty() ? -1 : 0;
    else if (cur_ > index)
        --cur_;
    Changed(ControlChange::Items);
    return true;
}

bool TabControl::DeleteAllItems() {
    items_.clear();
    cur_ = -1;
    Changed(ControlChange::Items);
    return true;
}

std::string TabControl::GetItemText(int index) const {
    if (index < 0 || index >= GetItemCount()) return {};
    return items_[index];
}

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
        Changed(ControlChange::Selection);
        return;
    }
    SetCurSel(index);
    info.code = Notify::TabSelChange;
    Send(info);
}

}  // namespace platform::ui
