// Switches LC_NUMERIC to a locale whose decimal point is a comma, as a German desktop has it:
// an installed one, or one built for this test run with localedef in a private folder (LOCPATH)
// that is removed when the test program ends.
#pragma once

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/ChildProcess.h"

namespace basetest {

inline bool UseDecimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"}) {
        if (setlocale(LC_NUMERIC, name) != nullptr) return true;
    }
    static std::string dir;  // the built locale is about 3 MB: it must not outlive the run
    static const bool built = [] {
        dir = testing::TempDir() + "locales-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) return false;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        platform::ChildProcess localedef;
        if (!localedef.Start(
                {"localedef", "-c", "-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"}) ||
            !localedef.WaitForExit(60000)) {
            return false;
        }
        setenv("LOCPATH", dir.c_str(), 1);
        return true;
    }();
    return built && setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

}  // namespace basetest
