// Where the Excel page's readings go, without any window: a grid filled reading by reading
// (value, label, next cell and the counters' advance), the headings OK writes, and single send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/excel/ExcelCells.h"
#include "tools/excel/SendCursor.h"

namespace {

using excelcells::Cell;
using excelcells::GridDirection;
using excelcells::SendCounters;
using excelcells::SingleStep;
using Addresses = std::vector<std::string>;

// An address that cannot be formed becomes "-", so a bad cell shows up as a mismatch in the
// comparison instead of an exception from an empty optional.
std::string A1(Cell cell) { return excelcells::CellAddress(cell.column, cell.row).value_or("-"); }

// The counters carry over from reading to reading, so a slip in one step shifts every later
// address of the case.
TEST(SendCursor, AGridFillsItsBlockReadingByReading) {
    struct Case {
        const char* what;
        GridDirection direction;
        // Only the size along the direction limits the fill: 3 columns and 1 row under Column
        // still goes on from D2 to B3.
        excelcells::GridShape grid;  // start column, start row (1-based), columns, rows
        bool headings;
        Addresses values;  // reading 1, 2, ...
        // Each entry but the last equals the value cell of the following reading, which ties
        // GridCells' look-ahead to what AdvanceGrid then does.
        Addresses nexts;   // the cell emptied and selected after each
        // The label is given again with each reading of the same line, so "B3 1" stands three
        // times before "B4 2". Without headings the list stays empty.
        Addresses labels;  // "<cell> <text>" of each reading's label
    } cases[] = {
        {"3 columns from B2",
         GridDirection::Column,
         {2, 2, 3, 1},
         false,
         {"B2", "C2", "D2", "B3", "C3"},
         {"C2", "D2", "B3", "C3", "D3"},
         {}},
        {"3 columns from B2 with headings",
         GridDirection::Column,
         {2, 2, 3, 1},
         true,
         {"C3", "D3", "E3", "C4"},
         {"D3", "E3", "C4", "D4"},
         {"B3 1", "B3 1", "B3 1", "B4 2"}},
        {"2 rows from A1",
         GridDirection::Row,
         {1, 1, 1, 2},
         false,
         {"A1", "A2", "B1", "B2", "C1"},
         {"A2", "B1", "B2", "C1", "C2"},
         {}},
        {"2 rows from B2 with headings",
         GridDirection::Row,
         {2, 2, 1, 2},
         true,
         {"C3", "C4", "D3"},
         {"C4", "D3", "D4"},
         {"C2 1", "C2 1", "D2 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters take the row first, while GridShape takes the column first. Both heading
        // counters start at 1.
        SendCounters counters{c.grid.startRow, c.grid.startColumn, 1, 1};
        Addresses values, nexts, labels;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            // The counters hold the place without the headings' shift: at row 2, column 2 the
            // value goes to B2, or to C3 with headings.
            const auto cells = excelcells::GridCells(c.grid, c.direction, c.headings,
                                                     counters.column, counters.row, counters);
            values.push_back(A1(cells.value));
            nexts.push_back(A1(cells.next));
            if (cells.label) labels.push_back(A1(cells.label->cell) + " " + cells.label->text);
            // Advancing comes last, because the cells above belong to the reading at the present
            // counters.
            excelcells::AdvanceGrid(counters, c.grid, c.direction);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(nexts, c.nexts);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(SendCursor, AGridWrapsBackToItsStartAndCountsTheOtherWaysLabel) {
    // The last column is 3 + 2 - 1 = 4 and the last row 4 + 3 - 1 = 6, the places from which the
    // cases below wrap.
    const excelcells::GridShape grid{3, 4, 2, 3};  // C4, two wide, three high
    struct Case {
        GridDirection direction;
        SendCounters before;
        SendCounters after;  // row, column, heading column, heading row
    } cases[] = {
        {GridDirection::Column, {4, 3, 1, 1}, {4, 4, 1, 1}},  // along the row
        {GridDirection::Column, {4, 4, 1, 1}, {5, 3, 1, 2}},  // the row's end: the next row
        {GridDirection::Row, {4, 3, 1, 1}, {5, 3, 1, 1}},     // down the column
        {GridDirection::Row, {6, 3, 1, 1}, {4, 4, 2, 1}},     // the column's end
        {GridDirection::None, {4, 3, 1, 1}, {4, 3, 1, 1}},    // no direction: no move
    };
    for (const Case& c : cases) {
        // AdvanceGrid changes its argument in place; the copy keeps the starting point for the
        // failure message.
        SendCounters counters = c.before;
        excelcells::AdvanceGrid(counters, grid, c.direction);
        EXPECT_EQ(counters, c.after) << static_cast<int>(c.direction) << " from row "
                                     << c.before.row << " column " << c.before.column;
    }
}

TEST(SendCursor, HeadingsRunAlongTheDirectionWithTheOtherLabelBesideTheCorner) {
    struct Case {
        const char* what;
        GridDirection direction;
        excelcells::GridShape grid;
        Addresses cells;  // "<cell> <text>"
        // Row and column stay put, while the heading counter along the direction moves past the
        // headings written: 1 + 3 = 4 for three columns.
        SendCounters after;
    } cases[] = {
        {"Column, C3, 3 columns",
         GridDirection::Column,
         {3, 3, 3, 1},
         {"D3 Point 1", "E3 Point 2", "F3 Point 3", "C4 1"},
         {3, 3, 4, 1}},
        {"Row, B2, 2 rows",
         GridDirection::Row,
         {2, 2, 1, 2},
         {"B3 Point 1", "B4 Point 2", "C2 1"},
         {2, 2, 1, 3}},
        {"no direction", GridDirection::None, {2, 2, 1, 2}, {}, {2, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendCounters counters{c.grid.startRow, c.grid.startColumn, 1, 1};
        Addresses cells;
        // The loop calls HeadingCells just once, so the counters it changes advance once per case,
        // however many cells come back.
        for (const auto& h : excelcells::HeadingCells(c.grid, c.direction, counters))
            cells.push_back(A1(h.cell) + " " + h.text);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(counters, c.after);
    }
}

TEST(SendCursor, SingleSendGoesDownRightOrStays) {
    struct Case {
        SingleStep step;
        const char* next;     // selected after a reading written at C4
        SendCounters after;   // the counters from row 4, column 3
    } cases[] = {
        {SingleStep::Down, "C5", {5, 3, 1, 1}},
        {SingleStep::Right, "D4", {4, 4, 1, 1}},
        {SingleStep::Stay, "C4", {4, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        // Here the column comes first, so 3, 4 means C4; the counters below name the same cell as
        // row 4, column 3.
        EXPECT_EQ(A1(excelcells::NextSingleSendCell(3, 4, c.step)), c.next);
        SendCounters counters{4, 3, 1, 1};
        // The counters must land on the cell just selected: Down gives C5, hence row 5, column 3.
        // Single send leaves both heading counters at 1.
        excelcells::AdvanceSingleSend(counters, c.step);
        EXPECT_EQ(counters, c.after) << c.next;
    }
}

}  // namespace
