/*
 * Collects the fields ForEachField finds into lists of their own strings, and finds a column by
 * name.
 */
#include "datalog/Fields.h"

namespace datalog {

std::vector<std::string> SplitFields(std::string_view text, bool lineHoldsLineFeed) {
    std::vector<std::string> fields;
    ForEachField(text, lineHoldsLineFeed, [&](std::string_view field) {
        fields.emplace_back(field);
        return true;
    });
    return fields;
}

std::vector<std::string> SplitLine(std::string_view line) {
    // The line feed decides whether a final comma closes a field: "a,b," gives a and b with it,
    // but only a without it.
    const bool hasLineFeed = !line.empty() && line.back() == '\n';
    if (hasLineFeed) line.remove_suffix(1);
    return SplitFields(line, hasLineFeed);
}

int LastPositionOf(const std::vector<std::string>& fields, std::string_view name) {
    int position = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == name) position = static_cast<int>(i);
    }
    return position;
}

}  // namespace datalog
