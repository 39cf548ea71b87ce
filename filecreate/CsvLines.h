// Lines of the created datalogger files: fields each followed by a comma, then a line feed
// (written as CR LF by the text-mode writer).
#pragma once

#include <string>
#include <vector>

namespace filecreate {

// "a,b,c,\n" for {"a", "b", "c"}; "\n" for no fields.
std::string FieldsLine(const std::vector<std::string>& fields);

}  // namespace filecreate
