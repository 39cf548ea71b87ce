// A host without a screen, for tests. It records every message box and answers it from a
// script, runs a scripted action inside each modal run, fires timers on the virtual clock and
// runs posted work when told. A box or a modal run without a scripted answer fails the test
// (through the failure handler) and names the box's text or the dialog.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/Host.h"

namespace platform {
class VirtualClock;
}

namespace platform::ui {

struct RecordedBox {
    std::string text;
    std::string caption;
    unsigned type = 0;
    int answer = 0;
    unsigned Icon() const { return type & MB_ICONMASK; }
    unsigned Buttons() const { return type & MB_TYPEMASK; }
};

struct RecordedChooser {
    enum Kind { Open, Save, Folder } kind = Open;
    FileDialogOptions options;  // Folder: title and initialFolder only
};

// A canvas that keeps what was drawn as lines of text ("text 10,20 Hello", "line ...").
// The headless host prints drawings onto it (an A4 page at 300 dpi).
class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(int width, int height, int dpi) : w_(width), h_(height), dpi_(dpi) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    int DotsPerInch() const override { return dpi_; }
    void SetPen(Color, double) override {}
    void SetBrush(Color) override {}
    void SetFont(const std::string& family, int pixelSize, bool bold) override;
    void SetTextColor(Color) override {}
    void SetClip(const Rect&) override {}
    void ClearClip() override {}
    void DrawLine(PointF a, PointF b) override;
    void DrawPolyline(const std::vector<PointF>& points) override;
    void DrawPolygon(const std::vector<PointF>& points) override;
    void DrawRect(const Rect& r) override;
    void FillRect(const Rect& r, Color color) override;
    void DrawEllipse(const Rect& r) override;
    void DrawText(PointF p, const std::string& utf8) override;
    void DrawText(const Rect& r, unsigned align, const std::string& utf8) override;
    Size MeasureText(const std::string& utf8) override;
    void DrawImage(const Rect& target, const Image& image) override;

    std::vector<std::string> ops;
    // The texts drawn, in order.
    std::vector<std::string> texts;

private:
    int w_, h_, dpi_;
    int fontPx_ = 12;
};

class HeadlessHost : public Host {
public:
    // Time for timers comes from the clock (the virtual clock in tests; when null, the clock in
    // use, platform::GetClock()).
    explicit HeadlessHost(VirtualClock* clock = nullptr);
    ~HeadlessHost() override;

    // ---- Scripts ----
    // Answers to the next message boxes, in order.
    void AnswerBox(int answer);
    // Answer to the next box whose text contains `contains`; fails when the next box differs.
    void AnswerBox(const std::string& contains, int answer);
    // Actions for the next modal runs, in order. The action gets the running dialog and drives
    // it like a user; the run ends when the dialog ends (an action that leaves it open fails).
    void OnModal(std::function<void(Dialog&)> action);
    // The same for a dialog of one template id (fails when another comes first).
    void OnModal(int templateId, std::function<void(Dialog&)> action);
    // Chooser answers (nothing: the user cancelled).
    void AnswerOpenFile(std::optional<std::string> path);
    void AnswerSaveFile(std::optional<std::string> path);
    // What the print dialog of every later job answers (Printed until told otherwise):
    // Cancelled as a user who closes it, Failed as a printer or file that takes no page.
    void AnswerPrint(PrintResult result) { printAnswer_ = result; }
    // What a failure does (default: throws std::runtime_error, which GoogleTest reports).
    void SetFailureHandler(std::function<void(const std::string&)> handler);

    // ---- Driving ----
    // Advances the virtual clock and fires due timers in time order (each at its own time).
    void AdvanceTime(std::int64_t milliseconds);
    // Runs posted work (including work posted while draining), at most `most` pieces (a
    // thread that posts without pause would keep an unbounded drain going); returns how many
    // ran.
    int DrainPosted(int most = std::numeric_limits<int>::max());
    // Waits (real time) until at least n items are pending or the time-out passes.
    bool WaitForPosted(int n, int timeoutMs);

    // ---- Records ----
    const std::vector<RecordedBox>& Boxes() const { return boxes_; }
    // Texts of the boxes shown so far.
    std::vector<std::string> BoxTexts() const;
    void ClearBoxes() { boxes_.clear(); }
    const std::vector<RecordedChooser>& Choosers() const { return choosers_; }
    // The jobs printed (answered Printed), in order.
    const std::vector<PrintJob>& PrintJobs() const { return printed_; }
    // What each printed page drew (drawings only), job by job and page by page.
    const std::vector<std::vector<RecordingCanvas>>& PrintedPages() const { return printedPages_; }
    const std::vector<std::string>& OpenedFiles() const { return opened_; }
    std::string ClipboardText() const { return clipText_; }
    const Image& ClipboardImage() const { return clipImage_; }
    int WaitCursorDepth() const { return waitDepth_; }
    const std::vector<Dialog*>& ModelessWindows() const { return modeless_; }
    // Dialogs in modal runs now, outermost first.
    const std::vector<Dialog*>& ModalStack() const { return modalStack_; }
    bool TimerActive(const Dialog& dialog, unsigned id) const;
    int PendingScripts() const {
        return static_cast<int>(boxAnswers_.size() + modalActions_.size());
    }

    // ---- Host ----
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    int RunModal(Dialog& dialog) override;
    void ShowModeless(Dialog& dialog) override;
    void CloseWindow(Dialog& dialog) override;
    void EndModal(Dialog& dialog, int result) override;
    BaseUnits DialogBaseUnits(const std::string& fontName, int pointSize) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& initialFolder) override;
    bool SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override { return clipText_; }
    bool SetClipboardImage(const Image& image) override;
    PrintResult Print(const PrintJob& job) override;
    void SetTimer(Dialog& dialog, unsigned id, unsigned milliseconds) override;
    void KillTimer(Dialog& dialog, unsigned id) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool ShellOpen(const std::string& path) override;
    void Post(std::function<void()> work) override;
    void PumpEvents() override { DrainPosted(); }

private:
    struct Timer {
        Dialog* dialog;
        std::weak_ptr<int> alive;
        unsigned id;
        std::int64_t periodUs;
        std::int64_t dueUs;
    };
    struct BoxAnswer {
        std::string contains;
        int answer;
    };
    struct ModalAction {
        int templateId;  // 0: any
        std::function<void(Dialog&)> action;
    };
    void Fail(const std::string& message);
    std::int64_t Now() const;

    VirtualClock* clock_;
    std::function<void(const std::string&)> fail_;
    std::deque<BoxAnswer> boxAnswers_;
    std::deque<ModalAction> modalActions_;
    std::deque<std::optional<std::string>> openAnswers_, saveAnswers_;
    std::vector<RecordedBox> boxes_;
    std::vector<RecordedChooser> choosers_;
    std::vector<PrintJob> printed_;
    std::vector<std::vector<RecordingCanvas>> printedPages_;
    std::vector<std::string> opened_;
    std::string clipText_;
    Image clipImage_;
    PrintResult printAnswer_ = PrintResult::Printed;
    int waitDepth_ = 0;
    std::vector<Dialog*> modeless_;
    std::vector<Dialog*> modalStack_;
    std::vector<Timer> timers_;
    mutable std::mutex postMutex_;
    std::condition_variable postCv_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace platform::ui
