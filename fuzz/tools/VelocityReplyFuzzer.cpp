// The user velocity page's reader of the gauge's reply, over any packets: the packets answer
// "get user velocity1 in/us" through the gauge emulator on a virtual clock, the page's
// exchange collects them (`VelocityExchange`) and the reply is split into value and unit
// (`SplitVelocityReply`), as is the whole input taken as one reply.
//
// Input: packets as fuzz/gaugelink/FuzzPackets.h reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/gaugelink/FuzzPackets.h"
#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "platform/base/Clock.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tools/velocity/UserVelocityExchange.h"

namespace {

void Split(const std::string& reply) {
    std::string value;
    std::string unit;
    if (!tools::velocity::SplitVelocityReply(reply, value, unit)) return;
    // Value and unit are the reply cut at its first blank, nothing lost or added.
    if (value.empty() || value + " " + unit != reply) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Split(std::string(reinterpret_cast<const char*>(data), size));

    const std::vector<std::string> packets = FuzzPackets(data, size);
    platform::VirtualClock clock;
    platform::ScopedClock useClock(clock);
    gaugeemu::Emulator emu;
    emu.SetReadGraceMs(0);
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge(0x237A, 0x1000);
    const std::string command =
        tools::velocity::GetUserVelocityCommand(tools::velocity::kVelocity1, "in/us");
    gauge.ScriptPackets(command, packets);
    CGageUsb usb;
    gaugelink::usb::GaugeConnection link(usb);
    if (link.Connect()) {
        const tools::velocity::VelocityReply reply =
            tools::velocity::VelocityExchange(link, command);
        Split(reply.text);
        link.Disconnect();
    }
    return 0;
}
