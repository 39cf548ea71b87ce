#include "platform/qt/QtPrint.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/ShellFolders.h"

namespace platform::qt {

namespace {

PrintFunction* Load() {
    // The module $VARNIX_PRINT_MODULE names (the tests of the build tree), else the one beside
    // the program (Varnix in the build tree), else the one in the library folder of the
    // installed program: found from the program's own place, never from a path of the build.
    // Found by path, not by the run path: a sanitizer's dlopen searches its own run path.
    const std::string folder = platform::ProgramFolder();
    std::vector<std::string> candidates;
    if (const char* named = std::getenv("VARNIX_PRINT_MODULE"); named && *named)
        candidates.push_back(named);
    candidates.push_back(folder + "/" + kPrintModuleName);
    candidates.push_back(folder + "/" VARNIX_PRINT_MODULE_FROM_PROGRAM "/" + kPrintModuleName);
    // Loaded for good: Qt's print support keeps state of its own once used.
    void* module = nullptr;
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), F_OK) != 0) continue;
        module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) std::fprintf(stderr, "Varnix: no print module: %s\n", ::dlerror());
        break;
    }
    if (module == nullptr) {
        std::fprintf(stderr, "Varnix: no print module %s found\n", kPrintModuleName);
        return nullptr;
    }
    auto* print = reinterpret_cast<PrintFunction*>(::dlsym(module, kPrintFunctionName));
    if (print == nullptr) std::fprintf(stderr, "Varnix: %s prints nothing\n", kPrintModuleName);
    return print;
}

}  // namespace

PrintFunction* LoadPrintFunction() {
    static PrintFunction* const print = Load();
    return print;
}

}  // namespace platform::qt
