// The library's C interface: the 16 exports of sondlink.h over the exchanges of Exchange.h.
#include <cstdlib>
#include <cstring>

#include "commlib/Exchange.h"
#include "commlib/GageFile.h"
#include "commlib/Upgrade.h"
#include "commlib/sondlink.h"

using namespace commlib;

static_assert(GAGE_OK == kOk && GAGE_ERR_OPEN_FAILED == kErrOpenFailed &&
              GAGE_ERR_NO_DEVICE == kErrNoDevice && GAGE_ERR_WRITE_FAILED == kErrWriteFailed &&
              GAGE_ERR_NO_RESPONSE == kErrNoResponse &&
              GAGE_ERR_FILE_NOT_FOUND == kErrFileNotFound);

namespace {

int SendCommand(const char* command) {
    // A missing text cannot be built into a command.
    if (command == nullptr) return kErrWriteFailed;
    return SendCommandInternal(command);
}

}  // namespace

extern "C" {

int OpenUSB(void) {
    CloseGage();
    return ConnectGage() ? kOk : kErrOpenFailed;
}

int CloseUSB(void) {
    CloseGage();
    return kOk;
}

int SendCommandToGage(const char* command) {
    const int result = SendCommand(command);
    CloseGage();
    return result;
}

int SendCommandToGageExt(const char* command) { return SendCommand(command); }

int GetResponseFromGage(char** answer, int* length) {
    const int result = GetResponseInternal(answer, length);
    ResetAndCloseGage();
    return result;
}

int GetResponseFromGageExt(char** answer, int* length) {
    return GetResponseInternal(answer, length);
}

int GetGageDirFileList(char** listing, int* length) {
    Answer answer;
    int result = kErrNoDevice;
    if (ConnectAndDrain()) {
        const std::string command = std::string("dir ") + g_szGageDir;
        result = WriteCommandWithRetry(command.data(), static_cast<int>(command.size()),
                                       /*drainOnReconnect=*/true);
        if (result == kOk) {
            result = CollectAnswer(true, &answer, gaugelink::protocol::kListingBounds);
            // A listing ends at its end packet, or when the gauge fell silent after its last
            // line. One cut by the gauge going (or a broken transfer) is part of a folder: it
            // is handed out as no listing, as a cut file is.
            if (result == kOk && (answer.length == 0 || !(answer.endPacket || answer.silence)))
                result = kErrNoResponse;
        }
    }
    if (result != kOk) {
        std::free(answer.data);
        answer = Answer{};
    }
    if (listing)
        *listing = answer.data;
    else
        std::free(answer.data);
    if (length) *length = answer.length;
    ResetAndCloseGage();
    return result;
}

int GetFileFromGage(const char* fileName, const char* localDir) {
    return FetchGageFile(fileName, true, localDir, nullptr, nullptr);
}

int GetFileContentFromGage(const char* fileName, char** data, int* length) {
    return FetchGageFile(fileName, false, nullptr, data, length);
}

int GetFileResponseFromGage(char** data, int* length) {
    const int result = GetFileResponseInternal(data, length);
    ResetAndCloseGage();
    return result;
}

int GetFileResponseFromGageExt(char** data, int* length) {
    return GetFileResponseInternal(data, length);
}

int SendSoftwareUpgradeToGage(const char* imagePath) {
    std::FILE* image = OpenImage(imagePath);
    if (image == nullptr) return kErrFileNotFound;
    return StreamImage(image);
}

int SendSoftwareUpgradeToGageWithBootloader(const char* loaderPath, const char* firmwarePath) {
    // Both images are checked before the loader goes: a gauge left in its loader without a
    // firmware to follow is worse than no upgrade.
    std::FILE* loader = OpenImage(loaderPath);
    if (loader == nullptr) return kErrFileNotFound;
    std::FILE* firmware = OpenImage(firmwarePath);
    if (firmware == nullptr) {
        std::fclose(loader);
        return kErrFileNotFound;
    }
    const int result = StreamImage(loader);
    if (result != kOk) {
        std::fclose(firmware);
        return result;
    }
    // The gauge restarts into its loader.
    SleepMilliseconds(kStagePauseMs);
    return SendImageBlocks(firmware);
}

void SelectGageDirSd(void) { std::strcpy(g_szGageDir, "/sd/datalog"); }

void SelectGageDirDev(void) { std::strcpy(g_szGageDir, "/dev/datalog"); }

void SondlinkFreeMem(void* block) { std::free(block); }

}  // extern "C"
