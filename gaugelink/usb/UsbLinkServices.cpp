#include "gaugelink/usb/UsbLinkServices.h"

#include <atomic>

#include "platform/base/Format.h"
#include "shell/KTRV42App.h"
#include "shell/StringResources.h"

namespace gaugelink {

namespace {

// The application object of the running program: its settings, its language's message map
// (a text there may be empty), the string table and its message boxes.
class ApplicationServices final : public UsbLinkServices {
public:
    int ReadTimeoutMs() override { return GetKtrvApp()->m_nReadTimeout; }
    std::string GageName() override { return GetKtrvApp()->m_strGageName; }
    std::string MessageText(const std::string& key) override {
        const auto& messages = GetKtrvApp()->m_mapMessages;
        auto it = messages.find(key);
        return it == messages.end() ? std::string() : it->second;
    }
    std::string StringResource(int id) override {
        std::string text = shell::LoadStringResource(id);
        return text.empty() ? DefaultUsbStringResource(id) : text;
    }
    void ShowMessage(const std::string& text, unsigned flags) override {
        GetKtrvApp()->ShowMessage(text, flags);
    }
};

ApplicationServices g_default;
std::atomic<UsbLinkServices*> g_services{nullptr};

// Replaces every "%1" by the gauge name (the resource text's one placeholder).
std::string FillFirstPlaceholder(const std::string& text, const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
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
    if (message.empty()) return FillFirstPlaceholder(services.StringResource(102), name);
    // The tip comes from Language.ini: its directives are filled by the safe formatter only.
    const std::string tip =
        platform::FormatMessage(services.MessageText("IDS_ERR_USBOPEN_TIP"), {name});
    return message + "\n\n" + tip;
}

}  // namespace gaugelink
