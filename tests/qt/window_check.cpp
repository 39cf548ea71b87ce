// Shows the test sheet as a real window and closes it after a while (default 500 ms).
// Exit code 0 when the window was shown and numbers use the C locale.
#include <QTimer>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/QtHost.h"
#include "tests/ui/TestDialogs.h"

using namespace platform::ui;

namespace {

class CheckApp : public Application {
public:
    explicit CheckApp(int ms) : Application("window_check"), ms_(ms) {}
    bool InitInstance() override {
        auto& host = static_cast<platform::qt::QtHost&>(GetHost());
        testui::TestPage one(testui::PageOneTemplate()), two(testui::PageTwoTemplate());
        PropertySheet sheet("Window check");
        sheet.AddPage(&one);
        sheet.AddPage(&two);
        bool shown = false;
        host.SetModalHook([&](Dialog&) {
            QTimer::singleShot(ms_, [&] {
                QWidget* w = host.WidgetOf(sheet);
                shown = w && w->isVisible() && w->width() > 0;
                sheet.SetActivePage(1);
                sheet.ClickButton(IDOK);
            });
        });
        int result = sheet.DoModal();
        bool cLocale = std::strcmp(std::localeconv()->decimal_point, ".") == 0;
        std::printf("window_check: shown=%d result=%d c-locale=%d\n", shown, result, cLocale);
        SetExitCode(shown && result == IDOK && two.inits == 1 && cLocale ? 0 : 1);
        return false;
    }

private:
    int ms_;
};

}  // namespace

int main(int argc, char** argv) {
    int ms = argc > 1 ? std::atoi(argv[1]) : 500;
    CheckApp app(ms > 0 ? ms : 500);
    return platform::qt::RunQtApplication(app, argc, argv);
}
