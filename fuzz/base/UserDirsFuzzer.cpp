// Feeds arbitrary bytes to the reader of user-dirs.dirs, the desktop's list of the user's
// folders, and checks what must hold for any file: a documents folder it gives is an absolute
// path of one line, without the quotes that enclosed it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/ShellFolders.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* home : {"/home/fuzz", ""}) {
        const std::optional<std::string> documents =
            platform::DocumentsFolderFromUserDirs(text, home);
        if (!documents) continue;
        Check(*home == '\0' || documents->front() == '/');
        Check(documents->find_first_of("\"\n") == std::string::npos);
        Check(documents->size() <= size + 10);
    }
    return 0;
}
