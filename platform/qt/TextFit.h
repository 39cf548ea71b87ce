// Does every text of a dialog template fit its control? Measured with the font the template's
// font stands for on this desktop and the widgets' own metrics, so a label that would wrap
// into a line its height hides, or a button whose text runs past its edges, is found before
// a user sees it.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"

namespace platform::qt {

// One line per clipped text: the control's id, its text, the room it has and what it needs
// (pixels); empty when every static, button, check box, radio button and group box fits.
std::vector<std::string> ClippedTexts(const platform::ui::DialogTemplate& dialog);

}  // namespace platform::qt
