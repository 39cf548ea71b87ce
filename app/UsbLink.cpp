/*
 * Connects the USB layer to the application through one static object. The layer calls its virtual
 * methods, and these read the application's fields, use the shell's strings and trace log, or call
 * a function pointer given at installation. InstallUsbLink fills the object and registers it;
 * RemoveUsbLink unregisters and clears it. The application must live from one to the other, as
 * only its address is kept.
 */
#include "app/UsbLink.h"

#include "gaugelink/usb/UsbLinkServices.h"
#include "shell/KTRV42App.h"
#include "shell/StringResources.h"
#include "shell/TraceLog.h"

namespace varnix {

namespace {

// The application's settings, its language's message map (a text there may be empty), the
// string table, its message boxes, the trace log and the painting of the windows.
class ApplicationUsbLink final : public gaugelink::usb::UsbLinkServices {
public:
    CKTRV42AppApp* app = nullptr;
    // Each of these five may be null: the actions then do nothing and the questions answer false.
    void (*keepWindowsPainted)() = nullptr;
    bool (*paintsHere)() = nullptr;
    bool (*endRequested)() = nullptr;
    void (*keepClosesWaiting)(bool) = nullptr;
    void (*exchangeFailed)() = nullptr;

    int ReadTimeoutMs() override { return app->m_nReadTimeout; }
    std::string GageName() override { return app->m_strGageName; }
    std::string MessageText(const std::string& key) override {
        // Looked up with find, as operator[] would add an empty entry for an unknown key. The
        // caller gets an empty string both for an unknown key and for an empty text.
        auto it = app->m_mapMessages.find(key);
        return it == app->m_mapMessages.end() ? std::string() : it->second;
    }
    std::string StringResource(int id) override {
        std::string text = shell::LoadStringResource(id);
        return text.empty() ? gaugelink::usb::DefaultUsbStringResource(id) : text;
    }
    void ShowMessage(const std::string& text, unsigned flags) override {
        app->ShowMessage(text, flags);
    }
    void Trace(const std::string& line) override { shell::AppendTraceLine(line); }
    void KeepWindowsPainted() override {
        if (keepWindowsPainted) keepWindowsPainted();
    }
    bool KeepsWindowsPainted() override { return paintsHere && paintsHere(); }
    bool ExchangeEndRequested() override { return endRequested && endRequested(); }
    void KeepClosesWaiting(bool wait) override {
        if (keepClosesWaiting) keepClosesWaiting(wait);
    }
    void ExchangeFailed() override {
        if (exchangeFailed) exchangeFailed();
    }
};

// Static, because the layer is given its address and not a copy.
ApplicationUsbLink g_link;

}  // namespace

void InstallUsbLink(CKTRV42AppApp& app, void (*keepWindowsPainted)(), bool (*paintsHere)(),
                    bool (*endRequested)(), void (*keepClosesWaiting)(bool),
                    void (*exchangeFailed)()) {
    g_link.app = &app;
    g_link.keepWindowsPainted = keepWindowsPainted;
    g_link.paintsHere = paintsHere;
    g_link.endRequested = endRequested;
    g_link.keepClosesWaiting = keepClosesWaiting;
    g_link.exchangeFailed = exchangeFailed;
    // Comes last, so that at a first installation the layer cannot reach the object before app is
    // set.
    gaugelink::usb::SetUsbLinkServices(&g_link);
}

void RemoveUsbLink() {
    // Withdraws only this object: services that others have set since stay in place. It comes
    // before the clearing below, as the methods use app without a null check.
    if (&gaugelink::usb::GetUsbLinkServices() == &g_link) gaugelink::usb::SetUsbLinkServices(nullptr);
    g_link.app = nullptr;
    g_link.keepWindowsPainted = nullptr;
    g_link.paintsHere = nullptr;
    g_link.endRequested = nullptr;
    g_link.keepClosesWaiting = nullptr;
    g_link.exchangeFailed = nullptr;
}

}  // namespace varnix
