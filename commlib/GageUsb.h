// The library's USB link to the gauge over libusb's 0.1 interface.
//
// Every transfer is a short bulk transfer of 100 ms, repeated back to back inside a window of
// about 10 s, so a packet that arrives at any moment is taken at once; a silent gauge
// costs the whole window.
#pragma once

#include <usb.h>

#include <cstdint>

#include "gaugelink/protocol/GaugeProtocol.h"

namespace commlib {

// Time of the library: the one seam through which every window and pause runs, so tests can
// put the program's clock on virtual time.
std::int64_t NowMilliseconds();
void SleepMilliseconds(int ms);

inline constexpr int kConfiguration = 1;
inline constexpr int kInterface = 0;
inline constexpr int kCommandEndpoint = gaugelink::protocol::kCommandEndpoint;
inline constexpr int kAnswerEndpoint = gaugelink::protocol::kAnswerEndpoint;
inline constexpr int kImageEndpoint = 0x06;
inline constexpr int kPacketSize = gaugelink::protocol::kPacketSize;
inline constexpr int kTransferTimeoutMs = 100;
// A read or write gives up after a window of 10 s; the last transfer of the window is cut
// short so that it ends with the window.
inline constexpr int kWindowMs = 10000;

class CGageUsb {
public:
    CGageUsb() = default;
    // Closes the link when it is open.
    ~CGageUsb();
    CGageUsb(const CGageUsb&) = delete;
    CGageUsb& operator=(const CGageUsb&) = delete;

    // The first gauge on the bus whose vendor is a with product a1 or a2, or whose vendor is b
    // with product b; nullptr when there is none.
    struct usb_device* FindDevice(std::uint16_t vendorA, std::uint16_t vendorB,
                                  std::uint16_t productA1, std::uint16_t productA2,
                                  std::uint16_t productB);
    // Opens the device, sets configuration 1 and claims interface 0: 0, or -1 (nothing left
    // open) when a step fails. A handle that is still open is closed first.
    int Open(struct usb_device* device);
    // Releases interface 0 and closes the handle; nothing when not open.
    void Close();
    // USB reset of the open device; the handle stays open (a close follows in every use).
    void Reset();
    bool IsOpen() const { return s_hDevice != nullptr; }

    // Writes the bytes to the endpoint: the count one transfer of the window took (0 or
    // more), or -1 when not open, when every transfer of the window failed, or at once when a
    // transfer finds the device gone (-ENODEV).
    int Write(int endpoint, const char* data, int length);
    // Reads one packet of at most 64 bytes from the answer endpoint into dest (which holds 65
    // bytes) and puts a NUL after it: the byte count (0 for an empty packet), or -1 when not
    // open, when the window passed in silence, or at once when a transfer finds the device
    // gone (-ENODEV). `windowMs` shortens the window (a drain's reads).
    int Read(char* dest, int windowMs = kWindowMs);
    // The last read that gave -1 passed its window in silence: every transfer timed out.
    // A transfer that failed otherwise (the device gone, a broken pipe) cuts an answer.
    bool LastReadWasSilence() const { return m_bLastReadSilent; }

private:
    // One handle for every link object: the library talks to at most one gauge at a time,
    // whichever object opened it.
    static usb_dev_handle* s_hDevice;
    char m_receive[kPacketSize] = {};
    bool m_bLastReadSilent = false;
};

// Finds the gauge by the library's identities (gaugelink::protocol::SondlinkIds).
struct usb_device* FindGage(CGageUsb& link);

}  // namespace commlib
