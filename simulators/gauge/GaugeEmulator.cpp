// The emulated bus and the gauge's side of the protocol.
#include "simulators/gauge/GaugeEmulator.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/Clock.h"
#include "simulators/gauge/EmulatorImpl.h"

// extern "C" keeps the name unmangled, so the symbol can be looked up by its plain name.
extern "C" int varnix_usb_emulator_marker(void) { return 0x7E57; }

namespace gaugeemu {

namespace {

// The one emulator alive in this process, set by the constructor and cleared by the destructor. It
// is atomic because ServingEmulator reads it without a lock.
std::atomic<Emulator*> g_active{nullptr};
// Asked by ServingEmulator only while g_active is null; null itself until SetFallbackFactory is
// called.
std::atomic<Emulator* (*)()> g_fallback{nullptr};

// Longest packet in bytes. Queue and RepeatPacket cut what is longer; QueueText and QueueRaw split
// their data first, so nothing of it is lost.
constexpr std::size_t kPacket = 64;

std::string ToLower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A last extension of .bmp or .bin, in upper or lower case, marks binary content: "read" sends it
// in plain 64-byte pieces, without line splitting or an end packet.
bool IsRawName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = ToLower(name.substr(dot));
    return ext == ".bmp" || ext == ".bin";
}

// Cuts at the first dot, while IsRawName looks from the last: "A.B.CSV" gives "A". Without a dot,
// find returns npos and the whole name comes back.
std::string BaseOf(const std::string& name) { return name.substr(0, name.find('.')); }

// A 4 x 2 pixel 24-bit bitmap: the screen a gauge shows when a test sets none.
std::string DefaultScreen() {
    // Four pixels of 3 bytes make 12 bytes a row, already a multiple of 4, so rows need no
    // padding. Two rows make 24 bytes, and with the 54 header bytes the file has 78.
    const int width = 4, height = 2, rowBytes = 12, imageBytes = rowBytes * height;
    std::string b(54 + imageBytes, '\0');
    // Stores the value low byte first, as the BMP format wants, whatever the byte order of the
    // machine: 54 at offset 10 becomes 36 00 00 00 in hex.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // The plane count and the bits per pixel are two-byte fields; setting the low byte is enough,
    // since the string starts out zeroed.
    b[26] = 1;
    b[28] = 24;
    put32(34, imageBytes);
    for (int i = 0; i < imageBytes; ++i) b[54 + i] = static_cast<char>(0x10 * (i % 16));
    return b;
}

std::string FormatVelocity(double metresPerSecond, const std::string& units) {
    char buf[64];
    if (units == "in/us") {
        // 1 in/us is 25400 m/s, so 5920 m/s gives 5920 / 25400, printed as "0.2331 in/us".
        std::snprintf(buf, sizeof buf, "%.4f in/us", metresPerSecond / 25400.0);
    } else {
        std::snprintf(buf, sizeof buf, "%.0f m/s", metresPerSecond);
    }
    return buf;
}

// A run of blanks counts as one separator, and blanks at either end give no empty word: " get  thk
// " yields "get" and "thk". Other white space stays part of a word.
std::vector<std::string> SplitWords(const std::string& s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

}  // namespace

// The checksum of an upgrade block: the byte sum modulo 65536. The loop variable must be unsigned
// char, as a signed char would count 0xFF as -1.
std::uint16_t SumOfBytes(const std::string& bytes) {
    std::uint32_t sum = 0;
    for (unsigned char c : bytes) sum += c;
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// Keeps an event on one printable log line: bytes outside 0x20 to 0x7E without an escape of their
// own become \x and two hex digits, such as \xff. The backslash is doubled, so an escape can be
// told from text that merely looks like one.
std::string EscapeBytes(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    out += static_cast<char>(c);
                } else {
                    static const char* hex = "0123456789abcdef";
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                }
        }
    }
    return out;
}

std::string WireEvent::Text() const {
    char when[40];
    // Milliseconds with three decimals: 12005 microseconds print as "12.005". Without the zero
    // padding this would read 12.5.
    std::snprintf(when, sizeof when, "%lld.%03lld", static_cast<long long>(timeUs / 1000),
                  static_cast<long long>(timeUs % 1000));
    return std::string(when) + ' ' + CallText();
}

std::string WireEvent::CallText() const {
    std::string line = call;
    if (!args.empty()) line += ' ' + args;
    // hasBytes decides, not the length: an empty transfer shows as "", while a call without data
    // shows no quotes.
    if (hasBytes) line += " \"" + EscapeBytes(bytes) + "\"";
    line += " -> " + std::to_string(result);
    return line;
}

// ---------------------------------------------------------------------------------------------
// Emulator::Impl

std::int64_t Emulator::Impl::Now() const { return platform::GetClock().NowMicroseconds(); }

void Emulator::Impl::Log(const std::string& call, const std::string& args, int result) {
    WireEvent e;
    e.timeUs = Now() - startUs;
    e.call = call;
    e.args = args;
    e.result = result;
    Emit(std::move(e));
}

void Emulator::Impl::LogBytes(const std::string& call, const std::string& args,
                              const std::string& bytes, int result) {
    WireEvent e;
    e.timeUs = Now() - startUs;
    e.call = call;
    e.args = args;
    e.bytes = bytes;
    e.hasBytes = true;
    e.result = result;
    Emit(std::move(e));
}

void Emulator::Impl::Emit(WireEvent e) {
    if (logFile) {
        // The line is written before `e` is moved into `events`, and flushed so that the file
        // keeps the events so far if the process dies.
        std::fprintf(logFile, "%s\n", e.Text().c_str());
        std::fflush(logFile);
    }
    events.push_back(std::move(e));
}

// Makes new bus and device records for the gauges now present and links them into lists. It sets
// busList but does not publish it. The map sorts buses by number; within a bus, gauges keep the
// order in which they were added.
void Emulator::Impl::Rebuild() {
    std::map<int, std::vector<Gauge*>> byBus;
    for (auto& g : gauges) {
        Gauge::State& s = g->Internal();
        // A replug takes effect here, not when it is asked for. The raised generation is what
        // makes the gauge's earlier device records stale.
        if (s.replugAtNextFind) {
            s.replugAtNextFind = false;
            s.plugged = true;
            ++s.generation;
        }
        if (s.plugged) byBus[s.bus].push_back(g.get());
    }
    busList = nullptr;
    usb_bus* prevBus = nullptr;
    for (auto& [number, list] : byBus) {
        auto bus = std::make_unique<usb_bus>();
        std::memset(bus.get(), 0, sizeof(usb_bus));
        std::snprintf(bus->dirname, sizeof bus->dirname, "%03d", number);
        bus->location = static_cast<std::uint32_t>(number);
        bus->prev = prevBus;
        // The first bus becomes the head of the list and each later one is hooked behind its
        // predecessor. The last one's `next` stays null from the zeroing and ends the list;
        // devices are linked the same way below.
        if (prevBus)
            prevBus->next = bus.get();
        else
            busList = bus.get();
        struct usb_device* prevDev = nullptr;
        for (Gauge* g : list) {
            auto dev = std::make_unique<struct usb_device>();
            std::memset(dev.get(), 0, sizeof(struct usb_device));
            // Like the kernel, a device gets a new number only when it (re-)enumerates.
            Gauge::State& gs = g->Internal();
            // devnumGeneration starts at -1 and generation at 0, so a gauge gets a number the
            // first time it is found. Numbering begins at 2; another search without a replug keeps
            // the number.
            if (gs.devnumGeneration != gs.generation) {
                gs.devnum = nextDevnum++;
                gs.devnumGeneration = gs.generation;
            }
            const int devnum = gs.devnum;
            std::snprintf(dev->filename, sizeof dev->filename, "%03d", devnum % 1000);
            dev->bus = bus.get();
            dev->devnum = static_cast<std::uint8_t>(devnum & 0xFF);
            dev->descriptor.bLength = USB_DT_DEVICE_SIZE;
            dev->descriptor.bDescriptorType = USB_DT_DEVICE;
            dev->descriptor.bcdUSB = 0x0200;
            dev->descriptor.bMaxPacketSize0 = 64;
            dev->descriptor.idVendor = g->Vendor();
            dev->descriptor.idProduct = g->Product();
            dev->descriptor.bNumConfigurations = 1;
            dev->prev = prevDev;
            if (prevDev)
                prevDev->next = dev.get();
            else
                bus->devices = dev.get();
            prevDev = dev.get();
            // Moving the unique_ptr into deviceStore does not move the record, so this map key and
            // the links from its neighbours stay valid.
            devices[dev.get()] = DeviceRef{g, g->Internal().generation};
            deviceStore.push_back(std::move(dev));
        }
        prevBus = bus.get();
        busStore.push_back(std::move(bus));
    }
}

// The handle serves only as a number to look up and is not dereferenced, so an unknown one simply
// gives null.
Handle* Emulator::Impl::FindHandle(usb_dev_handle* h) {
    auto it = handles.find(reinterpret_cast<std::uintptr_t>(h));
    return it == handles.end() ? nullptr : &it->second;
}

// Takes the gauge off the bus. Its handles stay in the map, marked dead; pending packets, an open
// write session and block mode end, while stored files and received images remain. With `replug`
// the gauge returns at the next Rebuild. The caller must hold mu.
void Emulator::Impl::Unplug(Gauge& g, bool replug) {
    Gauge::State& s = g.Internal();
    s.plugged = false;
    s.replugAtNextFind = replug;
    s.pending.clear();
    EndWriteSession(g);
    s.blockMode = false;
    for (auto& [id, h] : handles) {
        if (h.gauge == &g) {
            h.dead = true;
            h.claimed = false;
        }
    }
    // Lets a thread waiting on cv look again, now that its handle may be dead.
    cv.notify_all();
}

bool Emulator::Impl::CountTransfer(Gauge& g) {
    Gauge::State& s = g.Internal();
    // With a countdown of 3, two transfers pass and the third unplugs the gauge. At 0 the counter
    // rests, so one setting strikes once.
    if (s.disconnectCountdown > 0 && --s.disconnectCountdown == 0) {
        Unplug(g, s.disconnectReplug);
        return true;
    }
    return false;
}

void Emulator::Impl::Queue(Gauge& g, const std::string& packet, std::int64_t extraDelayUs) {
    Gauge::State& s = g.Internal();
    Packet p{packet.substr(0, kPacket), Now() + s.latencyUs + extraDelayUs};
    // upper_bound places the packet behind those due at the same time, so the pieces of one answer
    // keep their order even within one microsecond. A packet with a shorter delay goes ahead of
    // packets due later.
    auto at = std::upper_bound(s.pending.begin(), s.pending.end(), p.dueUs,
                               [](std::int64_t due, const Packet& q) { return due < q.dueUs; });
    s.pending.insert(at, p);
    cv.notify_all();
}

// Adds one packet at most, and only to an empty queue, so a reader that falls behind finds a
// single repeat and not a backlog.
void Emulator::Impl::QueueRepeat(Gauge& g) {
    Gauge::State& s = g.Internal();
    if (s.repeatEveryUs <= 0 || !s.pending.empty()) return;
    // Missed repeats are not made up: with a packet every 10 ms and a call 35 ms late, one packet
    // is due now and the next 10 ms from now.
    const std::int64_t due = std::max(s.repeatNextUs, Now());
    // A negative end time means no end. A packet due exactly at the end time is no longer sent.
    if (s.repeatUntilUs >= 0 && due >= s.repeatUntilUs) return;
    s.pending.push_back(Packet{s.repeatPacket, due});
    s.repeatNextUs = due + s.repeatEveryUs;
}

// Splits the text after each line end, then cuts long lines: a line of 100 bytes becomes packets
// of 64 and 36. Two short lines do not share a packet. Empty text gives no data packet, but its
// end packet still follows unless the style is Absent.
void Emulator::Impl::QueueText(Gauge& g, const std::string& text) {
    Gauge::State& s = g.Internal();
    std::vector<std::string> packets;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        end = end == std::string::npos ? text.size() : end + 1;
        for (std::size_t j = i; j < end; j += kPacket)
            packets.push_back(text.substr(j, std::min(kPacket, end - j)));
        i = end;
    }
    switch (s.endStyle) {
        case EndPacketStyle::Separate:
            packets.push_back(s.endPacket);
            break;
        case EndPacketStyle::Embedded:
            // The end bytes join the last packet only while it stays within 64 bytes: with the two
            // default bytes, a last packet of 62 takes them, but after one of 63 they go alone.
            if (!packets.empty() && packets.back().size() + s.endPacket.size() <= kPacket)
                packets.back() += s.endPacket;
            else
                packets.push_back(s.endPacket);
            break;
        case EndPacketStyle::Absent:
            break;
    }
    for (const auto& p : packets) Queue(g, p);
}

// Sends bytes as they are, without an end packet: 130 bytes leave as 64, 64 and 2, and empty
// content queues nothing.
void Emulator::Impl::QueueRaw(Gauge& g, const std::string& bytes) {
    for (std::size_t j = 0; j < bytes.size(); j += kPacket) Queue(g, bytes.substr(j, kPacket));
}

// The session's record and the part of the file already stored remain. endedByEmptyPiece stays
// false, which tells a session cut short from one the host closed.
void Emulator::Impl::EndWriteSession(Gauge& g) {
    Gauge::State& s = g.Internal();
    s.inWriteSession = false;
}

// Sorts what the host sent: endpoint 0x02 carries commands or, in a write session, file pieces;
// other endpoints carry upgrade data. The session is tested first, so a piece that reads like a
// command is stored and not carried out.
void Emulator::Impl::Deliver(Gauge& g, int endpoint, const std::string& bytes) {
    Gauge::State& s = g.Internal();
    if (s.preset == kDecoy) return;
    if (endpoint == 0x02) {
        if (s.inWriteSession) {
            // An empty transfer closes the file and gets no answer. `sessions` has an entry here,
            // because HandleCommand pushes one whenever it leaves inWriteSession set.
            if (bytes.empty()) {
                s.sessions.back().endedByEmptyPiece = true;
                s.inWriteSession = false;
                return;
            }
            ++s.writePiece;
            s.sessions.back().pieces.push_back(bytes);
            // The stored file grows piece by piece, as the gauge writes it.
            auto& files = s.folders[s.writeFolder];
            auto it = std::find_if(files.begin(), files.end(),
                                   [&](const StoredFile& f) { return f.name == s.writeName; });
            // The "write" command removed any file of this name, so the first piece creates it; a
            // session without pieces leaves no file. push_back may move the elements, hence the
            // iterator is taken anew.
            if (it == files.end()) {
                files.push_back(StoredFile{s.writeName, "CSV", "12/18/2026 09:45:00", ""});
                it = files.end() - 1;
            }
            it->bytes += bytes;
            // A silent gauge keeps the piece but answers nothing, and writeErrorAt does not end
            // the session in that case.
            if (s.silent) return;
            // Pieces count from 1, as writePiece was raised above; 0 stands for the "write"
            // command itself. The piece answered with the error is already stored.
            if (s.writePiece == s.writeErrorAt) {
                s.inWriteSession = false;
                Queue(g, s.writeErrorAnswer);
            } else {
                Queue(g, s.writeAnswer);
            }
            return;
        }
        if (bytes.empty()) return;
        HandleCommand(g, bytes);
        return;
    }
    // Data endpoints of the upgrade.
    if (s.blockMode) {
        HandleBlock(g, bytes);
    } else {
        // Outside block mode the bytes are appended without checksum or answer, however the host
        // divided them.
        s.loaderImage += bytes;
    }
}

// A block is data followed by its checksum, high byte first. The data 01 02 FF sums to 258, or
// 0x0102, so the block ends in 01 02. A refused block adds nothing to the image and must be sent
// again.
void Emulator::Impl::HandleBlock(Gauge& g, const std::string& bytes) {
    Gauge::State& s = g.Internal();
    if (s.lastBlockSeen) return;  // a block after the short one: the gauge waits for "term"
    if (bytes.size() < 2) {
        if (!s.silent) Queue(g, "ERROR block");
        return;
    }
    const std::string data = bytes.substr(0, bytes.size() - 2);
    const std::uint16_t sent =
        static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[bytes.size() - 2]) << 8) |
                                   static_cast<unsigned char>(bytes[bytes.size() - 1]));
    // Refused blocks count too, so the repeat of a refused block has a higher number than its
    // first attempt.
    const int number = ++s.blockWrites;
    const bool good = sent == SumOfBytes(data);
    if (!good || number == s.wrongChecksumAt) {
        if (!good) ++s.checksumErrors;
        // A good block refused on request is not a checksum error. Clearing the number makes the
        // refusal happen once, even after another "init" restarts the count at 0.
        if (number == s.wrongChecksumAt && good) s.wrongChecksumAt = -1;
        if (!s.silent) Queue(g, "ERROR checksum");
        return;
    }
    ++s.blocks;
    s.firmwareImage += data;
    // With a block size of 62, a block with 62 data bytes asks for another and one with 61 ends
    // the image. A block with no data, only the checksum 00 00, ends it too.
    if (static_cast<int>(data.size()) < s.blockSize) {
        // A block shorter than asked for is the last of the image; "term" follows.
        s.lastBlockSeen = true;
        return;
    }
    if (!s.silent) Queue(g, "OK " + std::to_string(s.blockSize));
}

// Records the command, then takes the first match: scripted packets, scripted text, built-in
// commands and last the unknown answer. A scripted command therefore loses its built-in effect:
// with "init" scripted, block mode does not start.
void Emulator::Impl::HandleCommand(Gauge& g, const std::string& command) {
    Gauge::State& s = g.Internal();
    s.commands.push_back(command);
    auto answerText = [&](const std::string& text) {
        if (!s.silent) QueueText(g, text);
    };
    // One packet without an end marker, used by the write and upgrade commands; answerText splits
    // its text into lines and ends it in the chosen style.
    auto answerOne = [&](const std::string& text) {
        if (!s.silent) Queue(g, text);
    };

    // The key is the whole command text, so "get thk" and "get  thk" are scripted separately.
    if (auto it = s.scriptedPackets.find(command); it != s.scriptedPackets.end()) {
        if (!s.silent)
            for (const auto& p : it->second) Queue(g, p);
        return;
    }
    if (auto it = s.scriptedText.find(command); it != s.scriptedText.end()) {
        answerText(it->second);
        return;
    }

    const std::vector<std::string> words = SplitWords(command);
    const std::string verb = words.empty() ? "" : words[0];
    // The argument is the whole rest of the line after the verb and its blanks: a file name
    // may hold blanks ("read /dev/datalog/TANK 1").
    const std::size_t verbEnd = command.find(' ', command.find_first_not_of(' '));
    // For "read /dev/datalog/TANK 1" verbEnd is 4 and argAt is 5. A command of blanks alone gives
    // npos at each step and so an empty argument.
    const std::size_t argAt =
        verbEnd == std::string::npos ? std::string::npos : command.find_first_not_of(' ', verbEnd);
    const std::string arg = argAt == std::string::npos ? "" : command.substr(argAt);

    if (verb == "dir" && words.size() == 2) {
        std::string text;
        // An unknown folder answers like an empty one: the text stays empty and only the end
        // packet, if the style has one, is sent.
        if (auto it = s.folders.find(arg); it != s.folders.end()) {
            for (const auto& f : it->second)
                text += f.name + "," + f.type + "," + f.date + s.lineTail + "\n";
        }
        answerText(text);
        return;
    }
    if (verb == "read" && words.size() >= 2) {
        // Split at the last slash: "/dev/datalog/TANK 1" gives the folder "/dev/datalog" and the
        // base "TANK 1".
        const std::size_t slash = arg.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : arg.substr(0, slash);
        const std::string base = slash == std::string::npos ? arg : arg.substr(slash + 1);
        if (auto it = s.folders.find(folder); it != s.folders.end()) {
            for (const auto& f : it->second) {
                // Only the stored name loses its extension: "TANK" finds TANK.CSV, while
                // "TANK.CSV" matches nothing. Among files with the same base the first one stored
                // is sent.
                if (BaseOf(f.name) != base) continue;
                if (s.silent) return;
                if (IsRawName(f.name))
                    QueueRaw(g, f.bytes);
                else
                    QueueText(g, f.bytes);
                return;
            }
        }
        // Reached when no stored file matched, so a file with the base SCREEN in that folder goes
        // before the gauge's screen.
        if (arg == "/sd/datalog/SCREEN") {
            if (!s.silent) QueueRaw(g, s.screen);
        }
        return;  // an unknown file: the gauge says nothing
    }
    if (verb == "write" && words.size() >= 2) {
        const std::size_t slash = arg.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : arg.substr(0, slash);
        const std::string base = slash == std::string::npos ? arg : arg.substr(slash + 1);
        // Checked before the session opens, so after this refusal the next transfer is read as a
        // command again.
        if (s.folders.find(folder) == s.folders.end() || base.empty()) {
            answerOne("ERROR invalid path");
            return;
        }
        s.inWriteSession = true;
        s.writePiece = 0;
        s.writeFolder = folder;
        // "TANK" is stored as TANK.CSV; a name that already holds a dot stays as it is.
        s.writeName = base.find('.') == std::string::npos ? base + ".CSV" : base;
        auto& files = s.folders[folder];
        // The old file goes at once, so a write that is refused with writeErrorAt 0 or later
        // broken off does not bring it back.
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](const StoredFile& f) { return f.name == s.writeName; }),
                    files.end());
        // Recorded before the error test, so a session refused at its start still shows in
        // WriteSessions, without pieces.
        s.sessions.push_back(Gauge::WriteSession{arg, {}, false});
        if (s.writeErrorAt == 0) {
            s.inWriteSession = false;
            answerOne(s.writeErrorAnswer);
        } else {
            answerOne(s.writeAnswer);
        }
        return;
    }
    if (command == "update" || command == "update_ubl") {
        answerOne(s.updateAnswer);
        return;
    }
    // Starts a new firmware image with its counters at zero, so block numbers count from here;
    // loaderImage is kept. The size in the answer covers the data alone: 62 bytes and 2 of
    // checksum fill a packet of 64.
    if (command == "init") {
        s.blockMode = true;
        s.lastBlockSeen = false;
        s.terminated = false;
        s.firmwareImage.clear();
        s.blocks = 0;
        s.blockWrites = 0;
        s.checksumErrors = 0;
        answerOne("OK " + std::to_string(s.blockSize));
        return;
    }
    if (command == "term") {
        // Only a "term" that ends block mode sets the flag; one sent without "init" gets the same
        // answer.
        if (s.blockMode) s.terminated = true;
        s.blockMode = false;
        answerOne("OK 0");
        return;
    }
    if (command == "get thk") {
        answerText(s.thickness);
        return;
    }
    if (words.size() == 4 && verb == "get" && words[1] == "user" &&
        (words[2] == "velocity1" || words[2] == "velocity2") &&
        (words[3] == "in/us" || words[3] == "m/s")) {
        // The comparison is the index: false selects velocity1 at 0, true selects velocity2 at 1.
        // Both are held in m/s and converted for the answer.
        answerText(FormatVelocity(s.velocity[words[2] == "velocity2"], words[3]));
        return;
    }
    if (words.size() == 5 && verb == "set" && words[1] == "user" &&
        (words[2] == "velocity1" || words[2] == "velocity2") &&
        (words[4] == "in/us" || words[4] == "m/s")) {
        char* end = nullptr;
        const double value = std::strtod(words[3].c_str(), &end);
        // `end` at the start means no number was read; characters left behind it, as in "5920x",
        // are refused too. The velocity then keeps its value.
        if (end == words[3].c_str() || *end != '\0') {
            answerText("ERROR invalid value");
            return;
        }
        // 0.2331 in/us is stored as 0.2331 * 25400 = 5920.74 m/s, which a later "get" in m/s shows
        // as "5921 m/s".
        s.velocity[words[2] == "velocity2"] = words[4] == "in/us" ? value * 25400.0 : value;
        answerText("OK");
        return;
    }
    // Known verbs in a form not handled above end here too, such as "dir" without a folder or "get
    // user velocity3 m/s".
    answerText(s.unknownAnswer);
}

// ---------------------------------------------------------------------------------------------
// Gauge

Gauge::Gauge(Emulator& owner, std::uint16_t vendor, std::uint16_t product, int bus)
    : owner_(owner), vendor_(vendor), product_(product), s_(std::make_unique<State>()) {
    s_->bus = bus;
    s_->screen = DefaultScreen();
}

// Defaulted here because State must be a complete type where its unique_ptr deletes it.
Gauge::~Gauge() = default;

// All gauges of an emulator share its one mutex, which the helpers of Impl expect to be held. It
// is not recursive, so a method holding it must not call another one that takes it.
#define GAUGE_LOCK std::lock_guard<std::mutex> lock_(owner_.impl().mu)

// A file of the same name is replaced in place and keeps its position in the listing; an unknown
// folder comes into being.
void Gauge::PutFile(const std::string& folder, const std::string& name, const std::string& bytes,
                    const std::string& type, const std::string& date) {
    GAUGE_LOCK;
    auto& files = s_->folders[folder];
    for (auto& f : files) {
        if (f.name == name) {
            f = StoredFile{name, type, date, bytes};
            return;
        }
    }
    files.push_back(StoredFile{name, type, date, bytes});
}

void Gauge::RemoveFile(const std::string& folder, const std::string& name) {
    GAUGE_LOCK;
    auto& files = s_->folders[folder];
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const StoredFile& f) { return f.name == name; }),
                files.end());
}

// nullopt means there is no such file, an empty string a file without bytes. Looking up with find
// keeps the question from creating a folder.
std::optional<std::string> Gauge::FileBytes(const std::string& folder,
                                            const std::string& name) const {
    GAUGE_LOCK;
    auto it = s_->folders.find(folder);
    if (it == s_->folders.end()) return std::nullopt;
    for (const auto& f : it->second)
        if (f.name == name) return f.bytes;
    return std::nullopt;
}

std::vector<std::string> Gauge::FileNames(const std::string& folder) const {
    GAUGE_LOCK;
    std::vector<std::string> names;
    auto it = s_->folders.find(folder);
    if (it != s_->folders.end())
        for (const auto& f : it->second) names.push_back(f.name);
    return names;
}

void Gauge::SetScreen(const std::string& bmp) {
    GAUGE_LOCK;
    s_->screen = bmp;
}
void Gauge::SetListingLineTail(const std::string& tail) {
    GAUGE_LOCK;
    s_->lineTail = tail;
}

std::string Gauge::WriteSession::Bytes() const {
    std::string all;
    for (const auto& p : pieces) all += p;
    return all;
}

// The caller gets a copy made under the lock, which later traffic does not change.
std::vector<Gauge::WriteSession> Gauge::WriteSessions() const {
    GAUGE_LOCK;
    return s_->sessions;
}
void Gauge::SetWriteAnswer(const std::string& answer) {
    GAUGE_LOCK;
    s_->writeAnswer = answer;
}
// 0 refuses the "write" command itself, 1 its first piece, and a negative number none. The setting
// stays for later sessions, each of which counts from the start.
void Gauge::SetWriteErrorAt(int piece, const std::string& answer) {
    GAUGE_LOCK;
    s_->writeErrorAt = piece;
    s_->writeErrorAnswer = answer;
}
void Gauge::SetUpdateAnswer(const std::string& answer) {
    GAUGE_LOCK;
    s_->updateAnswer = answer;
}
void Gauge::SetBlockSize(int n) {
    GAUGE_LOCK;
    s_->blockSize = n;
}
void Gauge::SetWrongChecksumVerdictAt(int block) {
    GAUGE_LOCK;
    s_->wrongChecksumAt = block;
}
std::string Gauge::LoaderImage() const {
    GAUGE_LOCK;
    return s_->loaderImage;
}
std::string Gauge::FirmwareImage() const {
    GAUGE_LOCK;
    return s_->firmwareImage;
}
int Gauge::BlocksReceived() const {
    GAUGE_LOCK;
    return s_->blocks;
}
int Gauge::ChecksumErrors() const {
    GAUGE_LOCK;
    return s_->checksumErrors;
}
bool Gauge::Terminated() const {
    GAUGE_LOCK;
    return s_->terminated;
}
void Gauge::SetThickness(const std::string& reading) {
    GAUGE_LOCK;
    s_->thickness = reading;
}
// Numbers other than 1 and 2 are ignored here, and UserVelocity answers 0.0 for them.
void Gauge::SetUserVelocity(int n, double metresPerSecond) {
    GAUGE_LOCK;
    if (n == 1 || n == 2) s_->velocity[n - 1] = metresPerSecond;
}
double Gauge::UserVelocity(int n) const {
    GAUGE_LOCK;
    return (n == 1 || n == 2) ? s_->velocity[n - 1] : 0.0;
}
void Gauge::Script(const std::string& command, const std::string& answer) {
    GAUGE_LOCK;
    // HandleCommand looks at scripted packets first, so an entry left there would hide this text.
    s_->scriptedPackets.erase(command);
    s_->scriptedText[command] = answer;
}
void Gauge::ScriptPackets(const std::string& command, const std::vector<std::string>& packets) {
    GAUGE_LOCK;
    s_->scriptedText.erase(command);
    // An empty list makes the gauge record the command and answer nothing.
    s_->scriptedPackets[command] = packets;
}
void Gauge::SetUnknownCommandAnswer(const std::string& answer) {
    GAUGE_LOCK;
    s_->unknownAnswer = answer;
}
void Gauge::SetEndPacketStyle(EndPacketStyle style) {
    GAUGE_LOCK;
    s_->endStyle = style;
}
// Applies to answers queued from now on; packets already pending keep their due time.
void Gauge::SetAnswerLatencyMs(std::int64_t ms) {
    GAUGE_LOCK;
    s_->latencyUs = ms * 1000;
}
void Gauge::SetSilent(bool silent) {
    GAUGE_LOCK;
    s_->silent = silent;
}
void Gauge::FailOpen(int count, int error) {
    GAUGE_LOCK;
    s_->failOpen = count;
    s_->failOpenError = error;
}
void Gauge::FailSetConfiguration(int count) {
    GAUGE_LOCK;
    s_->failConfig = count;
}
void Gauge::FailClaim(int count) {
    GAUGE_LOCK;
    s_->failClaim = count;
}
void Gauge::StallWrites(int count) {
    GAUGE_LOCK;
    s_->stalls = count;
}
void Gauge::ForceWriteResult(int result, int count) {
    GAUGE_LOCK;
    // Calls add up: result 5 twice and then 0 once leave 5, 5, 0 in the queue.
    for (int i = 0; i < count; ++i) s_->forcedWrites.push_back(result);
}
// Counts from this call on. A new call replaces a countdown still running, and 0 cancels it.
void Gauge::DisconnectAtTransfer(int n, bool replug) {
    GAUGE_LOCK;
    s_->disconnectCountdown = n;
    s_->disconnectReplug = replug;
}
void Gauge::DisconnectAtCommand(const std::string& command, bool replug) {
    GAUGE_LOCK;
    s_->disconnectAtCommand[command] = replug;
}
void Gauge::Unplug() {
    GAUGE_LOCK;
    // Passing false also cancels a replug that was still waiting, so the gauge stays away until
    // Replug is called.
    owner_.impl().Unplug(*this, false);
}
void Gauge::Replug() {
    GAUGE_LOCK;
    // Only marks the gauge: Plugged stays false until the next Rebuild brings it back.
    if (!s_->plugged) s_->replugAtNextFind = true;
}
bool Gauge::Plugged() const {
    GAUGE_LOCK;
    return s_->plugged;
}
void Gauge::SetPendingAtConnect(const std::vector<std::string>& packets) {
    GAUGE_LOCK;
    s_->pendingAtConnect = packets;
}
void Gauge::Push(const std::string& packet, std::int64_t delayMs) {
    GAUGE_LOCK;
    // Queue adds the answer latency, so it is taken off here and delayMs is the whole delay: with
    // a latency of 20 ms and a delay of 5, the extra is -15 ms and the packet is due in 5.
    owner_.impl().Queue(*this, packet, delayMs * 1000 - s_->latencyUs);
}
void Gauge::RepeatPacket(const std::string& packet, std::int64_t everyMs, std::int64_t forMs) {
    GAUGE_LOCK;
    const std::int64_t now = owner_.impl().Now();
    s_->repeatPacket = packet.substr(0, kPacket);
    // At least 1 ms, because QueueRepeat takes 0 as switched off. The first packet is due at once,
    // but is queued only when QueueRepeat runs.
    s_->repeatEveryUs = std::max<std::int64_t>(everyMs, 1) * 1000;
    s_->repeatNextUs = now;
    s_->repeatUntilUs = forMs > 0 ? now + forMs * 1000 : -1;
    owner_.impl().cv.notify_all();
}
void Gauge::StopRepeating() {
    GAUGE_LOCK;
    // A repeat that is already pending stays in the queue.
    s_->repeatEveryUs = 0;
}
void Gauge::PushText(const std::string& text) {
    GAUGE_LOCK;
    owner_.impl().QueueText(*this, text);
}
std::size_t Gauge::PendingPackets() const {
    GAUGE_LOCK;
    return s_->pending.size();
}
std::vector<std::string> Gauge::Commands() const {
    GAUGE_LOCK;
    return s_->commands;
}

#undef GAUGE_LOCK

// ---------------------------------------------------------------------------------------------
// Emulator

Emulator::Emulator() : impl_(std::make_unique<Impl>()) {
    impl_->startUs = platform::GetClock().NowMicroseconds();
    Emulator* expected = nullptr;
    // Claims the single place in one atomic step, so of two constructors running at once one
    // succeeds and the other ends the process.
    if (!g_active.compare_exchange_strong(expected, this)) {
        std::fprintf(stderr, "gauge emulator: a second Emulator while one is alive\n");
        std::abort();
    }
}

Emulator::~Emulator() {
    // Done first, so ServingEmulator stops handing out this emulator before its parts are
    // destroyed.
    g_active.store(nullptr);
    PublishBusList(nullptr);  // the records it points at go with this emulator
    std::lock_guard<std::mutex> lock(impl_->mu);
    if (impl_->logFile) std::fclose(impl_->logFile);
    impl_->logFile = nullptr;
}

Gauge& Emulator::Add(std::uint16_t vendor, std::uint16_t product, int bus, int preset) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->gauges.push_back(std::make_unique<Gauge>(*this, vendor, product, bus));
    // The vector holds pointers, so this reference stays valid when more gauges are added.
    Gauge& g = *impl_->gauges.back();
    g.Internal().preset = preset;
    if (preset == kOldModel) {
        // The bare lookup creates an empty folder. It has to exist, since "write" refuses a folder
        // the gauge does not have.
        g.Internal().folders["/dev/datalog"];
    } else if (preset == kNewModel) {
        for (const char* f : {"/dev/datalog", "/dev/export", "/dev/notes", "/sd/datalog",
                              "/sd/export", "/sd/notes", "/sd/screenshots"})
            g.Internal().folders[f];
    }
    return g;
}

Gauge& Emulator::AddDevice(std::uint16_t vendor, std::uint16_t product, int bus) {
    return Add(vendor, product, bus, kDecoy);
}
Gauge& Emulator::AddOldModelGauge(int bus) { return Add(0xFFFF, 0x7B15, bus, kOldModel); }
Gauge& Emulator::AddNewModelGauge(std::uint16_t vendor, std::uint16_t product, int bus) {
    return Add(vendor, product, bus, kNewModel);
}
Gauge& Emulator::AddLoaderGauge(std::uint16_t product, int bus) {
    return Add(0x0451, product, bus, kLoader);
}

std::vector<WireEvent> Emulator::Events() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->events;
}

std::string Emulator::LogText(bool withEnumeration) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    std::string text;
    for (const auto& e : impl_->events) {
        if (!withEnumeration && e.call == "usb_find_devices") continue;
        text += e.Text() + "\n";
    }
    return text;
}

void Emulator::ClearLog() {
    std::lock_guard<std::mutex> lock(impl_->mu);
    // Empties only the list in memory; the log file and the start of the time count stay.
    impl_->events.clear();
}

void Emulator::SetLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    if (impl_->logFile) std::fclose(impl_->logFile);
    // Mode "w" empties an existing file, and earlier events are not written to it. An empty path
    // or a file that cannot be opened leaves null, which turns file logging off.
    impl_->logFile = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
}

int Emulator::OpenHandles() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return static_cast<int>(impl_->handles.size());
}

int Emulator::ClaimedInterfaces() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    int n = 0;
    for (const auto& [id, h] : impl_->handles) n += h.claimed ? 1 : 0;
    return n;
}

std::string Emulator::LeakReport() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    std::string report;
    // Dead handles are listed too, since losing the device does not close them; no open handle
    // gives an empty report.
    for (const auto& [id, h] : impl_->handles) {
        char line[128];
        std::snprintf(line, sizeof line, "handle %04x:%04x still open%s%s\n", h.gauge->Vendor(),
                      h.gauge->Product(), h.claimed ? ", interface 0 claimed" : "",
                      h.dead ? " (reset or unplugged)" : "");
        report += line;
    }
    return report;
}

void Emulator::SetReadGraceMs(int ms) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->graceMs = ms < 0 ? 0 : ms;
}

Emulator* ServingEmulator() {
    Emulator* e = g_active.load();
    if (e) return e;
    auto factory = g_fallback.load();
    // An Emulator that the factory makes enters itself in g_active, so later calls return at the
    // first test. Without emulator and factory the answer is null.
    return factory ? factory() : nullptr;
}

void SetFallbackFactory(Emulator* (*factory)()) { g_fallback.store(factory); }

}  // namespace gaugeemu
