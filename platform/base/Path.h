// Paths and folders. Paths are std::string with "/" between names; names are case-sensitive
// and never folded to find a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// a + "/" + b with exactly one "/" between them; an empty a gives b, an empty b gives a.
std::string JoinPath(std::string_view a, std::string_view b);
// Backslashes (as configured paths from the Windows build hold them) become "/".
std::string ToForwardSlashes(std::string_view path);
// The last name of the path ("/a/b.csv" gives "b.csv"; "a/b/" gives "").
std::string FileName(std::string_view path);
// The path without its last name and the "/" before it ("/a/b" gives "/a", "/a" gives "/",
// "b" gives ""); trailing "/" are dropped first.
std::string ParentFolder(std::string_view path);
// True for a name that stays inside the folder it is joined to: not empty, not "." or "..",
// no "/", "\" or NUL. Names that come from outside (a gauge's listing) must pass this before
// they become part of a path.
bool IsPlainFileName(std::string_view name);

// The process's current folder ("" when it cannot be read); SetCurrentFolder changes it.
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);

// Creates one folder; false when it exists already or cannot be created (parents must exist).
bool CreateFolder(const std::string& path);
// Creates the folder and its missing parents; true when the path names a folder afterwards.
bool CreateFolders(const std::string& path);
// Removes a file (not a folder); false when it did not work.
bool RemoveFile(const std::string& path);

struct FolderEntry {
    std::string name;
    std::int64_t size = 0;      // bytes; 0 for folders
    std::int64_t modified = 0;  // last write, seconds since 1970 UTC
    bool isFolder = false;
    bool isHidden = false;  // name starts with "."
};

// Every entry of the folder but "." and "..", files and folders alike, sorted by name (bytes).
// Symbolic links are described by what they point at. ok (when given) tells whether the
// folder could be read; an unreadable folder gives no entries.
std::vector<FolderEntry> ListFolder(const std::string& path, bool* ok = nullptr);

// Size in bytes of the file, or -1 when it does not exist or is a folder.
std::int64_t FileSize(const std::string& path);
// Last write time of a file or folder in seconds since 1970 UTC, or -1 when it does not exist.
std::int64_t FileModified(const std::string& path);
// True when the path names something that is not a folder (a file, a device).
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

}  // namespace platform
