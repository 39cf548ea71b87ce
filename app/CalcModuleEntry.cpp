// The entry of varnix-calc.so: the program's Calc behind the one exported start function.
#include <type_traits>

#include "app/CalcModule.h"
#include "platform/excel/calc/Calc.h"

extern "C" __attribute__((visibility("default"))) void varnix_calc_start(
    std::shared_ptr<platform::excel::Application>* started,
    const platform::excel::CallRunner* runCalls) {
    *started = platform::excel::calc::StartCalcWith(runCalls ? *runCalls : nullptr);
}

// The loader takes the function by its name as a CalcModuleStart.
static_assert(std::is_same_v<decltype(varnix_calc_start), varnix::CalcModuleStart>);
