// The application object: one per program. Its InitInstance usually runs the main dialog
// modally and returns false; ExitInstance gives the exit code. A host's run function calls
// RunApplication.
#pragma once

#include <string>
#include <vector>

namespace platform::ui {

class Dialog;
class Host;

class Application {
public:
    explicit Application(std::string appName);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up. Returning false ends the program after ExitInstance (the usual case for a
    // dialog program whose main dialog ran inside InitInstance).
    virtual bool InitInstance() { return true; }
    // Returns the exit code.
    virtual int ExitInstance() { return exitCode_; }

    const std::string& AppName() const { return appName_; }
    const std::vector<std::string>& Arguments() const { return args_; }
    Dialog* GetMainWindow() const { return mainWnd_; }
    void SetMainWindow(Dialog* dialog) { mainWnd_ = dialog; }
    void SetExitCode(int code) { exitCode_ = code; }

    void SetArguments(std::vector<std::string> args) { args_ = std::move(args); }

private:
    std::string appName_;
    std::vector<std::string> args_;
    Dialog* mainWnd_ = nullptr;
    int exitCode_ = 0;
};

// The one application object, or nullptr.
Application* GetApplication();

// Installs the host, runs InitInstance (and, when it returns true and a main window was set
// and is still open, waits for it through the host), then ExitInstance; returns the exit code.
int RunApplication(Application& app, Host& host, int argc, char** argv);

}  // namespace platform::ui
