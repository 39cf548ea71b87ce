// Combo box: drop-down or drop-down list, optionally sorted.
#pragma once

#include <string>

#include "platform/ui/ItemListControl.h"

namespace platform::ui {

class ComboBoxControl : public ItemListControl {
public:
    ComboBoxControl(int id, unsigned style, std::string text)
        : ItemListControl(ControlType::ComboBox, id, style, std::move(text)) {}

    bool IsDropDownList() const { return (style_ & 0x3) == CBS_DROPDOWNLIST; }
    bool IsSorted() const { return (style_ & CBS_SORT) != 0; }

    int AddString(const std::string& text);  // sorted lists insert in order; returns the index
    void ResetContent();
    int SetCurSel(int index) override;
    std::string GetLBText(int index) const { return ItemText(index); }
    // The edit field's text (drop-down) or the selected item's text (drop-down list).
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;

    // The selection of a drop-down's edit field (characters; end -1: to the end); start -1
    // when none was set since the text last changed.
    void SetEditSel(int start, int end);
    void GetEditSel(int& start, int& end) const;

    // User's actions: pick an item from the list (SelChange), type into the edit field of a
    // drop-down (EditChange).
    void UserSelect(int index);
    void UserSetEditText(const std::string& text);

private:
    int editSelStart_ = -1;
    int editSelEnd_ = -1;
};

}  // namespace platform::ui
