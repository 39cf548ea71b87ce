// The "Terminal" page: sends what the user types to the gauge's command endpoint and shows the
// answer packets that a read thread collects. The connection opens on the first send or read
// and closes when reading stops (Stop Read, or the gauge's end packet) or the page is left.
//
// Threads: TerminalReadThread reads packets and appends their text to the response buffer
// under a lock; it touches no window and posts a notification to the page when the page has
// none waiting, so however fast the gauge sends there is at most one in the queue and the
// user's clicks and keys get their turn between two.
// The page sets the stop flag and joins the thread before it resets or closes the device,
// starts another read, or goes away.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "platform/ui/Constants.h"
#include "platform/ui/PropertySheet.h"

// What the read thread posts when packets came and the page has no notification waiting:
// wParam is the read's number, lParam 1 after an end packet.
inline constexpr unsigned WM_TERMINAL_RESPONSE = platform::ui::WM_APP + 0x116;

// What the read thread read since reading last started, shared by the page and its read
// thread. Positions count every byte received since then; of a long answer the buffer keeps
// the last kKeptBytes at least and kKeptBytes + kKeptBytes / 4 at most, so a gauge that sends
// without end costs bounded memory.
class TerminalResponseBuffer {
public:
    static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

    // What the page takes in one pass: the text from `from` on, of `total` bytes received.
    struct Piece {
        std::size_t from = 0;
        std::size_t total = 0;
        std::string text;
    };

    void Clear();
    // Adds a packet's text; true when the page is to be told (no notification waits for it).
    bool Append(const std::string& text);
    // What the buffer holds from `offset` on (from its first kept byte when it no longer holds
    // that one); the page has then taken what was waiting, and the next packet tells it anew.
    Piece Take(std::size_t offset);
    // The same, without taking.
    std::string From(std::size_t offset) const;
    std::size_t Total() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
    std::size_t dropped_ = 0;  // bytes received before text_'s first
    bool told_ = false;        // a notification waits for the page
};

extern TerminalResponseBuffer g_strTerminalResponse;
extern std::atomic<bool> g_bStopTerminalRead;

class CTerminalPage : public platform::ui::PropertyPage {
public:
    CTerminalPage();
    ~CTerminalPage() override;

    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool PreTranslateMessage(unsigned message, int key) override;
    bool OnInitDialog() override;
    bool OnApply() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnDestroy() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void ConnectGage();
    void DisconnectGage();

    void OnWriteToEP2();
    void OnStartRead();
    void OnStopRead();
    void OnClearResponse();

    // The worker: reads packets until the stop flag is set or an end packet arrives.
    static unsigned TerminalReadThread(CTerminalPage* page, std::uintptr_t readNumber);

    // Whether a read thread is still running (it may have left its loop already).
    bool ReadThreadRunning() const { return m_readThread.joinable(); }

    std::string m_strResponse;
    std::string m_strCommand;
    int m_nReceived = 0;
    int m_nSent = 0;
    CGageUsb m_gageUsb;
    // The page's connection: asked whether it is open, never copied.
    gaugelink::usb::GaugeConnection m_link{m_gageUsb};
    int m_bEndPacketSeen = 0;  // written by the thread only; read after it has ended
    int m_bEnterPressed = 0;

private:
    platform::ui::LResult OnResponse(std::uintptr_t readNumber, std::intptr_t endPacket);
    // Sets the stop flag and waits for the thread to end (at most one read time-out).
    void StopReadThread();
    // Brings the response box up to the buffer: only what came since the last pass is added,
    // so one pass shows every packet read meanwhile and a long answer costs its length. The
    // whole buffer goes in again after Clear Response Buffer or a change of the box's text
    // by anything else. The box shows kShownBytes of the answer at least and a quarter more at
    // most: past that it starts again with the last kShownBytes, under a first line that says
    // how many bytes before them it no longer shows; Received counts them all.
    void ShowResponse();
    // The box's text from `piece`, the note of the bytes before it first.
    void ShowFrom(const TerminalResponseBuffer::Piece& piece);
    // The box is empty by the page's own doing: the next pass adds the buffer from its start.
    void ResponseBoxEmptied();
    void OnResponseChanged();

public:
    static constexpr std::size_t kShownBytes = TerminalResponseBuffer::kKeptBytes;

private:
    std::thread m_readThread;
    std::uintptr_t m_nReadNumber = 0;
    // The bytes of the answer the box shows, as positions in it: [from, to).
    std::size_t m_nShownFrom = 0;
    std::size_t m_nShownTo = 0;
    bool m_bShowingResponse = false;
    // The box's text was set otherwise (typed, data exchange): it no longer shows the
    // buffer's first bytes, and the next pass puts the whole buffer in.
    bool m_bResponseChanged = true;
};
