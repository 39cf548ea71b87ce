// A program that holds a Calc, for the tests that end a program under it. Without arguments it
// starts a headless Calc with a workbook, says "ready" and waits to be killed. With "shown" it
// starts Calc on the display, writes two readings into the workbook, shows it to the user and
// hands it over (Visible, then UserControl, as the Excel page does), says "ready" and waits to
// be killed; with "shown-then-end" it then lets its objects go and ends normally, and with
// "shown-until-signal" it does so once it gets SIGUSR1 (the user closes the program). With "open"
// and a path it opens that workbook in a headless Calc, says "ready" and waits to be killed.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/excel/calc/Calc.h"

namespace {

volatile std::sig_atomic_t g_end = 0;

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGUSR1, [](int) { g_end = 1; });
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool open = mode == "open" && argc > 2;
    if (mode.empty() || open) {
        unsetenv("DISPLAY");  // headless, as the tests run Calc
        unsetenv("WAYLAND_DISPLAY");
    }
    auto calc = platform::excel::calc::StartCalc();
    if (!calc || !(open ? calc->GetWorkbooks()->Open(argv[2]) : calc->GetWorkbooks()->Add())) {
        std::puts("no Calc");
        return 1;
    }
    if (!mode.empty() && !open) {
        auto sheet = calc->ActiveSheet();
        if (!sheet || !sheet->GetRange("B2", "B2")->PutValue2("0.25") ||
            !sheet->GetRange("B3", "B3")->PutValue2("0.31") || !calc->SetVisible(true) ||
            !calc->SetUserControl(true)) {
            std::puts("no readings");
            return 1;
        }
    }
    std::puts("ready");
    std::fflush(stdout);
    if (mode == "shown-until-signal") {
        while (!g_end) usleep(10000);
    }
    if (mode == "shown-then-end" || mode == "shown-until-signal") {
        calc.reset();
        return 0;
    }
    for (;;) pause();
}
