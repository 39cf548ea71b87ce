// The one rule by which the program's readers cut a datalogger CSV line into fields.
//
// A field is the text up to a comma whose position is at most the line's length minus 2;
// the search goes on behind that comma, and the text behind the last such comma is no field.
// Readers that keep each line's line feed (the data view, the report export) therefore see a
// comma just before the line end close a field; readers that drop the line feed (the PC file
// list) see a comma that ends the line close none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace csv {

// `text` is the line without its line feed; `lineHoldsLineFeed` says whether the reader counts
// a line feed after it (the last line of a file may have none).
inline std::vector<std::string> SplitFields(std::string_view text, bool lineHoldsLineFeed) {
    const std::size_t length = text.size() + (lineHoldsLineFeed ? 1 : 0);
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos || length < 2 || comma > length - 2) break;
        fields.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

}  // namespace csv
