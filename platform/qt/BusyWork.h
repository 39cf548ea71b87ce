// Work on the user-interface thread that keeps the event loop away, as the Qt host runs it: a
// call into another program (the spreadsheet's), waited for while the host's helper thread
// makes it, and an exchange with the gauge, which paints the windows now and then. Meanwhile
// the pages' posted work and timer ticks wait, and so does the user's input: during a call it
// stays in the window system's queue; during an exchange's paints it is taken from the windows
// and kept, and it reaches them in order, each press, release and move where it was made,
// once the work has returned to the event loop. A box the exchange opens drops what was kept
// (it was aimed at windows the box now covers, and that changed since), all but the closes
// the user asked for, which wait until no box is open. A close among it (the window
// manager's close, Esc, Cancel or a sheet's Close/OK) ends the exchange at its next read,
// unless closes wait (a firmware upgrade): then it acts once the exchange and its boxes are
// done.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <utility>

class QEvent;
class QObject;
class QWidget;

namespace platform::qt {

class BusyWork {
public:
    // What it asks of the host: the window whose modal run blocks a window (nullptr: none), and
    // the window the work runs in (the innermost modal run's; nullptr: none).
    struct Windows {
        std::function<QWidget*(const QWidget*)> blockerOf;
        std::function<QWidget*()> working;
    };
    explicit BusyWork(Windows windows);
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // Work posted to the user-interface thread: runs now, or in order after what waits.
    void RunOrHold(std::function<void()> work);
    // The tick of a dialog's timer: runs now, or, while page work waits, once after it (a
    // timer ticks once however late).
    void RunOrHoldTick(const void* dialog, unsigned id, std::function<void()> tick);
    // Runs `wait`, which turns the event loop, with the pages' posted work and timers held.
    void HoldPageWorkDuring(const std::function<void()>& wait);
    // Runs `call` on the helper thread (one call at a time, in order) and returns once it has
    // returned, what it throws rethrown here; the windows painted meanwhile, input left queued.
    void RunCallKeepingWindowsPainted(const std::function<void()>& call);
    // One turn of PaintWindowsWhileBusy: the event loop runs twice, the input kept.
    void PaintKeepingInput();
    // A widget changed by such work: its window is painted now, 30 times a second at most,
    // when the event loop has been away for a while.
    void PaintWhileBusy(QWidget& widget);
    // A close came during an exchange and has not reached its window yet.
    bool EndRequested() const { return endAsked_ && closesWait_ == 0; }
    // While on (counted, each on followed by an off), a close ends no exchange.
    void KeepClosesWaiting(bool wait) { closesWait_ += wait ? 1 : -1; }
    // A message box or chooser is about to open, or the work failed. When the work has painted
    // since the event loop last waited or since kept input was last handed on (an exchange's
    // box), the input kept meanwhile is dropped, but for the closes the user asked for (and
    // the press of a click on Close, and a release whose press a window had before), which
    // reach their windows once no box is open. A box that input handed on opens (directly,
    // without an exchange) drops nothing: the keys that follow go to it.
    void DropInterruptedInput();

private:
    struct HeldInput;
    struct Held {
        std::function<void()> work;        // posted work or a tick, or
        std::shared_ptr<HeldInput> input;  // the user's input
    };
    bool HoldInput(QObject* receiver, QEvent* event);
    void Replay(HeldInput& input);
    void Schedule();
    void RunHeld();
    void EndWait();

    Windows windows_;
    std::unique_ptr<QObject> context_;  // receiver of its own queued calls and signals
    std::deque<Held> held_;
    std::set<std::pair<const void*, unsigned>> heldTicks_;  // the timers with a tick in held_
    int waits_ = 0;       // calls and paints under way: page work waits
    int paints_ = 0;      // PaintKeepingInput calls under way
    int heldInputs_ = 0;  // input kept and not yet handed on
    int closesWait_ = 0;
    int afterBoxes_ = 0;  // inputs kept that wait until no box is open
    bool endAsked_ = false;
    std::uint64_t paintSerial_ = 0;  // PaintKeepingInput calls ever made
    std::uint64_t paintsSeen_ = 0;     // the count when the loop last waited or handed input on
    bool scheduled_ = false;     // a RunHeld is on its way
    std::int64_t loopSeen_ = 0;  // the event loop last waited or woke (program clock, us)
    std::int64_t lastPaint_ = 0;
    class CallThread;
    std::unique_ptr<CallThread> callThread_;
};

}  // namespace platform::qt
