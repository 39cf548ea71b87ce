#include "converter/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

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

// The folder of a path with its "/" ("" for the current folder) and the start of the names of
// its temporary files.
struct TempPlace {
    std::string folder;
    std::string name;
};

TempPlace TempPlaceOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    TempPlace place;
    place.folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    place.name = target.substr(place.folder.size(), NAME_MAX - kTempEndingRoom) + ".tmp";
    return place;
}

// A temporary file of a run is named <start>.tmp<pid>-<number>: the process id of the run and
// the file's own inode number, which no other file in the folder has. A name of that form
// whose number is not the file's is no temporary of a run (a user's own file, say).
struct TempEntry {
    pid_t owner = 0;  // 0: a name of another form
    unsigned long long inode = 0;
};

TempEntry ParseTempName(const char* entry, const std::string& start) {
    if (std::string_view(entry).substr(0, start.size()) != start) return {};
    const char* p = entry + start.size();
    long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '-' || pid <= 0 || pid > INT_MAX) return {};
    const char* number = ++p;
    unsigned long long inode = 0;
    while (*p >= '0' && *p <= '9' && p - number < 20) inode = inode * 10 + (*p++ - '0');
    if (p == number || *p != '\0') return {};
    return {static_cast<pid_t>(pid), inode};
}

std::string TempPathOf(const TempPlace& place, unsigned long long number) {
    return place.folder + place.name + std::to_string(getpid()) + "-" + std::to_string(number);
}

// A run holds a lock on its temporary file while it writes it. A temporary beside the output
// whose process no longer lives and whose lock nobody holds was left by a run that was killed
// (a signal no handler sees): it is removed. Both are asked, since neither alone is sure: a
// process id comes back for another process, and a file is made a moment before it is locked.
// Only a file the name says a run made (its own inode number) is ever removed.
void RemoveLeftTemporaries(const TempPlace& place) {
    DIR* dir = opendir(place.folder.empty() ? "." : place.folder.c_str());
    if (dir == nullptr) return;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const TempEntry temp = ParseTempName(entry->d_name, place.name);
        if (temp.owner == 0 || temp.owner == getpid()) continue;
        if (kill(temp.owner, 0) == 0 || errno != ESRCH) continue;  // that run may still write it
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        int fd = openat(dirFd, entry->d_name, O_RDONLY | flags);
        if (fd < 0) fd = openat(dirFd, entry->d_name, O_WRONLY | flags);  // a write-only copy
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == temp.inode &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            unlinkat(dirFd, entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

// The bytes that `call(buffer, size)` gives (listxattr, getxattr and the like), asked for their
// size first and asked again when they grew meanwhile; false when the call fails.
template <typename Call>
bool ReadSized(Call call, std::string& bytes) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return false;
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t got = call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// Gives the open file every extended attribute of the file at `from`: its user attributes,
// its ACL (system.posix_acl_access), a security label. True when the new file holds each of
// them as the earlier one does; false when one cannot be read or given.
bool CopyExtendedAttributes(const char* from, int to) {
    std::string names;
    if (!ReadSized([&](char* b, std::size_t n) { return listxattr(from, b, n); }, names))
        return errno == ENOTSUP;  // a file system without them: there is nothing to give
    // The names follow one another, each with its NUL (the string has one after the last).
    for (const char* name = names.c_str(); name < names.c_str() + names.size();
         name += std::strlen(name) + 1) {
        std::string value;
        if (!ReadSized([&](char* b, std::size_t n) { return getxattr(from, name, b, n); }, value))
            return false;
        // One the new file got alike when it was made (the folder's security label) is left.
        std::string made;
        if (ReadSized([&](char* b, std::size_t n) { return fgetxattr(to, name, b, n); }, made) &&
            made == value)
            continue;
        if (fsetxattr(to, name, value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

// Removes from the open file every extended attribute the file at `from` does not have (the
// ACL a new file takes from its folder's default ACL, say): true when none is left.
bool RemoveAttributesNotOn(const char* from, int to) {
    std::string names;
    if (!ReadSized([&](char* b, std::size_t n) { return flistxattr(to, b, n); }, names))
        return errno == ENOTSUP;
    for (const char* name = names.c_str(); name < names.c_str() + names.size();
         name += std::strlen(name) + 1) {
        if (getxattr(from, name, nullptr, 0) >= 0 || errno != ENODATA) continue;
        if (fremovexattr(to, name) != 0) return false;
    }
    return true;
}

}  // namespace

bool OutputFile::Create(const std::string& path) {
    Discard();
    // Only where nothing is yet or a regular file is: a FIFO would hold the export for ever.
    if (!platform::IsAbsentOrRegularFile(path)) return false;
    path_ = path;
    target_ = platform::ReplacementTarget(path);
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    // A file the user may not write is not written either (asked by opening it for writing,
    // which changes nothing in it).
    if (exists) {
        const int probe = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (probe < 0) return false;
        close(probe);
    }
    switch (CreateBeside(exists, existing)) {
        case Beside::Made:
            return true;
        case Beside::NoRoom:
            // A disk without room for one more file has none for the output either: an
            // earlier file is not emptied for it.
            return false;
        case Beside::NotHere:
            break;
    }

    // Written over the file itself. Runs that write one file in place at once take turns: each
    // holds a lock on the file from before it empties it until it has closed it, so that the
    // file is one run's whole output. The file is opened without emptying it (appending), and
    // emptied once the lock is held.
    const int fd = platform::OpenRegularFileForWriting(path_, true);
    if (fd < 0) return false;
    const int flags = fcntl(fd, F_GETFL);
    int locked = -1;
    while (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_APPEND) == 0 &&
           (locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0 || ftruncate(fd, 0) != 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
        close(fd);
        return false;
    }
    way_ = Way::InPlace;
    return true;
}

OutputFile::Beside OutputFile::CreateBeside(bool exists, const struct stat& existing) {
    const TempPlace place = TempPlaceOf(target_);
    if (exists) {
        // Every name of a file with more than one gets the output: only writing it does that.
        if (existing.st_nlink > 1) return Beside::NotHere;
        // In a sticky folder (a shared one, such as /tmp) only the owner of a file or of the
        // folder may replace the file.
        struct stat folder {};
        const uid_t user = geteuid();
        if (stat(place.folder.empty() ? "." : place.folder.c_str(), &folder) == 0 &&
            (folder.st_mode & S_ISVTX) != 0 && user != existing.st_uid && user != folder.st_uid)
            return Beside::NotHere;
    }
    RemoveLeftTemporaries(place);

    // Beside the target, under a name of its own that a longest output name leaves room for.
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_ = TempPathOf(place, static_cast<unsigned long long>(attempt));
        // 0666 as for any new file: the umask takes its bits away.
        fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const bool noRoom = errno == ENOSPC || errno == EDQUOT;
        temp_.clear();
        return noRoom ? Beside::NoRoom : Beside::NotHere;  // a folder the user may not write
    }
    // Held until the process ends, so that no later run takes the file for a left one.
    flock(fd, LOCK_EX | LOCK_NB);
    // Named by its inode number, which marks it as a run's own (a second name made without
    // replacing anything, then the first removed). Where the folder takes no second name the
    // file keeps its first, and no later run removes it.
    struct stat made {};
    if (fstat(fd, &made) == 0) {
        const std::string marked = TempPathOf(place, made.st_ino);
        if (marked != temp_ && link(temp_.c_str(), marked.c_str()) == 0) {
            unlink(temp_.c_str());
            temp_ = marked;
        }
    }
    // The new file is the earlier one's like: its owner, group, permissions and extended
    // attributes (the ACL among them, given after the permissions, whose group bits it holds).
    // An owner or group this user cannot give (another user's file it may write), or an
    // attribute, is kept by writing the file in place.
    // The new file has no attribute the earlier one lacks (the folder's default ACL is not
    // given to a file that had no ACL): those are removed before the permissions are set.
    bool same = true;
    if (exists) {
        if (fstat(fd, &made) != 0) {
            same = false;
        } else if (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) {
            same = fchown(fd, existing.st_uid, existing.st_gid) == 0;
        }
        same = same && RemoveAttributesNotOn(target_.c_str(), fd) &&
               fchmod(fd, existing.st_mode & 07777) == 0 &&
               CopyExtendedAttributes(target_.c_str(), fd);
    }
    if (!same) {
        close(fd);
        unlink(temp_.c_str());
        temp_.clear();
        return Beside::NotHere;
    }
    g_tempToRemove = temp_.c_str();
    RemoveTempOnSignals();
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        close(fd);
        Discard();
        return Beside::NotHere;
    }
    way_ = Way::Beside;
    return Beside::Made;
}

bool OutputFile::Finish() {
    if (stream_ == nullptr) return false;
    const bool closed = CloseOutputFile(stream_) == 1;
    stream_ = nullptr;
    if (way_ == Way::InPlace) {
        way_ = Way::None;
        return closed;
    }
    // The name is checked again: what was put there meanwhile is replaced only by the rule.
    if (closed && platform::IsAbsentOrRegularFile(path_) &&
        std::rename(temp_.c_str(), target_.c_str()) == 0) {
        g_tempToRemove = nullptr;
        temp_.clear();
        way_ = Way::None;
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
    way_ = Way::None;
}

}  // namespace converter
