// The Excel page's readers of the gauge's answers, over any packets: the packets go through
// the page's packet assembly (`ExcelReaderTexts`: the display, the readings queued, the
// waveform answers held back and dropped) as its reader thread hands them on, an empty packet
// standing for a read that brought nothing; every queued reading is then parsed as each gauge
// type parses it (`ParseReadingText`).
//
// Input: packets as fuzz/gaugelink/FuzzPackets.h reads them.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fuzz/gaugelink/FuzzPackets.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "tools/excel/ExcelCells.h"
#include "tools/excel/ExcelReaderTexts.h"

namespace {

void ParseAllWays(const std::string& text) {
    for (excelcells::ReadingKind kind :
         {excelcells::ReadingKind::Thickness, excelcells::ReadingKind::FlawDetector,
          excelcells::ReadingKind::None}) {
        // A value is cut from the reading: it is never longer.
        if (excelcells::ParseReadingText(text, kind).size() > text.size()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> packets = FuzzPackets(data, size);
    ExcelReaderTexts texts;
    for (const std::string& p : packets) {
        if (p.empty()) {
            texts.ReleaseHeld();
            continue;
        }
        const std::string text = gaugelink::usb::PacketText(p.data(), static_cast<int>(p.size()));
        const bool end = gaugelink::usb::EndPacket(text);
        texts.AddPacket(text, end);
        if (end && !texts.Display().empty()) __builtin_trap();  // an end packet empties it
        ParseAllWays(text);
    }
    texts.ReleaseHeld();
    for (const std::string& reading : texts.TakePending()) ParseAllWays(reading);
    ParseAllWays(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
