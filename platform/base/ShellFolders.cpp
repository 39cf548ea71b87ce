/*
 * Finds the program's folder through /proc and the user's folders through the environment, with
 * fallbacks that end in a fixed path. The settings and documents folders build on HomeFolder, and
 * the documents lookup also reads a file inside the settings folder, so moving XDG_CONFIG_HOME
 * moves that lookup as well. Nothing is cached between calls.
 */
#include "platform/base/ShellFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/LineReader.h"

namespace platform {

std::string ProgramFolder() {
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    const std::string path(buffer, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/'));
}

namespace {

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so callers may look at the first character
    // of a result without checking for emptiness.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace

// Takes the first line with a usable value and passes over the others, including comments,
// unclosed quotes and relative paths. With home "/home/u", the value "$HOME/Docs" gives
// "/home/u/Docs".
std::optional<std::string> DocumentsFolderFromUserDirs(std::string_view userDirsText,
                                                       const std::string& home) {
    while (!userDirsText.empty()) {
        const std::size_t lf = userDirsText.find('\n');
        std::string_view s = userDirsText.substr(0, lf);
        userDirsText.remove_prefix(lf == std::string_view::npos ? userDirsText.size() : lf + 1);
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
        if (s.substr(0, kKey.size()) != kKey) continue;
        s.remove_prefix(kKey.size());
        if (s.size() < 2 || s.front() != '"') continue;
        const std::size_t close = s.find('"', 1);
        if (close == std::string_view::npos) continue;
        const std::string_view value = s.substr(1, close - 1);
        if (value.substr(0, 5) == "$HOME") {
            const std::string_view rest = value.substr(5);
            // "$HOME" must be the whole first name: "$HOMEX/Docs" is skipped, while "$HOME" alone
            // gives home itself.
            if (!rest.empty() && rest.front() != '/') continue;
            return home + std::string(rest);
        }
        if (!value.empty() && value.front() == '/') return std::string(value);
    }
    return std::nullopt;
}

std::string HomeFolder() {
    if (std::optional<std::string> home = Env("HOME")) return *home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 when there is no fixed limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry;
    passwd* result = nullptr;
    // A user without an entry gives return code 0 with a null result, so both are tested. pw_dir
    // points into buffer and is copied into the returned string before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir) {
        return result->pw_dir;
    }
    return "/";
}

std::string LocalAppDataFolder() {
    std::optional<std::string> config = Env("XDG_CONFIG_HOME");
    if (config && config->front() == '/') return *config;
    const std::string home = HomeFolder();
    // A home of "/" is handled apart so that the path does not begin with "//".
    return home == "/" ? "/.config" : home + "/.config";
}

std::string UserCacheFolder() {
    std::optional<std::string> cache = Env("XDG_CACHE_HOME");
    if (cache && cache->front() == '/') return *cache;
    const std::string home = HomeFolder();
    return home == "/" ? "/.cache" : home + "/.cache";
}

std::string PublicDocumentsFolder() {
    if (std::optional<std::string> documents = Env("XDG_DOCUMENTS_DIR")) return *documents;
    const std::string home = HomeFolder();
    // An unreadable file and a file without a usable entry both fall through to the default below.
    if (const std::optional<std::string> file =
            ReadFileOfLines(LocalAppDataFolder() + "/user-dirs.dirs", LineEnds::AsOnDisk)) {
        if (std::optional<std::string> documents = DocumentsFolderFromUserDirs(*file, home)) {
            return *documents;
        }
    }
    return home == "/" ? "/Documents" : home + "/Documents";
}

}  // namespace platform
