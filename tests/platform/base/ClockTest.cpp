/*
 * Checks that GetClock hands out the virtual clock while a ScopedClock lives, and another one
 * afterwards.
 */
#include <gtest/gtest.h>

#include "platform/base/Clock.h"

namespace {

TEST(VirtualClock, SleepsAndBusyWaitsAdvanceTimeAtOnce) {
    platform::VirtualClock clock;
    platform::ScopedClock use(clock);
    platform::GetClock().SleepMilliseconds(10000);
    platform::GetClock().BusyWaitMicroseconds(250);
    // 10000 ms are 10,000,000 us, plus the 250 us.
    EXPECT_EQ(platform::GetClock().NowMicroseconds(), 10'000'250);
}

TEST(VirtualClock, RemovingItGoesBackToTheRealClock) {
    platform::VirtualClock clock;
    { platform::ScopedClock use(clock); }
    EXPECT_NE(&platform::GetClock(), &clock);
}

}  // namespace
