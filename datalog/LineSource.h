// Lines of a datalogger CSV file: the program's one line reader (platform::LineReader) in text
// mode. CR LF is read as LF (a lone CR stays), and each line keeps its line feed (the last line
// of a file may have none). Lines come whole or in pieces of at most a given number of
// characters, as a reader with a fixed line buffer takes them (a longer line then arrives as
// several lines); a line longer than platform::kLongestLine is not read: the source stops there
// as after a read error (Failed()), and the readers refuse the file as one they cannot read.
#pragma once

#include <string_view>

#include "platform/base/LineReader.h"

namespace datalog {

using LineSource = platform::LineReader;

// Lines whole (up to the bound).
inline constexpr std::size_t kWholeLines = platform::kWholeLines;

// A line of at most one character (the line feed alone, or nothing) counts as empty.
inline bool IsEmptyLine(std::string_view line) { return line.size() <= 1; }

// The line without its line feed.
inline std::string_view WithoutLineFeed(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

}  // namespace datalog
