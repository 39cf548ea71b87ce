// Recognisers of the parts of a datalogger CSV file that follow a reading row: the segment
// marks of the B SCAN column and the titles of an A-scan block's value lists.
#pragma once

#include <cstdint>
#include <string_view>

namespace datalog {

// Values in an A-scan list whose title gives no usable count.
inline constexpr int kDefaultScanValues = 180;

// The marks of a B-scan segment in the B SCAN column: "START", "START MIN", "BODY",
// "BODY MIN", "STOP", "STOP MIN" (exact). "BODY ZERO" is no segment row of its own.
bool IsSegmentMark(std::string_view field);

// A value title ("MAX DATA", "MIN DATA", ...) is written behind a leading comma: the word
// counts when it occurs at or after the line's second character.
bool HoldsTitleWord(std::string_view line, std::string_view word);

// The count of a value title as the data view reads it: the number between its first "["
// (not the line's first character) and the "]" behind it; without such brackets, or with a
// count of 0, kDefaultScanValues.
int BracketCount(std::string_view title);

// The count of a value title as the report export reads it: its fields 3 and 4 (counting
// from 1) multiplied; kDefaultScanValues when the product is not positive.
std::int64_t FieldProductCount(std::string_view title);

}  // namespace datalog
