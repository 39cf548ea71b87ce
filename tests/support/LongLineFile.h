// Files far larger than any line a reader takes, made in no time: the given text, then a line of
// `length` bytes (zero bytes, no line end) left as a hole in the file, so it costs no disk and
// nothing to write; `after` follows it (a line feed and more lines, or nothing).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace testsupport {

// 256 MiB: sixteen times the longest line a reader takes, and more than a reader that holds it
// whole can hide.
inline constexpr std::size_t kLongLineLength = std::size_t{256} << 20;

inline bool WriteLongLineFile(const std::string& path, const std::string& before,
                              std::size_t length = kLongLineLength, const std::string& after = "") {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, before.data(), before.size()) == static_cast<ssize_t>(before.size());
    const off_t end = static_cast<off_t>(before.size() + length);
    if (after.empty()) {
        ok = ok && ::ftruncate(fd, end) == 0;
    } else {
        ok = ok && ::pwrite(fd, after.data(), after.size(), end) ==
                       static_cast<ssize_t>(after.size());
    }
    return (::close(fd) == 0) && ok;
}

// A file of `size` bytes of short lines: the given text, then lines of a comment (";" and
// dots, CR LF) up to that size, the last one cut to fit. Written for real: its lines must be
// there to be read.
inline bool WriteFileOfShortLines(const std::string& path, const std::string& before,
                                  std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::string bytes = before;
    const std::string line = ";" + std::string(61, '.') + "\r\n";
    while (bytes.size() < size) bytes += line;
    bytes.resize(size);
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return (::close(fd) == 0) && ok;
}

}  // namespace testsupport
