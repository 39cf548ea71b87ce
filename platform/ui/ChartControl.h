// Chart: the place the chart module draws into.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform::ui {

// What a chart control shows. The chart module derives from this; the UI model only keeps the
// pointer and tells the view to redraw.
class ChartHook {
public:
    virtual ~ChartHook() = default;
};

class ChartControl : public Control {
public:
    ChartControl(int id, unsigned style, std::string text)
        : Control(ControlType::Chart, id, style, std::move(text)) {}
    // Not owned; the owner keeps it alive while it is set.
    void SetHook(ChartHook* hook);
    ChartHook* GetHook() const { return hook_; }
    // Asks the view to redraw (after the chart's data or properties changed).
    void Invalidate() { Changed(ControlChange::All); }

private:
    ChartHook* hook_ = nullptr;
};

}  // namespace platform::ui
