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

    // User's actions: pick an item from the list (SelChange), type into the edit field of a
    // drop-down (EditChange).
    void UserSelect(int index);
    void UserSetEditText(const std::string& text);
};

}  // namespace platform::ui
