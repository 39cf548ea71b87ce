// One Calc process on a private profile and the UNO connection to it, with the bounds of the
// calls into it: the process side of the program's Calc, below the document adapters of
// Calc.cpp. Shows UNO types (and names the common ones here): only code of this folder includes
// it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include "platform/base/ChildProcess.h"
#include "platform/excel/Excel.h"
#include "platform/excel/calc/CalcUno.h"
#include "platform/excel/calc/Profile.h"

namespace platform::excel::calc {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

// How long a Calc start may take (a first start also creates the profile), how long a call
// that loads or stores a document may take, and how long any other call: far more than a
// healthy Calc needs, even on a loaded machine. A Calc that takes longer is ended.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kLoadBound = std::chrono::seconds(60);
constexpr auto kCallBound = std::chrono::seconds(10);

// The pipe to Calc as the bridge uses it, counting the messages that cross it: each message
// the bridge sends is one write, each one it receives one read of its header and one of its
// body. A call waits for one reply, so the messages received count the round trips.
class CountedConnection final : public cppu::WeakImplHelper1<css::connection::XConnection> {
public:
    explicit CountedConnection(css::uno::Reference<css::connection::XConnection> pipe)
        : pipe_(std::move(pipe)) {}

    sal_Int32 SAL_CALL read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) override;
    void SAL_CALL write(const css::uno::Sequence<sal_Int8>& bytes) override;
    void SAL_CALL flush() override { pipe_->flush(); }
    void SAL_CALL close() override { pipe_->close(); }
    rtl::OUString SAL_CALL getDescription() override { return pipe_->getDescription(); }

    UnoTraffic Traffic() const { return {writes_.load(), reads_.load() / 2}; }

private:
    css::uno::Reference<css::connection::XConnection> pipe_;
    std::atomic<long> writes_{0};
    std::atomic<long> reads_{0};
};

// Set when the object it listens to is disposed (here: the bridge, when the pipe ended).
class EndFlag final : public cppu::WeakImplHelper1<css::lang::XEventListener> {
public:
    void SAL_CALL disposing(const css::lang::EventObject&) override { ended_ = true; }
    bool Ended() const { return ended_; }

private:
    std::atomic<bool> ended_{false};
};

// Ends a Calc that does not answer in time. The caller arms it before a call into Calc and
// disarms it after; when the deadline passes first, this thread kills Calc's process group,
// the pipe ends, and the bridge fails the waiting call as a call to a Calc that went away.
// Killing under the mutex, only while armed, keeps it off a process already reaped.
class Watchdog {
public:
    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Arm(pid_t group, std::chrono::steady_clock::time_point deadline);
    void Disarm();
    bool Fired() const { return fired_; }

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    pid_t group_ = -1;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    // What the thread waits for while it waits: the deadline armed then, or none.
    std::optional<std::chrono::steady_clock::time_point> waitingUntil_;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// One Calc process and the UNO connection to it. Every call into it goes through Call, which
// bounds it; a Calc found dead or too slow is abandoned: killed, reaped, and every later call
// fails at once. The calls wait through the program's call runner (a helper thread while the
// windows stay painted), one at a time; the process is started from the calling thread, which
// a headless Calc ends with.
class Office {
public:
    explicit Office(CallRunner runCalls) : runCalls_(std::move(runCalls)) {}
    ~Office();
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    // One call into Calc (or a few that belong together): runs `body` and gives what it gives.
    // Throws when Calc was found dead, and ends a Calc that takes longer than `bound`, which
    // fails the call; when the call failed because Calc is gone, Calc is abandoned and reaped
    // on the way out. Throws what `body` throws.
    template <class Body>
    auto Call(std::chrono::steady_clock::duration bound, Body&& body) {
        Enter();
        std::optional<std::invoke_result_t<Body&>> result;
        std::exception_ptr failure;
        Wait([&] {
            watchdog_.Arm(process_.Pid(), std::chrono::steady_clock::now() + bound);
            try {
                result.emplace(body());
            } catch (...) {
                failure = std::current_exception();
            }
            watchdog_.Disarm();
        });
        Leave();
        if (failure) std::rethrow_exception(failure);
        return std::move(*result);
    }

    // Starts Calc and connects to it; false when it is not installed, no profile is free or it
    // does not answer within the start timeout.
    bool Start();

    const css::uno::Reference<css::frame::XDesktop2>& Desktop() const { return desktop_; }
    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context_; }
    void DrainOutput() { process_.ReadAvailable(); }
    bool Headless() const { return headless_; }
    UnoTraffic Traffic() const { return connection_.is() ? connection_->Traffic() : UnoTraffic{}; }
    pid_t Pid() const { return process_.Pid(); }
    // How many calls were made so far: what Calc told stays true until the next one.
    unsigned long Calls() const { return calls_; }

    // Calc is about to open or store the document file at `path` (inside a call): a lock that
    // a Calc of ours left there when it was killed goes first, and the lock Calc makes there
    // goes with this Calc when the program ends it.
    void Uses(const std::string& path);

    // The user has the instance (shown on a display, under her control): it outlives the
    // program, which then only lets it go, while it shows a document window.
    void HandToUser() {
        if (headless_ || handedToUser_) return;
        handedToUser_ = true;
        profile_.MarkUsers();
    }

private:
    enum class Connection { kMade, kFailed, kRestartAsked };
    Connection Connect(const css::uno::Reference<css::uno::XComponentContext>& local,
                       const std::string& pipe, std::chrono::steady_clock::time_point deadline);
    void Wait(const std::function<void()>& work) {
        if (runCalls_) {
            runCalls_(work);
        } else {
            work();
        }
    }
    // Before and after the body of a call, on the calling thread.
    void Enter();
    void Leave();
    // The end of the office when the program lets it go.
    void End();
    // Whether Calc shows a document window (inside a call's bound): the Start Center is none;
    // when it cannot tell, true.
    bool ShowsADocument();
    // Calc went away or stopped answering: it is ended and reaped now, and the office is dead.
    void Abandon();
    void DisposeBridge();
    // The locks the ended Calc kept beside the documents it had open go with it.
    void RemoveLocks();
    bool Had(const std::string& document) const;

    CallRunner runCalls_;
    std::vector<std::string> documents_;  // the files Calc was asked to open or store

    Profile profile_;
    platform::ChildProcess process_;
    Watchdog watchdog_;
    rtl::Reference<CountedConnection> connection_;
    bool headless_ = true;  // no display: Calc runs without windows
    bool handedToUser_ = false;
    bool dead_ = false;
    unsigned long calls_ = 0;
    css::uno::Reference<css::bridge::XBridge> bridge_;
    rtl::Reference<EndFlag> bridgeEnded_ = new EndFlag;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
    css::uno::Reference<css::uno::XComponentContext> context_;
};

}  // namespace platform::excel::calc
