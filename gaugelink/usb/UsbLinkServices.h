// What the USB layer needs of the program: the read time-out and gauge name settings, the
// message lookup of the language table, message boxes, trace lines and its windows painted
// while an answer comes. Varnix installs the application's once at start-up
// (app/UsbLink.cpp); tests may install others. Until then the layer runs on built-in
// defaults and shows nothing.
#pragma once

#include <string>

namespace gaugelink::usb {

// Message box flags the USB layer passes (the values of the Windows constants).
inline constexpr unsigned kMessageOk = 0x00;
inline constexpr unsigned kMessageIconError = 0x10;

class UsbLinkServices {
public:
    virtual ~UsbLinkServices() = default;
    // AppConfig.ini [CONFIG] ReadTimeout, asked at every read.
    virtual int ReadTimeoutMs() = 0;
    // AppConfig.ini [CONFIG] GageName.
    virtual std::string GageName() = 0;
    // The current language's text for a message key; "" when the language gives none.
    virtual std::string MessageText(const std::string& key) = 0;
    // The string resource of that number ("" when unknown).
    virtual std::string StringResource(int id) = 0;
    virtual void ShowMessage(const std::string& text, unsigned flags) = 0;
    // One line for the trace log: why the gauge could not be opened.
    virtual void Trace(const std::string& line) = 0;
    // The link reads an answer on the user-interface thread and keeps the event loop away:
    // the program's windows are painted now (progress, and what another window uncovered),
    // the user's input left waiting. Called between reads, every kPaintEveryMs at most.
    virtual void KeepWindowsPainted() {}
    // True where the calling thread has windows to keep painted (the user-interface thread of
    // a program with windows): a read there waits for its packet in short slices and calls
    // KeepWindowsPainted between them.
    virtual bool KeepsWindowsPainted() { return false; }
    // The user closed the window of the exchange (its Close button, Esc, the window
    // manager's close) while it ran, and the program acts on that once the exchange has
    // ended: the link's next read fails without a transfer, its waits end and it writes no
    // further command, so the exchange ends as a failure.
    virtual bool ExchangeEndRequested() { return false; }
    // The gauge sent more than an answer may hold, or for longer (the exchange fails): what
    // the user typed or clicked while it ran was aimed at a page that the failure changes,
    // and is dropped, as a box the exchange opened would drop it (a close the user asked for
    // still acts).
    virtual void ExchangeFailed() {}
    // While on (a firmware upgrade, which a close must never cut; each on is followed by its
    // off), a close of the window ends no exchange: it waits with the rest of the user's input
    // and acts once the exchange has ended and shown its outcome.
    virtual void KeepClosesWaiting(bool /*wait*/) {}
};

// The built-in English texts of the USB layer's string resources (102, 129, 130).
std::string DefaultUsbStringResource(int id);

// The services in use: the installed ones, else the built-in defaults (1000 ms, no texts of
// a language, no boxes, no trace).
UsbLinkServices& GetUsbLinkServices();
// Installs services (not owned); nullptr goes back to the default.
void SetUsbLinkServices(UsbLinkServices* services);

// The message shown when the gauge cannot be found or opened: the language's IDS_ERR_USBOPEN,
// a blank line and IDS_ERR_USBOPEN_TIP filled with the gauge name; string 102 with the gauge
// name for "%1" when IDS_ERR_USBOPEN is empty. Language texts are never used as raw printf
// formats: only "%s" is filled, anything else stays as text.
std::string UsbOpenFailureMessage();
std::string UsbOpenFailureMessage(UsbLinkServices& services);

}  // namespace gaugelink::usb
