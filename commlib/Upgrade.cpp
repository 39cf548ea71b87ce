#include "commlib/Upgrade.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "commlib/Exchange.h"
#include "gaugelink/protocol/GaugeProtocol.h"
#include "platform/base/RegularFile.h"

namespace commlib {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using ImageFile = std::unique_ptr<std::FILE, FileCloser>;

// The image's size in bytes, or -1 when it cannot be told.
long ImageSize(std::FILE* image) {
    if (std::fseek(image, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(image);
    if (std::fseek(image, 0, SEEK_SET) != 0) return -1;
    return size;
}

// Reads the loader's answer: up to five reads, with a pause after each empty or failed one.
// False when none came; the answer is the packet's text.
bool ReadLoaderAnswer(CGageUsb& link, char* packet) {
    for (int i = 0; i < kAnswerReads; ++i) {
        if (link.Read(packet) > 0) return true;
        SleepMilliseconds(kAnswerRetryPauseMs);
    }
    return false;
}

// The loader answers with a word and, after a blank, the rest ("OK 64", "ERROR"); an answer
// without a blank is all word.
bool FirstWordIsOk(const char* answer) {
    const std::string_view text = answer;
    return text.substr(0, text.find(' ')) == "OK";
}

// The block the loader asks for: n of an "OK n" answer; 0 for any other answer. A number too
// large for a block is just too large.
int RequestedBlock(const char* answer) {
    const int n = gaugelink::protocol::OkNumber(answer);
    return n > kLargestBlock ? kLargestBlock + 1 : (n < 0 ? 0 : n);
}

bool WriteAll(CGageUsb& link, int endpoint, const char* bytes, int length) {
    return link.Write(endpoint, bytes, length) == length;
}

}  // namespace

std::uint16_t BlockChecksum(const unsigned char* bytes, int length) {
    return gaugelink::protocol::BlockChecksum(bytes, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::FILE* OpenImage(const char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    // Only a regular file is an image: a folder, a FIFO or a device is refused at once.
    return platform::OpenRegularFileStream(path);
}

int StreamImage(std::FILE* file) {
    ImageFile image(file);
    // Every link object shares the one device handle: let go of the library's connection.
    CloseGage();
    CGageUsb link;
    struct usb_device* device = FindGage(link);
    if (device == nullptr) return kErrNoDevice;
    if (link.Open(device) != 0) return kErrNoDevice;

    int result = kOk;
    const long size = ImageSize(image.get());
    if (size < 0) result = kErrFileNotFound;
    long sent = 0;
    while (result == kOk && sent < size) {
        char piece[kImagePieceSize + 1] = {};
        const std::size_t got = std::fread(piece, 1, kImagePieceSize, image.get());
        if (got == 0) {
            result = kErrFileNotFound;
        } else if (!WriteAll(link, kImageEndpoint, piece, static_cast<int>(got))) {
            result = kErrWriteFailed;
        } else {
            sent += static_cast<long>(got);
        }
    }
    // The gauge restarts into the image it received: close without a reset.
    link.Close();
    return result;
}

int SendImageBlocks(std::FILE* file) {
    ImageFile image(file);
    CloseGage();
    CGageUsb link;
    struct usb_device* device = FindGage(link);
    if (device == nullptr) return kErrOpenFailed;
    if (link.Open(device) != 0) return kErrOpenFailed;

    int result = kOk;
    int blocks = 0;
    // The loader takes a block shorter than it asked for (an empty one when the image is a
    // whole number of blocks) as the last one.
    bool imageEnded = false;
    char answer[kPacketSize + 1];
    while (result == kOk) {
        if (imageEnded) {
            // A command the loader takes only in part is another command: a failed write.
            static const char kTerm[] = "term";
            const int written = link.Write(kCommandEndpoint, kTerm, 4);
            if (!gaugelink::protocol::WholeCommandWritten(written, 4)) {
                result = kErrWriteFailed;
            } else if (link.Read(answer) <= 0 || !FirstWordIsOk(answer)) {
                result = kErrNoResponse;
            }
            break;
        }
        if (blocks == 0) {
            static const char kInit[] = "init";
            const int written = link.Write(kCommandEndpoint, kInit, 4);
            // The loader prepares its flash before it answers.
            SleepMilliseconds(kInitPauseMs);
            if (!gaugelink::protocol::WholeCommandWritten(written, 4)) {
                result = kErrWriteFailed;
                break;
            }
        }
        if (!ReadLoaderAnswer(link, answer)) {
            result = kErrNoResponse;
            break;
        }
        const int n = RequestedBlock(answer);
        // More than a block buffer holds is no valid request either.
        if (n < 1 || n > kLargestBlock) {
            result = kErrNoResponse;
            break;
        }
        unsigned char block[kLargestBlock + 2];
        const std::size_t got = std::fread(block, 1, n, image.get());
        if (std::ferror(image.get())) {
            result = kErrFileNotFound;
            break;
        }
        const std::uint16_t sum = BlockChecksum(block, static_cast<int>(got));
        block[got] = static_cast<unsigned char>(sum >> 8);
        block[got + 1] = static_cast<unsigned char>(sum & 0xFF);
        if (!WriteAll(link, kImageEndpoint, reinterpret_cast<const char*>(block),
                      static_cast<int>(got) + 2)) {
            result = kErrWriteFailed;
            break;
        }
        ++blocks;
        imageEnded = got < static_cast<std::size_t>(n);
    }
    link.Reset();
    link.Close();
    return result;
}

}  // namespace commlib
