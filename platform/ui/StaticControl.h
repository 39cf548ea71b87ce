// Static text and group box: a text the program sets, optionally in colours of its own.
#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"

namespace platform::ui {

// Static text, group box.
class StaticControl : public Control {
public:
    StaticControl(ControlType type, int id, unsigned style, std::string text)
        : Control(type, id, style, std::move(text)) {}

    // Colours of the text and of the background behind it, as a dialog gives them for one
    // static (its answer to the colour request); without them the host's own colours apply.
    void SetColors(Color text, Color background) {
        textColor_ = text;
        backgroundColor_ = background;
        hasColors_ = true;
        Changed(ControlChange::State);
    }
    bool HasColors() const { return hasColors_; }
    Color TextColor() const { return textColor_; }
    Color BackgroundColor() const { return backgroundColor_; }

private:
    bool hasColors_ = false;
    Color textColor_;
    Color backgroundColor_;
};

}  // namespace platform::ui
