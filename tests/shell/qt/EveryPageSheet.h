// The program's sheet with every page on, under the Qt host, as the sheet tests run it: from a
// private working folder holding the shipped AppConfig.ini and Language.ini, with a gauge on
// the bus and a spreadsheet to write to, so the Excel page starts as it does for a user with
// both.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../ShellTestSupport.h"
#include "app/Pages.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "simulators/spreadsheet/RecordingSpreadsheet.h"

namespace shellqt {

// Runs the program with every page; OnSheet gets the sheet once it shows, and the sheet then
// closes with its Close button.
class EveryPageApplication : public platform::ui::Application {
public:
    EveryPageApplication() : Application("Varnix") {}
    bool InitInstance() override {
        auto* host = dynamic_cast<platform::qt::QtHost*>(&platform::ui::GetHost());
        if (!host) return false;
        host->SetModalHook([this, host](platform::ui::Dialog& d) {
            if (auto* sheet = dynamic_cast<platform::ui::PropertySheet*>(&d)) {
                OnSheet(*host, *sheet);
                sheet->PressButton(platform::ui::IDOK);
            }
        });
        app.m_pageFactories = varnix::AllPages();
        app.InitInstance();
        SetExitCode(app.ExitCode());
        return false;
    }
    CKTRV42AppApp app;

protected:
    virtual void OnSheet(platform::qt::QtHost& host, platform::ui::PropertySheet& sheet) = 0;
};

// What the program runs with; made before the application and outliving it.
struct SheetRig {
    SheetRig() {
        std::filesystem::create_directories(out);
        const std::string source = std::getenv("VARNIX_SOURCE_DIR");
        for (const char* f : {"AppConfig.ini", "Language.ini"})
            std::filesystem::copy_file(source + "/resources/" + f, work / f);
        bus.AddNewModelGauge();
    }
    // Runs the application with the program's folders below the working folder; its exit code.
    int Run(EveryPageApplication& application) {
        application.app.m_environment.localAppData = work / "appdata";
        application.app.m_environment.publicDocuments = work / "docs";
        char name[] = "shell_qt_tests";
        char* argv[] = {name, nullptr};
        return platform::qt::RunQtApplication(application, 1, argv);
    }

    shelltest::WorkFolder work;
    // Where the grabs go: <build>/shell-grabs.
    const std::string out = std::string(std::getenv("VARNIX_BINARY_DIR")) + "/shell-grabs";
    gaugeemu::Emulator bus;
    spreadsheetdouble::Spreadsheet spreadsheet;
};

}  // namespace shellqt
