#include "app/SessionEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "platform/qt/WindowWidgets.h"
#include "platform/ui/Application.h"
#include "platform/ui/Host.h"
#include "platform/ui/PropertySheet.h"

namespace varnix {

namespace {

// The handler writes a byte into the pipe; the user-interface thread reads it.
int g_noted[2] = {-1, -1};
pid_t g_program = 0;  // a child between its fork and its exec notes nothing for the program

void NoteSignal(int) {
    const int saved = errno;
    if (::getpid() == g_program) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(g_noted[1], &byte, 1);
    }
    errno = saved;
}

// What one round closed unwinds (its run returns to the page that opened it) before the next.
constexpr int kRoundMilliseconds = 100;
bool g_roundPosted = false;

// One step of the end, as a user ends the program: the innermost thing open over the sheet is
// closed, else the sheet's Close button is clicked. A page that keeps the sheet open (a leave
// step that refuses) has had its say: the sheet then ends as Close ends it all the same.
void EndRound() {
    g_roundPosted = false;
    // A menu, then Qt's own boxes and choosers: closed without a button, as by their close box.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        box->reject();
        return;
    }
    platform::ui::Application* application = platform::ui::GetApplication();
    const platform::ui::Dialog* host = application ? application->GetMainWindow() : nullptr;
    platform::ui::PropertySheet* sheet = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<platform::qt::TopWindow*>(widget);
        platform::ui::Dialog* dialog = window ? window->Model() : nullptr;
        if (!dialog || dialog == host || dialog->IsEnded() || !window->isVisible()) continue;
        if (auto* found = dynamic_cast<platform::ui::PropertySheet*>(dialog)) {
            sheet = found;
            continue;
        }
        // A dialog of a page, the About box, a data view.
        dialog->UserClose();
        return;
    }
    // No sheet yet (start-up): a later round finds it.
    if (!sheet) return;
    sheet->ClickButton(platform::ui::IDOK);
    if (!sheet->IsEnded()) sheet->EndDialog(platform::ui::IDOK);
}

// Rounds go through the host like the pages' posted work: never while a page waits on a call
// into Calc, whose end the round would otherwise cut into.
void PostRound() {
    if (g_roundPosted || !platform::ui::HasHost()) return;
    g_roundPosted = true;
    platform::ui::GetHost().Post(EndRound);
}

}  // namespace

void CatchSessionEnd() {
    g_program = ::getpid();
    if (::pipe2(g_noted, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
}

struct SessionEnd::Watch {
    QSocketNotifier noted{g_noted[0], QSocketNotifier::Read};
    QTimer rounds;

    Watch() {
        rounds.setInterval(kRoundMilliseconds);
        QObject::connect(&rounds, &QTimer::timeout, &rounds, PostRound);
        QObject::connect(&noted, &QSocketNotifier::activated, &noted, [this] {
            char bytes[64];
            while (::read(g_noted[0], bytes, sizeof bytes) > 0) {
            }
            if (rounds.isActive()) return;
            rounds.start();
            PostRound();
        });
    }
};

SessionEnd::SessionEnd() {
    if (g_noted[0] >= 0) watch_ = std::make_unique<Watch>();
}

SessionEnd::~SessionEnd() = default;

}  // namespace varnix
