// The loop of a page's reader thread (the terminal's and the Excel page's): one answer packet
// after the other from the gauge, each handed on as its text, until the page asks the loop to
// stop. The loop uses the device only: the link's state belongs to the user-interface thread,
// which sets the stop flag and joins the thread before it resets or closes the device.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "gaugelink/usb/GageUsb.h"

namespace gaugelink::usb {

// A read that brought bytes: the packet's text (its bytes up to the first NUL) and whether it
// is the end packet of an answer. False leaves the loop.
using PacketHandler = std::function<bool(const std::string& text, bool endPacket)>;

// Why the loop ended.
enum class PacketLoopEnd {
    Stopped,    // the stop flag was set
    ByHandler,  // the packet handler returned false
    NoDevice,   // the gauge is gone (unplugged, or no handle open)
};

// Reads packets from 0x82 with the read time-out until `stop` is set; the flag is looked at
// before every read, so the loop ends within one read time-out of the request. Every read
// gets a fresh zeroed buffer. A read that brings no bytes or fails calls `onNoPacket` (when
// given) and the next read follows at once, unless it found no device: an unplugged gauge
// fails every read at once, so reading on would only spin; the loop ends, and the page that
// closes its link and opens the gauge again starts a new one.
PacketLoopEnd ReadPacketsUntilStopped(CGageUsb& usb, const std::atomic<bool>& stop,
                                      const PacketHandler& onPacket,
                                      const std::function<void()>& onNoPacket = {});

}  // namespace gaugelink::usb
