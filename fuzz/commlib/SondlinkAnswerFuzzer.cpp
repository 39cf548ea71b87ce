// Sondlink's readers of the gauge's answers over any packets, through the gauge emulator on a
// virtual clock: the one-packet answer, the answer collected until silence, the listing and
// the file fetch (text up to the end packet, binary until silence, each with its whole-file
// rule), and the loader's "OK n" of the block stage.
//
// Input: packets as FuzzPackets.h reads them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "commlib/Upgrade.h"
#include "commlib/sondlink.h"
#include "fuzz/gaugelink/FuzzPackets.h"
#include "platform/base/Clock.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace {

void TakeBlock(char* block, int length) {
    if (block != nullptr && length > 0) (void)block[length - 1];
    SondlinkFreeMem(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> packets = FuzzPackets(data, size);

    platform::VirtualClock clock;
    platform::ScopedClock useClock(clock);
    gaugeemu::Emulator emu;
    emu.SetReadGraceMs(0);
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.SetPendingAtConnect({""});  // ends each drain after one transfer
    for (const char* command : {"ver", "read /dev/datalog/A", "dir /dev/datalog", "init"})
        gauge.ScriptPackets(command, packets);

    char* block = nullptr;
    int length = 0;
    if (SendCommandToGageExt("ver") == GAGE_OK) {
        if (GetResponseFromGageExt(&block, &length) == GAGE_OK) TakeBlock(block, length);
        block = nullptr;
        (void)GetFileResponseFromGageExt(&block, &length);
        TakeBlock(block, length);
    }
    CloseUSB();
    block = nullptr;
    (void)GetGageDirFileList(&block, &length);
    TakeBlock(block, length);
    for (const char* name : {"A.CSV", "A.BIN"}) {
        block = nullptr;
        (void)GetFileContentFromGage(name, &block, &length);
        TakeBlock(block, length);
    }
    char image[100] = "firmware";
    if (std::FILE* f = fmemopen(image, sizeof image, "rb")) (void)commlib::SendImageBlocks(f);
    CloseUSB();
    return 0;
}
