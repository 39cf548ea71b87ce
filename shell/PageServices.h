// Small services every page of the sheet uses: the logo in the corner of a page and the file
// choosers with the program's titles.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/Host.h"

namespace shell {

// Shows the configured logo (m_strLogoBitmapPath) in the page's picture control; an empty path
// or a missing file leaves the control without picture. Returns whether a logo is shown.
bool ShowLogo(platform::ui::Dialog& page, int controlId = 1033);

// File choosers through the host. An empty title becomes the translated "Select File to
// Open" / "Select File to Save" (IDS_STR_FILEOPENTITLE, IDS_STR_FILESAVETITLE). An empty
// initial folder starts in the PC data folder. Nothing when the user cancels.
std::optional<std::string> ChooseFileToOpen(platform::ui::FileDialogOptions options);
std::optional<std::string> ChooseFileToSave(platform::ui::FileDialogOptions options);

}  // namespace shell
