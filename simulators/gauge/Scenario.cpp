// The scenario file: a bus described line by line, for runs of the unchanged program under the
// preloaded emulator (format in readme.md).
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "simulators/gauge/EmulatorImpl.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace gaugeemu {

namespace {

struct Token {
    std::string text;
    // Keeps the text "5" apart from the number 5: ParseInt refuses quoted tokens, while text
    // arguments must be quoted.
    bool quoted = false;
};

// Splits a line into words and quoted texts; "" on success, else the error.
std::string Tokenize(const std::string& line, std::vector<Token>& out) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment starts only where a token could start. Inside a word or a quoted text the sign
        // is an ordinary character, so a#b stays one word.
        if (c == '#') break;
        if (c != '"') {
            // A bare word runs to the next blank and knows no escapes; a quote in the middle of it
            // is kept as it stands.
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
            out.push_back(Token{line.substr(i, j - i), false});
            i = j;
            continue;
        }
        std::string text;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            char d = line[i++];
            if (d == '"') {
                closed = true;
                break;
            }
            if (d != '\\') {
                text += d;
                continue;
            }
            if (i >= line.size()) return "unfinished escape";
            const char e = line[i++];
            switch (e) {
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                case '\\':
                    text += '\\';
                    break;
                case '"':
                    text += '"';
                    break;
                case 'x': {
                    // The escape takes exactly two characters, so \x41B gives the byte 0x41
                    // followed by the letter B. The length is checked first because substr would
                    // quietly return a shorter piece at the end of the line.
                    if (i + 2 > line.size()) return "short \\x escape";
                    const std::string hex = line.substr(i, 2);
                    char* end = nullptr;
                    const long v = std::strtol(hex.c_str(), &end, 16);
                    // strtol stops at the first character that is not a hex digit: for "4g" end
                    // points at the g, and the line is refused.
                    if (*end != '\0') return "bad \\x escape";
                    text += static_cast<char>(v);
                    i += 2;
                    break;
                }
                default:
                    return std::string("unknown escape \\") + e;
            }
        }
        if (!closed) return "unterminated text";
        // An empty quoted text still makes a token, so it counts as an argument and can stand for
        // an empty value.
        out.push_back(Token{text, true});
    }
    return "";
}

// Accepts a bare word only if strtol consumes all of it, so "12ms" fails. Base 0 lets the prefix
// choose the radix: 0x10 is 16, 010 is 8 and 10 is ten. A leading minus is accepted. The value may
// be overwritten even when the result is false.
bool ParseInt(const Token& t, long& value) {
    if (t.quoted || t.text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(t.text.c_str(), &end, 0);
    return *end == '\0';
}

// Fails only when the file cannot be opened; an empty file succeeds with empty bytes.
bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
    return true;
}

}  // namespace

std::string Emulator::LoadScenario(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // The gauge added last. Statements that follow a device line configure it until the next
    // device line replaces it.
    Gauge* current = nullptr;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<Token> t;
        std::string err = Tokenize(line, t);
        auto fail = [&](const std::string& why) {
            return "scenario line " + std::to_string(number) + ": " + why;
        };
        if (!err.empty()) return fail(err);
        // Blank and comment-only lines do nothing, but they have already been counted, so reported
        // numbers match the file.
        if (t.empty()) continue;
        const std::string& verb = t[0].text;
        const std::size_t n = t.size();
        // Declared anew for each line, so a bus given for one device does not carry over to the
        // next, which starts from 1 again.
        long a = 0, b = 0, bus = 1;
        // "[bus N]" at the end of a device line.
        auto takeBus = [&](std::size_t at) {
            // With nothing after position at, the default bus stands; otherwise exactly two more
            // words must follow. For "gauge old bus 2", n is 4 and at is 2, so the word "bus" is
            // t[2] and its number t[3].
            if (n == at) return true;
            return n == at + 2 && t[at].text == "bus" && ParseInt(t[at + 1], bus);
        };
        if (verb == "device") {
            if (n < 3 || !ParseInt(t[1], a) || !ParseInt(t[2], b) || !takeBus(3))
                return fail("device <vendor> <product> [bus N]");
            current = &AddDevice(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                 static_cast<int>(bus));
            continue;
        }
        if (verb == "gauge") {
            // Each branch compares n before it indexes t, and the short-circuit keeps that order.
            // A model word with wrong arguments falls through to the usage message.
            if (n >= 2 && t[1].text == "old" && takeBus(2)) {
                current = &AddOldModelGauge(static_cast<int>(bus));
            } else if (n >= 4 && t[1].text == "new" && ParseInt(t[2], a) && ParseInt(t[3], b) &&
                       takeBus(4)) {
                current = &AddNewModelGauge(static_cast<std::uint16_t>(a),
                                            static_cast<std::uint16_t>(b), static_cast<int>(bus));
            } else if (n >= 3 && t[1].text == "loader" && ParseInt(t[2], a) && takeBus(3)) {
                current = &AddLoaderGauge(static_cast<std::uint16_t>(a), static_cast<int>(bus));
            } else {
                return fail("gauge old | gauge new <vendor> <product> | gauge loader <product>");
            }
            continue;
        }
        // From here on each statement changes a gauge, so one must exist before current is
        // dereferenced.
        if (!current) return fail("'" + verb + "' before any device line");
        Gauge& g = *current;
        // True when the verb is followed by exactly count arguments and each is quoted; a bare
        // word in their place makes the statement malformed.
        auto texts = [&](std::size_t count) {
            if (n != count + 1) return false;
            for (std::size_t i = 1; i < n; ++i)
                if (!t[i].quoted) return false;
            return true;
        };
        if (verb == "file" && texts(5)) {
            // The contents come last on the line but third in the call, hence t[5] before t[3] and
            // t[4].
            g.PutFile(t[1].text, t[2].text, t[5].text, t[3].text, t[4].text);
        } else if (verb == "file-from" && texts(5)) {
            std::string bytes;
            // The file is read while the scenario loads, so later changes to it have no effect. A
            // relative path is resolved against the working directory of the process.
            if (!ReadFile(t[5].text, bytes)) return fail("cannot read " + t[5].text);
            g.PutFile(t[1].text, t[2].text, bytes, t[3].text, t[4].text);
        } else if (verb == "screen-from" && texts(1)) {
            std::string bytes;
            if (!ReadFile(t[1].text, bytes)) return fail("cannot read " + t[1].text);
            g.SetScreen(bytes);
        } else if (verb == "script" && texts(2)) {
            g.Script(t[1].text, t[2].text);
        } else if (verb == "write-answer" && texts(1)) {
            g.SetWriteAnswer(t[1].text);
        } else if (verb == "write-error-at" && n == 3 && ParseInt(t[1], a) && t[2].quoted) {
            g.SetWriteErrorAt(static_cast<int>(a), t[2].text);
        } else if (verb == "update-answer" && texts(1)) {
            g.SetUpdateAnswer(t[1].text);
        } else if (verb == "block-size" && n == 2 && ParseInt(t[1], a)) {
            g.SetBlockSize(static_cast<int>(a));
        } else if (verb == "wrong-checksum-at" && n == 2 && ParseInt(t[1], a)) {
            g.SetWrongChecksumVerdictAt(static_cast<int>(a));
        } else if (verb == "thickness" && texts(1)) {
            g.SetThickness(t[1].text);
        } else if (verb == "velocity" && n == 3 && ParseInt(t[1], a) && !t[2].quoted) {
            // The second argument may have a fraction, which ParseInt would refuse, so it is
            // checked only for being a bare word and then read by strtod.
            g.SetUserVelocity(static_cast<int>(a), std::strtod(t[2].text.c_str(), nullptr));
        } else if (verb == "unknown-answer" && texts(1)) {
            g.SetUnknownCommandAnswer(t[1].text);
        } else if (verb == "end-packet" && n == 2 && !t[1].quoted) {
            if (t[1].text == "separate")
                g.SetEndPacketStyle(EndPacketStyle::Separate);
            else if (t[1].text == "embedded")
                g.SetEndPacketStyle(EndPacketStyle::Embedded);
            else if (t[1].text == "absent")
                g.SetEndPacketStyle(EndPacketStyle::Absent);
            else
                return fail("end-packet separate|embedded|absent");
        } else if (verb == "latency" && n == 2 && ParseInt(t[1], a)) {
            g.SetAnswerLatencyMs(a);
        } else if (verb == "silent" && n == 1) {
            g.SetSilent(true);
        } else if (verb == "fail-open" && (n == 2 || (n == 3 && t[2].text == "denied")) &&
                   ParseInt(t[1], a)) {
            // With "denied" the gauge gets EACCES as its error number; without it 0, which means
            // no particular error.
            g.FailOpen(static_cast<int>(a), n == 3 ? EACCES : 0);
        } else if (verb == "fail-config" && n == 2 && ParseInt(t[1], a)) {
            g.FailSetConfiguration(static_cast<int>(a));
        } else if (verb == "fail-claim" && n == 2 && ParseInt(t[1], a)) {
            g.FailClaim(static_cast<int>(a));
        } else if (verb == "stall" && n == 2 && ParseInt(t[1], a)) {
            g.StallWrites(static_cast<int>(a));
        } else if (verb == "force-write" && n == 3 && ParseInt(t[1], a) && ParseInt(t[2], b)) {
            // ParseInt takes a sign, so negative error results can be written as plain numbers.
            g.ForceWriteResult(static_cast<int>(a), static_cast<int>(b));
        } else if (verb == "disconnect-at-transfer" &&
                   (n == 2 || (n == 3 && t[2].text == "replug")) && ParseInt(t[1], a)) {
            // A third word is accepted only if it is "replug", so n == 3 is enough to tell that it
            // was given.
            g.DisconnectAtTransfer(static_cast<int>(a), n == 3);
        } else if (verb == "disconnect-at-command" &&
                   (n == 2 || (n == 3 && t[2].text == "replug")) && t[1].quoted) {
            // The command is a quoted text because usb_bulk_write compares it with the whole
            // transfer, where control characters written as escapes must match too.
            g.DisconnectAtCommand(t[1].text, n == 3);
        } else if (verb == "listing-tail" && texts(1)) {
            g.SetListingLineTail(t[1].text);
        } else if (verb == "repeat-packet" && (n == 3 || n == 4) && t[1].quoted &&
                   ParseInt(t[2], a) && (n == 3 || ParseInt(t[3], b))) {
            // The last number is optional: t[3] is parsed only when n is 4, and 0 is passed
            // otherwise.
            g.RepeatPacket(t[1].text, a, n == 4 ? b : 0);
        } else if (verb == "pending-at-connect" && n >= 2 && texts(n - 1)) {
            std::vector<std::string> packets;
            for (std::size_t i = 1; i < n; ++i) packets.push_back(t[i].text);
            g.SetPendingAtConnect(packets);
        } else {
            // Argument checks are part of each branch's condition, so a known verb with wrong
            // arguments ends here as well as an unknown one.
            return fail("unknown or malformed statement '" + verb + "'");
        }
    }
    return "";
}

}  // namespace gaugeemu
