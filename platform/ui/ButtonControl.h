// Push button, check box and radio button.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform::ui {

// Push button, check box, radio button (the type tells which).
class ButtonControl : public Control {
public:
    ButtonControl(ControlType type, int id, unsigned style, std::string text)
        : Control(type, id, style, std::move(text)) {}
    int GetCheck() const { return check_; }
    void SetCheck(int state);
    bool IsDefault() const { return (style_ & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
    // Check boxes and radio buttons whose state the click changes by itself.
    bool IsAutomatic() const;
    // User's click: ignored when hidden or disabled; an automatic check box toggles, an automatic
    // radio button checks itself and clears the others of its group; then Clicked.
    void UserClick();

private:
    int check_ = BST_UNCHECKED;
};

}  // namespace platform::ui
