// Varnix: the application object runs the host dialog, whose sheet is the program's main loop.
// Exit code 0 after a normal close, 1 when start-up could not show the program.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/CalcModule.h"
#include "app/Pages.h"
#include "app/UsbLink.h"
#include "platform/excel/Excel.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/Application.h"
#include "shell/KTRV42App.h"

namespace {

class VarnixApplication : public platform::ui::Application {
public:
    VarnixApplication() : Application("Varnix") {}

    bool InitInstance() override {
        // Numbers, character classes and AM/PM as the gauge's files have them, whatever the
        // user's locale (Qt has set the locale from the environment by now).
        std::setlocale(LC_NUMERIC, "C");
        std::setlocale(LC_CTYPE, "C");
        std::setlocale(LC_TIME, "C");
        theApp.m_pageFactories = varnix::AllPages();
        // While an exchange reads the gauge's answer the windows stay painted and take no input.
        varnix::InstallUsbLink(theApp, platform::qt::PaintWindowsWhileBusy);
        varnix::InstallDataViewChart();
        // While Calc works on a call the windows stay painted and take no input.
        platform::excel::SetApplicationStarter(
            [] { return varnix::StartCalcFromModule(platform::qt::RunWhileWindowsPainted); });
        theApp.InitInstance();
        SetExitCode(theApp.ExitCode());
        return false;
    }
};

// Qt aborts when it finds no display; the program says so and ends with its failure code.
bool HasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr, "Varnix: no display to show the program on (DISPLAY is not set).\n");
        return 1;
    }
    VarnixApplication application;
    return platform::qt::RunQtApplication(application, argc, argv);
}
