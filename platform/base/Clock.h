// The one clock of the program: every sleep, busy wait and time-out goes through it, so
// tests can run the configured waits (seconds each) on virtual time.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in microseconds since an arbitrary start.
    virtual std::int64_t NowMicroseconds() = 0;
    virtual void SleepMicroseconds(std::int64_t us) = 0;
    // Spins for the given microseconds (the gauge's timing helpers need sub-millisecond waits).
    virtual void BusyWaitMicroseconds(std::int64_t us) = 0;

    void SleepMilliseconds(std::int64_t ms) { SleepMicroseconds(ms * 1000); }
    std::int64_t NowMilliseconds() { return NowMicroseconds() / 1000; }
};

// The steady clock of the machine.
class RealClock final : public Clock {
public:
    std::int64_t NowMicroseconds() override;
    void SleepMicroseconds(std::int64_t us) override;
    void BusyWaitMicroseconds(std::int64_t us) override;
};

// Time that moves only when someone sleeps or waits on it; a sleep returns at once.
// Safe to share between threads.
class VirtualClock final : public Clock {
public:
    std::int64_t NowMicroseconds() override { return now_.load(); }
    void SleepMicroseconds(std::int64_t us) override { Advance(us); }
    void BusyWaitMicroseconds(std::int64_t us) override { Advance(us); }
    void Advance(std::int64_t us) {
        if (us > 0) now_.fetch_add(us);
    }
    void Set(std::int64_t us) { now_.store(us); }

private:
    std::atomic<std::int64_t> now_{0};
};

// The clock in use; the real clock unless a test installed another.
Clock& GetClock();
// Installs a clock (not owned); nullptr goes back to the real clock.
void SetClock(Clock* clock);

// Installs a clock for the life of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform
