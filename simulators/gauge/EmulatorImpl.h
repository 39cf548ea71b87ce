// Internals of the emulator shared by the C++ API, the libusb entry points and the scenario
// reader. Not for tests.
#pragma once

#include <usb.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "simulators/gauge/GaugeEmulator.h"

namespace gaugeemu {

enum Preset { kDecoy = 0, kOldModel = 1, kNewModel = 2, kLoader = 3 };

struct Packet {
    std::string bytes;
    std::int64_t dueUs = 0;
};

struct StoredFile {
    std::string name;
    std::string type;
    std::string date;
    std::string bytes;
};

struct Gauge::State {
    int bus = 1;
    int preset = kDecoy;

    // Presence on the bus. A reset or replug moves to a new generation: device records and
    // handles of an older one are stale.
    bool plugged = true;
    bool replugAtNextFind = false;
    int generation = 0;
    int devnum = 0;  // device number of the current generation (0: not numbered yet)
    int devnumGeneration = -1;

    std::map<std::string, std::vector<StoredFile>> folders;
    std::string screen;
    std::string lineTail = ",\r";

    std::deque<Packet> pending;  // ordered by due time
    std::vector<std::string> pendingAtConnect;
    // A packet sent again and again while nothing else is pending (0: none), until a time
    // (-1: for ever).
    std::string repeatPacket;
    std::int64_t repeatEveryUs = 0;
    std::int64_t repeatNextUs = 0;
    std::int64_t repeatUntilUs = -1;

    // Answers.
    EndPacketStyle endStyle = EndPacketStyle::Separate;
    std::string endPacket = "\xFF\xFF";
    std::int64_t latencyUs = 0;
    bool silent = false;
    std::map<std::string, std::vector<std::string>> scriptedPackets;
    std::map<std::string, std::string> scriptedText;
    std::string unknownAnswer = "Invalid command";
    std::string thickness = "0.2500 IN";
    double velocity[2] = {5920.0, 3240.0};

    // Write sessions.
    bool inWriteSession = false;
    int writePiece = 0;
    std::string writeFolder;
    std::string writeName;
    std::vector<WriteSession> sessions;
    std::string writeAnswer = "OK";
    int writeErrorAt = -1;
    std::string writeErrorAnswer;

    // Upgrade.
    std::string updateAnswer = "ready";
    bool blockMode = false;
    bool lastBlockSeen = false;
    int blockSize = 62;
    int wrongChecksumAt = -1;
    std::string loaderImage;
    std::string firmwareImage;
    int blocks = 0;
    int blockWrites = 0;  // every block written since "init", good or bad
    int checksumErrors = 0;
    bool terminated = false;

    // Faults.
    int failOpen = 0;
    int failOpenError = 0;  // errno a failed open leaves (0: untouched)
    int failConfig = 0;
    int failClaim = 0;
    int stalls = 0;
    std::deque<int> forcedWrites;
    int disconnectCountdown = 0;  // 0: none
    bool disconnectReplug = false;
    std::map<std::string, bool> disconnectAtCommand;  // command -> replug

    std::vector<std::string> commands;
};

struct Handle {
    Gauge* gauge = nullptr;
    int generation = 0;
    bool dead = false;  // reset or unplugged: every call but close fails
    bool claimed = false;
    int configuration = 0;
};

struct Emulator::Impl {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::unique_ptr<Gauge>> gauges;  // in the order added

    // Enumeration records stay alive until the emulator ends: a program may hold a pointer
    // from an earlier find.
    std::deque<std::unique_ptr<usb_bus>> busStore;
    std::deque<std::unique_ptr<struct usb_device>> deviceStore;
    struct DeviceRef {
        Gauge* gauge;
        int generation;
    };
    std::map<const struct usb_device*, DeviceRef> devices;
    usb_bus* busList = nullptr;
    int nextDevnum = 2;

    std::map<std::uintptr_t, Handle> handles;
    // Every handle this emulator gave out. Calls on a handle of an earlier emulator (a test
    // that left one open) fail without a log line, so they do not show in this test's log.
    std::set<std::uintptr_t> issued;
    bool Issued(usb_dev_handle* h) const {
        return issued.count(reinterpret_cast<std::uintptr_t>(h)) != 0;
    }

    std::vector<WireEvent> events;
    std::FILE* logFile = nullptr;
    std::int64_t startUs = 0;
    int graceMs = 2;

    // Helpers, called with mu held.
    std::int64_t Now() const;
    void Log(const std::string& call, const std::string& args, int result);
    void LogBytes(const std::string& call, const std::string& args, const std::string& bytes,
                  int result);
    void Emit(WireEvent e);
    void Rebuild();
    Handle* FindHandle(usb_dev_handle* h);
    void Unplug(Gauge& g, bool replug);
    // Counts one bulk transfer; true when the device is unplugged by it.
    bool CountTransfer(Gauge& g);
    void Deliver(Gauge& g, int endpoint, const std::string& bytes);
    void Queue(Gauge& g, const std::string& packet, std::int64_t extraDelayUs = 0);
    // Queues the next repeated packet when the gauge repeats one and nothing else is pending.
    void QueueRepeat(Gauge& g);
    void QueueText(Gauge& g, const std::string& text);
    void QueueRaw(Gauge& g, const std::string& bytes);
    void HandleCommand(Gauge& g, const std::string& command);
    void HandleBlock(Gauge& g, const std::string& bytes);
    void EndWriteSession(Gauge& g);
};

// The emulator the libusb entry points serve; in a preloaded build created on first use.
Emulator* ServingEmulator();

// The global `usb_busses` of <usb.h>, set by every enumeration and read by usb_get_busses from
// any thread: stored with release and loaded with acquire, so a thread that gets the list sees
// its records whole. A rebuild makes new records and never changes or frees those of an
// earlier one (they live as long as the emulator), so a list already got can still be walked.
inline void PublishBusList(usb_bus* list) { __atomic_store_n(&usb_busses, list, __ATOMIC_RELEASE); }
inline usb_bus* PublishedBusList() { return __atomic_load_n(&usb_busses, __ATOMIC_ACQUIRE); }
// Set by the preloaded build: creates the emulator from the environment.
void SetFallbackFactory(Emulator* (*factory)());

std::uint16_t SumOfBytes(const std::string& bytes);

}  // namespace gaugeemu
