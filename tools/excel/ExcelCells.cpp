/*
 * Turns 0-based cell positions into A1 names and cuts the value out of a gauge's reading text. The
 * functions keep no state; ColumnName serves both the combo list and CellAddress.
 */
#include "tools/excel/ExcelCells.h"

#include "platform/base/Strings.h"

namespace excelcells {

std::string ColumnName(int columnIndex) {
    std::string name;
    // Letters have no zero digit, so n is 1-based and loses one before each remainder and
    // division: index 27 gives n = 28, "B", then n = 1, "A", hence "AB". A negative index gives an
    // empty name.
    for (int n = columnIndex + 1; n > 0; n = (n - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return name;
}

std::vector<std::string> ColumnChoices() {
    std::vector<std::string> names;
    names.reserve(kColumnChoices);
    for (int c = 0; c < kColumnChoices; ++c) names.push_back(ColumnName(c));
    return names;
}

std::vector<std::string> RowChoices() {
    std::vector<std::string> names;
    names.reserve(kRowChoices);
    for (int r = 1; r <= kRowChoices; ++r) names.push_back(std::to_string(r));
    return names;
}

bool InsideSheet(int column, int row) {
    return column >= 1 && column <= kSheetColumns && row >= 1 && row <= kSheetRows;
}

std::optional<std::string> CellAddress(int columnIndex, int rowIndex) {
    if (columnIndex < 0 || columnIndex >= kSheetColumns || rowIndex < 0 || rowIndex >= kSheetRows) {
        return std::nullopt;
    }
    return ColumnName(columnIndex) + std::to_string(rowIndex + 1);
}

std::string ParseReadingText(const std::string& text, ReadingKind kind) {
    switch (kind) {
        case ReadingKind::Thickness: {
            // Checked first, as the cut at the blank would otherwise return "thickness".
            if (platform::EqualsNoCase(text, "thickness unavailable")) return std::string();
            // Has no blank, so the cut below would lose it.
            if (platform::EqualsNoCase(text, "UFLO")) return text;
            const std::string trimmed = platform::Trim(text);
            const std::size_t blank = trimmed.find(' ');
            return blank == std::string::npos ? std::string() : trimmed.substr(0, blank);
        }
        case ReadingKind::FlawDetector: {
            const std::size_t comma = text.find(',');
            // Trimmed before the search for a blank: "A, 45 %" becomes "45 %", then "45".
            std::string value =
                platform::Trim(comma == std::string::npos ? text : text.substr(comma + 1));
            const std::size_t blank = value.find(' ');
            if (blank != std::string::npos) value = platform::Trim(value.substr(0, blank));
            return platform::ReplaceAll(value, "%", "");
        }
        case ReadingKind::None:
            break;
    }
    return std::string();
}

}  // namespace excelcells
