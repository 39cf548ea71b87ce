// The program's only way to the gauge: a thin layer over libusb's 0.1 interface. One device
// handle per process, shared by every instance, so there is one gauge connection at a time.
#pragma once

#include <usb.h>

#include <cerrno>
#include <cstdint>

class CGageUsb {
public:
    // Linux's libusb 0.1 reports a stalled endpoint as -EPIPE; only that result is retried.
    static constexpr int kStallResult = -EPIPE;
    static constexpr int kTimeoutResult = -ETIMEDOUT;
    static constexpr int kNoDeviceResult = -ENODEV;
    static constexpr int kPacketSize = 64;
    static constexpr int kAnswerEndpoint = 0x82;
    static constexpr int kWriteTimeoutMs = 5000;
    static constexpr int kWriteAttempts = 5;
    static constexpr int kDefaultReadTimeoutMs = 1000;
    // A read that ended because the user closed the window of the exchange (no transfer made).
    static constexpr int kEndedResult = -ECANCELED;
    // While the windows are kept painted, a read waits for its packet at most this long at a
    // time (see ReadWithin).
    static constexpr int kReadSliceMs = 50;

    // Leaves a handle another instance holds alone (the process starts with none).
    CGageUsb();
    // Closes the shared device, whichever instance opened it.
    ~CGageUsb();
    CGageUsb(const CGageUsb&) = delete;
    CGageUsb& operator=(const CGageUsb&) = delete;

    // Enumerates the bus anew and returns the first device, bus by bus in the library's order,
    // whose vendor is vidA with product pidA1 or pidA2, or vidB with pidB1, pidB2 or pidB3.
    // Opens nothing.
    struct usb_device* FindDevice(int vidA, int vidB, int pidA1, int pidA2, int pidB1, int pidB2,
                                  int pidB3);
    // Opens the device into the shared handle (closing one still held first), sets
    // configuration 1, claims interface 0. 0, or -1 after showing its message box; on a
    // configuration or claim failure the device is closed again.
    int Open(struct usb_device* device);
    // One bulk read of one packet from 0x82 (at most 64 bytes) with the ReadTimeout setting
    // (1000 ms when not positive). `endpoint` is not used. Copies at most `size` bytes to
    // `dest` and a NUL after them, so `dest` holds size + 1 bytes (65 for a whole packet).
    // Bytes copied, or -1 (no device, error, time-out). `leastTimeoutMs` raises the time-out
    // for this read (a listing takes longer to start than a single answer).
    int Read(int endpoint, char* dest, int size, int leastTimeoutMs = 0);
    // The same read with this time-out, whatever ReadTimeout says (a drain's short reads).
    // Where the link keeps windows painted (UsbLinkServices::KeepsWindowsPainted) the read
    // waits in slices of kReadSliceMs, painting between two, and ends at the same time; where
    // the user asked to end the exchange (UsbLinkServices::ExchangeEndRequested) it reads
    // nothing and fails (LastReadEnded).
    int ReadWithin(int endpoint, char* dest, int size, int timeoutMs);
    // The ReadTimeout setting, 1000 ms when not positive: the time-out of a read.
    static int ReadTimeoutMs();
    // The last read of this instance failed because the gauge sent nothing within the
    // time-out (-ETIMEDOUT), not because the device went or the transfer broke. A collected
    // answer is whole only when it ends in silence.
    bool LastReadTimedOut() const { return m_nLastRead == kTimeoutResult; }
    // The last read found no device: none open, or the gauge was unplugged (-ENODEV). Every
    // read on this handle fails the same way at once from then on; only a new open helps.
    bool LastReadFoundNoDevice() const { return m_nLastRead == kNoDeviceResult; }
    // The last read was not made: the user ended the exchange (closed its window).
    bool LastReadEnded() const { return m_nLastRead == kEndedResult; }
    // Bulk write with a 5000 ms time-out; a stall clears the endpoint's halt and writes again,
    // 5 attempts in all. Bytes written, or -1.
    int Write(int endpoint, const char* data, int length);
    // USB port reset of the open device; the handle stays (close it next). 0 when none open.
    int Reset();
    // Releases interface 0 and closes the device; empties the handle. 0 when none open.
    int Close();
    int ClearHalt(int endpoint);

    static bool IsOpen() { return s_hDevice != nullptr; }

    static usb_dev_handle* s_hDevice;

private:
    unsigned char m_receive[kPacketSize] = {};
    int m_nLastRead = 0;  // the library's result of the last read (-ENODEV with no handle)
};
