// Tab strip (a control of a dialog; a property sheet has its own tabs).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform::ui {

class TabControl : public Control {
public:
    TabControl(int id, unsigned style, std::string text)
        : Control(ControlType::Tab, id, style, std::move(text)) {}
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    int GetCurSel() const { return cur_; }
    int SetCurSel(int index);  // returns the previous selection; no notification
    const std::vector<std::string>& Items() const { return items_; }
    // User's click on a tab: TabSelChanging (may refuse), then TabSelChange.
    void UserSelect(int index);

private:
    std::vector<std::string> items_;
    int cur_ = -1;
};

}  // namespace platform::ui
