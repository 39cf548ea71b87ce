#include "gaugelink/usb/GageUsb.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "gaugelink/usb/UsbLinkServices.h"
#include "platform/base/Clock.h"

usb_dev_handle* CGageUsb::s_hDevice = nullptr;

namespace {

void ShowText(const std::string& key, int resource, unsigned flags) {
    gaugelink::usb::UsbLinkServices& services = gaugelink::usb::GetUsbLinkServices();
    std::string text = services.MessageText(key);
    if (text.empty()) text = services.StringResource(resource);
    services.ShowMessage(text, flags);
}

// The device node libusb opens: /dev/bus/usb/<bus>/<device>.
std::string DeviceNode(const struct usb_device* device) {
    return std::string("/dev/bus/usb/") + (device->bus ? device->bus->dirname : "") + "/" +
           device->filename;
}

}  // namespace

// The handle is empty when the process starts; a new instance must not drop the device that
// another page holds open (that would leave it open and its interface claimed for good).
CGageUsb::CGageUsb() = default;

CGageUsb::~CGageUsb() { Close(); }

struct usb_device* CGageUsb::FindDevice(int vidA, int vidB, int pidA1, int pidA2, int pidB1,
                                        int pidB2, int pidB3) {
    usb_set_debug(0);
    usb_init();
    usb_find_busses();
    usb_find_devices();
    for (struct usb_bus* bus = usb_get_busses(); bus; bus = bus->next) {
        for (struct usb_device* dev = bus->devices; dev; dev = dev->next) {
            const int v = dev->descriptor.idVendor;
            const int p = dev->descriptor.idProduct;
            if (v == vidA && (p == pidA1 || p == pidA2)) return dev;
            if (v == vidB && (p == pidB1 || p == pidB2 || p == pidB3)) return dev;
        }
    }
    return nullptr;
}

int CGageUsb::Open(struct usb_device* device) {
    // A handle still held (a page that did not close) would keep interface 0 claimed.
    Close();
    errno = 0;
    s_hDevice = device ? usb_open(device) : nullptr;
    if (!s_hDevice) {
        // A gauge that is there but refused (the device node's permissions) looks like a
        // missing one in the box; the trace log tells them apart.
        if (device && errno != 0)
            gaugelink::usb::GetUsbLinkServices().Trace("USB open failed on " + DeviceNode(device) +
                                                  ": " + std::strerror(errno) + "\n");
        gaugelink::usb::GetUsbLinkServices().ShowMessage(gaugelink::usb::UsbOpenFailureMessage(),
                                                    gaugelink::usb::kMessageIconError);
        return -1;
    }
    if (usb_set_configuration(s_hDevice, 1) < 0) {
        ShowText("IDS_ERR_USBCONFIG", 129, gaugelink::usb::kMessageOk);
        usb_close(s_hDevice);
        s_hDevice = nullptr;
        return -1;
    }
    if (usb_claim_interface(s_hDevice, 0) < 0) {
        ShowText("IDS_ERR_USBINTERFACE", 130, gaugelink::usb::kMessageOk);
        usb_close(s_hDevice);
        s_hDevice = nullptr;
        return -1;
    }
    return 0;
}

int CGageUsb::ReadTimeoutMs() {
    const int timeout = gaugelink::usb::GetUsbLinkServices().ReadTimeoutMs();
    return timeout > 0 ? timeout : kDefaultReadTimeoutMs;
}

int CGageUsb::Read(int endpoint, char* dest, int size, int leastTimeoutMs) {
    return ReadWithin(endpoint, dest, size, std::max(ReadTimeoutMs(), leastTimeoutMs));
}

int CGageUsb::ReadWithin(int /*endpoint*/, char* dest, int size, int timeoutMs) {
    m_nLastRead = kNoDeviceResult;
    if (!s_hDevice) return -1;
    gaugelink::usb::UsbLinkServices& services = gaugelink::usb::GetUsbLinkServices();
    // The user closed the window this exchange runs in: the read that comes next ends it.
    if (services.ExchangeEndRequested()) {
        m_nLastRead = kEndedResult;
        return -1;
    }
    std::memset(m_receive, 0, sizeof m_receive);
    // libusb takes a time-out of 0 as none at all.
    const int whole = std::max(timeoutMs, 1);
    int n = 0;
    if (!services.KeepsWindowsPainted()) {
        n = usb_bulk_read(s_hDevice, kAnswerEndpoint, reinterpret_cast<char*>(m_receive),
                          kPacketSize, whole);
    } else {
        // On the user-interface thread a silent gauge must not hold the windows unpainted for
        // a whole time-out: the read waits in slices, the windows painted between two, and
        // ends when the whole time-out has passed on the link's clock, as one read would. A
        // packet is one transfer of at most 64 bytes, so a slice that times out loses none.
        platform::Clock& clock = platform::GetClock();
        const std::int64_t end = clock.NowMicroseconds() + std::int64_t{whole} * 1000;
        for (;;) {
            const std::int64_t leftUs = end - clock.NowMicroseconds();
            const int slice = static_cast<int>(
                std::clamp<std::int64_t>((leftUs + 999) / 1000, 1, kReadSliceMs));
            n = usb_bulk_read(s_hDevice, kAnswerEndpoint, reinterpret_cast<char*>(m_receive),
                              kPacketSize, slice);
            if (n != kTimeoutResult || clock.NowMicroseconds() >= end) break;
            services.KeepWindowsPainted();
            if (services.ExchangeEndRequested()) {
                m_nLastRead = kEndedResult;
                return -1;
            }
        }
    }
    m_nLastRead = n;
    if (n < 0) return -1;
    if (!dest || size < 0) return -1;
    const int copied = std::min(n, size);
    std::memcpy(dest, m_receive, static_cast<std::size_t>(copied));
    dest[copied] = '\0';
    return copied;
}

int CGageUsb::Write(int endpoint, const char* data, int length) {
    if (!s_hDevice || length < 0 || (!data && length > 0)) return -1;
    for (int attempt = 1;; ++attempt) {
        const int n = usb_bulk_write(s_hDevice, endpoint, data, length, kWriteTimeoutMs);
        if (n >= 0) return n;
        if (n != kStallResult) return -1;
        ClearHalt(endpoint);
        if (attempt == kWriteAttempts) return -1;
    }
}

int CGageUsb::Reset() {
    if (!s_hDevice) return 0;
    return usb_reset(s_hDevice);
}

int CGageUsb::Close() {
    if (!s_hDevice) return 0;
    usb_release_interface(s_hDevice, 0);
    const int result = usb_close(s_hDevice);
    s_hDevice = nullptr;
    return result;
}

int CGageUsb::ClearHalt(int endpoint) {
    if (!s_hDevice) return 0;
    return usb_clear_halt(s_hDevice, static_cast<unsigned int>(endpoint));
}
