// The pieces the software upgrade is made of: which loader image a gauge in loader mode takes,
// the block frame with its checksum, the upgrade debug files, the switch to the updater
// ("update") and the block exchange ("init", "OK n", blocks, "term") that both block stages
// share. Everything runs on the user-interface thread and waits on platform::GetClock().
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "gaugelink/usb/GageUsb.h"
#include "platform/base/TextFile.h"

namespace gaugelink::upgrade {

// ---- Loader images ------------------------------------------------------------------------
struct LoaderImageEntry {
    std::uint16_t vendor;
    std::uint16_t product;
    const char* imageName;  // in the working folder; the gauge maker's file
    bool updateRequest;     // "update" must switch the gauge to its updater first
    int dataEndpoint;
};

// The loader-mode identities and their loader images, in search order.
const std::vector<LoaderImageEntry>& LoaderImageTable();
// The entry of a device; nullptr for a device that is not in the table.
const LoaderImageEntry* FindLoaderImage(std::uint16_t vendor, std::uint16_t product);

// ---- Block frame --------------------------------------------------------------------------
// The largest block the firmware stage asks for, and the frame that carries it.
inline constexpr int kLargestBlock = 64;
inline constexpr int kLargestFrame = kLargestBlock + 2;
inline constexpr int kOneStepBlockLimit = 62;
inline constexpr int kFirmwareBlockLimit = 64;
// Pieces of the raw loader stream.
inline constexpr int kLoaderPieceSize = 64;
// A loader write that fails after this many bytes counts as sent: the gauge is already
// starting the loader and drops off the bus.
inline constexpr long kLoaderRebootBytes = 100000;

// Writes the k data bytes and their 16-bit sum, high byte first, into `frame` (k + 2 bytes;
// k at most kLargestBlock). Returns k + 2.
int FrameBlock(const unsigned char* data, int k, unsigned char* frame);
std::string FrameBlock(std::string_view data);

// ---- Debug files --------------------------------------------------------------------------
// debug.log / debug2.log in the default data folder, written only when [LOG] Debug is 1.
class UpgradeDebugFile {
public:
    // Creates the file anew when `debug` is exactly 1; otherwise the file stays closed and
    // every line is dropped.
    void Open(int debug, const std::string& folder, const std::string& name);
    void Line(const std::string& text);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }

private:
    platform::TextFileWriter file_;
};

// ---- The image's head ------------------------------------------------------------------------
// The first four bytes name the kind of an image that goes in one step: "MSTR", "RPRC" or
// "TIPA" (whose updater is asked with "update_ubl"). Anything else, or fewer bytes, is Other.
enum class ImageHead { Other, Mstr, Rprc, Tipa };
ImageHead ReadImageHead(std::FILE* image);  // reads from the start and rewinds

// ---- What a stage asks of its page ----------------------------------------------------------
class StageView {
public:
    virtual ~StageView() = default;
    virtual void SetStatus(const std::string& status) = 0;
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetProgressPos(int pos) = 0;
    // Members to controls.
    virtual void Refresh() = 0;
    // Wait cursor on and off (each stage balances its own).
    virtual void WaitCursorOn() = 0;
    virtual void WaitCursorOff() = 0;
};

// Pauses of the exchange.
inline constexpr int kUpdateAnswerWaitMs = 6000;
inline constexpr int kInitAnswerWaitMs = 6000;
inline constexpr int kEmptyReadPauseMs = 1000;
inline constexpr int kUpdateReads = 5;
inline constexpr int kBlockAnswerReads = 30;

// The messages of the stages, built from the language's texts (the string table as fallback).
std::string GageResponseMessage(const std::string& command, const std::string& answer);
std::string VerdictMessage(const std::string& path, long total);

// Switches the gauge to its updater with `command` ("update" or "update_ubl") on the open
// device. True when the gauge answered "ready".
bool UpdateRequest(CGageUsb& usb, const std::string& command, UpgradeDebugFile& debug);

struct BlockTransferSetup {
    std::FILE* image = nullptr;  // open at its start
    long size = 0;
    std::string path;
    int blockLimit = kFirmwareBlockLimit;  // 62 or 64
    int dataEndpoint = 0x01;
};

// The block exchange on the open device, then its verdict, the reset and the close of the
// device and of the debug file (the caller closes the image). True when the gauge confirmed
// the end of the image.
bool BlockTransfer(CGageUsb& usb, const BlockTransferSetup& setup, StageView& view,
                   UpgradeDebugFile& debug);

}  // namespace gaugelink::upgrade
