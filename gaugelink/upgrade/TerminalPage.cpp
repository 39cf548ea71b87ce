#include "gaugelink/upgrade/TerminalPage.h"

#include <algorithm>
#include <climits>

#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "gaugelink/usb/PacketReader.h"
#include "gaugelink/usb/UsbLinkServices.h"
#include "platform/base/Format.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Host.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;

TerminalResponseBuffer g_strTerminalResponse;
std::atomic<bool> g_bStopTerminalRead{false};

void TerminalResponseBuffer::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.clear();
    text_.shrink_to_fit();
    dropped_ = 0;
    told_ = false;
}

bool TerminalResponseBuffer::Append(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += text;
    // The oldest bytes go a quarter of the bound at a time, so each byte is moved a few times
    // at most however long the answer.
    if (text_.size() > kKeptBytes + kKeptBytes / 4) {
        const std::size_t drop = text_.size() - kKeptBytes;
        text_.erase(0, drop);
        dropped_ += drop;
    }
    const bool tell = !told_;
    told_ = true;
    return tell;
}

TerminalResponseBuffer::Piece TerminalResponseBuffer::Take(std::size_t offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    told_ = false;
    Piece piece;
    piece.total = dropped_ + text_.size();
    piece.from = std::min(std::max(offset, dropped_), piece.total);
    piece.text = text_.substr(piece.from - dropped_);
    return piece;
}

std::string TerminalResponseBuffer::From(std::size_t offset) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t at = std::max(offset, dropped_) - dropped_;
    return at < text_.size() ? text_.substr(at) : std::string();
}

std::size_t TerminalResponseBuffer::Total() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_ + text_.size();
}

namespace {
const char* const kPresetCommand = "dir /dev/datalog";
}

CTerminalPage::CTerminalPage() : PropertyPage(IDD_TERMINAL_PAGE) {}

CTerminalPage::~CTerminalPage() {
    StopReadThread();
    m_link.Close();
}

const MessageMap& CTerminalPage::GetMessageMap() const {
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_BTN_WRITEEP2, &CTerminalPage::OnWriteToEP2),
            Handle(Notify::Clicked, IDC_BTN_START_READ, &CTerminalPage::OnStartRead),
            Handle(Notify::Clicked, IDC_BTN_STOP_READ, &CTerminalPage::OnStopRead),
            Handle(Notify::Clicked, IDC_BTN_CLEAR_RESPONSE, &CTerminalPage::OnClearResponse),
            Handle(Notify::Change, IDC_EDIT_RESPONSE, &CTerminalPage::OnResponseChanged),
            HandleMessage(WM_TERMINAL_RESPONSE, &CTerminalPage::OnResponse),
        });
    return map;
}

void CTerminalPage::DoDataExchange(DataExchange& dx) {
    dx.Text(IDC_EDIT_RESPONSE, m_strResponse);
    dx.Text(IDC_EDIT_COMMAND, m_strCommand);
    dx.Text(IDC_EDIT_RECEIVED, m_nReceived);
    dx.Text(IDC_EDIT_SENT, m_nSent);
}

bool CTerminalPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    EnableControl(IDC_EDIT_COMMAND, true);
    SetFocus(IDC_BTN_WRITEEP2);
    shell::ShowLogo(*this, IDC_GAUGELINK_LOGO);
    shell::SetCaptions(*this, {{shell::kWindowText, 131},
                               {IDC_LABEL_COMMAND, 132},
                               {IDC_LABEL_RESPONSE, 133},
                               {IDC_LABEL_SENT, 134},
                               {IDC_LABEL_SENT_BYTES, 135},
                               {IDC_LABEL_RECEIVED, 136},
                               {IDC_LABEL_RECEIVED_BYTES, 137},
                               {IDC_BTN_WRITEEP2, 138},
                               {IDC_BTN_START_READ, 139},
                               {IDC_BTN_STOP_READ, 140},
                               {IDC_BTN_CLEAR_RESPONSE, 141}});
    return true;
}

bool CTerminalPage::OnSetActive() {
    // Leaving the page closed the link, so every activation starts without a connection.
    m_bEndPacketSeen = 0;
    m_strCommand = kPresetCommand;
    m_nReceived = 0;
    m_nSent = 0;
    SetFocus(IDC_BTN_WRITEEP2);
    EnableControl(IDC_BTN_STOP_READ, false);
    m_bEnterPressed = 0;
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

bool CTerminalPage::OnKillActive() {
    OnStopRead();
    DisconnectGage();
    m_strCommand.clear();
    m_strResponse.clear();
    m_bEnterPressed = 0;
    UpdateData(false);
    return PropertyPage::OnKillActive();
}

bool CTerminalPage::PreTranslateMessage(unsigned message, int key) {
    // Enter neither presses a button nor closes the sheet on this page.
    if (message == WM_KEYDOWN && key == VK_RETURN) {
        m_bEnterPressed = 1;
        return true;
    }
    return PropertyPage::PreTranslateMessage(message, key);
}

bool CTerminalPage::OnApply() {
    if (m_bEnterPressed) {
        m_bEnterPressed = 0;
        return false;
    }
    return PropertyPage::OnApply();
}

void CTerminalPage::OnDestroy() {
    PropertyPage::OnDestroy();
    StopReadThread();
    m_link.Close();
}

void CTerminalPage::ConnectGage() {
    const std::string failure = gaugelink::usb::UsbOpenFailureMessage();
    if (!m_link.Connect()) GetKtrvApp()->ShowMessage(failure, MB_ICONERROR);
}

void CTerminalPage::DisconnectGage() {
    if (!m_link.Connected()) return;
    // The thread is gone before the device goes (its flag is only read after that).
    StopReadThread();
    if (m_bEndPacketSeen) {
        m_bEndPacketSeen = 0;
        m_link.Disconnect();
    } else {
        m_link.Close();
    }
}

void CTerminalPage::OnWriteToEP2() {
    UpdateData(true);
    m_nReceived = 0;
    m_nSent = 0;
    UpdateData(false);

    int result = 0;
    {
        WaitCursor wait;
        if (!m_link.Connected()) ConnectGage();
        if (m_link.Connected()) {
            // The command goes as typed: no terminator, no line end, one write.
            result = m_gageUsb.Write(gaugelink::usb::kCommandEndpoint, m_strCommand.data(),
                                     static_cast<int>(m_strCommand.size()));
            if (result > 0) {
                EnableControl(IDC_BTN_WRITEEP2, false);
            } else {
                GetKtrvApp()->LookupMessageText("IDS_ERR_USBSEND", IDS_TERM_ERR_USBSEND,
                                                MB_ICONERROR);
            }
        }
    }
    m_nSent = result;
    UpdateData(false);
}

void CTerminalPage::OnStartRead() {
    if (!m_link.Connected()) ConnectGage();
    const bool starts = m_link.Connected();
    if (starts) {
        StopReadThread();  // at most one reader
        EnableControl(IDC_BTN_START_READ, false);
        EnableControl(IDC_BTN_STOP_READ, true);
        g_strTerminalResponse.Clear();
        SetDlgItemText(IDC_EDIT_RESPONSE, "");
        g_bStopTerminalRead = false;
        m_strResponse.clear();
        UpdateData(true);
        const std::uintptr_t number = ++m_nReadNumber;
        m_readThread = std::thread(&CTerminalPage::TerminalReadThread, this, number);
    }
    m_nReceived = static_cast<int>(m_strResponse.size());
    UpdateData(false);
    if (starts) ResponseBoxEmptied();
}

void CTerminalPage::OnStopRead() {
    WaitCursor wait;
    g_bStopTerminalRead = true;
    EnableControl(IDC_BTN_START_READ, true);
    EnableControl(IDC_BTN_STOP_READ, false);
    EnableControl(IDC_BTN_WRITEEP2, true);
    StopReadThread();
    DisconnectGage();
}

void CTerminalPage::OnClearResponse() {
    m_strResponse.clear();
    SetDlgItemText(IDC_EDIT_RESPONSE, "");
    m_nReceived = 0;
    m_nSent = 0;
    UpdateData(false);
    ResponseBoxEmptied();  // the next packet brings back everything read since Start Read
}

void CTerminalPage::StopReadThread() {
    g_bStopTerminalRead = true;
    if (m_readThread.joinable()) m_readThread.join();
}

void CTerminalPage::ShowResponse() {
    TerminalResponseBuffer::Piece piece =
        g_strTerminalResponse.Take(m_bResponseChanged ? 0 : m_nShownTo);
    // The notification of a packet that an earlier pass showed already.
    if (piece.text.empty() && piece.from == m_nShownTo && !m_bResponseChanged) return;
    m_bShowingResponse = true;
    if (m_bResponseChanged || piece.from != m_nShownTo) {
        // The box starts again with what the buffer keeps (it no longer keeps the bytes that
        // would follow the box's last one).
        ShowFrom(piece);
    } else if (m_nShownTo - m_nShownFrom + piece.text.size() > kShownBytes + kShownBytes / 4) {
        // Past the bound: the last kShownBytes, taken anew.
        ShowFrom(g_strTerminalResponse.Take(piece.total - kShownBytes));
    } else if (auto* box = GetControl<EditControl>(IDC_EDIT_RESPONSE)) {
        m_strResponse += piece.text;
        m_nShownTo = piece.total;
        box->AppendText(piece.text);
    }
    m_bShowingResponse = false;
    m_bResponseChanged = false;
    // Received counts every byte since Start Read, those the box no longer shows too.
    m_nReceived = static_cast<int>(std::min<std::size_t>(m_nShownTo, INT_MAX));
    SetDlgItemText(IDC_EDIT_RECEIVED, platform::FormatC("%ld", static_cast<long>(m_nShownTo)));
}

void CTerminalPage::ShowFrom(const TerminalResponseBuffer::Piece& piece) {
    m_strResponse.clear();
    if (piece.from > 0) {
        // The text may come from Language.ini: the safe formatter fills it.
        m_strResponse = platform::FormatMessage(
            GetKtrvApp()->GetMessageText("IDS_TERM_NOT_SHOWN", IDS_TERM_NOT_SHOWN),
            {static_cast<std::int64_t>(piece.from)});
        m_strResponse += "\r\n";
    }
    m_strResponse += piece.text;
    m_nShownFrom = piece.from;
    m_nShownTo = piece.total;
    SetDlgItemText(IDC_EDIT_RESPONSE, m_strResponse);
}

void CTerminalPage::ResponseBoxEmptied() {
    m_nShownFrom = 0;
    m_nShownTo = 0;
    m_bResponseChanged = false;
}

void CTerminalPage::OnResponseChanged() {
    if (!m_bShowingResponse) m_bResponseChanged = true;
}

LResult CTerminalPage::OnResponse(std::uintptr_t readNumber, std::intptr_t endPacket) {
    if (!IsWindowCreated()) return 0;
    ShowResponse();
    // An end packet of an earlier read must not stop a read started since.
    if (endPacket && readNumber == m_nReadNumber) {
        OnStopRead();
        ShowResponse();
    }
    return 0;
}

unsigned CTerminalPage::TerminalReadThread(CTerminalPage* page, std::uintptr_t readNumber) {
    auto onPacket = [page, readNumber](const std::string& text, bool end) {
        // Each packet's text goes to the end of the buffer as it came, the end packet's 0xFF
        // included.
        const bool tell = g_strTerminalResponse.Append(text);
        if (end) page->m_bEndPacketSeen = 1;
        // One notification waits at most: its pass shows every packet read until then. The
        // end packet's always goes, as it stops the reading.
        if (tell || end) page->PostMessage(WM_TERMINAL_RESPONSE, readNumber, end ? 1 : 0);
        return !end;
    };
    gaugelink::usb::ReadPacketsUntilStopped(page->m_gageUsb, g_bStopTerminalRead, onPacket);
    return 0;
}
