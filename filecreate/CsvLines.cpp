/*
 * Builds one comma-terminated text line; commas inside a field aren't quoted.
 */
#include "filecreate/CsvLines.h"

namespace filecreate {

std::string FieldsLine(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields) line += f + ",";
    return line + "\n";
}

}  // namespace filecreate
