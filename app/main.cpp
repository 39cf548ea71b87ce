// Varnix: the application object runs the host dialog, whose sheet is the program's main loop.
// Exit code 0 after a normal close (the Close button, or SIGTERM, SIGHUP or SIGINT, which end it
// the same way), 1 when start-up could not show the program.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/CalcModule.h"
#include "app/Pages.h"
#include "app/SessionEnd.h"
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
        varnix::InstallUsbLink(theApp, platform::qt::PaintWindowsWhileBusy,
                               platform::qt::PaintsWindowsHere,
                               platform::qt::ExchangeEndRequested,
                               platform::qt::KeepClosesWaiting,
                               platform::qt::DropInputOfFailedExchange);
        varnix::InstallDataViewChart();
        // While Calc works on a call the windows stay painted and take no input.
        platform::excel::SetApplicationStarter(
            [] { return varnix::StartCalcFromModule(platform::qt::RunWhileWindowsPainted); });
        // SIGTERM, SIGHUP and SIGINT end the program as its Close button does.
        const varnix::SessionEnd sessionEnd;
        theApp.InitInstance();
        SetExitCode(theApp.ExitCode());
        return false;
    }
};

// Qt aborts when it finds no display; the program says so and ends with its failure code.
// Qt takes the window system and the X display from the options "-platform name" and
// "-display name" (also written with two dashes) before the environment.
bool HasDisplay(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view option = argv[i];
        if (option.starts_with("--")) option.remove_prefix(1);
        if ((option == "-platform" || option == "-display") && *argv[i + 1]) return true;
    }
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay(argc, argv)) {
        std::fprintf(stderr,
                     "Varnix: no display to show the program on (DISPLAY is not set and no "
                     "-display or -platform option is given).\n");
        return 1;
    }
    varnix::CatchSessionEnd();
    VarnixApplication application;
    return platform::qt::RunQtApplication(application, argc, argv);
}
