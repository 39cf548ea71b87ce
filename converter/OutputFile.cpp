#include "converter/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "converter/Console.h"
#include "platform/base/FileBytes.h"
#include "platform/base/RegularFile.h"

namespace converter {

namespace {

// The temporary file of the run, for the signal handler; null while there is none.
const char* volatile g_tempToRemove = nullptr;

// A run ended by a signal (a terminal's Ctrl+C, the end of the pipe its console lines go to)
// removes its temporary file and then ends as that signal ends it.
void RemoveTempAndEnd(int signalNumber) {
    const char* temp = g_tempToRemove;
    if (temp != nullptr) unlink(temp);
    raise(signalNumber);  // the handler was reset on entry: the default action follows
}

void RemoveTempOnSignals() {
    for (const int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ}) {
        struct sigaction current {};
        // A signal the starting program ignores stays ignored: its write fails instead.
        if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction removing {};
        removing.sa_handler = RemoveTempAndEnd;
        removing.sa_flags = SA_RESETHAND;
        sigemptyset(&removing.sa_mask);
        sigaction(signalNumber, &removing, nullptr);
    }
}

// Room in a file name for the temporary file's ending (".tmp", the process id, "-", a number).
constexpr std::size_t kTempEndingRoom = 24;

}  // namespace

bool OutputFile::Create(const std::string& path) {
    Discard();
    // Only where nothing is yet or a regular file is: a FIFO would hold the export for ever.
    if (!platform::IsAbsentOrRegularFile(path)) return false;
    path_ = path;
    target_ = platform::ReplacementTarget(path);
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    // A file the user may not write is not replaced either (asked by opening it for writing,
    // which changes nothing in it).
    if (exists) {
        const int probe = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (probe < 0) return false;
        close(probe);
    }

    // Beside the target, under a name of its own that a longest output name leaves room for.
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = target_.substr(folder.size(), NAME_MAX - kTempEndingRoom);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_ = folder + name + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // 0666 as for any new file: the umask takes its bits away.
        fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        temp_.clear();
        return false;
    }
    g_tempToRemove = temp_.c_str();
    RemoveTempOnSignals();
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) close(fd);
    if (stream_ == nullptr || (exists && fchmod(fd, existing.st_mode & 07777) != 0)) {
        Discard();
        return false;
    }
    return true;
}

bool OutputFile::Commit() {
    if (stream_ == nullptr) return false;
    const bool closed = CloseOutputFile(stream_) == 1;
    stream_ = nullptr;
    // The name is checked again: what was put there meanwhile is replaced only by the rule.
    if (closed && platform::IsAbsentOrRegularFile(path_) &&
        std::rename(temp_.c_str(), target_.c_str()) == 0) {
        g_tempToRemove = nullptr;
        temp_.clear();
        return true;
    }
    Discard();
    return false;
}

void OutputFile::Discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (!temp_.empty()) unlink(temp_.c_str());
    g_tempToRemove = nullptr;
    temp_.clear();
}

}  // namespace converter
