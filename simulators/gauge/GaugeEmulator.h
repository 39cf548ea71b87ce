// The gauge emulator: an emulated USB bus with gauges behind the libusb 0.1 functions of
// <usb.h>. A test program links usb_emulator in place of -lusb, creates one Emulator, adds
// devices to it and then runs the program's own USB code unchanged.
//
// Thread safety: every member may be called from any thread. Reads and writes on one handle
// may run on two threads at once (a reader thread reads while the user interface writes).
//
// Time: the emulator takes its time from platform::GetClock(). Under a VirtualClock (or any
// clock but the RealClock, moved by sleeping on it) a read with nothing due first waits a
// little in real time (ReadGraceMs) for packets that another thread may push or cause, then
// advances the virtual clock by exactly its time-out and returns -ETIMEDOUT. A late answer that
// falls due within the time-out advances the clock to its due time. Under the real clock a read
// really waits.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gaugeemu {

// How a multi-packet text answer is closed.
enum class EndPacketStyle {
    Separate,  // one more packet holding only the end packet bytes (default "\xFF\xFF")
    Embedded,  // the end packet bytes appended to the last data packet when they fit
    Absent,    // no end packet at all: the host sees the answer end by silence
};

// One event of the wire log.
struct WireEvent {
    std::int64_t timeUs = 0;  // clock time of the call's end
    std::string call;         // "usb_bulk_write", "usb_open", ...
    std::string args;         // call-specific: "ep=0x02 len=16 timeout=5000", "ffff:7b15", "1"
    std::string bytes;        // bytes written or read (raw, unescaped); empty for other calls
    bool hasBytes = false;    // bulk transfers show their bytes in the text
    int result = 0;

    // "1000.000 usb_bulk_read ep=0x82 len=64 timeout=1000 \"\" -> -110"
    std::string Text() const;
    // The same line without its time: "usb_bulk_read ep=0x82 len=64 timeout=1000 \"\" -> -110"
    std::string CallText() const;
};

// Escapes bytes as the wire log shows them: printable ASCII as is, \\ \" \r \n \t, others \xHH.
std::string EscapeBytes(const std::string& bytes);

class Emulator;

// One emulated device. Decoys and loader-mode devices are Gauges too; a decoy never answers.
// Obtain one from Emulator::Add...(); it lives as long as its Emulator.
class Gauge {
public:
    std::uint16_t Vendor() const { return vendor_; }
    std::uint16_t Product() const { return product_; }

    // --- Storage -------------------------------------------------------------------------
    // Folders are full paths: "/dev/datalog", "/sd/screenshots".
    // Stores a file; "dir" lists it as "<name>,<type>,<date><tail>\n" in the order stored.
    void PutFile(const std::string& folder, const std::string& name, const std::string& bytes,
                 const std::string& type = "CSV", const std::string& date = "12/18/2026 09:45:00");
    void RemoveFile(const std::string& folder, const std::string& name);
    std::optional<std::string> FileBytes(const std::string& folder, const std::string& name) const;
    std::vector<std::string> FileNames(const std::string& folder) const;
    // The bitmap served for "read /sd/datalog/SCREEN" (default: a small valid 24-bit BMP).
    void SetScreen(const std::string& bmp);
    // Two characters that end each listing line before its line feed (default ",\r").
    void SetListingLineTail(const std::string& tail);

    // --- Write sessions ("write <folder>/<NAME>") -----------------------------------------
    struct WriteSession {
        std::string path;                 // "/dev/datalog/NAME" as commanded
        std::vector<std::string> pieces;  // every piece written after the command, in order
        bool endedByEmptyPiece = false;   // a zero-length write closed the session
        std::string Bytes() const;        // the pieces joined
    };
    std::vector<WriteSession> WriteSessions() const;
    // Answer to the command and to each piece (default "OK", one packet, no end packet).
    void SetWriteAnswer(const std::string& answer);
    // Answers piece `piece` (0 = the command itself, 1 = first piece) with `answer` instead;
    // the session stops taking pieces after it.
    void SetWriteErrorAt(int piece, const std::string& answer);

    // --- Upgrade --------------------------------------------------------------------------
    // "update" / "update_ubl" answer (default "ready", one packet).
    void SetUpdateAnswer(const std::string& answer);
    // Block size n of the "OK n" answers of block mode (default 62).
    void SetBlockSize(int n);
    // Answers block number `block` (1-based) "ERROR checksum" although its checksum is right.
    void SetWrongChecksumVerdictAt(int block);
    // Everything written to a data endpoint (0x01, 0x06) outside block mode.
    std::string LoaderImage() const;
    // The image reassembled from the blocks of block mode (checked blocks only).
    std::string FirmwareImage() const;
    int BlocksReceived() const;  // blocks accepted, the empty closing block included
    int ChecksumErrors() const;  // blocks answered "ERROR checksum" for a wrong checksum
    bool Terminated() const;     // "term" was received after "init"

    // --- Tool pages -----------------------------------------------------------------------
    void SetThickness(const std::string& reading);  // "get thk" answer (default "0.2500 IN")
    // User velocities, kept in m/s; "get user velocityN in/us" answers "0.2330 in/us",
    // "get user velocityN m/s" answers "5920 m/s"; "set user velocityN <value> <units>" stores.
    void SetUserVelocity(int n, double metresPerSecond);
    double UserVelocity(int n) const;

    // --- Scripted answers (the terminal, or overriding any built-in command) --------------
    // Exact command text -> text answer, sent line by line and closed as SetEndPacketStyle says.
    void Script(const std::string& command, const std::string& answer);
    // Exact command text -> raw packets sent as given (no end packet added).
    void ScriptPackets(const std::string& command, const std::vector<std::string>& packets);
    // Answer for any other command (default "Invalid command", as a text answer).
    void SetUnknownCommandAnswer(const std::string& answer);

    // --- Packet forms and timing ----------------------------------------------------------
    void SetEndPacketStyle(EndPacketStyle style);
    void SetAnswerLatencyMs(std::int64_t ms);     // answers fall due this late (default 0)
    void SetSilent(bool silent);                  // takes commands, answers nothing

    // --- Faults (counted: each failing call uses one) -------------------------------------
    // A failed usb_open returns NULL; with `error` (EACCES: the device node's permissions
    // refuse this user) it leaves that errno, as libusb does, and logs -error.
    void FailOpen(int count = 1, int error = 0);
    void FailSetConfiguration(int count = 1);
    void FailClaim(int count = 1);
    // The next `count` bulk writes (to any endpoint) return -EPIPE until a clear halt per stall.
    void StallWrites(int count);
    // The next `count` bulk writes return `result` (0, a short count, -EIO...). A positive
    // count delivers that many bytes (the whole write when it is not short); 0 and errors
    // deliver nothing.
    void ForceWriteResult(int result, int count = 1);
    // Unplugs at the n-th bulk transfer from now (1-based; that transfer fails -ENODEV).
    // With replug the device is back at the next usb_find_devices.
    void DisconnectAtTransfer(int n, bool replug = false);
    // Unplugs when this exact command is written (the write fails -ENODEV).
    void DisconnectAtCommand(const std::string& command, bool replug = false);
    void Unplug();
    void Replug();
    bool Plugged() const;
    // Packets waiting in the gauge at each open (garbage at connect).
    void SetPendingAtConnect(const std::vector<std::string>& packets);

    // --- Packets from a test thread --------------------------------------------------------
    // Queues a packet (at most 64 bytes; zero-length and NUL-first packets allowed), due after
    // `delayMs`; wakes a waiting read. Safe from any thread.
    void Push(const std::string& packet, std::int64_t delayMs = 0);
    void PushText(const std::string& text);  // as a text answer with its end packet
    // A gauge that keeps sending: `packet` (an empty one, or data without end) every `everyMs`
    // (at least 1) whenever nothing else is pending, for `forMs` from now (0: for ever).
    void RepeatPacket(const std::string& packet, std::int64_t everyMs, std::int64_t forMs = 0);
    void StopRepeating();
    std::size_t PendingPackets() const;

    // --- Observations ---------------------------------------------------------------------
    std::vector<std::string> Commands() const;  // every command text received on 0x02

    // Internals for the emulator itself; guarded by the emulator's mutex.
    struct State;
    State& Internal() { return *s_; }

    Gauge(Emulator& owner, std::uint16_t vendor, std::uint16_t product, int bus);
    ~Gauge();
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;

private:
    Emulator& owner_;
    std::uint16_t vendor_;
    std::uint16_t product_;
    std::unique_ptr<State> s_;  // guarded by the owner's mutex
};

// The emulated bus. One Emulator at a time per process; the libusb functions serve the one
// alive (with none, the bus is empty). Devices are enumerated bus by bus, each bus in the
// order its devices were added, rebuilt on every usb_find_devices.
class Emulator {
public:
    Emulator();
    ~Emulator();  // frees every handle; call LeakReport() before to check
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // A device that is no gauge (never answers); put it ahead of a gauge as a decoy.
    Gauge& AddDevice(std::uint16_t vendor, std::uint16_t product, int bus = 1);
    // 0xFFFF:0x7B15 with the single folder /dev/datalog.
    Gauge& AddOldModelGauge(int bus = 1);
    // 0xFFFF:0x9010, or 0x237A with 0x1000, 0x2000, 0x1001: /dev with datalog, export, notes
    // and /sd with datalog, export, notes, screenshots.
    Gauge& AddNewModelGauge(std::uint16_t vendor = 0x237A, std::uint16_t product = 0x1000,
                            int bus = 1);
    // Loader-mode identities 0x0451:0x9001 (data endpoint 0x06) and 0x0451:0x9010 (0x01).
    Gauge& AddLoaderGauge(std::uint16_t product = 0x9010, int bus = 1);

    // --- Wire log ---------------------------------------------------------------------------
    std::vector<WireEvent> Events() const;
    // One line per event, each ended by "\n". Without enumeration, usb_find_devices lines
    // are left out.
    std::string LogText(bool withEnumeration = true) const;
    void ClearLog();
    // Also appends every line to this file as it happens ("" stops).
    void SetLogFile(const std::string& path);

    // --- Handles ----------------------------------------------------------------------------
    int OpenHandles() const;
    int ClaimedInterfaces() const;
    // Empty when no handle is open and no interface claimed; otherwise one line per leak.
    std::string LeakReport() const;

    // Real milliseconds a read with nothing due waits for other threads under a virtual clock
    // before it advances the clock (default 2).
    void SetReadGraceMs(int ms);

    // Reads a scenario (see readme.md) and builds the bus from it; "" on success, else the
    // error with its line number.
    std::string LoadScenario(const std::string& text);

    // Internals shared with the libusb entry points.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class Gauge;
    Gauge& Add(std::uint16_t vendor, std::uint16_t product, int bus, int preset);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gaugeemu

// Present in every build of the emulator, absent from the shipped binaries.
extern "C" int varnix_usb_emulator_marker(void);
