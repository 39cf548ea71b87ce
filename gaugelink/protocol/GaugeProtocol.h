// The rules of the gauge's USB protocol that Varnix and Sondlink both follow: the gauges'
// identities, the endpoints and packets, the end packet of a text answer, the "OK n" answer of
// the loader, the block checksum, when a drain of stale input ends, and which gauge file names
// may become local file names.
// Header-only and free of any link: each program keeps its own USB layer with its own timings.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gaugelink::protocol {

// ---- Identities ---------------------------------------------------------------------------
// The seven values Varnix's gauge search takes: vendor A with two products, vendor B with three.
struct UsbIdSet {
    std::uint16_t vendorA;
    std::uint16_t vendorB;
    std::uint16_t productA1;
    std::uint16_t productA2;
    std::uint16_t productB1;
    std::uint16_t productB2;
    std::uint16_t productB3;
};

// A gauge in normal mode: Varnix's every exchange but the upgrade searches with these.
inline constexpr UsbIdSet NormalModeIds{0xFFFF, 0x237A, 0x7B15, 0x9010, 0x1000, 0x2000, 0x1001};
// A gauge in loader mode: the software upgrade searches with these.
inline constexpr UsbIdSet BootloaderModeIds{0x0451, 0x237A, 0x9001, 0x9010,
                                            0x1000, 0x2000, 0x1001};

// The five values Sondlink's search takes: vendor A with two products, vendor B with one. The
// library knows gauges in normal mode only.
struct SondlinkIdSet {
    std::uint16_t vendorA;
    std::uint16_t vendorB;
    std::uint16_t productA1;
    std::uint16_t productA2;
    std::uint16_t productB;
};
inline constexpr SondlinkIdSet SondlinkIds{0xFFFF, 0x237A, 0x7B15, 0x9010, 0x1000};

// ---- Packets ------------------------------------------------------------------------------
inline constexpr int kCommandEndpoint = 0x02;
inline constexpr int kAnswerEndpoint = 0x82;
inline constexpr int kPacketSize = 64;

// The text of a packet ends at its first zero byte.
inline std::string_view PacketText(const char* data, std::size_t length) {
    std::size_t n = 0;
    while (n < length && data[n] != '\0') ++n;
    return std::string_view(data, n);
}

// A packet whose text is not empty and ends with the byte 0xFF closes a text answer.
inline bool EndPacket(std::string_view packetText) {
    return !packetText.empty() && static_cast<unsigned char>(packetText.back()) == 0xFF;
}

// ---- Answers ------------------------------------------------------------------------------
// The text before the first blank; "" when the answer has no blank.
inline std::string_view FirstWord(std::string_view answer) {
    const std::size_t blank = answer.find(' ');
    return blank == std::string_view::npos ? std::string_view() : answer.substr(0, blank);
}

// The text after the first blank; the whole answer when it has none.
inline std::string_view AnswerRest(std::string_view answer) {
    const std::size_t blank = answer.find(' ');
    return blank == std::string_view::npos ? answer : answer.substr(blank + 1);
}

// The number of an "OK n" answer (the block the loader asks for), read as atoi reads it
// (white space, a sign, digits up to the first other byte) but held within an int; 0 for an
// answer whose first word is not "OK".
inline int OkNumber(std::string_view answer) {
    if (FirstWord(answer) != "OK") return 0;
    const std::string_view rest = AnswerRest(answer);
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 0;
    while (i < rest.size() && space(rest[i])) ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
    long long value = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
        value = value * 10 + (rest[i++] - '0');
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// Sum of the bytes modulo 65536, sent high byte first after a firmware block.
inline std::uint16_t BlockChecksum(const unsigned char* data, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += data[i];
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// ---- Drain --------------------------------------------------------------------------------
// Before an exchange whose answer must be its own, whatever the gauge still has to say (input
// pending at connect, the rest of an answer that was left unread) is read and dropped.
// An empty packet ends the drain, unless a packet follows it at once: one short read of one
// transfer (kDrainFollowUpMs) decides, and what it brings is dropped and the drain goes on,
// since an empty packet may only close the transfer in front of more that waits. A read that
// brings no packet (the gauge silent, or the read failed) ends it too. Whatever the gauge
// sends (empty packets or data without end), the whole drain ends within one read window.
inline constexpr int kDrainFollowUpMs = 100;

// `readPacket(timeoutMs)` reads one packet waiting at most that long and gives its byte count,
// or a negative value for no packet; `nowMs()` is the clock of the link; `windowMs` the link's
// read window.
template <typename ReadPacket, typename NowMs>
void DrainPendingInput(int windowMs, ReadPacket&& readPacket, NowMs&& nowMs) {
    const long long deadline = static_cast<long long>(nowMs()) + windowMs;
    bool afterEmptyPacket = false;
    for (;;) {
        const long long left = deadline - static_cast<long long>(nowMs());
        if (left <= 0) return;
        const long long timeout = afterEmptyPacket && left > kDrainFollowUpMs ? kDrainFollowUpMs
                                                                              : left;
        const int n = readPacket(static_cast<int>(timeout));
        if (n < 0) return;
        afterEmptyPacket = n == 0;
    }
}

// ---- Commands -----------------------------------------------------------------------------
// A command goes in one write of its whole length. A write that took only some of its bytes
// left the gauge another command, whose answer would be taken for this one's.
inline bool WholeCommandWritten(int written, int length) { return written > 0 && written == length; }

// ---- Names --------------------------------------------------------------------------------
// A name from the gauge may become a file in a local folder only when it stays there and
// shows as itself: not empty, no "/", "\", NUL or other control character, and not "." or
// "..". Without separators the name is one path part, so only those two lead elsewhere; dots
// inside a name ("A..B.CSV") name an ordinary file.
inline bool IsSafeGaugeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

// A name may go to the gauge in a read or write command when it is a safe name (above) and
// something stands before its first ".": the gauge knows a file by that part, so ".ABC" or
// "..CSV" would name the folder itself ("read /dev/datalog/"). Blanks are part of the name:
// the gauge takes the rest of the command line as the path.
inline bool IsSendableGaugeFileName(std::string_view name) {
    return IsSafeGaugeFileName(name) && name.front() != '.';
}

}  // namespace gaugelink::protocol
