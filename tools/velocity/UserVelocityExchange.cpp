/*
 * Builds the get and set commands for a user velocity, runs one command over the gauge link and
 * splits its answer into value and unit.
 */
#include "tools/velocity/UserVelocityExchange.h"

namespace tools::velocity {

std::string GetUserVelocityCommand(const std::string& name, const std::string& units) {
    return "get user " + name + " " + units;
}

std::string SetUserVelocityCommand(const std::string& name, const std::string& value,
                                   const std::string& units) {
    return "set user " + name + " " + value + " " + units;
}

VelocityReply VelocityExchange(gaugelink::usb::GaugeConnection& link, const std::string& command) {
    VelocityReply reply;
    // Returns with written still false and text empty, so a caller can tell a failed write from a
    // silent gauge.
    if (!link.SendCommandWithRetry(command)) return reply;
    reply.written = true;
    reply.text =
        gaugelink::usb::CollectUntilReadFails(link.Usb(), gaugelink::usb::CollectMode::Listing,
                                              gaugelink::protocol::kVelocityAnswerBounds)
            .text;
    return reply;
}

bool SplitVelocityReply(const std::string& reply, std::string& value, std::string& unit) {
    const std::size_t blank = reply.find(' ');
    // "12.5 in/us" gives "12.5" and "in/us"; on false both outputs keep what they held.
    if (blank == std::string::npos || blank == 0) return false;
    value = reply.substr(0, blank);
    unit = reply.substr(blank + 1);
    return true;
}

}  // namespace tools::velocity
