// The operating system's major version as the program's version checks see it. Linux counts
// as a modern system (10); tests can inject a legacy version (below 6) to reach the paths the
// program takes on old systems.
#pragma once

namespace platform {

int OsMajorVersion();
// 0 or less goes back to the real answer.
void SetOsMajorVersionForTests(int major);

}  // namespace platform
