// The head of a datalogger CSV file: the product line that file creation and the gauge's
// newer models write first ("UFH: 1,Product: 83-524,Version: V1.03,"), the file information
// header (names such as "Filename", "Type", "# ID") and the line of values under it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datalog/Product.h"

namespace datalog {

// The product line file creation writes first in a UFH file and a notes file, with its line
// end: "UFH: 1,Product: 83-524,Version: V1.03,". The converter's export begins its files
// with a line of its own ("UFH: 1,PRODUCT: 83-524,VERSION: V3.03.03", by gauge type and the
// converter's version); the readers here take both.
std::string UfhHeadLine(const Product& product);

// The product the data view assumes when a file has no product line.
inline constexpr const char* kDefaultProduct = "RV-42";

// Where the product of a product line begins: just behind "Product:" (searched first) or,
// when the line lacks it, the word in another case ("PRODUCT:"). npos when it holds none.
std::size_t ProductStart(std::string_view line);

// The product of a product line: from ProductStart to the next comma, with blanks and tabs
// removed at both ends. Nothing when the line holds neither word or no comma follows it.
std::optional<std::string> ProductName(std::string_view line);

// The product codes that mark the gauges with B-scan records (TALVO 9, TALVO 7, TALVO FD)
// and the flaw detector (TALVO FD), found anywhere in the product text.
struct ProductKind {
    bool bscanRecordFile = false;
    bool flawDetectorFile = false;
};
ProductKind ProductKindOf(std::string_view product);

// Position of the last field equal to `name` without regard to case, or -1.
int LastPositionNoCase(const std::vector<std::string>& fields, std::string_view name);

// The PC list's "Type" of a datalogger CSV file: the field under "Type" (any case) of the
// header line that starts with "Filename" (any case), taken from the line after it. Lines are
// read without their line feed, so a comma that ends a line closes no field. Empty when the
// file cannot be read, has no such line, no Type field or an empty line of values.
std::string ReadFileType(const std::string& path);
// The same over the file's bytes.
std::string ParseFileType(std::string_view bytes);

}  // namespace datalog
