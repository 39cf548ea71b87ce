// Whole files as bytes: reading one, and replacing one so that a reader sees the old file or
// the new one, never half of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes, or nothing when it cannot be opened or read or is no regular file (a
// folder, a FIFO, a device or a dangling link gives nothing).
std::optional<std::string> ReadFileBytes(const std::string& path);

// Writes the bytes to a temporary file in the same folder and renames it over the path.
// An existing file keeps its permissions; a symbolic link keeps pointing at the file it named.
// A target that is not a regular file (a FIFO, a device, a folder, a link to one of them, a
// dangling link) is refused before anything is written.
// Returns false on any failure (the old file, if any, is then untouched and no temporary is left).
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// The file a replacement of the path renames over: the path itself, or the file a symbolic
// link at the path names.
std::string ReplacementTarget(const std::string& path);

}  // namespace platform
