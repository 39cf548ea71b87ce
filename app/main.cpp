// Varnix: the application object runs the host dialog, whose sheet is the program's main loop.
// Exit code 0 after a normal close, 1 when start-up could not show the program.
#include <clocale>

#include "app/Pages.h"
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
        theApp.InitInstance();
        SetExitCode(theApp.ExitCode());
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    VarnixApplication application;
    return platform::qt::RunQtApplication(application, argc, argv);
}
