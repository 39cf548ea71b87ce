// A program that holds a Calc, for the test that kills a program outright: it starts Calc
// with a workbook, says "ready" and waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/excel/calc/Calc.h"

int main() {
    unsetenv("DISPLAY");  // headless, as the tests run Calc
    unsetenv("WAYLAND_DISPLAY");
    const auto calc = platform::excel::calc::StartCalc();
    if (!calc || !calc->GetWorkbooks()->Add()) {
        std::puts("no Calc");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) pause();
}
