// The gauge's two user velocities over USB: "get user <name> <units>" answers the value, a
// blank and the unit; "set user <name> <value> <units>" stores one. No user interface here.
#pragma once

#include <string>

#include "gaugelink/usb/GaugeUsbProtocol.h"

namespace tools::velocity {

inline constexpr const char* kVelocity1 = "velocity1";
inline constexpr const char* kVelocity2 = "velocity2";

std::string GetUserVelocityCommand(const std::string& name, const std::string& units);
std::string SetUserVelocityCommand(const std::string& name, const std::string& value,
                                   const std::string& units);

struct VelocityReply {
    bool written = false;  // false: the command was not written, even after one reconnect
    std::string text;      // every packet's text but the end packets'
};

// Writes the command (reconnecting once when that fails), then reads packets until the gauge
// has sent nothing for one read time-out, within kVelocityAnswerBounds (the answer is one line:
// more, or data still coming after its cap, is no answer).
VelocityReply VelocityExchange(gaugelink::usb::GaugeConnection& link, const std::string& command);

// A reply with a blank after its first character: the value before it and the unit after it.
bool SplitVelocityReply(const std::string& reply, std::string& value, std::string& unit);

}  // namespace tools::velocity
