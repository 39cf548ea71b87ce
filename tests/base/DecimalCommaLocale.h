// Switches LC_NUMERIC to a locale whose decimal point is a comma, as a German desktop has it:
// an installed one, or one built for this test run with localedef in a private folder (LOCPATH).
#pragma once

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <string>

#include "platform/base/ChildProcess.h"

namespace basetest {

inline bool UseDecimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"}) {
        if (setlocale(LC_NUMERIC, name) != nullptr) return true;
    }
    static const bool built = [] {
        std::string dir = testing::TempDir() + "locales-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) return false;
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
