// The application object of the Excel benchmarks: a working folder under the build tree, one
// gauge type, handed to the USB layer as the program does; undone when it goes.
#pragma once

#include <filesystem>
#include <string>

#include "app/UsbLink.h"
#include "shell/KTRV42App.h"

class BenchProgram {
public:
    explicit BenchProgram(const std::string& folder) {
        std::filesystem::create_directories(folder);
        app.m_environment.currentFolder = folder;
        app.m_environment.localAppData = folder + "/appdata";
        app.m_environment.publicDocuments = folder + "/docs";
        SetKtrvApp(&app);
        app.LoadSettings();
        varnix::InstallUsbLink(app);
        app.m_strCorrosionGageExcel = "Corrosion Gage";
    }
    ~BenchProgram() {
        varnix::RemoveUsbLink();
        SetKtrvApp(nullptr);
    }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

    CKTRV42AppApp app;
};
