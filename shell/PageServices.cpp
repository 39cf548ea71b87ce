/*
 * Fills pages from the application object of the moment: captions by text number, the logo from
 * its configured path, and the gaps in a file chooser's options. The functions keep no state, so a
 * page shows what the settings hold when it calls. The choosers complete their options first and
 * then hand them to the host.
 */
#include "shell/PageServices.h"

#include <sys/stat.h>

#include "platform/ui/Controls.h"
#include "shell/KTRV42App.h"

namespace shell {
namespace {

bool IsFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Fills only what the caller left empty, and in the chooser's own copy, so the caller's options
// stay unchanged.
void Complete(platform::ui::FileDialogOptions& options, const char* key, int resource) {
    CKTRV42AppApp& app = *GetKtrvApp();
    if (options.title.empty()) options.title = app.GetMessageText(key, resource);
    if (options.initialFolder.empty()) options.initialFolder = app.m_strHostDirPath;
}

}  // namespace

void SetCaptions(platform::ui::Dialog& page, std::initializer_list<Caption> captions) {
    const CKTRV42AppApp& app = *GetKtrvApp();
    for (const Caption& caption : captions) {
        if (caption.controlId == kWindowText)
            page.SetWindowText(app.UiText(caption.textNumber));
        else
            page.SetDlgItemText(caption.controlId, app.UiText(caption.textNumber));
    }
}

bool ShowLogo(platform::ui::Dialog& page, int controlId) {
    auto* picture = page.GetControl<platform::ui::PictureControl>(controlId);
    if (!picture) return false;
    const std::string& path = GetKtrvApp()->m_strLogoBitmapPath;
    // IsFile follows links and refuses folders, so only a regular file reaches the control.
    if (!IsFile(path)) {
        picture->SetBitmapFile("");
        return false;
    }
    picture->SetBitmapFile(path);
    return true;
}

std::optional<std::string> ChooseFileToOpen(platform::ui::FileDialogOptions options) {
    Complete(options, "IDS_STR_FILEOPENTITLE", 199);
    return platform::ui::GetHost().ChooseOpenFile(options);
}

std::optional<std::string> ChooseFileToSave(platform::ui::FileDialogOptions options) {
    Complete(options, "IDS_STR_FILESAVETITLE", 200);
    return platform::ui::GetHost().ChooseSaveFile(options);
}

}  // namespace shell
