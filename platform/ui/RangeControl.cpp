/*
 * Keeps the position of a slider or scroll bar inside its range and turns the user's moves into
 * Scroll notifications. SetRange and SetPos change the state without sending Scroll, while
 * UserSetPos and UserScroll clamp the wanted position and Send it.
 */
#include "platform/ui/RangeControl.h"

#include <algorithm>

#include "platform/ui/Dialog.h"

namespace platform::ui {

bool RangeControl::IsVertical() const {
    if (type_ == ControlType::Slider) return (style_ & TBS_VERT) != 0;
    return (style_ & SBS_VERT) != 0;
}

void RangeControl::SetRange(int minimum, int maximum) {
    min_ = minimum;
    // A maximum below the minimum collapses the range to one point: SetRange(5, 2) gives 5 to 5,
    // so std::clamp gets ordered bounds.
    max_ = std::max(minimum, maximum);
    pos_ = std::clamp(pos_, min_, max_);
    Changed(ControlChange::State);
}

void RangeControl::SetPos(int pos) {
    int p = std::clamp(pos, min_, max_);
    if (p == pos_) return;
    pos_ = p;
    Changed(ControlChange::State);
}

void RangeControl::UserSetPos(int pos) {
    if (!IsUsable()) return;
    pos = std::clamp(pos, min_, max_);
    // A slider moves itself; a scroll bar waits for its owner to set the position.
    if (type_ == ControlType::Slider) SetPos(pos);
    NotifyInfo info;
    info.code = Notify::Scroll;
    info.scrollCode = SB_THUMBPOSITION;
    info.pos = pos;
    Send(info);
    if (type_ != ControlType::Slider) Changed(ControlChange::State);
}

void RangeControl::UserScroll(int scrollCode) {
    if (!IsUsable()) return;
    int p = pos_;
    switch (scrollCode) {
        case SB_LINEUP:
            p -= line_;
            break;
        case SB_LINEDOWN:
            p += line_;
            break;
        case SB_PAGEUP:
            p -= page_;
            break;
        case SB_PAGEDOWN:
            p += page_;
            break;
        case SB_TOP:
            p = min_;
            break;
        case SB_BOTTOM:
            p = max_;
            break;
        default:
            break;
    }
    // With range 0 to 100, page 10 and position 95, SB_PAGEDOWN gives 105 and sends 100; a scroll
    // bar's pos_ stays 95 until SetPos.
    p = std::clamp(p, min_, max_);
    if (type_ == ControlType::Slider) SetPos(p);
    NotifyInfo info;
    info.code = Notify::Scroll;
    info.scrollCode = scrollCode;
    info.pos = p;
    Send(info);
}

}  // namespace platform::ui
