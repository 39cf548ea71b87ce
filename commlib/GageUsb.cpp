#include "commlib/GageUsb.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/Clock.h"

namespace commlib {

std::int64_t NowMilliseconds() { return platform::GetClock().NowMilliseconds(); }

void SleepMilliseconds(int ms) {
    if (ms > 0) platform::GetClock().SleepMilliseconds(ms);
}

namespace {

// The window of one read or write, cut into transfers of 100 ms. The last transfer is
// shortened so that the window never outlasts its deadline.
class TransferWindow {
public:
    explicit TransferWindow(int windowMs) : m_deadline(NowMilliseconds() + windowMs) {}

    // The timeout of the next transfer, or 0 when the window has passed.
    int NextSlot() {
        m_slotStart = NowMilliseconds();
        const std::int64_t left = m_deadline - m_slotStart;
        if (left <= 0) return 0;
        m_slotLength = static_cast<int>(std::min<std::int64_t>(kTransferTimeoutMs, left));
        return m_slotLength;
    }

    // A transfer that failed at once (a stall, a broken pipe) would otherwise spin through
    // the window: wait out the rest of its slot as a time-out does.
    void FailedSlot() {
        const std::int64_t used = NowMilliseconds() - m_slotStart;
        if (used < m_slotLength) SleepMilliseconds(static_cast<int>(m_slotLength - used));
    }

private:
    std::int64_t m_deadline;
    std::int64_t m_slotStart = 0;
    int m_slotLength = 0;
};

}  // namespace

usb_dev_handle* CGageUsb::s_hDevice = nullptr;

CGageUsb::~CGageUsb() { Close(); }

struct usb_device* CGageUsb::FindDevice(std::uint16_t vendorA, std::uint16_t vendorB,
                                        std::uint16_t productA1, std::uint16_t productA2,
                                        std::uint16_t productB) {
    usb_set_debug(0);
    usb_init();
    usb_find_busses();
    usb_find_devices();
    for (struct usb_bus* bus = usb_get_busses(); bus != nullptr; bus = bus->next) {
        for (struct usb_device* dev = bus->devices; dev != nullptr; dev = dev->next) {
            const std::uint16_t vendor = dev->descriptor.idVendor;
            const std::uint16_t product = dev->descriptor.idProduct;
            if (vendor == vendorA && (product == productA1 || product == productA2)) return dev;
            if (vendor == vendorB && product == productB) return dev;
        }
    }
    return nullptr;
}

int CGageUsb::Open(struct usb_device* device) {
    Close();
    if (device == nullptr) return -1;
    s_hDevice = usb_open(device);
    if (s_hDevice == nullptr) return -1;
    if (usb_set_configuration(s_hDevice, kConfiguration) < 0 ||
        usb_claim_interface(s_hDevice, kInterface) < 0) {
        usb_close(s_hDevice);
        s_hDevice = nullptr;
        return -1;
    }
    return 0;
}

void CGageUsb::Close() {
    if (s_hDevice == nullptr) return;
    usb_release_interface(s_hDevice, kInterface);
    usb_close(s_hDevice);
    s_hDevice = nullptr;
}

void CGageUsb::Reset() {
    if (s_hDevice != nullptr) usb_reset(s_hDevice);
}

int CGageUsb::Write(int endpoint, const char* data, int length) {
    if (s_hDevice == nullptr) return -1;
    TransferWindow window(kWindowMs);
    while (const int timeout = window.NextSlot()) {
        const int written = usb_bulk_write(s_hDevice, endpoint, data, length, timeout);
        if (written >= 0) return written;
        // A device that is gone stays gone for this handle: the rest of the window would only
        // fail the same way.
        if (written == -ENODEV) return -1;
        window.FailedSlot();
    }
    return -1;
}

int CGageUsb::Read(char* dest, int windowMs) {
    m_bLastReadSilent = false;
    if (s_hDevice == nullptr) return -1;
    std::memset(m_receive, 0, sizeof m_receive);
    TransferWindow window(windowMs);
    bool silent = true;
    while (const int timeout = window.NextSlot()) {
        const int got = usb_bulk_read(s_hDevice, kAnswerEndpoint, m_receive, kPacketSize, timeout);
        if (got < 0 && got != -ETIMEDOUT) silent = false;
        if (got == -ENODEV) return -1;
        if (got >= 0) {
            const int n = std::min(got, kPacketSize);
            std::memcpy(dest, m_receive, n);
            dest[n] = '\0';
            return n;
        }
        window.FailedSlot();
    }
    m_bLastReadSilent = silent;
    return -1;
}

struct usb_device* FindGage(CGageUsb& link) {
    const gaugelink::protocol::SondlinkIdSet& ids = gaugelink::protocol::SondlinkIds;
    return link.FindDevice(ids.vendorA, ids.vendorB, ids.productA1, ids.productA2, ids.productB);
}

}  // namespace commlib
