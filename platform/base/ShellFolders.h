// The shell folders of the program, taken from the XDG environment at every call (tests and
// users can move them).
#pragma once

#include <string>

namespace platform {

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();
// Where per-user settings live (the local application data folder): $XDG_CONFIG_HOME when it
// is an absolute path, else ~/.config.
std::string LocalAppDataFolder();
// The documents folder (the public documents folder of the Windows build): $XDG_DOCUMENTS_DIR
// when set, else the XDG_DOCUMENTS_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/Documents.
std::string PublicDocumentsFolder();

}  // namespace platform
