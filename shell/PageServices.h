// Small services every page of the sheet uses: the captions from the UI texts, the logo in the
// corner of a page and the file choosers with the program's titles.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/Host.h"

namespace shell {

// One line of a page's caption table: a control and the number of its UI text (96-309).
struct Caption {
    int controlId;
    int textNumber;
};
// The control id that stands for the window's own text (a page's title) in a caption table.
inline constexpr int kWindowText = 0;

// Puts the UI texts of the table on the page's controls, in table order, so every caption
// follows the language.
void SetCaptions(platform::ui::Dialog& page, std::initializer_list<Caption> captions);

// Shows the configured logo (m_strLogoBitmapPath) in the page's picture control; an empty path
// or a missing file leaves the control without picture. Returns whether a logo is shown.
bool ShowLogo(platform::ui::Dialog& page, int controlId = 1033);

// File choosers through the host. An empty title becomes the translated "Select File to
// Open" / "Select File to Save" (IDS_STR_FILEOPENTITLE, IDS_STR_FILESAVETITLE). An empty
// initial folder starts in the PC data folder. Nothing when the user cancels.
std::optional<std::string> ChooseFileToOpen(platform::ui::FileDialogOptions options);
std::optional<std::string> ChooseFileToSave(platform::ui::FileDialogOptions options);

}  // namespace shell
