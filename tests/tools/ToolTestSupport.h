// Shared fixture of the tool page tests: a private working folder (the program's configuration
// files and the converters live there), the virtual clock, the headless host, the gauge
// emulator and an application object loaded from an AppConfig.ini the test gives. A page runs
// inside a property sheet, as in the program.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/UsbLink.h"
#include "gaugelink/usb/GageUsb.h"
#include "platform/base/Clock.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/SheetRun.h"

namespace toolstest {

using testsupport::ReadFile;
using testsupport::WorkFolder;
using testsupport::WriteFile;

class ToolPageTest : public ::testing::Test {
protected:
    ToolPageTest() {
        emu.SetReadGraceMs(0);
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
        varnix::InstallUsbLink(app);  // as the program's start-up does
    }
    ~ToolPageTest() override {
        CGageUsb closer;  // whatever a test left open goes now
        closer.Close();
        varnix::RemoveUsbLink();
        SetKtrvApp(nullptr);
    }

    // Loads the application with these [CONFIG] lines.
    void Load(const std::string& configLines = "") {
        WriteFile(work / "AppConfig.ini", "[CONFIG]\r\nGageName=RV-42\r\n" + configLines);
        app.LoadSettings();
        SetKtrvApp(&app);
    }

    // Shows the page in a sheet, runs `inPage` on it and closes the sheet with OK.
    template <class Page>
    void RunPage(Page& page, const std::function<void(Page&)>& inPage) {
        RunPageInSheet(host, page, platform::ui::IDOK, [&] { inPage(page); });
    }

    static std::vector<std::string> Column(const platform::ui::ReportListControl& list, int col) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, col));
        return texts;
    }

    WorkFolder work{"tools"};
    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};  // before the emulator: it reads the clock at start
    platform::ui::HeadlessHost host{&clock};
    platform::ui::ScopedHost scopedHost{host};
    gaugeemu::Emulator emu;
    CKTRV42AppApp app;
};

}  // namespace toolstest
