// The shell tests' private working folder and file helpers (shared with the other test
// folders), and a folder check.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/WorkFolder.h"

namespace shelltest {

using testsupport::ReadFile;
using testsupport::WorkFolder;
using testsupport::WriteFile;

inline bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

// The trace log of a start-up in `work` with the default settings, up to the host dialog.
inline std::string TraceUpToHostDialog(const WorkFolder& work) {
    return "Launch first step\r\n"
           "Before reading config file: " +
           (work / "AppConfig.ini") +
           "\r\n"
           "Read from config file: ExcelInterface=0\r\n"
           "Before OS Version check\r\n"
           "After Version check - Settings file: " +
           (work / "appdata/Varnix/Settings.ini") +
           "\r\n"
           "Before launching app dialog\r\n";
}

}  // namespace shelltest
