// Varnix's readers of the gauge's answers over any packets: the answer rules (packet text, end
// packet, "ERROR"/"Invalid", first word, "OK n"), and, through the gauge emulator on a virtual
// clock, the reader threads' packet loop with the terminal's received text, the file read
// (with its whole-file rule), the listing, the file write's answers, the updater's "ready" and
// the loader's "OK n" of the block stage.
//
// Input: packets as FuzzPackets.h reads them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/gaugelink/FuzzPackets.h"
#include "gaugelink/upgrade/TerminalPage.h"
#include "gaugelink/upgrade/UpgradeStages.h"
#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "gaugelink/usb/PacketReader.h"
#include "platform/base/Clock.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace {

class NoView final : public gaugelink::upgrade::StageView {
public:
    void SetStatus(const std::string&) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPos(int) override {}
    void Refresh() override {}
    void WaitCursorOn() override {}
    void WaitCursorOff() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> packets = FuzzPackets(data, size);

    for (const std::string& p : packets) {
        const std::string text = gaugelink::usb::PacketText(p.data(), static_cast<int>(p.size()));
        (void)gaugelink::usb::EndPacket(text);
        (void)gaugelink::usb::IsErrorAnswer(text);
        (void)gaugelink::usb::FirstWord(text);
        (void)gaugelink::usb::AnswerRest(text);
        (void)gaugelink::usb::OkBlockSize(text);
    }

    platform::VirtualClock clock;
    platform::ScopedClock useClock(clock);
    gaugeemu::Emulator emu;
    emu.SetReadGraceMs(0);
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    for (const char* command : {"terminal", "read /dev/datalog/A", "dir /dev/datalog",
                                "write /dev/datalog/P", "update", "init"})
        gauge.ScriptPackets(command, packets);
    {
        CGageUsb usb;
        gaugelink::usb::GaugeConnection link(usb);
        if (link.Connect()) {
            // The terminal's read thread, run here: every packet into the buffer until the end
            // packet; silence stops it as Stop Read would.
            const std::string terminalCommand = "terminal";
            usb.Write(gaugelink::usb::kCommandEndpoint, terminalCommand.data(),
                      static_cast<int>(terminalCommand.size()));
            TerminalResponseBuffer terminal;
            std::atomic<bool> stop{false};
            gaugelink::usb::ReadPacketsUntilStopped(
                usb, stop,
                [&terminal](const std::string& text, bool end) {
                    terminal.Append(text);
                    return !end;
                },
                [&stop] { stop = true; });
            (void)terminal.From(0);
            link.Drain();
            const gaugelink::usb::CollectedAnswer file =
                gaugelink::usb::FileReadExchange(link, "read /dev/datalog/A", 0);
            (void)gaugelink::usb::WholeFileAnswer(file, false);
            (void)gaugelink::usb::WholeFileAnswer(file, true);
            (void)gaugelink::usb::ListingExchange(link, "dir /dev/datalog");
            gaugelink::usb::WriteTimings timings;
            (void)gaugelink::usb::FileWriteExchange(link, "write /dev/datalog/P", "a\nb", timings);
            gaugelink::upgrade::UpgradeDebugFile debug;
            (void)gaugelink::upgrade::UpdateRequest(usb, "update", debug);
            char image[100] = "MSTR";
            if (std::FILE* f = fmemopen(image, sizeof image, "rb")) {
                gaugelink::upgrade::BlockTransferSetup setup;
                setup.image = f;
                setup.size = sizeof image;
                NoView view;
                (void)gaugelink::upgrade::BlockTransfer(usb, setup, view, debug);
                std::fclose(f);
            }
            link.Disconnect();
        }
    }
    return 0;
}
