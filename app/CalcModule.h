// The Excel page's spreadsheet, LibreOffice Calc (platform/excel/calc), lives in a module of
// its own, varnix-calc.so, which the program loads the first time the page starts a
// spreadsheet: the UNO runtime it links is then no part of the program's start. The module is
// looked for beside the program, where it is built and where it is installed (lib/varnix);
// without it every start fails, as without LibreOffice.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/excel/Excel.h"

namespace varnix {

// The one function the module exports: starts Calc into `started` (nullptr when it cannot),
// its calls waiting through `runCalls` (none: where they are made).
using CalcModuleStart = void(std::shared_ptr<platform::excel::Application>* started,
                             const platform::excel::CallRunner* runCalls);
inline constexpr char kCalcModuleStartName[] = "varnix_calc_start";

// The program's spreadsheet starter: Calc from the program's module, its calls waiting through
// `runCalls` (the program's windows keep painting meanwhile).
std::shared_ptr<platform::excel::Application> StartCalcFromModule(
    const platform::excel::CallRunner& runCalls = {});

// Starts Calc from the module at `path`; nullptr when the module cannot be loaded (missing, no
// module, no start function) or Calc does not start. A module once loaded stays loaded.
std::shared_ptr<platform::excel::Application> StartCalcFrom(
    const std::string& path, const platform::excel::CallRunner& runCalls = {});

// Where the program looks for its module, in order, given the folder of the program's binary.
std::vector<std::string> CalcModuleCandidates(const std::string& programFolder);

}  // namespace varnix
