// Sondlink in a program with four threads. The exports share the library's one link and must
// be called one at a time (sondlink.h): the threads take turns at them. The gauge search that
// every connect runs first reads nothing of the library's state, so the threads also search
// the bus at once, each through a link object of its own (made before the threads and gone
// after them, as a link object closes the one shared handle when it goes).
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commlib/GageUsb.h"
#include "tests/commlib/SondlinkTestSupport.h"

namespace sondlinktest {
namespace {

using SondlinkThreadTest = SondlinkTest;

TEST_F(SondlinkThreadTest, FourThreadsSearchAtOnceAndEachGetsTheAnswerToItsCommand) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetUserVelocity(1, 5920);
    gauge.SetUserVelocity(2, 3240);
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    // Each thread asks its own question; the answers tell whose it got.
    const std::vector<std::pair<std::string, std::string>> questions = {
        {"get thk", "0.2500 IN"},
        {"get user velocity1 m/s", "5920 m/s"},
        {"get user velocity2 m/s", "3240 m/s"},
        {"get user velocity1 in/us", "0.2331 in/us"}};
    std::mutex turn;  // the program's own lock around the exports
    std::atomic<int> found{0};
    std::atomic<int> answered{0};
    commlib::CGageUsb links[kThreads];
    auto run = [&](int i) {
        for (int round = 0; round < kRounds; ++round) {
            struct usb_device* device = commlib::FindGage(links[i]);
            if (device != nullptr && device->descriptor.idVendor == 0x237A &&
                device->descriptor.idProduct == 0x1000)
                ++found;
            std::lock_guard<std::mutex> lock(turn);
            char* block = nullptr;
            int length = 0;
            if (SendCommandToGageExt(questions[i].first.c_str()) == GAGE_OK &&
                GetResponseFromGageExt(&block, &length) == GAGE_OK &&
                TakeBlock(block, length) == questions[i].second)
                ++answered;
            // The end packet that closes the answer.
            if (GetResponseFromGageExt(&block, &length) == GAGE_OK) TakeBlock(block, length);
            CloseUSB();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(run, i);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(found.load(), kThreads * kRounds);
    EXPECT_EQ(answered.load(), kThreads * kRounds);
    EXPECT_EQ(gauge.Commands().size(), static_cast<std::size_t>(kThreads * kRounds));
}

}  // namespace
}  // namespace sondlinktest
