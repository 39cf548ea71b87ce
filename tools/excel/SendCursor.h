// Where the Excel page puts its readings, without any window: how the send counters move on
// after a reading in single send and in a grid, which cells a reading in a grid fills (its
// value, its label, the next cell), and where OK writes the grid's headings.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace excelcells {

// A cell by its 0-based column and row index (A1 is 0, 0).
struct Cell {
    int column = 0;
    int row = 0;
    bool operator==(const Cell&) const = default;
};

struct CellText {
    Cell cell;
    std::string text;
    bool operator==(const CellText&) const = default;
};

// The page's counters: the 1-based position of the next reading, and the next column and row
// label of a grid with headings.
struct SendCounters {
    int row = 1;
    int column = 1;
    int headingColumn = 1;
    int headingRow = 1;
    bool operator==(const SendCounters&) const = default;
};

// The grid that OK applied: its 1-based start cell (0 before the first grid was applied), the
// readings per row (direction "Column") and per column (direction "Row").
struct GridShape {
    int startColumn = 0;
    int startRow = 0;
    int columns = 1;
    int rows = 1;
};

// Where single send goes after a reading.
enum class SingleStep { Stay, Down, Right };
// The direction of a grid: along a row ("Column", readings per row) or down a column ("Row").
enum class GridDirection { None, Column, Row };

// Single send: one row down, one column right, or the same cell.
void AdvanceSingleSend(SendCounters& counters, SingleStep step);
// A grid: along its direction to the grid's edge, then back to its start and one further the
// other way (the label of that way counting along). No direction moves nothing.
void AdvanceGrid(SendCounters& counters, const GridShape& grid, GridDirection direction);

// The cell single send selects after writing at the 1-based (column, row): the cell below,
// the cell to the right, or the written cell itself.
Cell NextSingleSendCell(int column, int row, SingleStep step);

// The cells of one reading in a grid, at (column, row) as the counters (or the spreadsheet's
// active cell) give them. With headings the numbers name the cell itself as 0-based indexes,
// so the readings fill the block one row below and one column right of the start corner, and
// each reading writes the label of its row (direction "Column") or column ("Row"); without
// headings they are 1-based. `next` is the cell the next reading goes to, which the page
// empties and selects. A grid without a direction goes as "Column".
struct GridReadingCells {
    std::optional<CellText> label;
    Cell value;
    Cell next;
};
GridReadingCells GridCells(const GridShape& grid, GridDirection direction, bool headings,
                           int column, int row, const SendCounters& counters);

// The headings OK writes for a grid: "Point <k>" along the direction from the next heading
// label to the grid's edge (counting that label along), then the first label of the other
// way beside the start corner. Nothing without a direction.
std::vector<CellText> HeadingCells(const GridShape& grid, GridDirection direction,
                                   SendCounters& counters);

}  // namespace excelcells
