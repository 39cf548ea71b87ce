/*
 * Joins and splits path strings without touching the disk, and wraps the POSIX calls for folders
 * and file facts. Failures come back as false, -1 or an empty result instead of an exception for a
 * failed system call. Folder checks go through stat, so a symbolic link counts as what it points
 * at, and creating or removing relies on those same checks.
 */
#include "platform/base/Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace platform {

std::string JoinPath(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    std::string out(a);
    // Only a root "/" still ends in a slash here, so "/" and "x" give "/x", not "//x".
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

std::string ToForwardSlashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string FileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ParentFolder(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    // The only slash is the root itself; cutting before it would turn "/a" into an empty path.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 makes the NUL part of the set; built from the literal alone, the view
    // would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string GetCurrentFolder() {
    // With a null buffer getcwd allocates one of the needed size by malloc, so it must be released
    // with free.
    std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
    return cwd ? std::string(cwd.get()) : std::string();
}

bool SetCurrentFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

bool CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool CreateFolders(const std::string& path) {
    if (path.empty()) return false;
    if (FolderExists(path)) return true;
    // Walk the prefixes "a", "a/b", "a/b/c"; existing ones and failures are passed over,
    // the answer is whether the whole path is a folder at the end.
    for (std::size_t pos = path.find('/', 1); pos != std::string::npos;
         pos = path.find('/', pos + 1)) {
        // For "/a/b/c" this tries "/a" and "/a/b"; the search starts at 1 so that the leading "/"
        // never yields an empty prefix.
        mkdir(path.substr(0, pos).c_str(), 0777);
    }
    mkdir(path.c_str(), 0777);
    return FolderExists(path);
}

bool RemoveFile(const std::string& path) {
    // A link to a folder is refused too, since the check follows it; for a link to a file, unlink
    // removes the link and not its target.
    return !FolderExists(path) && unlink(path.c_str()) == 0;
}

std::vector<FolderEntry> ListFolder(const std::string& path, bool* ok) {
    std::vector<FolderEntry> entries;
    DIR* dir = opendir(path.c_str());
    if (ok != nullptr) *ok = dir != nullptr;
    if (dir == nullptr) return entries;
    // The descriptor belongs to dir and is closed by closedir, so it must not be closed
    // separately.
    const int dirFd = dirfd(dir);
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry;
        entry.name = name;
        entry.isHidden = name.front() == '.';
        struct stat st;
        // The second call describes a dangling link itself. When both fail, the entry is still
        // listed, with zero size and time.
        if (fstatat(dirFd, d->d_name, &st, 0) == 0 ||
            fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.isFolder = S_ISDIR(st.st_mode);
            entry.size = entry.isFolder ? 0 : static_cast<std::int64_t>(st.st_size);
            entry.modified = static_cast<std::int64_t>(st.st_mtime);
        }
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::int64_t FileSize(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t FileModified(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_mtime);
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
