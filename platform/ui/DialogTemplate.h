// Dialog templates: a dialog's size, caption and font, and each control's class, id, rectangle
// (in dialog units), style bits and text. Plain data, so the program's templates can be written
// as C++ tables in resources/.
#pragma once

#include <string>
#include <vector>

namespace platform::ui {

// Every kind in ControlKinds.h, in its order.
enum class ControlType {
#define VARNIX_CONTROL_KIND(kind, make) kind,
#include "platform/ui/ControlKinds.h"
#undef VARNIX_CONTROL_KIND
};

struct ControlTemplate {
    ControlType type = ControlType::Static;
    int id = -1;  // -1: a label nobody addresses
    int x = 0;    // dialog units
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned style = 0;  // the class's style bits (ES_, BS_, LVS_...) and WS_ bits; WS_VISIBLE
                         // is implied unless `hidden`
    std::string text;
    bool hidden = false;    // created invisible
    bool disabled = false;  // created disabled
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int cx = 0;  // dialog units
    int cy = 0;
    std::string fontName = "MS Shell Dlg";
    int fontPointSize = 8;
    std::vector<ControlTemplate> controls;
    unsigned style = 0;  // WS_SYSMENU, WS_MINIMIZEBOX, ...
};

}  // namespace platform::ui
