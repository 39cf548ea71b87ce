// The program as `cmake --install <build> --component varnix --prefix <prefix>` installs it,
// for the tests that look at the installed program (CMAKE_COMMAND, VARNIX_BUILD_DIR and
// VARNIX_INSTALL_LIBDIR are defined by tests/app/CMakeLists.txt).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace apptest {

// Installs the build's program into `prefix`; gives its folder (lib/varnix below the prefix).
inline std::string InstallProgram(const std::string& prefix) {
    const std::string install = std::string("'" CMAKE_COMMAND "' --install '" VARNIX_BUILD_DIR
                                            "' --component varnix --prefix '") +
                                prefix + "' >/dev/null";
    EXPECT_EQ(std::system(install.c_str()), 0) << install;
    return prefix + "/" VARNIX_INSTALL_LIBDIR "/varnix";
}

}  // namespace apptest
