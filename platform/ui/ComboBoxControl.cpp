/*
 * Keeps a combo box's selected index, its edit text and the edit field's selection in step. A
 * drop-down list takes its text from the selected item, while a drop-down keeps free text in text_
 * that need not match an item. Program calls tell the view; the User calls also notify the dialog.
 */
#include "platform/ui/ComboBoxControl.h"

#include <algorithm>

#include "platform/ui/Dialog.h"

namespace platform::ui {

int ComboBoxControl::AddString(const std::string& text) {
    return InsertString(IsSorted() ? SortedPosition(text) : -1, text);
}

void ComboBoxControl::ResetContent() {
    editSelStart_ = editSelEnd_ = -1;
    items_.clear();
    cur_ = -1;
    text_.clear();
    Changed(ControlChange::Items);
}

int ComboBoxControl::SetCurSel(int index) {
    editSelStart_ = editSelEnd_ = -1;
    if (index < 0 || index >= GetCount()) {
        cur_ = -1;
        // A drop-down list never reads text_ back, so just a drop-down's edit field needs
        // clearing.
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
    editSelStart_ = editSelEnd_ = -1;
    Changed(ControlChange::Text);
}

void ComboBoxControl::SetEditSel(int start, int end) {
    if (IsDropDownList()) return;
    const int n = static_cast<int>(GetWindowText().size());
    editSelStart_ = start < 0 ? -1 : std::min(start, n);
    // With 5 characters, (2, -1) becomes 2..5 and (4, 1) becomes 4..4, so the end never precedes
    // the start.
    editSelEnd_ = start < 0 ? -1 : end < 0 || end > n ? n : std::max(end, editSelStart_);
    Changed(ControlChange::Selection);
}

void ComboBoxControl::GetEditSel(int& start, int& end) const {
    start = editSelStart_;
    end = editSelEnd_;
}

void ComboBoxControl::UserSelect(int index) {
    if (!IsUsable() || index < 0 || index >= GetCount()) return;
    if (parent_) parent_->SetFocus(this);
    SetCurSel(index);
    // Sent last, so the handler already reads the new selection.
    Send(Notify::SelChange);
}

void ComboBoxControl::UserSetEditText(const std::string& text) {
    if (!IsUsable() || IsDropDownList()) return;
    text_ = text;
    // Typed text drops the selection even when it equals an item.
    cur_ = -1;
    editSelStart_ = editSelEnd_ = -1;
    Changed(ControlChange::Text);
    Send(Notify::EditChange);
}

}  // namespace platform::ui
