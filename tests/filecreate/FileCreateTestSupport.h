// The file-creation tests' setting: a private working folder with AppConfig.ini, the
// application loaded from it, a headless host, the PC data folder in the working folder and a
// wall clock fixed at 7 March 2024, 2:05 in the afternoon (UTC).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "filecreate/WriterFrame.h"
#include "platform/base/Dates.h"
#include "platform/ui/HeadlessHost.h"
#include "shell/KTRV42App.h"
#include "tests/support/WorkFolder.h"

namespace fctest {

using testsupport::ReadFile;
using testsupport::WorkFolder;
using testsupport::WriteFile;

// The dates of created files are local time: the tests run in UTC.
inline std::int64_t FixedNow() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    return *platform::FromLocalTime({2024, 3, 7, 14, 5, 0});
}

// The source folder of these tests (golden files).
inline std::string SourceDir() {
    const char* dir = std::getenv("VARNIX_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/tests/filecreate";
}

class FileCreateTest : public ::testing::Test {
protected:
    // AppConfig.ini [CONFIG] lines of the products (key=value, CR LF each).
    void Load(const std::string& configLines) {
        // The page makes the data folder current; the configuration is read from the working
        // folder.
        ::chdir(work.Path().c_str());
        WriteFile(work / "AppConfig.ini", "[CONFIG]\r\n" + configLines);
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
        SetKtrvApp(&app);
        app.LoadSettings();
        app.m_strHostDirPath = work.Path();
    }
    void SetUp() override {
        const std::int64_t now = FixedNow();
        filecreate::SetWallClock([now] { return now; });
        Load("");
    }
    void TearDown() override {
        filecreate::SetWallClock(nullptr);
        SetKtrvApp(nullptr);
    }
    std::string DataPath(const std::string& name) const { return work / ("data/" + name); }
    std::string DataFile(const std::string& name) const { return ReadFile(DataPath(name)); }

    WorkFolder work{"filecreate"};
    platform::ui::HeadlessHost host;
    platform::ui::ScopedHost scoped{host};
    CKTRV42AppApp app;
};

}  // namespace fctest
