// Shared fixture of the upgrade and terminal tests: a private working folder, the application
// object with English texts, the headless host and the gauge emulator on one virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/UsbLink.h"
#include "gaugelink/usb/GageUsb.h"
#include "platform/base/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/SheetRun.h"

namespace upgradetest {

using testsupport::ReadFile;
using testsupport::WorkFolder;
using testsupport::WriteFile;

// Records every new text a control shows (the status line as the user sees it change).
class TextRecorder : public platform::ui::ControlView {
public:
    void ControlChanged(platform::ui::Control& control, platform::ui::ControlChange) override {
        const std::string text = control.GetWindowText();
        if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    std::vector<std::string> texts;
};

class PageTest : public ::testing::Test {
protected:
    PageTest() {
        app.m_environment.currentFolder = work.Path();
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
        SetKtrvApp(&app);
        varnix::InstallUsbLink(app);  // as the program's start-up does
        app.LoadSettings();
        app.m_strDefaultDataDir = work / "data";
        std::filesystem::create_directories(app.m_strDefaultDataDir);
        app.m_nReadTimeout = 1000;
        app.m_nWaitAfterReceiveOK = 0;
        app.m_nDebug = 0;
        NewBus();
    }
    ~PageTest() override {
        CGageUsb closer;  // whatever a test left open goes now
        closer.Close();
        varnix::RemoveUsbLink();
        SetKtrvApp(nullptr);
    }

    // Shows the page in a sheet, runs `action` inside the sheet's modal run, then cancels the
    // sheet and removes the page.
    void RunPage(platform::ui::PropertyPage& page, const std::function<void()>& action) {
        RunPageInSheet(host, page, platform::ui::IDCANCEL, action);
    }

    // The wire without enumeration and set-up calls: "@<ms> <call> [ep] [bytes] -> result".
    // Data blocks longer than 16 bytes show as "<n bytes>".
    std::vector<std::string> Wire() const {
        std::vector<std::string> lines;
        for (const auto& e : Emu().Events()) {
            std::string call;
            if (e.call == "usb_open")
                call = "open";
            else if (e.call == "usb_bulk_write")
                call = "write";
            else if (e.call == "usb_bulk_read")
                call = "read";
            else if (e.call == "usb_reset")
                call = "reset";
            else if (e.call == "usb_close")
                call = "close";
            else
                continue;
            std::string line = "@" + std::to_string(e.timeUs / 1000) + " " + call;
            if (e.hasBytes) {
                if (call == "write") line += " " + e.args.substr(0, e.args.find(' '));
                if (e.bytes.size() > 16)
                    line += " <" + std::to_string(e.bytes.size()) + " bytes>";
                else
                    line += " \"" + gaugeemu::EscapeBytes(e.bytes) + "\"";
            }
            line += " -> " + std::to_string(e.result);
            lines.push_back(line);
        }
        return lines;
    }

    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};
    WorkFolder work;
    CKTRV42AppApp app;
    platform::ui::HeadlessHost host{&clock};
    platform::ui::ScopedHost useHost{host};

    // The emulated bus; one at a time, so a table test starts a new one per case.
    gaugeemu::Emulator& Emu() { return *bus_; }
    const gaugeemu::Emulator& Emu() const { return *bus_; }
    gaugeemu::Emulator& NewBus() {
        bus_.reset();
        bus_.emplace();
        bus_->SetReadGraceMs(0);
        return *bus_;
    }

private:
    std::optional<gaugeemu::Emulator> bus_;
};

}  // namespace upgradetest
