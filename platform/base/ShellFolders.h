// The shell folders of the program, taken from the XDG environment at every call (tests and
// users can move them).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder of the running program's binary (from the system, never from outside input);
// empty when the system does not say.
std::string ProgramFolder();

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();
// Where per-user settings live (the local application data folder): $XDG_CONFIG_HOME when it
// is an absolute path, else ~/.config.
std::string LocalAppDataFolder();
// Where per-user caches live: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
std::string UserCacheFolder();
// The documents folder (the public documents folder of the Windows build): $XDG_DOCUMENTS_DIR
// when set, else the XDG_DOCUMENTS_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/Documents.
std::string PublicDocumentsFolder();

// The documents folder a user-dirs.dirs text names: its XDG_DOCUMENTS_DIR="$HOME/..." (with
// home put in) or XDG_DOCUMENTS_DIR="/absolute/path" line; nothing when no line has that shape.
std::optional<std::string> DocumentsFolderFromUserDirs(std::string_view userDirsText,
                                                       const std::string& home);

}  // namespace platform
