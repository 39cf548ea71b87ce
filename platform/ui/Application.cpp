/*
 * Keeps the process-wide application pointer and drives a run: arguments and host are set before
 * InitInstance, and the host stays installed until ExitInstance has returned.
 */
#include "platform/ui/Application.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/Dialog.h"
#include "platform/ui/Host.h"

namespace platform::ui {

namespace {
std::atomic<Application*> g_app{nullptr};
}

Application::Application(std::string appName) : appName_(std::move(appName)) { g_app.store(this); }

Application::~Application() {
    // The exchange needs a modifiable expected value, hence the local copy; if a later Application
    // has registered itself since, its pointer stays.
    Application* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

Application* GetApplication() { return g_app.load(); }

int RunApplication(Application& app, Host& host, int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    app.SetArguments(std::move(args));
    SetHost(&host);
    if (app.InitInstance()) {
        // A program whose main window is modeless runs until that window is gone.
        while (Dialog* main = app.GetMainWindow()) {
            // Checked before pumping, so a main window not created ends the loop at once.
            if (!main->IsWindowCreated()) break;
            host.PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    int code = app.ExitInstance();
    SetHost(nullptr);
    return code;
}

}  // namespace platform::ui
