#include "platform/excel/calc/Profile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/base/FileBytes.h"
#include "platform/base/ShellFolders.h"
#include "platform/excel/calc/UnoText.h"

namespace platform::excel::calc {

namespace {

// Private profiles; one Calc process per profile at a time.
constexpr int kProfiles = 32;

// The processes whose arguments hold `profileArgument`: the Calc running on that profile.
std::vector<pid_t> ProcessesOn(const std::string& profileArgument) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline =
            platform::ReadFileBytes((entry.path() / "cmdline").string()).value_or("");
        std::size_t start = 0;
        while (start < cmdline.size()) {
            std::size_t end = cmdline.find('\0', start);
            if (end == std::string::npos) end = cmdline.size();
            if (cmdline.compare(start, end - start, profileArgument) == 0) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

// The folder of the profiles, and a profile's own lock file taken by this program: its
// descriptor, or -1 when it cannot be opened or another program holds it.
std::filesystem::path ProfilesFolder() {
    return std::filesystem::path(platform::UserCacheFolder()) / "varnix/calc";
}

int HoldProfile(const std::string& name) {
    const std::filesystem::path lockFile = ProfilesFolder() / (name + ".lock");
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> UrlOf(const std::filesystem::path& folder) {
    const std::optional<rtl::OUString> url = FileUrl(folder.string());
    if (!url) return std::nullopt;
    return Utf8(*url);
}

// The argument that puts Calc on a profile folder of that URL.
std::string ProfileArgument(const std::string& url) { return "-env:UserInstallation=" + url; }

// Calc names its user folder inside the profile in its locks.
bool InProfile(const std::string& lockUrl, const std::string& profileUrl) {
    if (profileUrl.empty() || lockUrl.compare(0, profileUrl.size(), profileUrl) != 0) return false;
    return lockUrl.size() == profileUrl.size() || lockUrl[profileUrl.size()] == '/';
}

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// A lock file is one entry of fields separated by ',' and ended by ';', a '\' escaping the
// character after it: the user's name in Calc, her login, the host, the time the document was
// opened and the URL of the user folder of the Calc's profile.
std::optional<std::vector<std::string>> LockFields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (++i == text.size()) return std::nullopt;
            fields.back() += text[i];
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == ';') {
            return fields;
        } else {
            fields.back() += c;
        }
    }
    return std::nullopt;
}

constexpr std::size_t kLockHost = 2;
constexpr std::size_t kLockProfile = 4;

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// When a process started, on the clock of the file system's times (ns since the epoch);
// nothing when it cannot be told.
std::optional<std::int64_t> StartOf(pid_t pid) {
    const std::string stat =
        platform::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat").value_or("");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) return std::nullopt;
    // The fields after the name, from the third on: the start (in clock ticks since the
    // machine booted) is the 22nd.
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field)) return std::nullopt;
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    timespec sinceBoot{};
    if (field.find_first_not_of("0123456789") != std::string::npos || ticksPerSecond <= 0 ||
        clock_gettime(CLOCK_REALTIME, &now) != 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return std::nullopt;
    const std::int64_t ticks = std::stoll(field);
    return Nanoseconds(now) - Nanoseconds(sinceBoot) + ticks * (1000000000 / ticksPerSecond);
}

// Whether one of the processes on the lock's profile may have written the lock: it ran
// already when the lock was written (or its start, or the lock's time, cannot be told). A lock
// written before every process there started was left by a Calc that is gone.
bool AWriterRuns(const std::filesystem::path& lockFile, const std::vector<pid_t>& running) {
    if (running.empty()) return false;
    struct stat lockStat {};
    if (stat(lockFile.c_str(), &lockStat) != 0) return true;
    const std::int64_t written = Nanoseconds(lockStat.st_mtim);
    for (const pid_t pid : running) {
        const std::optional<std::int64_t> started = StartOf(pid);
        if (!started || *started <= written) return true;
    }
    return false;
}

}  // namespace

std::filesystem::path DocumentLockFile(const std::filesystem::path& document) {
    return document.parent_path() / (".~lock." + document.filename().string() + "#");
}

std::optional<DocumentLock> ReadDocumentLock(const std::filesystem::path& document) {
    // A lock is a line of some hundred bytes; anything far longer is no lock of Calc's.
    std::error_code ec;
    const std::filesystem::path file = DocumentLockFile(document);
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > 65536)
        return std::nullopt;
    const std::optional<std::string> text = platform::ReadFileBytes(file.string());
    const std::optional<std::vector<std::string>> fields =
        text ? LockFields(*text) : std::nullopt;
    if (!fields || fields->size() <= kLockProfile) return std::nullopt;
    return DocumentLock{(*fields)[kLockHost], (*fields)[kLockProfile]};
}

Profile::~Profile() {
    if (fd_ >= 0) close(fd_);
}

bool Profile::Take() {
    const std::filesystem::path base = ProfilesFolder();
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    for (int k = 0; k < kProfiles; ++k) {
        const std::string name = "profile-" + std::to_string(k);
        const int fd = HoldProfile(name);
        if (fd < 0) continue;
        const std::filesystem::path folder = base / name;
        const std::optional<std::string> url = UrlOf(folder);
        const std::filesystem::path userMark = base / (name + ".user");
        const std::vector<pid_t> running =
            url ? ProcessesOn(ProfileArgument(*url)) : std::vector<pid_t>{};
        if (!url || (!running.empty() && std::filesystem::exists(userMark, ec))) {
            close(fd);  // the user's Calc, or no profile to be had here
            continue;
        }
        // A Calc left running by a program of ours that died before handing it over: the
        // lock is ours, so no living program uses it.
        for (const pid_t pid : running) kill(pid, SIGKILL);
        std::filesystem::remove(userMark, ec);
        fd_ = fd;
        folder_ = folder;
        argument_ = ProfileArgument(*url);
        url_ = *url;
        userMark_ = userMark;
        // Calc's own lock from a process that was killed: the profile is ours now.
        std::filesystem::remove(folder_ / ".lock", ec);
        return true;
    }
    return false;
}

void Profile::MarkUsers() {
    const int fd = open(userMark_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
}

bool Profile::Wrote(const DocumentLock& lock) const {
    return lock.host == HostName() && InProfile(lock.profileUrl, url_);
}

bool Profile::RemoveLeftBehind(const std::filesystem::path& document, const DocumentLock& lock) {
    if (lock.host != HostName()) return false;
    for (int k = 0; k < kProfiles; ++k) {
        const std::string name = "profile-" + std::to_string(k);
        const std::optional<std::string> url = UrlOf(ProfilesFolder() / name);
        if (!url || !InProfile(lock.profileUrl, *url)) continue;
        // A profile no program of ours holds is held while it is looked at, so that no Calc of
        // ours starts on it meanwhile; one a program holds has its Calc started already (or
        // none), which started after the lock when it cannot have written it.
        const int fd = HoldProfile(name);
        const std::filesystem::path lockFile = DocumentLockFile(document);
        std::error_code ec;
        const bool gone = !AWriterRuns(lockFile, ProcessesOn(ProfileArgument(*url))) &&
                          std::filesystem::remove(lockFile, ec);
        if (fd >= 0) close(fd);
        return gone;
    }
    return false;
}

}  // namespace platform::excel::calc
