#include "commlib/GageFile.h"

#include <cstdlib>
#include <cstring>

#include "commlib/Exchange.h"
#include "gaugelink/protocol/GaugeProtocol.h"
#include "platform/base/FileBytes.h"
#include "platform/base/RegularFile.h"

namespace commlib {

bool SplitGageFileName(const char* name, GageFileName* out) {
    const char* dot = std::strchr(name, '.');
    const std::size_t nameLength = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    out->namePart.assign(name, nameLength);
    out->extension = dot ? dot : "";
    if (out->namePart.size() >= kNamePartSize || out->extension.size() >= kExtensionSize)
        return false;
    const std::string& ext = out->extension;
    out->binary = !out->namePart.empty() &&
                  (ext == ".BMP" || ext == ".bmp" || ext == ".BIN" || ext == ".bin");
    return true;
}

bool BuildReadCommand(const char* gageDir, const GageFileName& name, std::string* command) {
    // The gauge knows a file by its name part: an empty one ("read /dev/datalog/") names the
    // folder itself. Blanks are part of the name.
    if (name.namePart.empty()) return false;
    *command = std::string("read ") + gageDir + "/" + name.namePart;
    return command->size() < kCommandSize;
}

bool BuildLocalPath(const char* localDir, const char* name, std::string* path) {
    // The name comes from the gauge's listing: it must name a file inside the folder, and
    // one that shows as itself (no control bytes that a terminal would act on).
    const std::string file = name;
    if (!gaugelink::protocol::IsSafeGaugeFileName(file)) return false;
    // An empty folder is no folder: the file would go to the file system's root.
    std::string folder = localDir;
    if (folder.empty()) return false;
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    *path = folder + "/" + file;
    return path->size() < kLocalPathSize;
}

std::string TextModeBytes(const char* data, int length) {
    const std::size_t text = strnlen(data, static_cast<std::size_t>(length));
    std::string out;
    out.reserve(text + text / 16);
    for (std::size_t i = 0; i < text; ++i) {
        if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) out += '\r';
        out += data[i];
    }
    return out;
}

namespace {

int FetchChecked(const GageFileName& name, const std::string& command, const std::string* path,
                 Answer* answer) {
    if (!ConnectAndDrain()) return kErrNoDevice;
    if (WriteCommandWithRetry(command.data(), static_cast<int>(command.size()),
                              /*drainOnReconnect=*/true) != kOk)
        return kErrWriteFailed;
    SleepMilliseconds(kFileReadPauseMs);
    if (CollectAnswer(!name.binary, answer) != kOk) return kErrNoResponse;
    if (answer->length == 0) return kErrNoResponse;
    // A text file is whole at its end packet, a binary one when the gauge fell silent. Any
    // other end (the gauge gone, a broken transfer, no end packet) cut the file: it is no
    // file to save or hand out.
    if (name.binary ? !answer->silence : !answer->endPacket) return kErrNoResponse;
    if (path == nullptr) return kOk;
    const std::string bytes = name.binary ? std::string(answer->data, answer->length)
                                          : TextModeBytes(answer->data, answer->length);
    return platform::ReplaceFileContents(*path, bytes) ? kOk : kErrFileNotFound;
}

}  // namespace

int FetchGageFile(const char* name, bool toDisk, const char* localDir, char** data, int* length) {
    if (!toDisk) {
        if (data) *data = nullptr;
        if (length) *length = 0;
    }
    // Names and paths the buffers cannot hold are refused before any command goes; a
    // connection the caller kept still ends here, as after every other failure.
    // One name rule for every export that names a gauge file: a name that leads out of the
    // gauge's folder, or holds a control byte the gauge would take for part of the command, is
    // refused before any traffic, whether the file goes to disk or to the caller. Into memory
    // the name only builds the command, which cannot be built (-1003); to disk it also names
    // the local file, which cannot be made (-1005). A name with an empty part before its first
    // "." builds no command either way (-1003); blanks are part of the name.
    if (name != nullptr && !gaugelink::protocol::IsSafeGaugeFileName(name)) {
        ResetAndCloseGage();
        return toDisk ? kErrFileNotFound : kErrWriteFailed;
    }
    GageFileName split;
    std::string command;
    if (name == nullptr || !SplitGageFileName(name, &split) ||
        !BuildReadCommand(g_szGageDir, split, &command)) {
        ResetAndCloseGage();
        return kErrWriteFailed;
    }
    std::string path;
    // A local file that cannot be written (a FIFO, a device or a folder of that name) is
    // known before the gauge is asked: the fetch would only be lost, or block on the FIFO.
    if (toDisk && (localDir == nullptr || !BuildLocalPath(localDir, name, &path) ||
                   !platform::IsAbsentOrRegularFile(path))) {
        ResetAndCloseGage();
        return kErrFileNotFound;
    }

    Answer answer;
    const int result = FetchChecked(split, command, toDisk ? &path : nullptr, &answer);
    if (!toDisk && result == kOk) {
        if (data)
            *data = answer.data;
        else
            std::free(answer.data);
        if (length) *length = answer.length;
    } else {
        std::free(answer.data);
    }
    ResetAndCloseGage();
    return result;
}

}  // namespace commlib
