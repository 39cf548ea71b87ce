// Shared fixture of the USB layer tests: a virtual clock, the gauge emulator and services that
// record the message boxes and when the windows were painted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/UsbLinkServices.h"
#include "platform/base/Clock.h"
#include "simulators/gauge/GaugeEmulator.h"

class RecordingServices : public gaugelink::usb::UsbLinkServices {
public:
    int readTimeout = 1000;
    std::string gageName = "RV-42";
    std::vector<std::pair<std::string, std::string>> texts;  // key -> text
    std::vector<std::pair<std::string, unsigned>> shown;
    std::vector<std::string> traced;
    std::vector<std::int64_t> paints;  // the clock's milliseconds at each KeepWindowsPainted

    int ReadTimeoutMs() override { return readTimeout; }
    std::string GageName() override { return gageName; }
    std::string MessageText(const std::string& key) override {
        for (const auto& [k, v] : texts)
            if (k == key) return v;
        return "";
    }
    std::string StringResource(int id) override { return gaugelink::usb::DefaultUsbStringResource(id); }
    void ShowMessage(const std::string& text, unsigned flags) override {
        shown.emplace_back(text, flags);
    }
    void Trace(const std::string& line) override { traced.push_back(line); }
    void KeepWindowsPainted() override { paints.push_back(platform::GetClock().NowMilliseconds()); }
    // As on the user-interface thread of a program with windows.
    bool keepsPainted = false;
    bool KeepsWindowsPainted() override { return keepsPainted; }
    // The user closes the window at this time of the clock (ms); negative: never.
    std::int64_t endRequestedAtMs = -1;
    bool ExchangeEndRequested() override {
        return endRequestedAtMs >= 0 && platform::GetClock().NowMilliseconds() >= endRequestedAtMs;
    }
};

class UsbTest : public ::testing::Test {
protected:
    UsbTest() {
        gaugelink::usb::SetUsbLinkServices(&services);
        emu.SetReadGraceMs(0);
    }
    ~UsbTest() override {
        CGageUsb closer;  // whatever a test left open goes now
        closer.Close();
        gaugelink::usb::SetUsbLinkServices(nullptr);
    }

    // The log without the time-stamps, for tests that check the order of calls only.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const auto& e : emu.Events()) {
            calls.push_back(e.CallText());
        }
        return calls;
    }

    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};  // before the emulator: it reads the clock at start
    RecordingServices services;
    gaugeemu::Emulator emu;
};
