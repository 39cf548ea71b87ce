// Slider and scroll bar.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform::ui {

// Slider and scroll bar: a position in a range; the user's moves send Scroll.
class RangeControl : public Control {
public:
    RangeControl(ControlType type, int id, unsigned style, std::string text)
        : Control(type, id, style, std::move(text)) {}
    bool IsVertical() const;
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const { return min_; }
    int GetRangeMax() const { return max_; }
    void SetPos(int pos);  // clamped
    int GetPos() const { return pos_; }
    int GetPageSize() const { return page_; }
    int GetLineSize() const { return line_; }
    int GetTicFreq() const { return ticFreq_; }
    // Scroll bars: the names the program uses.
    void SetScrollRange(int minimum, int maximum) { SetRange(minimum, maximum); }
    void SetScrollPos(int pos) { SetPos(pos); }
    int GetScrollPos() const { return pos_; }

    // User's actions: drag to a position (SB_THUMBPOSITION) or a scroll step (SB_ code).
    void UserSetPos(int pos);
    void UserScroll(int scrollCode);

private:
    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
    int page_ = 10;
    int line_ = 1;
    int ticFreq_ = 1;
};

}  // namespace platform::ui
