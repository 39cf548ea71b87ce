// The libusb 0.1 functions of <usb.h>, served by the emulator that is alive. Handles are
// opaque numbers that are never dereferenced, so a stale or foreign handle gets -ENODEV,
// never a crash.
#include <usb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/base/Clock.h"
#include "simulators/gauge/EmulatorImpl.h"

using gaugeemu::Emulator;
using gaugeemu::Gauge;
using gaugeemu::Handle;

namespace {

// Starts at 1 so that no handle becomes a null pointer, which callers of usb_open take as failure.
std::uintptr_t g_nextHandle = 1;  // guarded by the emulator's mutex; never reused

std::string Hex16(std::uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04x", v);
    return b;
}

// The mask keeps one byte, so an endpoint such as 0x82 prints with two digits even if it arrives
// sign-extended.
std::string Ep(int ep) {
    char b[16];
    std::snprintf(b, sizeof b, "ep=0x%02x", ep & 0xFF);
    return b;
}

std::string TransferArgs(int ep, int size, int timeout) {
    return Ep(ep) + " len=" + std::to_string(size) + " timeout=" + std::to_string(timeout);
}

// Runs a handle call under the emulator's lock; a missing emulator or unknown handle gives
// -ENODEV without a log line (there is no device to log against).
template <typename F>
int WithHandle(usb_dev_handle* dev, const char* call, const std::string& args, F&& f) {
    Emulator* emu = gaugeemu::ServingEmulator();
    if (!emu) return -ENODEV;
    auto& impl = emu->impl();
    std::lock_guard<std::mutex> lock(impl.mu);
    Handle* h = impl.FindHandle(dev);
    if (!h) {
        // A handle that was issued and has since been closed is logged; a number that was never
        // issued is not.
        if (impl.Issued(dev)) impl.Log(call, args, -ENODEV);
        return -ENODEV;
    }
    if (h->dead) {
        impl.Log(call, args, -ENODEV);
        return -ENODEV;
    }
    // The callback runs with the lock held. The mutex is not recursive, so a callback must not
    // call another function here that takes it.
    const int result = f(impl, *h);
    impl.Log(call, args, result);
    return result;
}

}  // namespace

// Declared by <usb.h> outside its extern "C" block.
struct usb_bus* usb_busses = nullptr;

extern "C" {

// Needs no work: each call that needs the emulator asks ServingEmulator for it.
void usb_init(void) {}
void usb_set_debug(int) {}

// Enumerates the bus again and counts the busses (usb_find_busses) or the devices
// (usb_find_devices, which logs its count), all under the emulator's lock: another thread may
// be rebuilding at the same time.
static int Rebuild(bool countDevices) {
    Emulator* emu = gaugeemu::ServingEmulator();
    if (!emu) {
        // Without an emulator the published list is emptied, so a caller walking the busses finds
        // none.
        gaugeemu::PublishBusList(nullptr);
        return 0;
    }
    auto& impl = emu->impl();
    std::lock_guard<std::mutex> lock(impl.mu);
    impl.Rebuild();
    // Published while the lock is still held, so no other thread can rebuild between making the
    // list and publishing it.
    gaugeemu::PublishBusList(impl.busList);
    int busses = 0;
    int devices = 0;
    for (usb_bus* b = impl.busList; b; b = b->next) {
        ++busses;
        for (struct usb_device* d = b->devices; d; d = d->next) ++devices;
    }
    // The result is the present total, not the change since the last call. One bus with two
    // devices gives 1 from usb_find_busses and 2 from usb_find_devices, each time.
    if (!countDevices) return busses;
    impl.Log("usb_find_devices", "", devices);
    return devices;
}

int usb_find_busses(void) { return Rebuild(false); }

int usb_find_devices(void) { return Rebuild(true); }

struct usb_bus* usb_get_busses(void) {
    return gaugeemu::PublishedBusList();
}

usb_dev_handle* usb_open(struct usb_device* dev) {
    Emulator* emu = gaugeemu::ServingEmulator();
    if (!emu || !dev) return nullptr;
    auto& impl = emu->impl();
    std::lock_guard<std::mutex> lock(impl.mu);
    // The record is looked up by address before any of its fields are read, so a pointer from
    // outside the current records is refused without being dereferenced.
    auto it = impl.devices.find(dev);
    if (it == impl.devices.end()) {
        impl.Log("usb_open", "unknown", -1);
        return nullptr;
    }
    Gauge* g = it->second.gauge;
    Gauge::State& s = g->Internal();
    const std::string args = std::string(dev->bus ? dev->bus->dirname : "000") + "/" +
                             dev->filename + " " + Hex16(g->Vendor()) + ":" + Hex16(g->Product());
    // usb_reset raises the gauge's generation, so a record from the earlier enumeration no longer
    // matches and cannot be opened.
    if (!s.plugged || it->second.generation != s.generation) {
        impl.Log("usb_open", args, -ENODEV);
        return nullptr;
    }
    // A countdown: with 2 set, two opens fail and the third goes on. A failure without an error
    // number is logged as -1 and leaves errno alone.
    if (s.failOpen > 0) {
        --s.failOpen;
        impl.Log("usb_open", args, s.failOpenError ? -s.failOpenError : -1);
        // Set after logging, so that nothing done while writing the log can replace the value the
        // caller reads.
        if (s.failOpenError) errno = s.failOpenError;
        return nullptr;
    }
    const std::uintptr_t id = g_nextHandle++;
    impl.handles[id] = Handle{g, s.generation, false, false, 0};
    // Kept apart from handles because usb_close erases the entry there; this set is how later use
    // of a closed handle is recognised and logged.
    impl.issued.insert(id);
    // Queued before the handle is returned, so the caller's first read already finds these packets
    // in the queue.
    for (const auto& p : s.pendingAtConnect) impl.Queue(*g, p, -s.latencyUs);
    impl.Log("usb_open", args, 0);
    return reinterpret_cast<usb_dev_handle*>(id);
}

int usb_close(usb_dev_handle* dev) {
    Emulator* emu = gaugeemu::ServingEmulator();
    if (!emu) return 0;
    auto& impl = emu->impl();
    std::lock_guard<std::mutex> lock(impl.mu);
    auto it = impl.handles.find(reinterpret_cast<std::uintptr_t>(dev));
    if (it == impl.handles.end()) {
        if (impl.Issued(dev)) impl.Log("usb_close", "", -EBADF);
        return -EBADF;
    }
    Gauge& g = *it->second.gauge;
    // Read before the erase, which invalidates the iterator. Only a live handle ends the write
    // session: a dead one lost its session at the reset, and the session open now may belong to a
    // newer handle.
    const bool live = !it->second.dead;
    impl.handles.erase(it);
    if (live) impl.EndWriteSession(g);
    // Wakes a read that is waiting on this handle in another thread; it looks up the number again,
    // finds it gone and returns -ENODEV.
    impl.cv.notify_all();
    impl.Log("usb_close", "", 0);
    return 0;
}

struct usb_device* usb_device(usb_dev_handle* dev) {
    Emulator* emu = gaugeemu::ServingEmulator();
    if (!emu) return nullptr;
    auto& impl = emu->impl();
    std::lock_guard<std::mutex> lock(impl.mu);
    Handle* h = impl.FindHandle(dev);
    if (!h) return nullptr;
    // Finds the record that matches both gauge and generation. A handle from before a reset
    // therefore never gets a record of the new enumeration; without a match the result is null.
    for (auto& [d, ref] : impl.devices)
        if (ref.gauge == h->gauge && ref.generation == h->generation)
            return const_cast<struct usb_device*>(d);
    return nullptr;
}

int usb_set_configuration(usb_dev_handle* dev, int configuration) {
    return WithHandle(dev, "usb_set_configuration", std::to_string(configuration),
                      [&](Emulator::Impl&, Handle& h) {
                          Gauge::State& s = h.gauge->Internal();
                          // The scripted failure comes before the argument check, so it is used up
                          // whatever configuration was asked for.
                          if (s.failConfig > 0) {
                              --s.failConfig;
                              return -EIO;
                          }
                          if (configuration != 1) return -EINVAL;
                          h.configuration = configuration;
                          return 0;
                      });
}

int usb_claim_interface(usb_dev_handle* dev, int interface) {
    return WithHandle(
        dev, "usb_claim_interface", std::to_string(interface),
        [&](Emulator::Impl& impl, Handle& h) {
            Gauge::State& s = h.gauge->Internal();
            if (s.failClaim > 0) {
                --s.failClaim;
                return -EBUSY;
            }
            if (interface != 0) return -EINVAL;
            // One live handle per gauge may hold the interface. The handle itself is skipped, so
            // claiming twice through it succeeds, and dead handles do not block a new claim.
            for (auto& [id, other] : impl.handles)
                if (&other != &h && other.gauge == h.gauge && other.claimed && !other.dead)
                    return -EBUSY;
            h.claimed = true;
            return 0;
        });
}

int usb_release_interface(usb_dev_handle* dev, int interface) {
    return WithHandle(dev, "usb_release_interface", std::to_string(interface),
                      [&](Emulator::Impl&, Handle& h) {
                          // Releasing what this handle has not claimed is an error, so a second
                          // release in a row gives -EINVAL.
                          if (interface != 0 || !h.claimed) return -EINVAL;
                          h.claimed = false;
                          return 0;
                      });
}

int usb_set_altinterface(usb_dev_handle* dev, int alternate) {
    return WithHandle(dev, "usb_set_altinterface", std::to_string(alternate),
                      [&](Emulator::Impl&, Handle&) { return alternate == 0 ? 0 : -EINVAL; });
}

int usb_resetep(usb_dev_handle* dev, unsigned int ep) {
    return WithHandle(dev, "usb_resetep", Ep(static_cast<int>(ep)),
                      [&](Emulator::Impl&, Handle&) { return 0; });
}

int usb_clear_halt(usb_dev_handle* dev, unsigned int ep) {
    return WithHandle(dev, "usb_clear_halt", Ep(static_cast<int>(ep)),
                      [&](Emulator::Impl&, Handle&) { return 0; });
}

int usb_reset(usb_dev_handle* dev) {
    return WithHandle(dev, "usb_reset", "", [&](Emulator::Impl& impl, Handle& h) {
        // The gauge drops what it had to say and re-enumerates: this handle and every device
        // record of the old enumeration are stale from now on.
        Gauge& g = *h.gauge;
        Gauge::State& s = g.Internal();
        s.pending.clear();
        impl.EndWriteSession(g);
        ++s.generation;
        // The loop includes the calling handle. Handles are marked dead rather than erased, so
        // later calls on them log -ENODEV and usb_close still returns 0 for them.
        for (auto& [id, other] : impl.handles) {
            if (other.gauge == &g) {
                other.dead = true;
                other.claimed = false;
            }
        }
        // Readers blocked on a handle that has just died must wake to return -ENODEV.
        impl.cv.notify_all();
        return 0;
    });
}

// The order of the checks decides which scripted event a write uses up: lost device, bad
// arguments, transfer count, disconnect at a command, stall, forced result, and only then normal
// delivery. A write refused for its size or endpoint is not counted as a transfer.
int usb_bulk_write(usb_dev_handle* dev, int ep, const char* bytes, int size, int timeout) {
    Emulator* emu = gaugeemu::ServingEmulator();
    if (!emu) return -ENODEV;
    auto& impl = emu->impl();
    std::lock_guard<std::mutex> lock(impl.mu);
    const std::string data = (bytes && size > 0) ? std::string(bytes, size) : std::string();
    const std::string args = TransferArgs(ep, size, timeout);
    auto done = [&](int result, const std::string& shown) {
        impl.LogBytes("usb_bulk_write", args, shown, result);
        return result;
    };
    Handle* h = impl.FindHandle(dev);
    // A number that was never issued leaves no log line; a closed or dead handle is logged by the
    // next check.
    if (!h && !impl.Issued(dev)) return -ENODEV;
    if (!h || h->dead) return done(-ENODEV, data);
    Gauge& g = *h->gauge;
    Gauge::State& s = g.Internal();
    if (!s.plugged) return done(-ENODEV, data);
    if (size < 0) return done(-EINVAL, "");
    if (ep != 0x02 && ep != 0x01 && ep != 0x06) return done(-EINVAL, data);
    // When this returns true the device is lost at this transfer, and the bytes are not delivered.
    if (impl.CountTransfer(g)) return done(-ENODEV, data);
    // Inside a write session the bytes are not compared with commands, so contents that happen to
    // equal a command cannot trigger the disconnect. Outside it the whole transfer must match
    // exactly.
    if (ep == 0x02 && !s.inWriteSession) {
        auto it = s.disconnectAtCommand.find(data);
        if (it != s.disconnectAtCommand.end()) {
            // Copied before the erase, which invalidates the iterator. Erasing makes the
            // disconnect happen once, so the same command works after a replug.
            const bool replug = it->second;
            s.disconnectAtCommand.erase(it);
            impl.Unplug(g, replug);
            return done(-ENODEV, data);
        }
    }
    // A stalled write delivers nothing and leaves the forced results untouched for the writes
    // after it.
    if (s.stalls > 0) {
        --s.stalls;
        return done(-EPIPE, data);
    }
    if (!s.forcedWrites.empty()) {
        const int forced = s.forcedWrites.front();
        s.forcedWrites.pop_front();
        // A positive count delivers that many bytes (all of them when it is not short).
        if (forced > 0) impl.Deliver(g, ep, data.substr(0, static_cast<std::size_t>(forced)));
        // The forced number is returned as it stands. With 3 forced for an 8-byte write, three
        // bytes arrive and the caller sees 3; zero or a negative number delivers nothing.
        return done(forced, data);
    }
    impl.Deliver(g, ep, data);
    return done(size, data);
}

// Hands out the front packet of the gauge's queue once it is due, and otherwise waits for it until
// the time-out. Under virtual time the wait moves the clock; under the real clock it sleeps on the
// condition variable, which releases the lock so that other threads can write, close or reset.
int usb_bulk_read(usb_dev_handle* dev, int ep, char* bytes, int size, int timeout) {
    Emulator* emu = gaugeemu::ServingEmulator();
    if (!emu) return -ENODEV;
    auto& impl = emu->impl();
    std::unique_lock<std::mutex> lock(impl.mu);
    const std::string args = TransferArgs(ep, size, timeout);
    auto done = [&](int result, const std::string& shown) {
        impl.LogBytes("usb_bulk_read", args, shown, result);
        return result;
    };
    Handle* h = impl.FindHandle(dev);
    if (!h && !impl.Issued(dev)) return -ENODEV;
    if (!h || h->dead) return done(-ENODEV, "");
    Gauge* g = h->gauge;
    if (!g->Internal().plugged) return done(-ENODEV, "");
    if (ep != 0x82 || size < 0 || (!bytes && size > 0)) return done(-EINVAL, "");
    // Counted once per call, before the loop, so waking and looking again does not add transfers.
    if (impl.CountTransfer(*g)) return done(-ENODEV, "");

    platform::Clock& clock = platform::GetClock();
    // Any clock but the machine's is taken as virtual time, moved by sleeping on it.
    const bool virtualTime = dynamic_cast<platform::RealClock*>(&clock) == nullptr;
    // libusb takes 0 as "no time-out"; under a virtual clock that still ends after the grace.
    const std::int64_t timeoutUs = static_cast<std::int64_t>(timeout) * 1000;
    // Fixed once, so early wake-ups do not lengthen the wait. At 5000000 with a time-out of 100 ms
    // the deadline is 5100000.
    const std::int64_t deadline = clock.NowMicroseconds() + timeoutUs;
    // The number is kept instead of the Handle pointer because another thread may erase the entry
    // during a wait; each pass looks it up afresh.
    const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(dev);
    bool graceUsed = false;
    for (;;) {
        // The handle may have been reset, closed or unplugged by another thread meanwhile.
        auto hit = impl.handles.find(id);
        if (hit == impl.handles.end() || hit->second.dead || !g->Internal().plugged)
            return done(-ENODEV, "");
        // Done on each pass before the queue is examined, so a repeated packet that is added now
        // can be returned or waited for in the same pass.
        impl.QueueRepeat(*g);
        auto& pending = g->Internal().pending;
        const std::int64_t now = clock.NowMicroseconds();
        // Only the front is examined, which keeps packets in order: one behind it waits even if it
        // is already due.
        if (!pending.empty() && pending.front().dueUs <= now) {
            std::string packet = std::move(pending.front().bytes);
            // The whole packet leaves the queue. If it holds 64 bytes and size is 16, the caller
            // gets 16 and the next read starts with the following packet.
            pending.pop_front();
            const int n = std::min<int>(static_cast<int>(packet.size()), size);
            if (n > 0) std::memcpy(bytes, packet.data(), static_cast<std::size_t>(n));
            return done(n, packet.substr(0, static_cast<std::size_t>(n)));
        }
        const bool infinite = timeout <= 0;
        const std::int64_t nextDue = pending.empty() ? -1 : pending.front().dueUs;
        if (virtualTime) {
            // Jumps straight to the moment the packet is due. With now 1000, due 51000 and
            // deadline 101000 the clock moves by 50000, and the next pass returns the packet. A
            // packet due after the deadline is left queued.
            if (nextDue >= 0 && (infinite || nextDue <= deadline)) {
                clock.SleepMicroseconds(nextDue - now);
                continue;
            }
            // Virtual time says nothing about how far other threads have got, so each read gives
            // them one real wait to queue an answer or close the handle, then looks once more
            // before it times out.
            if (!graceUsed) {
                graceUsed = true;
                // No grace is no wait at all: even a zero timed wait sleeps the kernel's timer
                // slack, and a library that polls in 100-ms transfers pays it a hundred times
                // for every second of virtual silence.
                if (impl.graceMs > 0)
                    impl.cv.wait_for(lock, std::chrono::milliseconds(impl.graceMs));
                continue;
            }
            // Moves the clock to the deadline so that the caller sees the full time-out pass. A
            // read without a time-out has no deadline to move to.
            if (!infinite && deadline > now) clock.SleepMicroseconds(deadline - now);
            return done(-ETIMEDOUT, "");
        }
        // Tested after the queue, so a packet that is due exactly at the deadline is still
        // delivered.
        if (!infinite && now >= deadline) return done(-ETIMEDOUT, "");
        // Without a time-out the wait is cut into slices of 100 ms, so the handle and the repeated
        // packets are checked again even if nobody notifies.
        std::int64_t waitUs = infinite ? 100000 : deadline - now;
        if (nextDue >= 0) waitUs = std::min(waitUs, nextDue - now);
        impl.cv.wait_for(lock, std::chrono::microseconds(std::max<std::int64_t>(waitUs, 1)));
    }
}

// Shares the bulk path, so an interrupt write counts as a transfer, uses the same scripted events
// and appears in the log as usb_bulk_write.
int usb_interrupt_write(usb_dev_handle* dev, int ep, const char* bytes, int size, int timeout) {
    return usb_bulk_write(dev, ep, bytes, size, timeout);
}

int usb_interrupt_read(usb_dev_handle* dev, int ep, char* bytes, int size, int timeout) {
    return usb_bulk_read(dev, ep, bytes, size, timeout);
}

// Control requests are answered as stalled on any live handle, and the caller's buffer is left
// untouched.
int usb_control_msg(usb_dev_handle* dev, int requesttype, int request, int value, int index, char*,
                    int, int) {
    char args[64];
    std::snprintf(args, sizeof args, "type=0x%02x req=0x%02x value=%d index=%d", requesttype,
                  request, value, index);
    return WithHandle(dev, "usb_control_msg", args,
                      [&](Emulator::Impl&, Handle&) { return -EPIPE; });
}

// String and descriptor requests fail the same way, so callers must not read the buffer
// afterwards.
int usb_get_string(usb_dev_handle* dev, int, int, char*, size_t) {
    return WithHandle(dev, "usb_get_string", "", [&](Emulator::Impl&, Handle&) { return -EPIPE; });
}

int usb_get_string_simple(usb_dev_handle* dev, int, char*, size_t) {
    return WithHandle(dev, "usb_get_string_simple", "",
                      [&](Emulator::Impl&, Handle&) { return -EPIPE; });
}

int usb_get_descriptor_by_endpoint(usb_dev_handle* dev, int, unsigned char, unsigned char, void*,
                                   int) {
    return WithHandle(dev, "usb_get_descriptor_by_endpoint", "",
                      [&](Emulator::Impl&, Handle&) { return -EPIPE; });
}

int usb_get_descriptor(usb_dev_handle* dev, unsigned char, unsigned char, void*, int) {
    return WithHandle(dev, "usb_get_descriptor", "",
                      [&](Emulator::Impl&, Handle&) { return -EPIPE; });
}

// -ENODATA tells the caller that no kernel driver is bound to the interface, so there is nothing
// to detach.
int usb_get_driver_np(usb_dev_handle* dev, int, char*, unsigned int) {
    return WithHandle(dev, "usb_get_driver_np", "",
                      [&](Emulator::Impl&, Handle&) { return -ENODATA; });
}

int usb_detach_kernel_driver_np(usb_dev_handle* dev, int) {
    return WithHandle(dev, "usb_detach_kernel_driver_np", "",
                      [&](Emulator::Impl&, Handle&) { return -ENODATA; });
}

char* usb_strerror(void) {
    // Static because the caller receives a pointer to it. The text is the same whatever failed
    // last; the real reason is in the return code.
    static char text[] = "gauge emulator error";
    return text;
}

}  // extern "C"
