#include "platform/qt/QtPrint.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/base/ShellFolders.h"

namespace platform::qt {

namespace {

PrintFunction* Load() {
    // Loaded for good: Qt's print support keeps state of its own once used.
    void* module = nullptr;
    const std::string beside = platform::ProgramFolder() + "/" + kPrintModuleName;
    if (::access(beside.c_str(), F_OK) == 0)
        module = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) module = ::dlopen(kPrintModuleName, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "Varnix: no print module: %s\n", ::dlerror());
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
