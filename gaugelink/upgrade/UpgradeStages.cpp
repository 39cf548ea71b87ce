#include "gaugelink/upgrade/UpgradeStages.h"

#include <cstring>

#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "platform/base/Format.h"
#include "platform/base/Path.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"

namespace gaugelink::upgrade {

using namespace gaugelink::usb;

namespace {

// The stages run on the user-interface thread: their pauses keep the windows painted. A close
// of the window never ends them (the page keeps closes waiting): a cut upgrade would leave the
// gauge with part of its firmware.
void Pause(int ms) { gaugelink::usb::WaitKeepingWindowsPainted(ms); }

std::string Text(const char* key, int resource) {
    return GetKtrvApp()->GetMessageText(key, resource);
}

void ShowError(const std::string& text) {
    GetKtrvApp()->ShowMessage(text, platform::ui::MB_ICONERROR);
}

// A block as text for a message: its bytes up to the first NUL, never past the block.
std::string BlockText(const unsigned char* frame, int length) {
    const void* nul = std::memchr(frame, 0, static_cast<std::size_t>(length));
    const int n = nul ? static_cast<int>(static_cast<const unsigned char*>(nul) - frame) : length;
    return std::string(reinterpret_cast<const char*>(frame), static_cast<std::size_t>(n));
}

// The busy wait after each "OK": the gauge needs a moment before it takes the next bytes.
void WaitAfterOk(UpgradeDebugFile& debug) {
    const int us = GetKtrvApp()->m_nWaitAfterReceiveOK;
    if (us > 0) shell::DelayMicroseconds(static_cast<std::uint64_t>(us));
    debug.Line(platform::FormatC("Waited for Delay of Microseconds = %d\n", us));
}

// The gauge's answer on the answer endpoint: up to `attempts` reads, with a pause after each
// empty one; `reads` tells how many it took. When none brings bytes the user is told the gauge
// did not answer. Returns the byte count, 0 or less for no answer.
int ReadAnswer(CGageUsb& usb, char (&buffer)[kPacketSize + 1], int attempts, int* reads) {
    int got = 0;
    *reads = 0;
    while (*reads < attempts) {
        ++*reads;
        got = usb.Read(kAnswerEndpoint, buffer, kPacketSize);
        if (got > 0) break;
        Pause(kEmptyReadPauseMs);
    }
    if (got <= 0) {
        GetKtrvApp()->LookupMessageText("IDS_STATUS_GAGEERROR", IDS_UPG_STATUS_GAGEERROR,
                                        platform::ui::MB_ICONERROR);
    }
    return got;
}

}  // namespace

const std::vector<LoaderImageEntry>& LoaderImageTable() {
    static const std::vector<LoaderImageEntry> table = {
        {0x0451, 0x9001, "morvboot.bin", false, 0x06},
        {0x0451, 0x9010, "Talvo_USB_update_encrypted.bin", false, 0x01},
        {0x237A, 0x1000, "Talvo_USB_update_unencrypted.bin", true, 0x01},
        {0x237A, 0x2000, "Talvo_USB_update_unencrypted.bin", true, 0x01},
        {0x237A, 0x1001, "Talvo_USB_update_unencrypted.bin", true, 0x01},
    };
    return table;
}

const LoaderImageEntry* FindLoaderImage(std::uint16_t vendor, std::uint16_t product) {
    for (const LoaderImageEntry& e : LoaderImageTable()) {
        if (e.vendor == vendor && e.product == product) return &e;
    }
    return nullptr;
}

int FrameBlock(const unsigned char* data, int k, unsigned char* frame) {
    if (k < 0) k = 0;
    if (k > kLargestBlock) k = kLargestBlock;
    if (k > 0 && frame != data) std::memmove(frame, data, static_cast<std::size_t>(k));
    const std::uint16_t sum = BlockChecksum(frame, static_cast<std::size_t>(k));
    frame[k] = static_cast<unsigned char>(sum >> 8);
    frame[k + 1] = static_cast<unsigned char>(sum & 0xFF);
    return k + 2;
}

std::string FrameBlock(std::string_view data) {
    unsigned char frame[kLargestFrame];
    const int k = static_cast<int>(data.size() > kLargestBlock ? kLargestBlock : data.size());
    const int n = FrameBlock(reinterpret_cast<const unsigned char*>(data.data()), k, frame);
    return std::string(reinterpret_cast<const char*>(frame), static_cast<std::size_t>(n));
}

void UpgradeDebugFile::Open(int debug, const std::string& folder, const std::string& name) {
    Close();
    if (debug != 1) return;
    file_.Open(platform::JoinPath(folder, name), platform::TextFileWriter::Mode::Write);
}

void UpgradeDebugFile::Line(const std::string& text) {
    if (file_.IsOpen()) file_.Write(text);
}

void UpgradeDebugFile::Close() {
    if (file_.IsOpen()) file_.Close();
}

std::string GageResponseMessage(const std::string& command, const std::string& answer) {
    return Text("IDS_STATUS_GAGERESPONSE", IDS_UPG_STATUS_GAGERESPONSE) + " - " + command + "\n\n" +
           answer;
}

std::string VerdictMessage(const std::string& path, long total) {
    return Text("IDS_ERR_FILEDOWNLOAD", IDS_UPG_ERR_FILEDOWNLOAD) + " " + path + ", \n" +
           Text("IDS_STATUS_TOTALSENTBYTES", IDS_UPG_STATUS_TOTALSENTBYTES) + " = " +
           std::to_string(total);
}

bool UpdateRequest(CGageUsb& usb, const std::string& command, UpgradeDebugFile& debug) {
    debug.Line("Talvo mode\n");
    const int sent = usb.Write(kCommandEndpoint, command.data(), static_cast<int>(command.size()));
    debug.Line(
        platform::FormatC("Sent command - update - on EP 0x02, sentCommandBytes = %d\n", sent));
    // The gauge restarts into its updater before it answers; the pause comes even after a
    // failed write, as the gauge may have taken the command anyway. A write the gauge took
    // only in part left it another command: it failed.
    Pause(kUpdateAnswerWaitMs);
    if (!gaugelink::usb::WholeCommandWritten(sent, static_cast<int>(command.size()))) return false;

    debug.Line("Reading back on EP 0x82\n");
    char buffer[kPacketSize + 1] = {};
    int reads = 0;
    const int got = ReadAnswer(usb, buffer, kUpdateReads, &reads);
    if (got <= 0) return false;
    const std::string answer = PacketText(buffer, got);
    debug.Line(platform::FormatC("Read back from gage on EP 0x82, buffer = %s, readbytes = %d\n",
                                 answer.c_str(), got));
    if (answer.find("ready") != std::string::npos) {
        debug.Line("bIsTalvoReady = true, bOkToDownloadFile = true\n");
        return true;
    }
    if (FirstWord(answer) == "ERROR") ShowError(GageResponseMessage(command, answer));
    return false;
}

bool BlockTransfer(CGageUsb& usb, const BlockTransferSetup& setup, StageView& view,
                   UpgradeDebugFile& debug) {
    // The total counts the checksum bytes too, so an image sent in one block ends exactly at
    // the top of this range.
    view.SetProgressRange(0, static_cast<int>(setup.size + 2));
    const std::string command = "init";
    const int limit = setup.blockLimit > kLargestBlock ? kLargestBlock : setup.blockLimit;
    const char* sendingLine = setup.dataEndpoint == 0x06 ? "Sending file content to EP 0x06\n"
                                                         : "Sending file content to EP 0x01\n";
    unsigned char frame[kLargestFrame];
    long total = 0;
    int blocks = 0;
    bool failed = false;
    bool complete = false;

    while (!std::feof(setup.image)) {
        if (std::ferror(setup.image)) {
            failed = true;
            break;
        }
        if (blocks == 0) {
            const int sent = usb.Write(kCommandEndpoint, "init", 4);
            debug.Line(platform::FormatC("Sent command - init - sentCommandBytes = %d\n", sent));
            Pause(kInitAnswerWaitMs);
            if (!gaugelink::usb::WholeCommandWritten(sent, 4)) {
                failed = true;
                break;
            }
        }

        char buffer[kPacketSize + 1] = {};
        int reads = 0;
        const int got = ReadAnswer(usb, buffer, kBlockAnswerReads, &reads);
        if (got <= 0) {
            failed = true;
            break;
        }
        const std::string answer = PacketText(buffer, got);
        debug.Line(platform::FormatC(
            "Read back from gage on EP 0x82, buffer = %s, readbytes = %d, in %d seconds\n",
            answer.c_str(), got, reads));

        const std::string first(FirstWord(answer));
        int n = 0;
        if (first == "OK") {
            n = OkBlockSize(answer);
            WaitAfterOk(debug);
        } else if (first == "ERROR") {
            ShowError(GageResponseMessage(command, answer));
            failed = true;
            break;
        }
        // A request the block buffer cannot hold is a failed answer like any other.
        if (n < 1 || n > limit) {
            failed = true;
            break;
        }

        // At an exact end of the image the stream has not yet seen its end: this block is
        // empty and goes out as its checksum 00 00, which tells the gauge the image is over.
        const int k =
            static_cast<int>(std::fread(frame, 1, static_cast<std::size_t>(n), setup.image));
        const int length = FrameBlock(frame, k, frame);
        const int written =
            usb.Write(setup.dataEndpoint, reinterpret_cast<const char*>(frame), length);
        debug.Line(sendingLine);
        if (written < 0) {
            ShowError(Text("IDS_ERR_GAGESENDBUFF", IDS_UPG_ERR_GAGESENDBUFF) + ", buff = " +
                      BlockText(frame, length) + ", length = " + std::to_string(length));
            failed = true;
            break;
        }
        total += written;
        ++blocks;
        view.SetStatus(platform::FormatC("Sent %ld bytes", total));
        view.SetProgressPos(static_cast<int>(total));
        view.Refresh();
        debug.Line(platform::FormatC("Total sent bytes = %ld\n", total));
    }

    if (!failed) {
        const int sent = usb.Write(kCommandEndpoint, "term", 4);
        debug.Line(
            platform::FormatC("Sent command - term - to EP 0x02, sentCommandbytes = %d\n", sent));
        if (gaugelink::usb::WholeCommandWritten(sent, 4)) {
            char buffer[kPacketSize + 1] = {};
            const int got = usb.Read(kAnswerEndpoint, buffer, kPacketSize);
            const std::string answer = got > 0 ? PacketText(buffer, got) : std::string();
            const std::string first(FirstWord(answer));
            if (first == "OK") {
                WaitAfterOk(debug);
                view.SetStatus(Text("IDS_STATUS_UPGRADECOMPLETE", IDS_UPG_STATUS_UPGRADECOMPLETE));
                complete = true;
            } else if (first == "ERROR") {
                ShowError(Text("IDS_ERR_GAGE_TERMCOMMAND", IDS_UPG_ERR_GAGE_TERMCOMMAND) + " \n\n" +
                          answer);
                view.SetStatus(Text("IDS_STATUS_UPGRADEFAILED", IDS_UPG_STATUS_UPGRADEFAILED));
            }
        }
    }

    if (failed || total < setup.size) {
        view.WaitCursorOff();
        ShowError(VerdictMessage(setup.path, total));
        view.SetStatus(Text("IDS_STATUS_UPGRADEFAILED", IDS_UPG_STATUS_UPGRADEFAILED));
        complete = false;
    }

    usb.Reset();
    usb.Close();
    view.WaitCursorOff();
    debug.Close();
    view.Refresh();
    return complete;
}

ImageHead ReadImageHead(std::FILE* image) {
    char head[4] = {};
    std::rewind(image);
    const std::size_t n = std::fread(head, 1, sizeof head, image);
    std::rewind(image);
    if (n != sizeof head) return ImageHead::Other;
    const std::string_view text(head, sizeof head);
    if (text == "MSTR") return ImageHead::Mstr;
    if (text == "RPRC") return ImageHead::Rprc;
    if (text == "TIPA") return ImageHead::Tipa;
    return ImageHead::Other;
}

}  // namespace gaugelink::upgrade
