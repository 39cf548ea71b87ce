#include "gaugelink/usb/GaugeUsbProtocol.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "gaugelink/usb/UsbLinkServices.h"
#include "platform/base/Clock.h"

namespace gaugelink::usb {

namespace {

// Keeps the program's windows painted while an exchange reads on the user-interface thread:
// before each read, once kPaintEveryMs of the link's clock have passed since the last paint.
// A read that brings a packet at once (a gauge that sends without end) never holds them off
// longer than that; only a read that waits for its packet does, at most its time-out.
class WindowsKeptPainted {
public:
    WindowsKeptPainted() : lastMs_(clock_.NowMilliseconds()) {}
    void BeforeRead() {
        const std::int64_t now = clock_.NowMilliseconds();
        if (now - lastMs_ < kPaintEveryMs) return;
        GetUsbLinkServices().KeepWindowsPainted();
        lastMs_ = clock_.NowMilliseconds();
    }

private:
    platform::Clock& clock_ = platform::GetClock();
    std::int64_t lastMs_;
};

bool IsSd(const std::string& media) {
    if (media.size() != 2) return false;
    return std::tolower(static_cast<unsigned char>(media[0])) == 's' &&
           std::tolower(static_cast<unsigned char>(media[1])) == 'd';
}

// Position of `ext` standing after the first character of the name, or npos.
std::size_t ExtensionAt(const std::string& name, const char* ext) {
    const std::size_t at = name.find(ext, 1);
    return at;
}

// A new-model gauge with media and folder chosen is asked through the folder forms.
bool FolderFormChosen(const GaugeFolderChoice& where) {
    return where.newModelGauge && !where.mediaText.empty() && !where.folderText.empty();
}

// "<verb> /dev/datalog/<base>"; for a new-model gauge "<verb> /sd/datalog/<base>" when the card
// was the saved media, and "<verb> /<root>/<folder>/<base>" when media and folder are chosen.
std::string FileCommand(const char* verb, const GaugeFolderChoice& where, const std::string& base) {
    const std::string start = std::string(verb) + " ";
    if (FolderFormChosen(where))
        return start + (IsSd(where.mediaText) ? "/sd/" : "/dev/") + where.folderText + "/" + base;
    if (where.newModelGauge && IsSd(where.savedMedia)) return start + "/sd/datalog/" + base;
    return start + "/dev/datalog/" + base;
}

}  // namespace

bool WaitKeepingWindowsPainted(int ms) {
    UsbLinkServices& services = GetUsbLinkServices();
    platform::Clock& clock = platform::GetClock();
    const std::int64_t end = clock.NowMicroseconds() + std::int64_t{ms} * 1000;
    for (std::int64_t left = end - clock.NowMicroseconds(); left > 0;
         left = end - clock.NowMicroseconds()) {
        if (services.ExchangeEndRequested()) return false;
        clock.SleepMicroseconds(std::min<std::int64_t>(left, kPaintEveryMs * 1000));
        if (clock.NowMicroseconds() < end) services.KeepWindowsPainted();
    }
    return !services.ExchangeEndRequested();
}

struct usb_device* FindGauge(CGageUsb& usb, const UsbIdSet& ids) {
    return usb.FindDevice(ids.vendorA, ids.vendorB, ids.productA1, ids.productA2, ids.productB1,
                          ids.productB2, ids.productB3);
}

bool NewModelGauge(std::uint16_t product) {
    return product == 0x1000 || product == 0x1001 || product == 0x2000 || product == 0x9010;
}

int LoaderDataEndpoint(std::uint16_t product) { return NewModelGauge(product) ? 0x01 : 0x06; }

std::string PacketText(const char* data, int length) {
    if (!data || length <= 0) return "";
    return std::string(protocol::PacketText(data, static_cast<std::size_t>(length)));
}

bool IsErrorAnswer(std::string_view answer) {
    return answer.substr(0, 5) == "ERROR" || answer.substr(0, 7) == "Invalid";
}

std::string DirCommand(const GaugeFolderChoice& where) {
    if (FolderFormChosen(where))
        return (IsSd(where.mediaText) ? "dir /sd/" : "dir /dev/") + where.folderText;
    return "dir /dev/datalog";
}

std::string ReadBaseName(const std::string& upperName) {
    for (const char* ext : {".CSV", ".BIN", ".BMP", ".TXT"}) {
        const std::size_t at = ExtensionAt(upperName, ext);
        if (at != std::string::npos) return upperName.substr(0, at);
    }
    return upperName;
}

bool IsRawFileName(const std::string& upperName) {
    return ExtensionAt(upperName, ".BIN") != std::string::npos ||
           ExtensionAt(upperName, ".BMP") != std::string::npos;
}

std::string ReadCommand(const GaugeFolderChoice& where, const std::string& upperName) {
    return FileCommand("read", where, ReadBaseName(upperName));
}

std::string ScreenCaptureCommand() { return "read /sd/datalog/SCREEN"; }

std::string WriteBaseName(const GaugeFolderChoice& where, const std::string& upperName) {
    return upperName.substr(0, upperName.find(FolderFormChosen(where) ? "." : ".CSV"));
}

std::string WriteCommand(const GaugeFolderChoice& where, const std::string& upperName) {
    return FileCommand("write", where, WriteBaseName(where, upperName));
}

// ---- GaugeConnection -----------------------------------------------------------------------

bool GaugeConnection::Connect() {
    if (connected_) return true;
    struct usb_device* device = FindGauge(usb_, NormalModeIds);
    if (!device) return false;
    const std::uint16_t product = device->descriptor.idProduct;
    if (usb_.Open(device) != 0) return false;
    connected_ = true;
    product_ = product;
    newModel_ = gaugelink::usb::NewModelGauge(product);
    return true;
}

void GaugeConnection::Drain() {
    if (!connected_) return;
    char packet[kPacketSize + 1];
    platform::Clock& clock = platform::GetClock();
    WindowsKeptPainted painted;
    protocol::DrainPendingInput(
        CGageUsb::ReadTimeoutMs(),
        [&](int timeoutMs) {
            painted.BeforeRead();
            return usb_.ReadWithin(kAnswerEndpoint, packet, kPacketSize, timeoutMs);
        },
        [&] { return clock.NowMilliseconds(); });
    drained_ = true;
}

void GaugeConnection::Disconnect() {
    if (!connected_) return;
    usb_.Reset();
    Close();
}

void GaugeConnection::Close() {
    if (!connected_) return;
    usb_.Close();
    connected_ = false;
    drained_ = false;
}

bool GaugeConnection::Reconnect() {
    const bool drain = drained_;
    Disconnect();
    WaitKeepingWindowsPainted(kRetryPauseMs);
    if (!Connect()) return false;
    if (drain) Drain();
    return true;
}

bool GaugeConnection::SendCommandWithRetry(const std::string& command, int waitAfterWriteMs,
                                           const std::function<void()>& beforeRetry) {
    if (!connected_) return false;
    // An exchange the user ended sends the gauge nothing more.
    if (GetUsbLinkServices().ExchangeEndRequested()) return false;
    const int length = static_cast<int>(command.size());
    int written = usb_.Write(kCommandEndpoint, command.data(), length);
    if (waitAfterWriteMs > 0) WaitKeepingWindowsPainted(waitAfterWriteMs);
    if (protocol::WholeCommandWritten(written, length)) return true;
    if (beforeRetry) beforeRetry();
    if (!Reconnect() || GetUsbLinkServices().ExchangeEndRequested()) return false;
    written = usb_.Write(kCommandEndpoint, command.data(), length);
    if (waitAfterWriteMs > 0) WaitKeepingWindowsPainted(waitAfterWriteMs);
    return protocol::WholeCommandWritten(written, length);
}

// ---- Collecting ----------------------------------------------------------------------------

CollectedAnswer CollectUntilReadFails(CGageUsb& usb, CollectMode mode,
                                      const protocol::AnswerBounds& bounds,
                                      const std::function<void(const CollectedAnswer&)>& onPacket) {
    CollectedAnswer answer;
    char packet[kPacketSize + 1];
    const int windowMs = mode == CollectMode::Listing
                             ? std::max(CGageUsb::ReadTimeoutMs(), kListingLeastTimeoutMs)
                             : CGageUsb::ReadTimeoutMs();
    platform::Clock& clock = platform::GetClock();
    WindowsKeptPainted painted;
    const protocol::AnswerEnd end = protocol::CollectAnswerPackets(
        windowMs, bounds,
        [&](int timeoutMs) {
            painted.BeforeRead();
            return usb.ReadWithin(kAnswerEndpoint, packet, kPacketSize, timeoutMs);
        },
        [&] { return clock.NowMilliseconds(); },
        [&](int n) {
            const std::string text = PacketText(packet, n);
            answer.total += static_cast<std::size_t>(n);
            answer.lastPacketEnd = EndPacket(text);
            if (mode == CollectMode::Listing) {
                if (!EndPacket(text)) answer.text += text;
            } else {
                answer.text += text;
                answer.raw.append(packet, static_cast<std::size_t>(n));
            }
            if (onPacket) onPacket(answer);
            return true;
        });
    if (end == protocol::AnswerEnd::NoPacket) answer.endedInSilence = usb.LastReadTimedOut();
    // Empty packets for a whole read window end the answer as silence does.
    if (end == protocol::AnswerEnd::EmptyPacketsOnly) answer.endedInSilence = true;
    // The user closed the window meanwhile: what came is no whole answer either.
    if (end == protocol::AnswerEnd::NoPacket) answer.endedByUser = usb.LastReadEnded();
    if (end == protocol::AnswerEnd::TooLarge || end == protocol::AnswerEnd::TooLong ||
        answer.endedByUser) {
        // A gauge that never stops sending must not take all memory or all time. What came so
        // far is no whole answer: it is dropped, so no caller can pass it off as one.
        answer.overflowed = !answer.endedByUser;
        if (answer.overflowed) GetUsbLinkServices().ExchangeFailed();
        answer.text.clear();
        answer.text.shrink_to_fit();
        answer.raw.clear();
        answer.raw.shrink_to_fit();
    }
    return answer;
}

CollectedAnswer ListingExchange(GaugeConnection& link, const std::string& command) {
    CollectedAnswer answer;
    if (!link.SendCommandWithRetry(command)) {
        answer.commandWritten = false;
        return answer;
    }
    return CollectUntilReadFails(link.Usb(), CollectMode::Listing, protocol::kListingBounds);
}

CollectedAnswer FileReadExchange(GaugeConnection& link, const std::string& command,
                                 int waitAfterReadCommandMs,
                                 const std::function<void(const CollectedAnswer&)>& onPacket,
                                 const protocol::AnswerBounds& bounds) {
    CollectedAnswer answer;
    if (!link.SendCommandWithRetry(command)) {
        answer.commandWritten = false;
        return answer;
    }
    WaitKeepingWindowsPainted(waitAfterReadCommandMs);
    return CollectUntilReadFails(link.Usb(), CollectMode::File, bounds, onPacket);
}

bool WholeFileAnswer(const CollectedAnswer& answer, bool rawFile) {
    if (!answer.commandWritten || answer.overflowed || answer.endedByUser || answer.total == 0)
        return false;
    if (!answer.endedInSilence) return false;
    return rawFile || answer.lastPacketEnd;
}

// ---- File write ----------------------------------------------------------------------------

std::string NextFilePiece(const std::string& content, std::size_t& pos) {
    constexpr std::size_t kPieceMax = kPacketSize - 1;
    if (pos >= content.size()) return "";
    std::size_t end = std::min(content.size(), pos + kPieceMax);
    const std::size_t lf = content.find('\n', pos);
    if (lf != std::string::npos && lf < end) end = lf + 1;
    std::string piece = content.substr(pos, end - pos);
    pos = end;
    return piece;
}

WriteResult FileWriteExchange(GaugeConnection& link, const std::string& command,
                              const std::string& content, const WriteTimings& timings,
                              const WriteObserver& observer) {
    platform::Clock& clock = platform::GetClock();
    CGageUsb& usb = link.Usb();
    auto debug = [&](const std::string& line) {
        if (observer.debug) observer.debug(line);
    };
    WriteResult result;
    WindowsKeptPainted painted;
    bool lastWriteWhole = link.SendCommandWithRetry(command, timings.waitAfterWriteCommandMs, [&] {
        debug("\nFailure in sending command " + command + ", retry send...");
    });
    std::size_t pos = 0;
    // The file is read like a text stream: its end shows only when a piece runs into it, so
    // a file ending in a line feed still gets one empty piece (a write of zero bytes).
    bool endOfFile = false;
    while (!endOfFile) {
        if (!lastWriteWhole) {
            debug("\nError sending command or line to Gage");
            result.outcome = WriteOutcome::SendFailed;
            return result;
        }
        debug("\nSuccess in sending command " + command);
        char answer[256] = {};
        int n = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::memset(answer, 0, sizeof answer);
            painted.BeforeRead();
            n = usb.Read(kAnswerEndpoint, answer, kPacketSize);
            if (n > 0) break;
            WaitKeepingWindowsPainted(timings.waitBetweenReadRetryMs);
        }
        if (n <= 0) {
            debug("\nError reading response for write command");
            result.outcome = WriteOutcome::NoAnswer;
            return result;
        }
        result.answer = PacketText(answer, n);
        debug("\nResponse from gage " + result.answer);
        if (IsErrorAnswer(result.answer)) {
            debug("\nERROR from gage...Exiting file transfer loop");
            result.outcome = WriteOutcome::ErrorAnswer;
            return result;
        }
        if (FirstWord(result.answer) == "OK" && timings.waitAfterOkUs > 0) {
            clock.BusyWaitMicroseconds(timings.waitAfterOkUs);
            debug("Waited for Delay of Microseconds = " + std::to_string(timings.waitAfterOkUs) +
                  "\n");
        }
        std::string piece = NextFilePiece(content, pos);
        endOfFile = piece.size() < kPacketSize - 1 && (piece.empty() || piece.back() != '\n');
        // The piece goes out up to its first zero byte, as the gauge takes text.
        piece = PacketText(piece.data(), static_cast<int>(piece.size()));
        debug("\nSending line --> " + piece);
        const int lastWrite =
            usb.Write(kCommandEndpoint, piece.data(), static_cast<int>(piece.size()));
        if (lastWrite > 0) result.total += lastWrite;
        // A piece is sent when all its bytes went: a short write lost part of the file. Only
        // the closing piece may be empty and rightly take no byte.
        lastWriteWhole =
            lastWrite == static_cast<int>(piece.size()) && (lastWrite > 0 || endOfFile);
        debug("\nsentbytes = " + std::to_string(lastWrite));
        if (observer.progress) observer.progress(result.total);
    }
    // The last piece failing (an error, or not all bytes of it written) is a failed file too,
    // not a complete one.
    if (!lastWriteWhole) result.outcome = WriteOutcome::SendFailed;
    return result;
}

}  // namespace gaugelink::usb
