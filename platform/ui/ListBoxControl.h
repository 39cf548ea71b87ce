// List box: single or multiple selection.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ItemListControl.h"

namespace platform::ui {

class ListBoxControl : public ItemListControl {
public:
    ListBoxControl(int id, unsigned style, std::string text)
        : ItemListControl(ControlType::ListBox, id, style, std::move(text)) {}

    bool IsMultiSelect() const { return (style_ & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    int AddString(const std::string& text);
    int SetCurSel(int index) override;
    std::string GetText(int index) const { return ItemText(index); }
    // Multiple selection.
    bool GetSel(int index) const;
    int GetTopIndex() const { return top_; }

    // User's actions: click an item (ctrl toggles in a multiple-selection list), double-click.
    void UserSelect(int index, bool ctrl = false);
    void UserDoubleClick(int index);
    bool HandleKey(int key, bool ctrl, bool shift) override;

private:
    int top_ = 0;
};

}  // namespace platform::ui
