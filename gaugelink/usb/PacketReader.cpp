/*
 * Reads answer packets one at a time and hands each one's text and end mark to the handler, until
 * the flag, the handler or a lost device ends the loop.
 */
#include "gaugelink/usb/PacketReader.h"

#include "gaugelink/usb/GaugeUsbProtocol.h"

namespace gaugelink::usb {

PacketLoopEnd ReadPacketsUntilStopped(CGageUsb& usb, const std::atomic<bool>& stop,
                                      const PacketHandler& onPacket,
                                      const std::function<void()>& onNoPacket) {
    while (!stop) {
        // The extra byte stays zero, so a packet of full length still ends in a NUL.
        char buffer[kPacketSize + 1] = {};
        const int got = usb.Read(kAnswerEndpoint, buffer, kPacketSize);
        if (got <= 0) {
            if (onNoPacket) onNoPacket();
            if (usb.LastReadFoundNoDevice()) return PacketLoopEnd::NoDevice;
            continue;
        }
        const std::string text = PacketText(buffer, got);
        if (!onPacket(text, EndPacket(text))) return PacketLoopEnd::ByHandler;
    }
    return PacketLoopEnd::Stopped;
}

}  // namespace gaugelink::usb
