// The Excel page's cell names and the values of readings, without any window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/excel/ExcelCells.h"

namespace {

using excelcells::ReadingKind;

TEST(ExcelCells, ReadingsGiveTheirValueByGaugeType) {
    struct Case {
        ReadingKind kind;
        const char* text;
        const char* value;
    } cases[] = {
        {ReadingKind::Thickness, "0.250 IN", "0.250"},          // value, blank, unit
        {ReadingKind::Thickness, "  1.5   mm", "1.5"},          // blanks around
        {ReadingKind::Thickness, "UFLO", "UFLO"},               // written unchanged
        {ReadingKind::Thickness, "uFlO", "uFlO"},               // in any case
        {ReadingKind::Thickness, "Thickness Unavailable", ""},  // an empty cell
        {ReadingKind::Thickness, "0.250", ""},                  // no blank: empty value
        {ReadingKind::Thickness, "", ""},
        {ReadingKind::FlawDetector, "G1,45.2 %", "45.2"},          // after the comma
        {ReadingKind::FlawDetector, "AMP,80%", "80"},              // "%" removed
        {ReadingKind::FlawDetector, "75%", "75"},                  // no comma: the whole text
        {ReadingKind::FlawDetector, "G2, 12.5 dB extra", "12.5"},  // before the first blank
        {ReadingKind::None, "0.250 IN", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(excelcells::ParseReadingText(c.text, c.kind), c.value) << c.text;
    }
}

TEST(ExcelCells, AddressesForTheWholeSheetAndNothingBeyond) {
    struct Case {
        int column;
        int row;
        std::optional<std::string> address;
    } cases[] = {
        {0, 0, "A1"},
        {25, 0, "Z1"},
        {26, 0, "AA1"},
        {99, 49999, "CV50000"},   // the last of the start combos' names
        {100, 50000, "CW50001"},  // beyond them, still on the sheet
        {701, 0, "ZZ1"},
        {702, 0, "AAA1"},
        {16383, 1048575, "XFD1048576"},
        {16384, 0, std::nullopt},    // right of XFD
        {0, 1048576, std::nullopt},  // below the last row
        {-1, 0, std::nullopt},
        {0, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(excelcells::CellAddress(c.column, c.row), c.address) << c.column << "," << c.row;
    }
}

TEST(ExcelCells, TheStartCombosOfferAToCvAndOneTo50000) {
    const auto columns = excelcells::ColumnChoices();
    ASSERT_EQ(columns.size(), 100u);
    EXPECT_EQ(columns[0], "A");
    EXPECT_EQ(columns[26], "AA");
    EXPECT_EQ(columns[99], "CV");
    const auto rows = excelcells::RowChoices();
    ASSERT_EQ(rows.size(), 50000u);
    EXPECT_EQ(rows.front(), "1");
    EXPECT_EQ(rows.back(), "50000");
}

}  // namespace
