// A test's virtual clock, paced: each wait of the program also takes its time on the real clock,
// so an exchange with the gauge emulator keeps the page busy (its user-interface thread at work)
// about as long as with a gauge, and the input the user makes meanwhile queues up, as in the
// program.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/base/Clock.h"

namespace qttest {

class PacedClock : public platform::Clock {
public:
    explicit PacedClock(platform::VirtualClock& inner) : inner_(inner) {}
    std::int64_t NowMicroseconds() override { return inner_.NowMicroseconds(); }
    void SleepMicroseconds(std::int64_t us) override {
        inner_.Advance(us);
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    void BusyWaitMicroseconds(std::int64_t us) override { SleepMicroseconds(us); }

private:
    platform::VirtualClock& inner_;
};

}  // namespace qttest
