// Shared fixture of the transfer page tests: a private working folder (the program's
// configuration files live there), the virtual clock, the headless host, the gauge emulator
// and an application object loaded from the AppConfig.ini and Settings.ini a test gives. The
// page runs inside a property sheet, as in the program.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/UsbLink.h"
#include "gaugelink/transfer/FileTransferPage.h"
#include "gaugelink/usb/GageUsb.h"
#include "platform/base/Clock.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/SheetRun.h"

namespace transfertest {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WorkFolder;
using testsupport::WriteFile;

inline std::string FixtureDir() {
    const char* src = std::getenv("VARNIX_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/fixtures/transfer";
}

class TransferPageTest : public ::testing::Test {
protected:
    TransferPageTest() {
        emu.SetReadGraceMs(0);
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
    }
    ~TransferPageTest() override {
        CGageUsb closer;  // whatever a test left open goes now
        closer.Close();
        varnix::RemoveUsbLink();
        SetKtrvApp(nullptr);
    }

    // Loads the application with these [CONFIG] lines (and [LOG] Debug) and Settings.ini.
    void Load(const std::string& configLines = "", const std::string& settingsIni = "",
              int debug = 0) {
        WriteFile(work / "AppConfig.ini", "[CONFIG]\r\nGageName=RV-42\r\n" + configLines +
                                              "[LOG]\r\nDebug=" + std::to_string(debug) + "\r\n");
        if (!settingsIni.empty()) WriteFile(SettingsPath(), settingsIni);
        app.LoadSettings();
        SetKtrvApp(&app);
        varnix::InstallUsbLink(app);  // as the program's start-up does
        dataDir = app.m_strHostDirPath;
    }
    std::string SettingsPath() const { return work / "appdata/Varnix/Settings.ini"; }

    // Shows the page in a sheet, runs `inPage` on it and closes the sheet with OK; the page's
    // window goes (and writes Settings.ini) when it leaves the sheet.
    void RunPage(const std::function<void(CFileTransferPage&)>& inPage) {
        CFileTransferPage page;
        RunPageInSheet(host, page, platform::ui::IDOK, [&] { inPage(page); });
    }

    // The wire without time-stamps and enumeration: one line per call.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const auto& e : emu.Events()) {
            if (e.call == "usb_find_devices" || e.call == "usb_find_busses" ||
                e.call == "usb_init" || e.call == "usb_set_debug")
                continue;
            calls.push_back(e.CallText());
        }
        return calls;
    }
    int CountCalls(const std::string& call) const {
        int n = 0;
        for (const auto& e : emu.Events()) n += e.call == call ? 1 : 0;
        return n;
    }

    static std::vector<std::string> Column(const platform::ui::ReportListControl& list, int col) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, col));
        return texts;
    }
    static int Row(const platform::ui::ReportListControl& list, const std::string& name) {
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == name) return i;
        return -1;
    }

    WorkFolder work;
    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};  // before the emulator: it reads the clock at start
    platform::ui::HeadlessHost host{&clock};
    platform::ui::ScopedHost scopedHost{host};
    gaugeemu::Emulator emu;
    CKTRV42AppApp app;
    std::string dataDir;
};

#ifdef TVOGEN_EXE
// The converter's detailed output of a LINEAR file made by the file generator, with a B-scan or
// an A-scan on every reading, written into `folder` as `name`.
inline void WriteConverterOutput(const std::string& folder, const std::string& name, bool bScan,
                                 int readings) {
    const std::string tvo = folder + "/GEN.TVO";
    const std::string count = std::to_string(readings);
    const std::string generate = std::string("'") + TVOGEN_EXE + "' " +
                                 (bScan ? "--bscan-mark '" + tvo + "' 0 5 " + count + " 1"
                                        : "'" + tvo + "' 0 5 " + count + " 0 20 1");
    const std::string convert = std::string("'") + CONVERTER_EXE + "' '" + tvo + "' d a >/dev/null";
    EXPECT_EQ(std::system(generate.c_str()), 0) << generate;
    EXPECT_EQ(std::system(convert.c_str()), 0) << convert;
    std::filesystem::rename(folder + "/GEN_detailed_output.csv", folder + "/" + name);
    std::filesystem::remove(tvo);
}

// The outputs the data view is opened on: a B-scan or an A-scan on every reading, 2,000 and
// 20,000 readings (the table shows 10,000 of them and says so).
struct ConverterOutput {
    const char* name;
    bool bScan;
    int readings;
};
inline constexpr ConverterOutput kConverterOutputs[] = {
    {"BSCAN2K.CSV", true, 2000},
    {"BSCAN20K.CSV", true, 20000},
    {"ASCAN2K.CSV", false, 2000},
    {"ASCAN20K.CSV", false, 20000},
};
#endif

}  // namespace transfertest
