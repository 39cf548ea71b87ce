/*
 * Holds one process-wide pointer to the services the USB layer calls, and builds the open-failure
 * message from them. While the pointer is null, lookups fall back to a static default object whose
 * string resources come from the built-in table. Only the address of installed services is kept,
 * so the object must outlive its use here.
 */
#include "gaugelink/usb/UsbLinkServices.h"

#include <atomic>

#include "platform/base/Format.h"

namespace gaugelink::usb {

namespace {

// Nothing installed yet: the layer's own texts, the default time-out, nowhere to show a box.
class DefaultServices final : public UsbLinkServices {
public:
    int ReadTimeoutMs() override { return 0; }
    std::string GageName() override { return ""; }
    std::string MessageText(const std::string&) override { return ""; }
    std::string StringResource(int id) override { return DefaultUsbStringResource(id); }
    void ShowMessage(const std::string&, unsigned) override {}
    void Trace(const std::string&) override {}
};

DefaultServices g_default;
// Atomic, so one thread may install services while another looks them up. This covers the pointer
// only: a replaced object must live on while a caller still holds its reference.
std::atomic<UsbLinkServices*> g_services{nullptr};

// Replaces every "%1" by the gauge name (the resource text's one placeholder).
std::string FillFirstPlaceholder(const std::string& text, const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a lone "%" at the end as plain text. "%10" gives the name followed
        // by "0".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
            out += name;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string DefaultUsbStringResource(int id) {
    switch (id) {
        case 102:
            return "Error in initializing USB device.\n\nMake sure that %1 is ON and is "
                   "connnected to USB port of your PC. Unplug and replug USB cable if failure "
                   "continues.";
        case 129:
            return "Error in setting configuration to USB device";
        case 130:
            return "Error in getting interface to USB device";
        default:
            return "";
    }
}

UsbLinkServices& GetUsbLinkServices() {
    UsbLinkServices* s = g_services.load();
    return s ? *s : g_default;
}

void SetUsbLinkServices(UsbLinkServices* services) { g_services.store(services); }

std::string UsbOpenFailureMessage() { return UsbOpenFailureMessage(GetUsbLinkServices()); }

std::string UsbOpenFailureMessage(UsbLinkServices& services) {
    const std::string name = services.GageName();
    const std::string message = services.MessageText("IDS_ERR_USBOPEN");
    // The tip is looked up only past this point, so a language with a tip but no main text shows
    // string 102 alone.
    if (message.empty()) return FillFirstPlaceholder(services.StringResource(102), name);
    // The tip comes from Language.ini: its directives are filled by the safe formatter only.
    const std::string tip =
        platform::FormatMessage(services.MessageText("IDS_ERR_USBOPEN_TIP"), {name});
    return message + "\n\n" + tip;
}

}  // namespace gaugelink::usb
