// The rules of the gauge's USB protocol that Varnix and Sondlink both follow: the gauges'
// identities, the endpoints and packets, the end packet of a text answer, the "OK n" answer of
// the loader, the block checksum, when a drain of stale input ends, when the collection of an
// answer ends and how large and long it may grow, and which gauge file names may become local
// file names.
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

// ---- Collecting an answer -----------------------------------------------------------------
// An answer of many packets (a listing, a file, whatever a command brings) is read packet by
// packet until one of these ends it, whatever the gauge sends:
// - a read window in which no data byte came: a read that brings no packet (silence, or the
//   read failed), or empty packets only until the window has passed. An empty packet brings
//   nothing, so it does not open a new window: the window opens with the first read after a
//   packet that carried bytes, and each read waits only for what is left of it;
// - the caller's own end (a text answer's end packet, where the caller ends at it);
// - the answer passing its byte bound, or a packet of data coming after its time cap (never
//   less than a few read windows: AnswerCapMs): both are failures, the answer is cut and no
//   caller may pass it off as whole.
// The cap never shortens a read, so a collection ends at the latest one read window after its
// cap. A well-behaved gauge sees no change: it sends no empty packets inside an answer, so
// each read waits one whole read window as before, and its answers end long before either
// bound.
struct AnswerBounds {
    std::size_t maxBytes;  // more received bytes than this: a failure
    int maxMs;             // data still coming after this long: a failure (see AnswerCapMs)
};

// The time cap as it holds on a link whose read window is `windowMs`. The read time-out is
// the user's to set (AppConfig.ini's ReadTimeout, any positive value), and with a long one a
// gauge may rightly take most of a window to start its answer and as long again between its
// packets: so a cap is never shorter than kCapLeastReadWindows read windows, the first for
// the answer to start and the rest for it to come. With the default window of a second every
// cap below stands as written.
inline constexpr int kCapLeastReadWindows = 4;
inline long long AnswerCapMs(const AnswerBounds& bounds, int windowMs) {
    const long long windows = static_cast<long long>(kCapLeastReadWindows) * windowMs;
    return windows > bounds.maxMs ? windows : bounds.maxMs;
}

// A listing: one short line per file, so no gauge's listing comes near 1 MiB; it comes within
// a second, and 60 s is the cap (1 MiB at one 64-byte packet a millisecond takes about 16 s).
inline constexpr AnswerBounds kListingBounds{1u << 20, 60 * 1000};
// Any other answer (a file, or what a command brings, which can be a whole file): a gauge's
// datalogger file holds at most 10 000 readings, which with a waveform block of a few 512-byte
// lines each come to some tens of MB; screen captures and notes are far smaller, so 64 MiB is
// past any gauge's file. 64 MiB at the gauge's full pace (one 64-byte packet a millisecond)
// takes about 17.5 minutes: 30 minutes is the cap.
inline constexpr AnswerBounds kAnswerBounds{64u << 20, 30 * 60 * 1000};
// A screen capture: one bitmap of the gauge's screen. A handheld gauge's screen is a few
// hundred pixels each way (its drawing code plots up to 220 pixels high) in one-byte colours;
// even 800 x 600 pixels at 24 bits per pixel make 1.4 MB, so 2 MiB is past any gauge's
// screen. 2 MiB at the gauge's full pace takes about 33 s: 60 s is the cap, so a gauge that
// keeps sending fails a capture within about a minute.
inline constexpr AnswerBounds kScreenCaptureBounds{2u << 20, 60 * 1000};
// A user velocity: one line, the value, a blank and the unit ("0.2330 in/us"), which fits in
// one packet; 1 KiB is 16 packets. It comes within one read window; 10 s is the cap.
inline constexpr AnswerBounds kVelocityAnswerBounds{1u << 10, 10 * 1000};

enum class AnswerEnd {
    NoPacket,          // a read brought no packet: the link tells whether it was silence
    EmptyPacketsOnly,  // a read window passed with empty packets only: silence, as above
    ByCaller,          // the packet handler ended it (a text answer's end packet)
    TooLarge,          // past maxBytes: a failure
    TooLong,           // data past maxMs: a failure
};

// `readPacket(timeoutMs)` reads one packet into the caller's buffer, waiting at most that long,
// and gives its byte count, or a negative value for no packet; `nowMs()` is the clock of the
// link; `windowMs` the link's read window. `onPacket(n)` takes each packet that carried n > 0
// bytes from that buffer and gives false to end the collection (ByCaller).
template <typename ReadPacket, typename NowMs, typename OnPacket>
AnswerEnd CollectAnswerPackets(int windowMs, const AnswerBounds& bounds, ReadPacket&& readPacket,
                               NowMs&& nowMs, OnPacket&& onPacket) {
    const long long capEnd = static_cast<long long>(nowMs()) + AnswerCapMs(bounds, windowMs);
    std::size_t total = 0;
    bool windowOpen = false;
    long long windowEnd = 0;
    for (;;) {
        const long long now = static_cast<long long>(nowMs());
        if (!windowOpen) {
            windowEnd = now + windowMs;
            windowOpen = true;
        }
        if (now >= windowEnd) return AnswerEnd::EmptyPacketsOnly;
        const int n = readPacket(static_cast<int>(windowEnd - now));
        if (n < 0) return AnswerEnd::NoPacket;
        if (n == 0) continue;
        if (static_cast<std::size_t>(n) > bounds.maxBytes - total) return AnswerEnd::TooLarge;
        total += static_cast<std::size_t>(n);
        windowOpen = false;
        if (!onPacket(n)) return AnswerEnd::ByCaller;
        if (static_cast<long long>(nowMs()) >= capEnd) return AnswerEnd::TooLong;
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
