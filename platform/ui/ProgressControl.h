// Progress bar.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform::ui {

// Progress bar with a 32-bit range.
class ProgressControl : public Control {
public:
    ProgressControl(int id, unsigned style, std::string text)
        : Control(ControlType::Progress, id, style, std::move(text)) {}
    void SetRange32(int lower, int upper);
    void SetRange(int lower, int upper) { SetRange32(lower, upper); }
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // returns the previous position; clamped to the range
    int GetPos() const { return pos_; }

private:
    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
};

}  // namespace platform::ui
