// Opening a path that should name a data file. A name in a data folder, or one typed or
// chosen by the user, can stand for a FIFO, a device, a folder or a link to one of them:
// opening a FIFO waits for the other end for ever, and /dev/zero never ends. So a reader takes
// only a regular file, opened without blocking and checked on the open descriptor, and a
// writer writes only where nothing is yet or a regular file is. Everything else is a file that
// cannot be opened or written, never a hang and never a success.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Opens the path for reading (a symbolic link is followed) when it names a regular file; -1
// otherwise. The descriptor is close-on-exec and blocking again once the check is done.
int OpenRegularFileForReading(const std::string& path);
// The same as a binary stdio stream; nullptr otherwise.
std::FILE* OpenRegularFileStream(const std::string& path);

// True when nothing is at the path, or a regular file is (a symbolic link to one counts): the
// only places a file may be written. A FIFO, a device, a folder, a link to any of them and a
// dangling link are refused, before anything is written.
bool IsAbsentOrRegularFile(const std::string& path);

// Opens the path for writing, creating a regular file when nothing is there; -1 when the
// target is not writable by the rule above. Append keeps the bytes and writes at the end, else
// the file is emptied (only after the check, so a refused target is left as it was).
int OpenRegularFileForWriting(const std::string& path, bool append);
// The same as a binary stdio stream; nullptr otherwise.
std::FILE* OpenRegularFileStreamForWriting(const std::string& path, bool append);

}  // namespace platform
