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

}  // namespace shelltest
