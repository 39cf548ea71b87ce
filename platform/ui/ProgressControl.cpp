/*
 * Keeps a progress position inside its range and raises Changed when the state alters.
 */
#include "platform/ui/ProgressControl.h"

#include <algorithm>

namespace platform::ui {

void ProgressControl::SetRange32(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    // The min and max allow a reversed range such as 100 to 0, for which std::clamp would
    // otherwise be undefined.
    pos_ = std::clamp(pos_, std::min(lower_, upper_), std::max(lower_, upper_));
    Changed(ControlChange::State);
}

void ProgressControl::GetRange(int& lower, int& upper) const {
    lower = lower_;
    upper = upper_;
}

int ProgressControl::SetPos(int pos) {
    int prev = pos_;
    pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
    if (pos_ != prev) Changed(ControlChange::State);
    return prev;
}

}  // namespace platform::ui
