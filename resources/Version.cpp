#include "resources/Version.h"

// resources/CMakeLists.txt gives this file alone the build's version: a new version compiles
// it again, not every file of the program.
#ifndef VARNIX_VERSION
#error "VARNIX_VERSION is the build's version (resources/CMakeLists.txt)"
#endif

namespace resources {

const char* ProgramVersion() { return VARNIX_VERSION; }

}  // namespace resources
