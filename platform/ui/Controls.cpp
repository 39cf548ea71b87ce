/*
 * Builds controls through a switch generated from the kind list, then applies the template's
 * hidden and disabled flags.
 */
#include "platform/ui/Controls.h"

namespace platform::ui {

std::unique_ptr<Control> MakeControl(const ControlTemplate& t) {
    std::unique_ptr<Control> c;
    switch (t.type) {
// Each listed kind becomes one case.
#define VARNIX_CONTROL_KIND(kind, make) \
    case ControlType::kind:             \
        c.reset(new make);              \
        break;
#include "platform/ui/ControlKinds.h"
#undef VARNIX_CONTROL_KIND
    }
    if (t.hidden) c->ShowWindow(SW_HIDE);
    if (t.disabled) c->EnableWindow(false);
    return c;
}

}  // namespace platform::ui
