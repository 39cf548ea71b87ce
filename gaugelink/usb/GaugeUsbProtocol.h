// The gauge's text command protocol over USB bulk transfers: identities, command forms,
// answer rules, and the exchanges the pages run (send with one retry, collect until a read
// fails, the piecewise file write). Every wait goes through platform::GetClock().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gaugelink/protocol/GaugeProtocol.h"
#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/UsbLinkServices.h"

namespace gaugelink::usb {

using protocol::BootloaderModeIds;
using protocol::NormalModeIds;
using protocol::UsbIdSet;
using protocol::WholeCommandWritten;

inline constexpr int kCommandEndpoint = protocol::kCommandEndpoint;
inline constexpr int kAnswerEndpoint = protocol::kAnswerEndpoint;
inline constexpr int kPacketSize = protocol::kPacketSize;
// Pause before a command is written once more on a fresh connection.
inline constexpr int kRetryPauseMs = 500;
// A listing reads with a time-out of at least this: it takes longer to start than an answer.
inline constexpr int kListingLeastTimeoutMs = 1000;
// The exchanges run on the user-interface thread: while an answer comes (a drain, a
// collection, the write's answers), the program's windows are painted before a read once this
// much of the link's clock has passed since they last were
// (UsbLinkServices::KeepWindowsPainted), so whatever the gauge sends, they are painted at least
// every 100 ms while packets come.
inline constexpr int kPaintEveryMs = 50;

// A wait of an exchange (after a command, before a retry, between files): it ends at its time
// as a plain sleep of the link's clock does, the windows painted every kPaintEveryMs meanwhile.
// It ends early, false, once the user asked to end the exchange
// (UsbLinkServices::ExchangeEndRequested); true otherwise.
bool WaitKeepingWindowsPainted(int ms);

// While it lives, the user's close of a window ends no exchange (a firmware upgrade): it waits
// with the rest of the input and acts afterwards (UsbLinkServices::KeepClosesWaiting).
class ClosesWait {
public:
    ClosesWait() : services_(GetUsbLinkServices()) { services_.KeepClosesWaiting(true); }
    ~ClosesWait() { services_.KeepClosesWaiting(false); }
    ClosesWait(const ClosesWait&) = delete;
    ClosesWait& operator=(const ClosesWait&) = delete;

private:
    UsbLinkServices& services_;
};

struct usb_device* FindGauge(CGageUsb& usb, const UsbIdSet& ids);

// A gauge with two storage roots (/dev and /sd) and folders: products 0x1000, 0x1001, 0x2000
// and 0x9010. Any other (0x7B15) has the single folder /dev/datalog.
bool NewModelGauge(std::uint16_t product);
// Endpoint of firmware data: 0x01 for 0x9010, 0x1000, 0x2000, 0x1001; 0x06 otherwise.
int LoaderDataEndpoint(std::uint16_t product);

// ---- Answers ------------------------------------------------------------------------------
// The text of a packet: its bytes up to the first NUL.
std::string PacketText(const char* data, int length);
// The rules of answers (gaugelink/protocol): EndPacket, FirstWord, AnswerRest, BlockChecksum.
using protocol::AnswerRest;
using protocol::BlockChecksum;
using protocol::EndPacket;
using protocol::FirstWord;
// "ERROR" as the first five characters or "Invalid" as the first seven, exact case.
bool IsErrorAnswer(std::string_view answer);
// First word "OK": the number after it is the block size the loader asks for (atoi rules).
inline int OkBlockSize(std::string_view answer) { return protocol::OkNumber(answer); }

// ---- Command forms ------------------------------------------------------------------------
// Where on the gauge the transfer page points: the media saved in Settings.ini ("sd" in any
// case selects /sd for the datalog forms) and the media and folder chosen in the combos.
struct GaugeFolderChoice {
    bool newModelGauge = false;
    std::string savedMedia;  // Settings.ini MediaType
    std::string mediaText;   // "Gage" or "sd"
    std::string folderText;  // "datalog", "export", "notes", "screenshots"
};

// "dir /dev/datalog"; for a new-model gauge with media and folder chosen "dir /dev/<folder>"
// or "dir /sd/<folder>".
std::string DirCommand(const GaugeFolderChoice& where);
// Name up to the first of ".CSV", ".BIN", ".BMP", ".TXT" standing after its first character.
std::string ReadBaseName(const std::string& upperName);
// ".BIN" or ".BMP" after the first character: the file travels byte for byte.
bool IsRawFileName(const std::string& upperName);
// "read /dev/datalog/<base>", "read /sd/datalog/<base>" or "read /<root>/<folder>/<base>".
std::string ReadCommand(const GaugeFolderChoice& where, const std::string& upperName);
// "read /sd/datalog/SCREEN", for every gauge.
std::string ScreenCaptureCommand();
// The name as the write command carries it: the datalog forms cut it at ".CSV", the folder
// forms at its first ".".
std::string WriteBaseName(const GaugeFolderChoice& where, const std::string& upperName);
// "write /dev/datalog/<base>", "write /sd/datalog/<base>" or "write /<root>/<folder>/<base>".
std::string WriteCommand(const GaugeFolderChoice& where, const std::string& upperName);

// ---- Exchanges ----------------------------------------------------------------------------
// One page's connection to the shared device.
class GaugeConnection {
public:
    explicit GaugeConnection(CGageUsb& usb) : usb_(usb) {}

    // Finds the gauge with NormalModeIds, opens it, decides NewModelGauge. True when connected.
    bool Connect();
    // Reads and drops packets by the drain rule of gaugelink/protocol: an empty packet ends it
    // unless a packet follows within 100 ms, a read that brings none ends it, and it never
    // lasts longer than one read time-out (ReadTimeout) in all. The connection remembers it
    // was drained, for Reconnect.
    void Drain();
    // Port reset, release and close.
    void Disconnect();
    // Release and close, no port reset: the reading pages reset the gauge only after it has
    // ended an answer with its end packet.
    void Close();
    bool Connected() const { return connected_; }
    bool NewModelGauge() const { return newModel_; }
    std::uint16_t Product() const { return product_; }
    CGageUsb& Usb() { return usb_; }

    // The retry's new connection: disconnect, 500 ms, connect again, and drain when this
    // connection was drained, as what the gauge holds at connect is no answer to the command
    // written next. True when connected.
    bool Reconnect();

    // Writes the command; when that fails or does not take the whole command: `beforeRetry`
    // (when given), Reconnect and write it once more. `waitAfterWriteMs` follows each write
    // made. True when a write took the whole command.
    bool SendCommandWithRetry(const std::string& command, int waitAfterWriteMs = 0,
                              const std::function<void()>& beforeRetry = nullptr);

private:
    CGageUsb& usb_;
    bool connected_ = false;
    bool drained_ = false;  // Drain ran on this connection
    bool newModel_ = false;
    std::uint16_t product_ = 0;
};

struct CollectedAnswer {
    bool commandWritten = true;  // false: the command failed after its retry, nothing read
    std::string text;            // every packet's text (listing: end packets dropped)
    std::string raw;             // every byte of every packet
    std::size_t total = 0;       // bytes received
    bool overflowed = false;  // past its bytes or its time: a failed transfer, text and raw empty
    bool endedInSilence = false;  // the read that ended it timed out (no fault of the link)
    bool endedByUser = false;  // the user closed the window meanwhile: text and raw empty
    bool lastPacketEnd = false;   // the last packet that carried bytes was an end packet
};

enum class CollectMode {
    Listing,  // end packets and empty packets add nothing
    File,     // every packet belongs to the file, the last one included
};

// Reads packets by the collection rule of gaugelink/protocol: until a read fails, or a read
// window (ReadTimeout; for a listing at least kListingLeastTimeoutMs) passes without a data
// byte, empty packets being no data; that end counts as silence. `onPacket` runs after each
// packet that carried bytes (progress). Passing the bounds' bytes or time stops the reads and
// drops what was collected (`overflowed`): kListingBounds for a listing, kAnswerBounds for a
// file or any other answer.
CollectedAnswer CollectUntilReadFails(
    CGageUsb& usb, CollectMode mode, const protocol::AnswerBounds& bounds = protocol::kAnswerBounds,
    const std::function<void(const CollectedAnswer&)>& onPacket = {});

// The listing exchange on a connected gauge: "dir" with its retry, then the packets until a
// read fails, end packets dropped, within kListingBounds.
CollectedAnswer ListingExchange(GaugeConnection& link, const std::string& command);
// The file read exchange: the "read" command with its retry, the wait after it, then every
// packet until a read fails, within `bounds` (kAnswerBounds for a file, kScreenCaptureBounds
// for the screen). Nothing received (total 0) is a failed transfer.
CollectedAnswer FileReadExchange(GaugeConnection& link, const std::string& command,
                                 int waitAfterReadCommandMs,
                                 const std::function<void(const CollectedAnswer&)>& onPacket = {},
                                 const protocol::AnswerBounds& bounds = protocol::kAnswerBounds);

// A file read from the gauge is whole only when the gauge fell silent after it; a text file
// must also close with the end packet (a packet of its own, or the last two bytes of its last
// packet). An answer cut by the device going, by any other read failure, or by a missing end
// packet is no file: saving it would pass a cut-off file off as a good one.
bool WholeFileAnswer(const CollectedAnswer& answer, bool rawFile);

// Next piece of a file to send: at most 63 bytes, ending after a line feed when one comes
// first; empty at the end of the file. `pos` moves past it.
std::string NextFilePiece(const std::string& content, std::size_t& pos);

struct WriteTimings {
    int waitAfterWriteCommandMs = 2000;  // WaitAfterSendingFileWriteCommand
    int waitBetweenReadRetryMs = 1000;   // WaitBetweenReadCommandRetry
    int waitAfterOkUs = 0;               // WaitAfterReceiveOK, busy wait
};

enum class WriteOutcome {
    Done,         // every piece sent
    SendFailed,   // the command or a piece was not written (IDS_ERR_GAGE_SENDLINE)
    NoAnswer,     // three reads brought nothing (IDS_ERR_GAGE_WRITECOMMAND)
    ErrorAnswer,  // "ERROR..." or "Invalid...": `answer` holds the gauge's text
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Done;
    std::string answer;  // the last answer read
    long total = 0;      // bytes of the file written
};

struct WriteObserver {
    std::function<void(long total)> progress;
    std::function<void(const std::string& line)> debug;  // the transfer page's debug file lines
};

// The file write exchange on a connected gauge: the command with its retry, then per piece one
// answer (up to three reads), the pause after "OK", the piece. The answer to the last piece is
// not read; a file ending in a line feed ends with a zero-length piece.
WriteResult FileWriteExchange(GaugeConnection& link, const std::string& command,
                              const std::string& content, const WriteTimings& timings,
                              const WriteObserver& observer = {});

}  // namespace gaugelink::usb
