// Cell names and readings of the Excel page, without any window: the names the start combos
// offer, the A1 address of a 0-based cell position, and the value a gauge's reading text
// gives by gauge type.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace excelcells {

// The start combos' names: 100 columns "A" to "CV", 50000 rows "1" to "50000".
inline constexpr int kColumnChoices = 100;
inline constexpr int kRowChoices = 50000;
// The worksheet's own limits: columns A to XFD, rows 1 to 1048576.
inline constexpr int kSheetColumns = 16384;
inline constexpr int kSheetRows = 1048576;

// "A", "B", ..., "Z", "AA", ... for the 0-based column index.
std::string ColumnName(int columnIndex);
std::vector<std::string> ColumnChoices();
std::vector<std::string> RowChoices();

// Whether a 1-based column and row lie inside the worksheet.
bool InsideSheet(int column, int row);

// The A1 address of a 0-based position ("A1" for 0, 0); nothing outside the worksheet.
std::optional<std::string> CellAddress(int columnIndex, int rowIndex);

// How a gauge type's readings read.
enum class ReadingKind {
    Thickness,     // "<value> <unit>": the value before the first blank
    FlawDetector,  // "<gate>,<value> %": the value after the first comma, without "%"
    None,          // a type that is neither: the empty value
};

// The value a reading's text gives ("0.250 IN" -> "0.250").
std::string ParseReadingText(const std::string& text, ReadingKind kind);

}  // namespace excelcells
