/*
 * Builds the text of a notes file and reads such a text back into a list of lines. The writer
 * takes bare notes, while the reader returns lines that still carry their designator, as in
 * "A,WELD 3", so the output of one is not the input of the other. ParseNotes and ReadNotesFile
 * share one line loop; the second adds the open, size and read-error handling of a file on disk.
 */
#include "filecreate/NotesFile.h"

#include "datalog/Header.h"
#include "datalog/LineSource.h"
#include "datalog/Writer.h"
#include "platform/base/Strings.h"

namespace filecreate {
namespace {

bool IsNotesChar(unsigned char c) {
    return c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

NotesRead ReadLines(datalog::LineSource& source, std::vector<std::string>& notes) {
    notes.clear();
    std::string line;
    bool valueLineNext = false;
    while (source.Read(line)) {
        std::string_view text = datalog::WithoutLineFeed(line);
        if (valueLineNext) {
            // "N1.CSV,NOTES,1": the second field names the file's type.
            valueLineNext = false;
            // The type is compared only when text stands before the first comma; otherwise reading
            // simply goes on.
            const std::size_t first = text.find(',');
            if (first != std::string_view::npos && first > 0) {
                const std::size_t second = text.find(',', first + 1);
                const std::string_view type = text.substr(
                    first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                : second - first - 1);
                if (!platform::EqualsNoCase(type, "NOTES")) return NotesRead::NotNotes;
            }
            // The value line is used up here: "N1.CSV,NOTES,1" begins with N and would otherwise
            // count as a note.
            continue;
        }
        if (platform::StartsWithNoCase(text, "Product") || platform::StartsWithNoCase(text, "UFH"))
            continue;
        // Must stay ahead of the letter test below, since the F of "Filename", like the P of
        // "Product", lies in A to P.
        if (platform::StartsWithNoCase(text, "Filename")) {
            valueLineNext = true;
            continue;
        }
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'P') notes.emplace_back(text);
    }
    return NotesRead::Read;
}

}  // namespace

bool IsNotesText(const std::string& note) {
    for (unsigned char c : note) {
        if (!IsNotesChar(c)) return false;
    }
    return true;
}

unsigned NotesSum(std::string_view text) {
    unsigned sum = 0;
    // A byte of 0xE9 counts as -23, so on its own it gives 65513 and not 233.
    for (char c : text) sum = (sum + static_cast<unsigned>(static_cast<signed char>(c))) & 0xFFFF;
    return sum;
}

std::string NotesFileText(const datalog::Product& product, const std::string& fileName,
                          const std::vector<std::string>& notes) {
    datalog::Writer w;
    w += datalog::UfhHeadLine(product);
    w += "Filename,Type,File Version\n";
    w += fileName + ",NOTES,1\n\n";
    for (std::size_t i = 0; i < 16; ++i) {
        const std::string note = i < notes.size() ? notes[i] : std::string();
        w += std::string(1, static_cast<char>('A' + i)) + "," + platform::ToUpper(note) + "\n";
    }
    std::string text = w.Take();
    // The sum is taken before its own digits are appended, so it does not cover them.
    return text + std::to_string(NotesSum(text));
}

NotesRead ParseNotes(std::string_view bytes, std::vector<std::string>& notes) {
    datalog::LineSource source(bytes);
    return ReadLines(source, notes);
}

NotesRead ReadNotesFile(const std::string& path, std::vector<std::string>& notes) {
    datalog::LineSource source(path);
    if (!source.IsOpen()) {
        notes.clear();
        return NotesRead::NotOpened;
    }
    source.LimitFileSize(platform::kLargestSmallFile);
    const NotesRead read = ReadLines(source, notes);
    // ReadLines cannot report a broken read, so the failure is asked for afterwards and overrides
    // its result.
    if (!source.Failed()) return read;
    notes.clear();
    return NotesRead::Unreadable;
}

}  // namespace filecreate
