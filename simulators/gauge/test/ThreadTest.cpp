// Reads on one thread while another writes or pushes, as the terminal and the Excel reader do.
#include <gtest/gtest.h>
#include <usb.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace {

usb_dev_handle* OpenGauge() {
    usb_init();
    usb_find_busses();
    usb_find_devices();
    for (struct usb_bus* b = usb_get_busses(); b; b = b->next)
        for (struct usb_device* d = b->devices; d; d = d->next)
            if (d->descriptor.idVendor == 0xFFFF) {
                usb_dev_handle* h = usb_open(d);
                if (h && usb_claim_interface(h, 0) == 0) return h;
            }
    return nullptr;
}

// Reads until an end packet; returns the text before it. Bounded, so a fault cannot hang.
std::string ReadUntilEndPacket(usb_dev_handle* h) {
    std::string text;
    char buf[64];
    for (int i = 0; i < 100000; ++i) {
        const int n = usb_bulk_read(h, 0x82, buf, 64, 1000);
        if (n == -ENODEV) break;
        if (n <= 0) continue;
        if (static_cast<unsigned char>(buf[n - 1]) == 0xFF) return text;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return "<no end packet>";
}

TEST(EmulatorThreads, ReaderThreadSeesTheAnswerToAWriteFromAnotherThread) {
    platform::VirtualClock clock;
    platform::ScopedClock useClock(clock);
    gaugeemu::Emulator emu;
    emu.AddOldModelGauge().Script("ver", "V1.0\nbuild 7\n");
    usb_dev_handle* h = OpenGauge();
    ASSERT_NE(h, nullptr);

    std::string seen;
    std::thread reader([&] { seen = ReadUntilEndPacket(h); });
    // The reader may already be waiting (and the clock moving) when the command goes out.
    ASSERT_EQ(usb_bulk_write(h, 0x02, "ver", 3, 5000), 3);
    reader.join();
    EXPECT_EQ(seen, "V1.0\nbuild 7\n");
    usb_release_interface(h, 0);
    usb_close(h);
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST(EmulatorThreads, PacketsPushedFromATestThreadWakeAWaitingRead) {
    platform::VirtualClock clock;
    platform::ScopedClock useClock(clock);
    gaugeemu::Emulator emu;
    emu.SetReadGraceMs(20);
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    usb_dev_handle* h = OpenGauge();
    ASSERT_NE(h, nullptr);

    std::atomic<bool> stop{false};
    std::thread pusher([&] {
        for (int i = 0; i < 5 && !stop; ++i) g.Push("12.34 MM\r\n");
        g.PushText("");
    });
    std::string all = ReadUntilEndPacket(h);
    stop = true;
    pusher.join();
    EXPECT_EQ(all, "12.34 MM\r\n12.34 MM\r\n12.34 MM\r\n12.34 MM\r\n12.34 MM\r\n");
    usb_close(h);
}

TEST(EmulatorThreads, ResetOnOneThreadEndsAReadBlockedOnAnother) {
    platform::RealClock real;  // a real wait that only the reset can end early
    platform::ScopedClock useClock(real);
    gaugeemu::Emulator emu;
    emu.AddOldModelGauge();
    usb_dev_handle* h = OpenGauge();
    ASSERT_NE(h, nullptr);
    std::atomic<int> result{1};
    std::thread reader([&] {
        char buf[64];
        result = usb_bulk_read(h, 0x82, buf, 64, 0);  // 0: no time-out
    });
    while (emu.Events().size() < 3) std::this_thread::yield();  // find, open, claim logged
    usb_reset(h);
    reader.join();
    EXPECT_EQ(result.load(), -ENODEV);
    usb_close(h);
}

// Four threads, each with a gauge of its own, at once: each searches the bus (a rebuild of
// the device list that the others are walking), opens its gauge, asks it for its reading and
// resets and closes it (a new enumeration next time), round after round. Every call is
// thread-safe, so each thread gets its own gauge's answer every time.
TEST(EmulatorThreads, FourThreadsSearchOpenAskAndResetTheirGaugesAtOnce) {
    platform::VirtualClock clock;
    platform::ScopedClock useClock(clock);
    gaugeemu::Emulator emu;
    constexpr int kThreads = 4;
    for (int i = 0; i < kThreads; ++i)
        emu.AddNewModelGauge(0x237A, static_cast<std::uint16_t>(0x1000 + i))
            .SetThickness("0.25" + std::to_string(i) + "0 IN");
    std::atomic<int> answered{0};
    auto askRounds = [&](int i) {
        const std::uint16_t product = static_cast<std::uint16_t>(0x1000 + i);
        const std::string reading = "0.25" + std::to_string(i) + "0 IN";
        for (int round = 0; round < 25; ++round) {
            usb_find_busses();
            usb_find_devices();
            usb_dev_handle* h = nullptr;
            for (struct usb_bus* b = usb_get_busses(); b && !h; b = b->next)
                for (struct usb_device* d = b->devices; d && !h; d = d->next)
                    if (d->descriptor.idProduct == product) h = usb_open(d);
            if (h == nullptr) continue;
            char buf[64];
            if (usb_claim_interface(h, 0) == 0 && usb_bulk_write(h, 0x02, "get thk", 7, 100) == 7 &&
                usb_bulk_read(h, 0x82, buf, 64, 1000) == static_cast<int>(reading.size()) &&
                std::string(buf, reading.size()) == reading)
                ++answered;
            usb_reset(h);
            usb_close(h);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(askRounds, i);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(answered.load(), kThreads * 25);
    EXPECT_EQ(emu.LeakReport(), "");
}

}  // namespace
