/*
 * Interprets single fields and title lines of a datalogger CSV file without keeping state. The two
 * count functions read different parts of a title, so they can disagree on the same line.
 */
#include "datalog/Blocks.h"

#include <array>
#include <vector>

#include "datalog/Fields.h"
#include "platform/base/Strings.h"

namespace datalog {

bool IsSegmentMark(std::string_view field) {
    static constexpr std::array<std::string_view, 6> kMarks = {"START",    "START MIN", "BODY",
                                                               "BODY MIN", "STOP",      "STOP MIN"};
    for (std::string_view mark : kMarks) {
        if (field == mark) return true;
    }
    return false;
}

bool HoldsTitleWord(std::string_view line, std::string_view word) {
    // A word at the very start does not count, and an empty line gives false.
    return line.find(word, 1) != std::string_view::npos;
}

int BracketCount(std::string_view title) {
    const std::size_t open = title.find('[');
    if (open == std::string_view::npos || open == 0) return kDefaultScanValues;
    const std::size_t close = title.find(']', open + 1);
    if (close == std::string_view::npos) return kDefaultScanValues;
    const int n = platform::ToInt(title.substr(open + 1, close - open - 1));
    return n == 0 ? kDefaultScanValues : n;
}

std::int64_t FieldProductCount(std::string_view title) {
    const std::vector<std::string> fields = SplitLine(title);
    const auto at = [&](std::size_t i) -> std::int64_t {
        return i < fields.size() ? platform::ToInt(fields[i]) : 0;
    };
    std::int64_t product = 0;
    // A missing field counts as 0 and so gives the default. ",MAX DATA,4,80," with its line feed
    // gives 320; without the line feed the last comma closes no field, and the result is 180.
    if (__builtin_mul_overflow(at(2), at(3), &product) || product <= 0) return kDefaultScanValues;
    return product;
}

}  // namespace datalog
