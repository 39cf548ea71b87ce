#include "platform/ui/ComboBoxControl.h"

#include "platform/ui/Dialog.h"

namespace platform::ui {

int ComboBoxControl::AddString(const std::string& text) {
    return InsertString(IsSorted() ? SortedPosition(text) : -1, text);
}

void ComboBoxControl::ResetContent() {
    items_.clear();
    cur_ = -1;
    text_.clear();
    Changed(ControlChange::Items);
}

int ComboBoxControl::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) {
        cur_ = -1;
        if (!IsDropDownList()) text_.clear();
        Changed(ControlChange::Selection);
        return CB_ERR;
    }
    cur_ = index;
    text_ = items_[index].text;
    Changed(ControlChange::Selection);
    return index;
}

std::string ComboBoxControl::GetWindowText() const {
    if (IsDropDownList()) return cur_ >= 0 ? items_[cur_].text : std::string();
    return text_;
}

void ComboBoxControl::SetWindowText(const std::string& text) {
    if (IsDropDownList()) {
        int i = FindStringExact(-1, text);
        if (i >= 0) SetCurSel(i);
        return;
    }
    text_ = text;
    Changed(ControlChange::Text);
}

void ComboBoxControl::UserSelect(int index) {
    if (!IsUsable() || index < 0 || index >= GetCount()) return;
    if (parent_) parent_->SetFocus(this);
    SetCurSel(index);
    Send(Notify::SelChange);
}

void ComboBoxControl::UserSetEditText(const std::string& text) {
    if (!IsUsable() || IsDropDownList()) return;
    text_ = text;
    cur_ = -1;
    Changed(ControlChange::Text);
    Send(Notify::EditChange);
}

}  // namespace platform::ui
