/*
 * Loads a shared library that sits beside the program and calls its one start function, which
 * hands back a spreadsheet application or nullptr. StartCalcFromModule passes the first candidate
 * path that exists to StartCalcFrom and returns its result, so a file that is there but does not
 * load ends the search. A library that will not open, one without the start function and a missing
 * file each get their own line on stderr.
 */
#include "app/CalcModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "platform/base/ShellFolders.h"

namespace varnix {

namespace {

constexpr char kModuleName[] = "varnix-calc.so";

}  // namespace

std::vector<std::string> CalcModuleCandidates(const std::string& programFolder) {
    return {programFolder + "/" + kModuleName};
}

std::shared_ptr<platform::excel::Application> StartCalcFrom(
    const std::string& path, const platform::excel::CallRunner& runCalls) {
    // Loaded at once and for good: the UNO runtime the module links is not made to be unloaded,
    // and loading it again only counts up.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "Varnix: no spreadsheet module: %s\n", ::dlerror());
        return nullptr;
    }
    auto* start = reinterpret_cast<CalcModuleStart*>(::dlsym(module, kCalcModuleStartName));
    if (start == nullptr) {
        std::fprintf(stderr, "Varnix: %s is no spreadsheet module\n", path.c_str());
        ::dlclose(module);
        return nullptr;
    }
    // The start function returns void and fills this pointer instead; it stays null when Calc does
    // not start.
    std::shared_ptr<platform::excel::Application> started;
    start(&started, &runCalls);
    return started;
}

std::shared_ptr<platform::excel::Application> StartCalcFromModule(
    const platform::excel::CallRunner& runCalls) {
    const std::string folder = platform::ProgramFolder();
    // With an empty folder the candidate would be /varnix-calc.so, at the root of the file system.
    if (folder.empty()) return nullptr;
    for (const std::string& path : CalcModuleCandidates(folder))
        if (::access(path.c_str(), F_OK) == 0) return StartCalcFrom(path, runCalls);
    std::fprintf(stderr, "Varnix: no spreadsheet module %s beside the program\n", kModuleName);
    return nullptr;
}

}  // namespace varnix
