#include "platform/qt/BusyWork.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/qt/Binding.h"
#include "platform/qt/WindowWidgets.h"
#include "platform/ui/PropertySheet.h"

namespace platform::qt {

using namespace platform::ui;

// The helper thread of RunCallKeepingWindowsPainted: runs the calls given to it one at a time,
// in the order they came.
class BusyWork::CallThread {
public:
    CallThread() : thread_([this] { Loop(); }) {}
    ~CallThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    CallThread(const CallThread&) = delete;
    CallThread& operator=(const CallThread&) = delete;

    void Run(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

// One event of the user's, kept to reach its window later. A pointer event is kept as its
// values: Qt's copy of one shares its point with the pointing device, whose scene and global
// positions follow the pointer, so a copied click would land where the pointer is when it is
// handed on.
struct BusyWork::HeldInput {
    QPointer<QWindow> window;
    bool closes = false;      // it ends the exchange (EndRequested)
    bool asksClose = false;   // a close the user asked for (or the press of a click on Close)
    bool afterBoxes = false;  // kept past a box the exchange opened: waits until none is open
    QEvent::Type type = QEvent::None;
    QPointF local, scene, global;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseEventSource source = Qt::MouseEventNotSynthesized;
    const QPointingDevice* device = nullptr;
    quint64 timestamp = 0;
    bool doubleClick = false;  // the press of a double click (its widget gets the double click)
    QPoint pixelDelta, angleDelta;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    bool inverted = false;
    std::unique_ptr<QEvent> other;  // any other input: Qt's copy of it
};

namespace {

// A mouse event made again from its values.
class HeldMouseEvent final : public QMouseEvent {
public:
    HeldMouseEvent(QEvent::Type type, const QPointF& local, const QPointF& scene,
                   const QPointF& global, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers, Qt::MouseEventSource source,
                   const QPointingDevice* device, bool doubleClick)
        : QMouseEvent(type, local, scene, global, button, buttons, modifiers, source, device) {
        // The press of a double click goes to no widget: the double click that follows does.
        m_doubleClick = doubleClick;
    }
};

// While work keeps the event loop away, the loop runs now and then to paint; the user's input
// that comes meanwhile is taken from the windows here (the work's window must see a close) and
// handed back to them later.
class BusyInputFilter final : public QObject {
public:
    explicit BusyInputFilter(std::function<bool(QObject*, QEvent*)> hold)
        : hold_(std::move(hold)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return hold_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> hold_;
};

bool IsHeldInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

bool IsMouse(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

bool IsPress(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

bool IsKey(QEvent::Type type) { return type == QEvent::KeyPress || type == QEvent::KeyRelease; }

// The top-level widget a window of the window system shows.
QWidget* WidgetOfWindow(const QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window) return widget;
    return nullptr;
}

// The input closes the window it goes to: the window manager's close, Esc, or the left
// button let go over the window's Cancel button (or a sheet's Close, its OK).
bool ClosesItsWindow(QWindow* window, QEvent* event) {
    if (event->type() == QEvent::Close) return true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == Qt::Key_Escape && !key->isAutoRepeat();
    }
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    auto* top = dynamic_cast<TopWindow*>(WidgetOfWindow(window));
    if (!top || !top->Model()) return false;
    for (QWidget* w = top->childAt(mouse->position().toPoint()); w && w != top;
         w = w->parentWidget()) {
        if (!qobject_cast<QAbstractButton*>(w)) continue;
        auto* binding = static_cast<Binding*>(w->property("varnixBinding").value<void*>());
        if (!binding || !binding->control()) return false;
        const int id = binding->control()->GetDlgCtrlID();
        const bool sheet = dynamic_cast<PropertySheet*>(top->Model()) != nullptr;
        return id == IDCANCEL || (sheet && id == IDOK);
    }
    return false;
}

// A box or chooser is open (Qt's modal windows: the host's own modal runs are not): held input
// waits for it, as it waited for the work that showed it.
bool BoxOpen() { return QApplication::activeModalWidget() != nullptr; }

// Input made in the open box itself (its OK clicked while work ran in its loop) goes on while
// it is open: it is what closes it.
bool ForOpenBox(const QWindow* window) {
    const QWidget* box = QApplication::activeModalWidget();
    const QWidget* widget = window ? WidgetOfWindow(window) : nullptr;
    return box && widget && widget->window() == box;
}

}  // namespace

BusyWork::BusyWork(Windows windows)
    : windows_(std::move(windows)), context_(std::make_unique<QObject>()) {
    loopSeen_ = platform::GetClock().NowMicroseconds();
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        auto seen = [this] { loopSeen_ = platform::GetClock().NowMicroseconds(); };
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, context_.get(), seen);
        // The event loop is idle: input that waited for a box goes on once the box has closed
        // (input that waits for no box, the keys that follow one that opened a box, goes on
        // into it).
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context_.get(),
                         [this, seen] {
                             seen();
                             if (waits_ != 0) return;
                             paintsSeen_ = paintSerial_;
                             if (heldInputs_ > (BoxOpen() ? afterBoxes_ : 0)) Schedule();
                         });
    }
}

BusyWork::~BusyWork() = default;

void BusyWork::PaintWhileBusy(QWidget& widget) {
    // On the program's clock, so work on virtual time (tests) paints as work on real time does.
    const std::int64_t now = platform::GetClock().NowMicroseconds();
    if (now - loopSeen_ < 50000 || now - lastPaint_ < 30000) return;
    QWidget* window = widget.window();
    if (!window || !window->isVisible()) return;
    lastPaint_ = now;
    window->repaint();
}

void BusyWork::RunOrHold(std::function<void()> work) {
    // Behind what is held already, so posted work keeps its order.
    if (waits_ > 0 || !held_.empty()) {
        held_.push_back({std::move(work), nullptr});
        if (waits_ == 0) Schedule();
        return;
    }
    work();
}

void BusyWork::RunOrHoldTick(const void* dialog, unsigned id, std::function<void()> tick) {
    if (waits_ == 0) {
        tick();
        return;
    }
    // One tick waits for the work, as a window's timer ticks once however late.
    const auto key = std::make_pair(dialog, id);
    if (!heldTicks_.insert(key).second) return;
    held_.push_back({[this, key, tick = std::move(tick)] {
                         heldTicks_.erase(key);
                         tick();
                     },
                     nullptr});
}

void BusyWork::Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        context_.get(), [this] { RunHeld(); }, Qt::QueuedConnection);
}

void BusyWork::RunHeld() {
    scheduled_ = false;
    // One piece at a time, the event loop between two: work that calls again (each piece held
    // anew while the call waits) leaves the user's input its turn. Input waits while a box is
    // open, but for the box's own; posted work and ticks go past it meanwhile.
    if (waits_ > 0) return;
    auto next = held_.begin();
    if (BoxOpen())
        next = std::find_if(held_.begin(), held_.end(), [](const Held& h) {
            return !h.input || !h.input->afterBoxes || ForOpenBox(h.input->window);
        });
    if (next == held_.end()) return;
    Held piece = std::move(*next);
    held_.erase(next);
    // A box this piece opens without an exchange of its own drops no input.
    paintsSeen_ = paintSerial_;
    if (piece.input)
        Replay(*piece.input);
    else
        piece.work();
    if (waits_ == 0 && !held_.empty()) Schedule();
}

void BusyWork::EndWait() {
    if (--waits_ == 0 && !held_.empty()) Schedule();
}

void BusyWork::HoldPageWorkDuring(const std::function<void()>& wait) {
    ++waits_;
    try {
        wait();
    } catch (...) {
        EndWait();
        throw;
    }
    EndWait();
}

void BusyWork::RunCallKeepingWindowsPainted(const std::function<void()>& call) {
    if (!callThread_) callThread_ = std::make_unique<CallThread>();
    ++waits_;
    struct Waited {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::exception_ptr failure;
    };
    const auto waited = std::make_shared<Waited>();
    auto done = [&waited] {
        const std::lock_guard<std::mutex> lock(waited->mutex);
        return waited->done;
    };
    QObject* wake = context_.get();
    callThread_->Run([&call, waited, wake] {
        std::exception_ptr failure;
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(waited->mutex);
            waited->failure = failure;
            waited->done = true;
        }
        waited->ended.notify_one();
        // Nothing of the waiting frame is touched from here on: it may be gone.
        QMetaObject::invokeMethod(
            wake, [] {}, Qt::QueuedConnection);
    });
    // A call that answers within a frame is waited for here, the event loop left alone: what
    // came meanwhile waits for it in order. A longer one keeps the windows painted; the user's
    // input (and a close the window manager asks for) stays in the window system's queue
    // meanwhile, and the event loop serves it once the work that made the call has returned to
    // it.
    {
        std::unique_lock<std::mutex> lock(waited->mutex);
        waited->ended.wait_for(lock, std::chrono::milliseconds(20), [&] { return waited->done; });
    }
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    EndWait();
    if (waited->failure) std::rethrow_exception(waited->failure);
}

void BusyWork::DropInterruptedInput() {
    if (paintSerial_ == paintsSeen_ || heldInputs_ == 0) return;
    // The presses among the dropped input, by window and button: their releases go with them.
    std::set<std::pair<const QWindow*, int>> pressed;
    for (auto it = held_.begin(); it != held_.end();) {
        HeldInput* input = it->input.get();
        if (!input || input->afterBoxes) {
            ++it;
            continue;
        }
        const auto button = std::make_pair(input->window.data(), static_cast<int>(input->button));
        bool keep = input->asksClose;
        if (input->type == QEvent::MouseButtonRelease) {
            // A release whose press a window had before the work (its button drawn down) still
            // reaches it.
            keep = keep || pressed.erase(button) == 0;
        } else if (IsPress(input->type) && !keep) {
            pressed.insert(button);
        }
        if (keep) {
            input->afterBoxes = true;
            ++afterBoxes_;
            ++it;
        } else {
            --heldInputs_;
            it = held_.erase(it);
        }
    }
}

void BusyWork::PaintKeepingInput() {
    ++paintSerial_;
    ++paints_;
    std::unique_ptr<BusyInputFilter> filter;
    if (paints_ == 1) {
        filter = std::make_unique<BusyInputFilter>(
            [this](QObject* watched, QEvent* event) { return HoldInput(watched, event); });
        qApp->installEventFilter(filter.get());
    }
    try {
        HoldPageWorkDuring([] {
            // A window uncovered asks for its paint, and the paint of a list's inside may come
            // as an update posted meanwhile: the second turn paints that too.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        });
    } catch (...) {
        --paints_;
        throw;
    }
    --paints_;
}

bool BusyWork::HoldInput(QObject* receiver, QEvent* event) {
    // A shortcut would act at once: the widget takes the key instead, so it reaches its
    // window, which keeps it.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!receiver->isWindowType() || !IsHeldInput(event->type())) return false;
    auto* window = static_cast<QWindow*>(receiver);
    // Only a close of the window the work runs in (the innermost modal run's) ends the work; a
    // modeless window closed meanwhile (a data view) closes once the work is done, as the
    // rest of the input does. While closes wait, a close is input like any other.
    const QWidget* works = windows_.working ? windows_.working() : nullptr;
    const bool asksClose = ClosesItsWindow(window, event);
    const bool closes =
        closesWait_ == 0 && asksClose && (!works || WidgetOfWindow(window) == works);
    if (closes) endAsked_ = true;
    const QEvent::Type type = event->type();
    const auto* mouse = IsMouse(type) ? static_cast<QMouseEvent*>(event) : nullptr;
    // The pointer passing over a window: of moves one after another, the last one says where
    // it went.
    const bool hovers = type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton;
    HeldInput* last = !held_.empty() ? held_.back().input.get() : nullptr;
    const bool hovered = last && last->type == QEvent::MouseMove && last->buttons == Qt::NoButton &&
                         last->window == window;
    // A window system queue keeps so much input at most; past that it is dropped.
    constexpr int kMostHeldInput = 10000;
    if (!(hovers && hovered) && heldInputs_ >= kMostHeldInput && !closes) return true;
    std::shared_ptr<HeldInput> input;
    if (hovers && hovered) {
        input = held_.back().input;
    } else {
        input = std::make_shared<HeldInput>();
        ++heldInputs_;
        // Page work waits (a paint is under way): the input goes behind what is held.
        held_.push_back({nullptr, input});
    }
    input->window = window;
    input->closes = closes;
    input->asksClose = asksClose;
    input->type = type;
    // The press of a click on Close goes with its release.
    if (asksClose && type == QEvent::MouseButtonRelease) {
        for (auto it = held_.rbegin() + 1; it != held_.rend(); ++it) {
            HeldInput* press = it->input.get();
            if (!press || press->window != window || !IsPress(press->type) ||
                press->button != mouse->button())
                continue;
            press->asksClose = true;
            break;
        }
    }
    if (mouse) {
        input->local = mouse->position();
        input->scene = mouse->scenePosition();
        input->global = mouse->globalPosition();
        input->button = mouse->button();
        input->buttons = mouse->buttons();
        input->modifiers = mouse->modifiers();
        input->source = mouse->source();
        input->device = mouse->pointingDevice();
        input->timestamp = mouse->timestamp();
        // The press just kept was the first half of this double click.
        HeldInput* press = held_.size() > 1 ? held_[held_.size() - 2].input.get() : nullptr;
        if (type == QEvent::MouseButtonDblClick && press &&
            press->type == QEvent::MouseButtonPress && press->window == window &&
            press->button == mouse->button())
            press->doubleClick = true;
    } else if (type == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        input->local = wheel->position();
        input->global = wheel->globalPosition();
        input->pixelDelta = wheel->pixelDelta();
        input->angleDelta = wheel->angleDelta();
        input->buttons = wheel->buttons();
        input->modifiers = wheel->modifiers();
        input->phase = wheel->phase();
        input->inverted = wheel->inverted();
        input->source = wheel->source();
        input->device = wheel->pointingDevice();
        input->timestamp = wheel->timestamp();
    } else {
        input->other.reset(event->clone());
    }
    return true;
}

void BusyWork::Replay(HeldInput& input) {
    --heldInputs_;
    if (input.afterBoxes) --afterBoxes_;
    if (input.closes) endAsked_ = false;
    if (!input.window) return;
    QWidget* widget = WidgetOfWindow(input.window);
    if (!widget || !widget->isVisible()) return;
    // A window that a box or a modal run blocks now (a dialog the input before opened) takes
    // no pointer input, as Qt has it; a key goes where the keyboard went, to that box or
    // dialog, as it would have had the user typed it once the window was there.
    QWindow* target = input.window;
    QWidget* box = QApplication::activeModalWidget();
    QWidget* blocker = box && widget->window() != box ? box : windows_.blockerOf(widget);
    if (blocker) {
        if (!IsKey(input.type) || !blocker->windowHandle()) return;
        target = blocker->windowHandle();
    }
    if (IsMouse(input.type)) {
        HeldMouseEvent event(input.type, input.local, input.scene, input.global, input.button,
                             input.buttons, input.modifiers, input.source, input.device,
                             input.doubleClick);
        event.setTimestamp(input.timestamp);
        QCoreApplication::sendEvent(input.window, &event);
    } else if (input.type == QEvent::Wheel) {
        QWheelEvent event(input.local, input.global, input.pixelDelta, input.angleDelta,
                          input.buttons, input.modifiers, input.phase, input.inverted, input.source,
                          input.device);
        event.setTimestamp(input.timestamp);
        QCoreApplication::sendEvent(input.window, &event);
    } else if (input.other) {
        QCoreApplication::sendEvent(target, input.other.get());
    }
}

}  // namespace platform::qt
