// The host of the program: a minimised, empty main window whose one-shot timer builds the
// property sheet and its pages, runs the sheet as the program's main loop and closes itself
// when the sheet is closed. Also the sheet itself and the About box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "resources/Version.h"
#include "shell/PageTable.h"

// The version the title bar shows: the build's, as the About box's.
inline const char* const kVarnixVersion = resources::ProgramVersion();

class CAboutDlg : public platform::ui::Dialog {
public:
    CAboutDlg();
};

// The sheet: only a centred "&Close" button, a minimise box, and "Minimize" and the About
// command in its system menu.
class COptionSheet : public platform::ui::PropertySheet {
public:
    COptionSheet(const std::string& caption, platform::ui::Dialog* parent = nullptr,
                 int selectPage = 0);
    bool OnInitDialog() override;
    void OnSysCommand(unsigned command, std::intptr_t param) override;
};

class CKTRV42AppDlg : public platform::ui::Dialog {
public:
    explicit CKTRV42AppDlg(platform::ui::Dialog* parent = nullptr);

    bool OnInitDialog() override;
    void OnSysCommand(unsigned command, std::intptr_t param) override;
    // The page host: builds the sheet and every page, runs the sheet, tears it all down.
    void OnTimer(unsigned id) override;

    const std::string& Title() const { return m_strTitle; }

    static constexpr unsigned kTimerId = 1;
    static constexpr unsigned kTimerMilliseconds = 10;

private:
    std::string m_strTitle;
};

namespace shell {
// Start-up's last steps: constructs the host dialog, makes it the main window and runs it
// modally (with the trace lines between). False when the window could not be run.
bool RunHostDialog(CKTRV42AppApp& app);
}  // namespace shell
