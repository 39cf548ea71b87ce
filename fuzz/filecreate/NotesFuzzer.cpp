// Feeds arbitrary bytes to the notes reader of the UFH dialogs, as a notes file the user
// picked: it gives note lines (each beginning A to P, without a line end) or refuses the file,
// never more bytes than it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filecreate/NotesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> notes;
    if (filecreate::ParseNotes(bytes, notes) != filecreate::NotesRead::Read) return 0;
    std::size_t total = 0;
    for (const std::string& note : notes) {
        if (note.empty() || note[0] < 'A' || note[0] > 'P' || note.back() == '\n') __builtin_trap();
        total += note.size();
    }
    if (total > size) __builtin_trap();
    return 0;
}
