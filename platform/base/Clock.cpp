/*
 * Keeps one process-wide atomic pointer to the installed clock, with null standing for the
 * built-in steady clock, so threads can look up and swap it without a lock.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
RealClock g_realClock;
std::atomic<Clock*> g_clock{nullptr};
}  // namespace

std::int64_t RealClock::NowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::SleepMicroseconds(std::int64_t us) {
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void RealClock::BusyWaitMicroseconds(std::int64_t us) {
    // The deadline is fixed once, so a zero or negative wait ends at the first check.
    const std::int64_t end = NowMicroseconds() + us;
    while (NowMicroseconds() < end) {
    }
}

Clock& GetClock() {
    Clock* clock = g_clock.load();
    return clock ? *clock : g_realClock;
}

void SetClock(Clock* clock) { g_clock.store(clock); }

}  // namespace platform
