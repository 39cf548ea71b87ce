// The file-creation tests' setting (FileCreateTestSupport.h) under the Qt host: one
// QApplication for the program, the Qt host in use, the two products in AppConfig.ini, and
// the folder the windows are grabbed to.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/qt/QtHost.h"
#include "tests/filecreate/FileCreateTestSupport.h"
#include "tests/platform/qt/TestApplication.h"

namespace fctest {

// <build>/filecreate-grabs/<name>, the folder made if missing.
inline std::string GrabPath(const std::string& name) {
    const char* dir = std::getenv("VARNIX_BINARY_DIR");
    const std::string folder = std::string(dir ? dir : ".") + "/filecreate-grabs";
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

class FileCreateQtTest : public FileCreateTest {
protected:
    static void SetUpTestSuite() {
        qttest::EnsureApplication("filecreate_qt_tests");
    }
    void SetUp() override {
        FileCreateTest::SetUp();
        Load("Color Corrosion Gage=Color Corrosion Gage\r\nTALVO 9=TALVO 9\r\n");
    }
    platform::qt::QtHost qt;
    platform::ui::ScopedHost useQt{qt};
};

}  // namespace fctest
