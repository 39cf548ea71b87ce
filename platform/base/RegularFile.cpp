#include "platform/base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Keeps the descriptor when it names a regular file and makes it blocking again; closes it
// otherwise. O_NONBLOCK was only there so that the open of a FIFO could not wait.
int KeepRegular(int fd) {
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::FILE* Stream(int fd, const char* mode) {
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (file == nullptr) close(fd);
    return file;
}

}  // namespace

int OpenRegularFileForReading(const std::string& path) {
    if (path.empty()) return -1;
    return KeepRegular(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

std::FILE* OpenRegularFileStream(const std::string& path) {
    return Stream(OpenRegularFileForReading(path), "rb");
}

bool IsAbsentOrRegularFile(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) return false;  // dangling
    return S_ISREG(st.st_mode);
}

int OpenRegularFileForWriting(const std::string& path, bool append) {
    if (!IsAbsentOrRegularFile(path)) return -1;
    // Checked again on the descriptor: something put at the path since the check is refused
    // the same way, and O_NONBLOCK keeps a FIFO put there from holding the open.
    const int fd = KeepRegular(open(path.c_str(),
                                    O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                                        (append ? O_APPEND : 0),
                                    0666));
    if (fd >= 0 && !append && ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularFileStreamForWriting(const std::string& path, bool append) {
    return Stream(OpenRegularFileForWriting(path, append), append ? "ab" : "wb");
}

}  // namespace platform
