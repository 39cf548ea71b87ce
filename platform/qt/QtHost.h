// The Qt host: shows the UI model as Qt 6 Widgets, with Qt's message boxes, choosers,
// clipboard and printing. Needs a QApplication (RunQtApplication makes one).
#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/BusyWork.h"
#include "platform/qt/WindowHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Host.h"

class QFileDialog;
class QFileIconProvider;
class QWidget;
class QTimer;
class QWindow;
class QEvent;

namespace platform::qt {

class TopWindow;
class PostedQueue;

class QtHost : public platform::ui::Host, public WindowHost {
public:
    QtHost();
    ~QtHost() override;

    // ---- Host ----
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    int RunModal(platform::ui::Dialog& dialog) override;
    void ShowModeless(platform::ui::Dialog& dialog) override;
    void CloseWindow(platform::ui::Dialog& dialog) override;
    void EndModal(platform::ui::Dialog& dialog, int result) override;
    platform::ui::BaseUnits DialogBaseUnits(const std::string& fontName, int pointSize) override;
    int TextWidth(const std::string& fontName, int pointSize, const std::string& utf8) override;
    int TabStripHeight(const std::vector<std::string>& titles, int width,
                       const std::string& fontName, int pointSize) override;
    std::optional<std::string> ChooseOpenFile(const platform::ui::FileDialogOptions& o) override;
    std::optional<std::string> ChooseSaveFile(const platform::ui::FileDialogOptions& o) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& initialFolder) override;
    bool SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;
    bool SetClipboardImage(const platform::ui::Image& image) override;
    platform::ui::PrintResult Print(const platform::ui::PrintJob& job) override;
    void SetTimer(platform::ui::Dialog& dialog, unsigned id, unsigned milliseconds) override;
    void KillTimer(platform::ui::Dialog& dialog, unsigned id) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool ShellOpen(const std::string& path) override;
    void Post(std::function<void()> work) override;
    void PumpEvents() override;

    // ---- For tests and tools ----
    // Runs once for each modal window, from its event loop right after it is shown.
    void SetModalHook(std::function<void(platform::ui::Dialog&)> hook);
    // Runs inside each file and folder chooser's run (a Qt file dialog).
    void SetFileDialogHook(std::function<void(QFileDialog&)> hook) {
        fileDialogHook_ = std::move(hook);
    }
    // Once the first modal window has had its first paint (Varnix's host dialog then waits for its
    // timer), a hidden widget of each costly kind a page shows is made and deleted again: Qt makes
    // the first widget of a kind far more slowly than the next (a group box's style sheet style,
    // the bold face a list's header measures its titles in), so the first page that follows is
    // built faster. RunQtApplication asks for it; nothing is shown and nothing else changes.
    void PrepareWidgetsWhenIdle() { prepareWidgets_ = true; }
    // Printing goes to this PDF file instead of a printer chosen by the user ("" undoes it).
    void SetPrintToPdf(const std::string& path) { pdfPath_ = path; }
    // The widget that shows a dialog or page (nullptr when it has no window now).
    QWidget* WidgetOf(const platform::ui::Dialog& dialog) const;
    // The widget that shows a control (nullptr when it has none now).
    static QWidget* WidgetOfControl(const platform::ui::Control& control);
    // Renders a dialog's or page's window into an image / a PNG file; a dialog without a window
    // gets one for the moment (built and initialised as a modeless window would be).
    QImage Grab(platform::ui::Dialog& dialog);
    bool GrabToPng(platform::ui::Dialog& dialog, const std::string& path);
    // The font a template's font name and size stand for on this desktop.
    static QFont DialogFont(const std::string& fontName, int pointSize);
    QFont TemplateFont(const std::string& fontName, int pointSize) const override {
        return DialogFont(fontName, pointSize);
    }
    // The dialog base units of a font (its average letter width and its height).
    static platform::ui::BaseUnits BaseUnitsOf(const QFont& font);

    // Host side (the window widgets).
    // A widget changed by work that keeps the event loop away (an upgrade's exchange on the
    // user-interface thread): its window is painted now, some 30 times a second at most, so
    // the work's progress shows; user input waits for the loop as it does.
    void PaintWhileBusy(QWidget& widget) override;
    void RegisterWidget(const platform::ui::Dialog& dialog, QWidget* widget) override;
    void UnregisterWidget(const platform::ui::Dialog& dialog) override;
    // A modal run as the desktop's dialogs have it: the window is shown and takes the
    // keyboard; until it ends its owner (and only its owner) takes no input, and a click on the
    // owner brings the window back to the front. Returns the window's result.
    int RunModalWindow(QDialog& window, QWidget* owner);
    // The innermost window whose modal run blocks this top-level window, or a run blocked in
    // turn (nullptr: not blocked).
    QWidget* BlockerOf(const QWidget* window) const override;
    // The windows of the modal runs that block this one, in turn, are restored where minimised
    // and the innermost is brought to the front; the keyboard goes to the window that had it
    // last, the innermost run's window or a window it owns (a data view of the sheet).
    void BringRunsToFront(const QWidget* window) override;
    // A window a modal run blocks, restored from its task-bar entry, stays the icon the program
    // keeps it as (the host behind the sheet), unless the run's window stays in front of it:
    // the window manager minimises and restores the two together (a dialog over the sheet).
    // Never where the platform has no icon state (WindowsCanBeIcons).
    bool StaysIconWhileBlocked(const QWidget* window) const override;
    // False where the platform cannot show a window as an icon and say so (Wayland: a client
    // may ask that a window be minimised, and is never told that it is; an X server while no
    // window manager runs there, which alone makes a window an icon). There the host, which
    // the program keeps as an icon behind the sheet, is left unshown (the sheet's own entry is
    // the program's in the task bar), and any other minimise (Minimize from the sheet's menu, a
    // data view that opens as an icon) is asked once: the window is then taken as normal, as
    // Qt reports it.
    static bool WindowsCanBeIcons();
    // The window that gets the keyboard when `front` (a modal run's window) comes to the front:
    // the window that had it last where `front` owns it (a data view of the sheet), else `front`.
    QWidget* KeyboardWindowOver(QWidget* front) const;
    // A top-level window of the program took the keyboard (TopWindow tells it).
    void KeyboardTakenBy(QWidget* window) override;
    // Runs `wait` (a top-level window that waits for its last frame before it hides, while its
    // dialog is half ended) with the pages' posted work and timers held as during a waited
    // call (RunKeepingWindowsPainted): they run in order once it has returned.
    void HoldPageWorkDuring(const std::function<void()>& wait) override;
    // Runs `call` on the host's helper thread (one call at a time, in order) and returns once
    // it has returned, what it throws rethrown here. Meanwhile the windows go on painting and
    // answering the window manager, but take no input: the user's clicks and keys, and a close
    // asked by the window manager, wait until the work that made the call has returned to the
    // event loop, which serves them then; work posted to the window and the dialogs' timers
    // wait until the call is over (no page code runs in between), then run in order, one piece
    // per turn of the event loop.
    void RunKeepingWindowsPainted(const std::function<void()>& call);
    // PaintWindowsWhileBusy's turn of the event loop: the windows painted, the user's input
    // kept for later (a close among it asks the work to end).
    void PaintKeepingInput();
    // A close came during such work and has not reached its window yet.
    bool LeaveAsked() const { return busy_->EndRequested(); }
    // While on (counted), a close during such work ends none (KeepClosesWaiting).
    void KeepClosesWaiting(bool wait) { busy_->KeepClosesWaiting(wait); }
    // The work failed (DropInputOfFailedExchange): the input kept meanwhile is dropped.
    void DropInputOfFailedExchange() { busy_->DropInterruptedInput(); }

private:
    struct TimerKey {
        const platform::ui::Dialog* dialog;
        unsigned id;
        bool operator<(const TimerKey& o) const {
            return dialog != o.dialog ? dialog < o.dialog : id < o.id;
        }
    };
    // The window of the innermost modal run this window owns (nullptr: none).
    QWidget* RunWindowOf(const QWidget* owner) const;
    // The window a dialog's run blocks (nullptr: none).
    QWidget* OwnerWindow(const platform::ui::Dialog& dialog) const;
    // True where the platform has no icon state (WindowsCanBeIcons) for a modal run's window,
    // blocking `owner`, that the program keeps as an icon, if it blocks no window (the host):
    // such a window is never shown there.
    static bool IconStaysUnshown(const QWidget* owner);
    // The window a modal run or message box of this owner stays in front of: the owner, unless
    // it is minimised (the host), which the window manager would restore along with it.
    static QWidget* TransientOwner(QWidget* owner);
    // The parent of a message box or chooser.
    QWidget* BoxParent() const;
    // The hidden widgets of PrepareWidgetsWhenIdle, in the font of this template.
    void PrepareWidgets(const std::string& fontName, int pointSize);
    // Loads the pointer's cursor on a window never mapped, while no window is shown on an X
    // server (the host left unshown), so the first window shown does not load it.
    static void LoadCursorOffScreen();
    // The choosers' run: Qt's own dialog (the same on every desktop) with the style's icons.
    int RunFileDialog(QFileDialog& dialog);

    struct ModalRun {
        QWidget* window;
        QWidget* owner;
    };
    std::vector<ModalRun> modalRuns_;       // innermost last
    std::unique_ptr<QObject> modalFilter_;  // keeps input from the windows the runs block
    std::vector<QWidget*> modalStack_;
    QPointer<QWidget> lastKeyboard_;  // the window that last had the keyboard, not blocked
    std::map<TimerKey, QTimer*> timers_;
    std::map<const platform::ui::Dialog*, QWidget*> widgets_;
    std::map<const platform::ui::Dialog*, TopWindow*> windows_;
    std::function<void(platform::ui::Dialog&)> modalHook_;
    std::function<void(QFileDialog&)> fileDialogHook_;
    std::unique_ptr<QFileIconProvider> icons_;  // the choosers' icons; outlives every chooser
    std::string pdfPath_;
    bool prepareWidgets_ = false;
    std::unique_ptr<QObject> context_;  // receiver of the host's own queued calls (UI thread)
    // The work that keeps the event loop away: the posted work, timer ticks and input it holds.
    std::unique_ptr<BusyWork> busy_;
    std::unique_ptr<PostedQueue> posted_;  // work posted from any thread, run on the UI thread
    // The base units of each template font, measured once while the application font stays.
    std::map<std::pair<std::string, int>, platform::ui::BaseUnits> baseUnits_;
    QFont baseUnitsFont_;  // the application font they were measured with
};

// The widget a chart control shows; the chart module installs a factory. Without one, a chart
// control is an empty framed area.
using ChartWidgetFactory = std::function<QWidget*(platform::ui::ChartControl&, QWidget* parent)>;
void SetChartWidgetFactory(ChartWidgetFactory factory);

// A filter of the file dialogs ("Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||") in Qt's
// form ("Binary Files (*.bin);;All Files (*)").
QString QtFileFilter(const std::string& filter);

// A call into another program that may take its time (the spreadsheet's): on the user-interface
// thread with a QtHost installed, run by QtHost::RunKeepingWindowsPainted; elsewhere run where
// it is.
void RunWhileWindowsPainted(const std::function<void()>& call);

// Work that keeps the event loop away on the user-interface thread (an exchange with the gauge
// reading packet after packet) calls this now and then: the windows are painted (what changed,
// and what another window uncovered) and the window system answered, as while such a call
// waits, the user's input and the pages' posted work and timers left waiting. Elsewhere (off
// that thread, or without a QtHost) it does nothing.
void PaintWindowsWhileBusy();

// True where PaintWindowsWhileBusy paints: the user-interface thread of a QtHost.
bool PaintsWindowsHere();

// The user closed a window (its Close or Cancel button, Esc, the window manager's close) while
// PaintWindowsWhileBusy painted during work that keeps the event loop away: the work (an
// exchange with the gauge) is to end now, as a failure. The close itself reaches its window
// once the work has returned to the event loop; until then message boxes are not shown (they
// answer as their close box would). False off the user-interface thread.
bool ExchangeEndRequested();

// While on (a firmware upgrade, which a close must never cut; counted, each on followed by an
// off), a close during such work does not end it: it waits with the rest of the user's input,
// the boxes the work shows are shown, and it acts once the work has returned to the event
// loop. Off the user-interface thread it does nothing.
void KeepClosesWaiting(bool wait);

// Work that keeps the event loop away failed (the gauge sent more than an answer may hold):
// the input the user made meanwhile is dropped, as a box the work opened would drop it, but
// for the closes the user asked for. Off the user-interface thread it does nothing.
void DropInputOfFailedExchange();

// Makes the QApplication (LC_NUMERIC then goes back to "C"), installs a QtHost and runs the
// application object: InitInstance, ExitInstance; returns the exit code.
int RunQtApplication(platform::ui::Application& app, int argc, char** argv);

}  // namespace platform::qt
