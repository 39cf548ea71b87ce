// What combo and list boxes share: items with texts, the current item, finding.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform::ui {

// Items of combo and list boxes.
struct ListItem {
    std::string text;
    bool selected = false;  // multiple-selection list boxes
};

// First item at or after start+1 (wrapping round) whose text starts with `prefix` without
// regard to case; -1 when none or when `prefix` is empty. `exact` asks for the whole text to
// match (still without case).
int FindListItem(const std::vector<ListItem>& items, int startAfter, const std::string& prefix,
                 bool exact);

// What combo and list boxes share: the items with their texts, and the current item.
// Errors return -1 (CB_ERR, LB_ERR).
class ItemListControl : public Control {
public:
    int InsertString(int index, const std::string& text);  // -1: at the end; returns the index
    int DeleteString(int index);                           // the count left, or -1
    int GetCount() const { return static_cast<int>(items_.size()); }
    int GetCurSel() const { return cur_; }
    // -1 clears; returns the index, or -1 with the selection cleared.
    virtual int SetCurSel(int index) = 0;
    int FindString(int startAfter, const std::string& prefix) const;
    int FindStringExact(int startAfter, const std::string& text) const;
    // Selects the first item that FindString finds; -1 and no change when none.
    int SelectString(int startAfter, const std::string& prefix);
    const std::vector<ListItem>& Items() const { return items_; }

protected:
    ItemListControl(ControlType type, int id, unsigned style, std::string text)
        : Control(type, id, style, std::move(text)) {}
    std::string ItemText(int index) const;  // empty when out of range
    // Index where a sorted list puts a new text.
    int SortedPosition(const std::string& text) const;

    std::vector<ListItem> items_;
    int cur_ = -1;
};

}  // namespace platform::ui
