/*
 * Stands in for a screen by taking answers from queues and writing down what was asked of it. Each
 * box, modal run or open/save chooser takes the front entry of its own queue; an empty queue or a
 * mismatch goes to Fail, which throws unless a handler was set. Timers fire only inside
 * AdvanceTime and posted work runs only inside DrainPosted, so the caller decides when anything
 * happens. The posted queue alone is guarded by a mutex; the other state belongs to the one thread
 * that drives the host.
 */
#include "platform/ui/HeadlessHost.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/base/Clock.h"

namespace platform::ui {

namespace {

std::string DialogName(const Dialog& d) {
    return "dialog " + std::to_string(d.GetTemplateId()) + " \"" + d.GetWindowText() + "\"";
}

// Drops the fraction towards zero, so 10.9 is recorded as "10".
std::string Coord(double v) { return std::to_string(static_cast<long long>(v)); }

}  // namespace

// ---------------------------------------------------------------- recording canvas

void RecordingCanvas::SetFont(const std::string& family, int pixelSize, bool bold) {
    // The floor of 1 serves MeasureText; the recorded line keeps the size as it was passed.
    fontPx_ = std::max(1, pixelSize);
    ops.push_back("font " + family + " " + std::to_string(pixelSize) + (bold ? " bold" : ""));
}

void RecordingCanvas::DrawLine(PointF a, PointF b) {
    ops.push_back("line " + Coord(a.x) + "," + Coord(a.y) + " " + Coord(b.x) + "," + Coord(b.y));
}

void RecordingCanvas::DrawPolyline(const std::vector<PointF>& points) {
    ops.push_back("polyline " + std::to_string(points.size()));
}

void RecordingCanvas::DrawPolygon(const std::vector<PointF>& points) {
    ops.push_back("polygon " + std::to_string(points.size()));
}

void RecordingCanvas::DrawRect(const Rect& r) {
    ops.push_back("rect " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                  std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
}

void RecordingCanvas::FillRect(const Rect& r, Color) {
    ops.push_back("fill " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                  std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
}

void RecordingCanvas::DrawEllipse(const Rect& r) {
    ops.push_back("ellipse " + std::to_string(r.left) + "," + std::to_string(r.top));
}

void RecordingCanvas::DrawText(PointF p, const std::string& utf8) {
    ops.push_back("text " + Coord(p.x) + "," + Coord(p.y) + " " + utf8);
    texts.push_back(utf8);
}

void RecordingCanvas::DrawText(const Rect& r, unsigned, const std::string& utf8) {
    ops.push_back("text " + std::to_string(r.left) + "," + std::to_string(r.top) + " " + utf8);
    texts.push_back(utf8);
}

// Multiplies before dividing to keep the fraction: 5 bytes at 12 pixels give 5 * 12 * 6 / 10 = 36
// wide and 12 high.
Size RecordingCanvas::MeasureText(const std::string& utf8) {
    // A fixed advance of six tenths of the font size per byte: enough for layout checks.
    return {static_cast<int>(utf8.size()) * fontPx_ * 6 / 10, fontPx_};
}

void RecordingCanvas::DrawImage(const Rect& target, const Image& image) {
    ops.push_back("image " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                  " at " + std::to_string(target.left) + "," + std::to_string(target.top));
}

// ---------------------------------------------------------------- host

HeadlessHost::HeadlessHost(VirtualClock* clock) : clock_(clock) {
    fail_ = [](const std::string& message) { throw std::runtime_error(message); };
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::SetFailureHandler(std::function<void(const std::string&)> handler) {
    fail_ = std::move(handler);
}

// A handler set by the caller may return instead of throwing, so the code after each Fail must
// still leave a usable state or result.
void HeadlessHost::Fail(const std::string& message) { fail_(message); }

std::int64_t HeadlessHost::Now() const {
    return clock_ ? clock_->NowMicroseconds() : GetClock().NowMicroseconds();
}

// The empty string marks an answer that fits whatever box comes next.
void HeadlessHost::AnswerBox(int answer) { boxAnswers_.push_back({std::string(), answer}); }

void HeadlessHost::AnswerBox(const std::string& contains, int answer) {
    boxAnswers_.push_back({contains, answer});
}

void HeadlessHost::OnModal(std::function<void(Dialog&)> action) {
    // Template id 0 matches any dialog.
    modalActions_.push_back({0, std::move(action)});
}

void HeadlessHost::OnModal(int templateId, std::function<void(Dialog&)> action) {
    modalActions_.push_back({templateId, std::move(action)});
}

void HeadlessHost::AnswerOpenFile(std::optional<std::string> path) {
    openAnswers_.push_back(std::move(path));
}

void HeadlessHost::AnswerSaveFile(std::optional<std::string> path) {
    saveAnswers_.push_back(std::move(path));
}

std::vector<std::string> HeadlessHost::BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : boxes_) out.push_back(b.text);
    return out;
}

int HeadlessHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    RecordedBox box{text, caption, type, 0};
    if (boxAnswers_.empty()) {
        // Recorded before Fail, which may throw, so the box is in the records either way. Its
        // answer stays 0.
        boxes_.push_back(box);
        Fail("message box without a scripted answer: \"" + text + "\"");
        // If the handler returns, answer as a user who dismisses the box: OK where it is the sole
        // button, otherwise Cancel.
        return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    }
    BoxAnswer a = boxAnswers_.front();
    boxAnswers_.pop_front();
    box.answer = a.answer;
    boxes_.push_back(box);
    // A mismatched answer is used up all the same, and returned if the handler lets the run go on.
    if (!a.contains.empty() && text.find(a.contains) == std::string::npos)
        Fail("message box \"" + text + "\" came where the script expected one with \"" +
             a.contains + "\"");
    return a.answer;
}

// There is no message loop: the dialog is initialised, one scripted action drives it to its end,
// and it is torn down. A dialog that ends itself during initialisation takes no action from the
// queue.
int HeadlessHost::RunModal(Dialog& dialog) {
    struct StackGuard {
        std::vector<Dialog*>& stack;
        // Runs on exceptions too, so a throwing Fail or action doesn't leave a dead entry on the
        // stack.
        ~StackGuard() { stack.pop_back(); }
    } guard{modalStack_};
    modalStack_.push_back(&dialog);
    dialog.InitializeWindow();
    if (!dialog.IsEnded()) {
        if (modalActions_.empty()) {
            Fail("modal run of " + DialogName(dialog) + " without a scripted action");
            if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
        } else {
            // Taken off the queue before it runs, because the action may open a nested modal
            // dialog, which must find the next entry at the front.
            ModalAction a = std::move(modalActions_.front());
            modalActions_.pop_front();
            if (a.templateId != 0 && a.templateId != dialog.GetTemplateId())
                Fail("modal run of " + DialogName(dialog) + " where the script expected dialog " +
                     std::to_string(a.templateId));
            a.action(dialog);
            if (!dialog.IsEnded()) {
                Fail(DialogName(dialog) + " is still open after its scripted action");
                // Asked again because the failure handler may itself have ended the dialog.
                if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
            }
        }
    }
    // Read before the teardown, after which the dialog may no longer exist.
    int result = dialog.GetResult();
    dialog.TeardownWindow();  // may delete the dialog
    return result;
}

void HeadlessHost::ShowModeless(Dialog& dialog) {
    // Listed once however often it is shown, and before initialisation, so a CloseWindow made
    // during that can take it off again.
    if (std::find(modeless_.begin(), modeless_.end(), &dialog) == modeless_.end())
        modeless_.push_back(&dialog);
    dialog.InitializeWindow();
}

void HeadlessHost::CloseWindow(Dialog& dialog) {
    modeless_.erase(std::remove(modeless_.begin(), modeless_.end(), &dialog), modeless_.end());
    // The dialog's timers go with it, so later AdvanceTime calls have none of its timers to fire.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.dialog == &dialog; }),
                  timers_.end());
}

// Nothing to wake: RunModal checks IsEnded once the scripted action returns.
void HeadlessHost::EndModal(Dialog&, int) {}

// Scales 6 by 13 pixels at 8 points and rounds to the nearest: 10 points give (60 + 4) / 8 = 8 and
// (130 + 4) / 8 = 16. The font name plays no part, so layouts don't depend on installed fonts.
BaseUnits HeadlessHost::DialogBaseUnits(const std::string&, int pointSize) {
    if (pointSize <= 0) pointSize = 8;
    return {(6 * pointSize + 4) / 8, (13 * pointSize + 4) / 8};
}

std::optional<std::string> HeadlessHost::ChooseOpenFile(const FileDialogOptions& options) {
    // Recorded first, so a request that then fails is still listed. An empty optional taken from
    // the queue is a scripted cancel, not a failure.
    choosers_.push_back({RecordedChooser::Open, options});
    if (openAnswers_.empty()) {
        Fail("open-file chooser without a scripted answer: \"" + options.title + "\"");
        return std::nullopt;
    }
    auto a = openAnswers_.front();
    openAnswers_.pop_front();
    return a;
}

std::optional<std::string> HeadlessHost::ChooseSaveFile(const FileDialogOptions& options) {
    choosers_.push_back({RecordedChooser::Save, options});
    if (saveAnswers_.empty()) {
        Fail("save-file chooser without a scripted answer: \"" + options.title + "\"");
        return std::nullopt;
    }
    auto a = saveAnswers_.front();
    saveAnswers_.pop_front();
    return a;
}

std::optional<std::string> HeadlessHost::ChooseFolder(const std::string& title,
                                                      const std::string& initialFolder) {
    FileDialogOptions o;
    o.title = title;
    o.initialFolder = initialFolder;
    choosers_.push_back({RecordedChooser::Folder, o});
    // No page shows a folder chooser (the directory dialog is a dialog of the program's own):
    // one here is a failure, as an unscripted chooser is.
    Fail("folder chooser: \"" + title + "\"");
    return std::nullopt;
}

bool HeadlessHost::SetClipboardText(const std::string& text) {
    // Text and image are kept apart; setting one leaves the other in place.
    clipText_ = text;
    return true;
}

bool HeadlessHost::SetClipboardImage(const Image& image) {
    clipImage_ = image;
    return true;
}

PrintResult HeadlessHost::Print(const PrintJob& job) {
    // A job without pages fails whatever answer is scripted. Any answer but Printed returns before
    // a page is drawn or recorded.
    if (job.pages.empty()) return PrintResult::Failed;
    if (printAnswer_ != PrintResult::Printed) return printAnswer_;
    std::vector<RecordingCanvas> pages;
    for (const PrintPage& p : job.pages) {
        // A4 is 210 by 297 mm, which at 300 dpi is 2480 by 3508 pixels; landscape swaps the two.
        RecordingCanvas c(job.landscape ? 3508 : 2480, job.landscape ? 2480 : 3508, 300);
        if (p.draw)
            p.draw(c);
        else
            c.DrawImage({0, 0, c.Width(), c.Height()}, p.image);
        pages.push_back(std::move(c));
    }
    // Stored after every page has drawn, so a page that throws leaves no partial job, and the two
    // lists keep matching indexes.
    printed_.push_back(job);
    printedPages_.push_back(std::move(pages));
    return PrintResult::Printed;
}

void HeadlessHost::SetTimer(Dialog& dialog, unsigned id, unsigned milliseconds) {
    // At least 1 ms, held in microseconds. A period of 0 would never move the due time on, and
    // AdvanceTime would loop forever.
    std::int64_t period = std::max<std::int64_t>(1, milliseconds) * 1000;
    for (Timer& t : timers_) {
        // Setting a running timer again restarts its period from now and keeps its place in the
        // list, and with it its turn among ties.
        if (t.dialog == &dialog && t.id == id) {
            t.periodUs = period;
            t.dueUs = Now() + period;
            return;
        }
    }
    timers_.push_back({&dialog, dialog.AliveToken(), id, period, Now() + period});
}

void HeadlessHost::KillTimer(Dialog& dialog, unsigned id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.dialog == &dialog && t.id == id; }),
                  timers_.end());
}

bool HeadlessHost::TimerActive(const Dialog& dialog, unsigned id) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.dialog == &dialog && t.id == id; });
}

// With a 100 ms timer set at 0, advancing by 250 fires it at 100 and 200, leaves the clock at 250
// and the next due time at 300.
void HeadlessHost::AdvanceTime(std::int64_t milliseconds) {
    if (!clock_) {
        Fail("AdvanceTime needs the headless host to be given a virtual clock");
        return;
    }
    std::int64_t target = Now() + milliseconds * 1000;
    for (;;) {
        // The earliest due timer up to the target; ties go in the order they were set.
        int best = -1;
        // Searched afresh each round, since a timer's handler may set or kill timers and so shift
        // the list.
        for (int i = 0; i < static_cast<int>(timers_.size()); ++i) {
            if (timers_[i].dueUs > target) continue;
            if (best < 0 || timers_[i].dueUs < timers_[best].dueUs) best = i;
        }
        if (best < 0) break;
        // A copy, because the dispatch below may change timers_. The next due time is stored
        // before the dispatch, so a handler that kills or resets this timer has the last word.
        Timer t = timers_[best];
        timers_[best].dueUs += t.periodUs;
        // The clock only moves forward: a timer already overdue fires at the present time.
        if (t.dueUs > Now()) clock_->Set(t.dueUs);
        // The token has expired once the dialog is gone; the timer is then dropped without
        // touching its pointer.
        if (!t.alive.lock()) {
            timers_.erase(timers_.begin() + best);
            continue;
        }
        t.dialog->DispatchTimer(t.id);
    }
    // A handler may have taken the clock past the target already; it isn't set back.
    if (target > Now()) clock_->Set(target);
}

void HeadlessHost::BeginWaitCursor() {
    ++waitDepth_;
}

void HeadlessHost::EndWaitCursor() {
    // An end without a begin is ignored, so the depth never goes below 0.
    if (waitDepth_ > 0) --waitDepth_;
}

bool HeadlessHost::ShellOpen(const std::string& path) {
    // Notes the path and opens nothing.
    opened_.push_back(path);
    return true;
}

void HeadlessHost::Post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted_.push_back(std::move(work));
    }
    // Notified after the lock is released, so a woken waiter needn't block on it.
    postCv_.notify_all();
}

int HeadlessHost::DrainPosted(int most) {
    int n = 0;
    while (n < most) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(postMutex_);
            if (posted_.empty()) break;
            work = std::move(posted_.front());
            posted_.pop_front();
        }
        // Runs with the mutex free: work may call Post, which would deadlock on a lock held here.
        // What it posts joins the back of the queue and runs in this same drain if `most` allows.
        work();
        ++n;
    }
    return n;
}

// Counts pending work without running it, so DrainPosted has to follow. Returns false on time-out,
// and true at once when enough is already queued.
bool HeadlessHost::WaitForPosted(int n, int timeoutMs) {
    std::unique_lock<std::mutex> lock(postMutex_);
    return postCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return static_cast<int>(posted_.size()) >= n; });
}

}  // namespace platform::ui
