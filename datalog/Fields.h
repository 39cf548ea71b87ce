// The one rule by which every reader of the gauge's datalogger CSV files cuts a line into
// fields.
//
// A field is the text up to a comma whose position is at most the line's length minus 2; the
// search goes on behind that comma, and the text behind the last such comma is no field.
// Readers that keep each line's line feed (the data view, the report export) therefore see a
// comma just before the line end close a field; readers that drop the line feed (the PC file
// list) see a comma that ends the line close none. Fields are not trimmed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace datalog {

// `text` is the line without its line feed; `lineHoldsLineFeed` says whether the reader counts
// a line feed after it (the last line of a file may have none).
std::vector<std::string> SplitFields(std::string_view text, bool lineHoldsLineFeed);

// The fields of a line as a line source gives it, its line feed (when it has one) counted.
std::vector<std::string> SplitLine(std::string_view line);

// Calls `take(field)` for each field of `text` (a line without its line feed, as for
// SplitFields), in order, without building a list; stops early when `take` returns false.
template <typename Take>
void ForEachField(std::string_view text, bool lineHoldsLineFeed, Take take) {
    const std::size_t length = text.size() + (lineHoldsLineFeed ? 1 : 0);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos || length < 2 || comma > length - 2) break;
        if (!take(text.substr(start, comma - start))) break;
        start = comma + 1;
    }
}

// The same over a line as a line source gives it, its line feed (when it has one) counted.
template <typename Take>
void ForEachFieldOfLine(std::string_view line, Take take) {
    const bool hasLineFeed = !line.empty() && line.back() == '\n';
    if (hasLineFeed) line.remove_suffix(1);
    ForEachField(line, hasLineFeed, take);
}

// An empty field, or one of a single blank, is stored as "-" by the readers that show rows.
inline std::string DashForBlank(std::string_view field) {
    if (field.empty() || field == " ") return "-";
    return std::string(field);
}

// Position of the last field equal to `name` (exact), or -1.
int LastPositionOf(const std::vector<std::string>& fields, std::string_view name);

}  // namespace datalog
