// The program's version, the one its build has: project(Varnix VERSION ...) of the top
// CMakeLists.txt, which is also the Debian packages' version, their manual pages' and their
// metainfo's. The title bar and the About box show it.
#pragma once

namespace resources {

// "3.26.0.2": four numbers joined by dots.
const char* ProgramVersion();

}  // namespace resources
