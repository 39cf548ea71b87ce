// Shows the test dialog and the two-page test sheet as real windows on the platform in use
// (offscreen, or an X server), grabs each to a PNG in $VARNIX_BINARY_DIR (window-check-*.png)
// and closes them after a while (default 500 ms).
// Exit code 0 when every window was shown, its controls' texts were drawn with real glyphs and
// numbers use the C locale.
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/QtHost.h"
#include "platform/qt/QtText.h"
#include "tests/platform/qt/GrabCheck.h"
#include "tests/platform/ui/TestDialogs.h"

using namespace platform::ui;

namespace {

// Both windows follow one pattern in InitInstance: a modal hook queues a timer, DoModal then
// blocks, and the timer's callback grabs, checks and closes the window. Failures gather in one
// flag that becomes the exit code.
class CheckApp : public Application {
public:
    explicit CheckApp(int ms) : Application("window_check"), ms_(ms) {}
    bool InitInstance() override {
        auto& host = static_cast<platform::qt::QtHost&>(GetHost());
        const char* dir = std::getenv("VARNIX_BINARY_DIR");
        // The platform name keeps runs on different platforms apart: with the variable unset, an
        // offscreen run writes ./window-check-offscreen-dialog.png.
        const std::string prefix = std::string(dir ? dir : ".") + "/window-check-" +
                                   platform::qt::FromQt(QGuiApplication::platformName()) + "-";
        bool ok = true;
        auto check = [&](bool good, const std::string& what) {
            if (!good) std::printf("window_check: %s\n", what.c_str());
            // One failure sticks, but the run goes on, so later checks still print theirs.
            ok = ok && good;
        };
        auto checkText = [&](Dialog& d, int id) {
            // An empty string means the text was drawn; otherwise it is the reason, printed as it
            // stands.
            const std::string why = qttest::TextIsDrawn(host, d, id);
            check(why.empty(), why);
        };

        testui::TestDialog dlg;
        host.SetModalHook([&](Dialog& d) {
            QTimer::singleShot(ms_, [&] {
                QWidget* w = host.WidgetOf(d);
                check(w && w->isVisible() && w->width() > 0, "test dialog not shown");
                check(host.GrabToPng(d, prefix + "dialog.png"), "test dialog not grabbed");
                checkText(d, testui::IDC_STATUS);
                // This lets the blocked DoModal return, and its IDOK is the result compared below.
                d.EndDialog(IDOK);
            });
        });
        check(dlg.DoModal() == IDOK, "test dialog did not end with OK");

        testui::TestPage one(testui::PageOneTemplate()), two(testui::PageTwoTemplate());
        PropertySheet sheet("Window check");
        sheet.AddPage(&one);
        sheet.AddPage(&two);
        // Set before the sheet's DoModal, in place of the first hook, which would end the dialog
        // with EndDialog.
        host.SetModalHook([&](Dialog&) {
            QTimer::singleShot(ms_, [&] {
                QWidget* w = host.WidgetOf(sheet);
                check(w && w->isVisible() && w->width() > 0, "sheet not shown");
                check(host.GrabToPng(sheet, prefix + "sheet-page-one.png"), "page one not grabbed");
                checkText(one, testui::IDC_APPLY);
                // Page one must be grabbed and checked before this switch, page two after it.
                sheet.SetActivePage(1);
                check(host.GrabToPng(sheet, prefix + "sheet-page-two.png"), "page two not grabbed");
                checkText(two, testui::IDC_ENABLE);
                sheet.ClickButton(IDOK);
            });
        });
        check(sheet.DoModal() == IDOK, "sheet did not end with OK");
        check(two.inits == 1, "page two was not initialised once");
        // Tested with Qt running, because on Unix its application object adopts the environment's
        // locale, where 1.5 may print as 1,5.
        check(std::strcmp(std::localeconv()->decimal_point, ".") == 0, "numbers not in C locale");
        std::printf("window_check on %s: %s\n",
                    platform::qt::FromQt(QGuiApplication::platformName()).c_str(),
                    ok ? "ok" : "FAILED");
        SetExitCode(ok ? 0 : 1);
        return false;
    }

private:
    int ms_;
};

}  // namespace

int main(int argc, char** argv) {
    int ms = argc > 1 ? std::atoi(argv[1]) : 500;
    // atoi yields 0 for text that is no number, so "abc", "0" and "-5" all give 500, while "250"
    // gives 250.
    CheckApp app(ms > 0 ? ms : 500);
    return platform::qt::RunQtApplication(app, argc, argv);
}
