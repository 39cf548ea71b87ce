/*
 * Turns counters and grid bounds into cell positions by plain arithmetic, without touching a
 * spreadsheet. For a grid, HeadingCells gives the heading texts and counts past the labels it
 * used; then, for each reading, GridCells gives the cells to fill and AdvanceGrid moves the
 * counters on. GridCells judges the grid's edge by the counters of the current reading, so it has
 * to run before AdvanceGrid. Single send needs no grid and has its own pair of functions.
 */
#include "tools/excel/SendCursor.h"

namespace excelcells {

namespace {

// Compared without sign: a counter below 0 counts as past the edge and goes back to the
// grid's start.
bool Below(int counter, int edge) {
    return static_cast<unsigned>(counter) < static_cast<unsigned>(edge);
}

}  // namespace

void AdvanceSingleSend(SendCounters& counters, SingleStep step) {
    if (step == SingleStep::Down) ++counters.row;
    if (step == SingleStep::Right) ++counters.column;
}

void AdvanceGrid(SendCounters& counters, const GridShape& grid, GridDirection direction) {
    if (direction == GridDirection::Row) {
        // With startRow 2 and rows 3 the last row is 4: a counter of 2 or 3 moves down, one of 4
        // goes back to 2 in the next column.
        if (Below(counters.row, grid.startRow + grid.rows - 1)) {
            ++counters.row;
        } else {
            counters.row = grid.startRow;
            ++counters.column;
            ++counters.headingColumn;
        }
    } else if (direction == GridDirection::Column) {
        if (Below(counters.column, grid.startColumn + grid.columns - 1)) {
            ++counters.column;
        } else {
            counters.column = grid.startColumn;
            ++counters.row;
            ++counters.headingRow;
        }
    }
}

// Written at 1-based (3, 5), the cell is 0-based (2, 4) and Down gives (2, 5): leaving out the
// subtraction on one axis is the step.
Cell NextSingleSendCell(int column, int row, SingleStep step) {
    switch (step) {
        case SingleStep::Down:
            return {column - 1, row};
        case SingleStep::Right:
            return {column, row - 1};
        case SingleStep::Stay:
            break;
    }
    return {column - 1, row - 1};
}

GridReadingCells GridCells(const GridShape& grid, GridDirection direction, bool headings,
                           int column, int row, const SendCounters& counters) {
    const bool byRow = direction == GridDirection::Row;
    // Whether the reading leaves room for another one before the grid's edge.
    const bool room = byRow ? counters.row < grid.rows - 1 + grid.startRow
                            : counters.column < grid.startColumn - 1 + grid.columns;
    GridReadingCells cells;
    if (headings) {
        // In a grid starting at 1-based (2, 2), a reading at (2, 2) lands in C3, with its label in
        // C2 for Row or B3 for Column.
        cells.label = byRow ? CellText{{column, grid.startRow - 1},
                                       std::to_string(counters.headingColumn)}
                            : CellText{{grid.startColumn - 1, row},
                                       std::to_string(counters.headingRow)};
        cells.value = {column, row};
        if (byRow)
            cells.next = room ? Cell{column, row + 1} : Cell{column + 1, grid.startRow};
        else
            cells.next = room ? Cell{column + 1, row} : Cell{grid.startColumn, row + 1};
    } else {
        cells.value = {column - 1, row - 1};
        if (byRow)
            cells.next = room ? Cell{column - 1, row} : Cell{column, grid.startRow - 1};
        else
            cells.next = room ? Cell{column, row - 1} : Cell{grid.startColumn - 1, row};
    }
    return cells;
}

std::vector<CellText> HeadingCells(const GridShape& grid, GridDirection direction,
                                   SendCounters& counters) {
    std::vector<CellText> cells;
    if (direction == GridDirection::Column) {
        const int first = counters.headingColumn;
        // The counter moves along with k, so its first value is kept to measure each cell's
        // offset. It ends past the edge, and a second call with the same counters adds no points.
        for (int k = first; k <= grid.columns; ++k, ++counters.headingColumn) {
            cells.push_back({{counters.column + (k - first), grid.startRow - 1},
                             "Point " + std::to_string(k)});
        }
        // Not counted on: the first reading of this row writes the same label to the same cell.
        cells.push_back({{grid.startColumn - 1, grid.startRow}, std::to_string(counters.headingRow)});
    } else if (direction == GridDirection::Row) {
        const int first = counters.headingRow;
        for (int k = first; k <= grid.rows; ++k, ++counters.headingRow) {
            cells.push_back({{grid.startColumn - 1, counters.row + (k - first)},
                             "Point " + std::to_string(k)});
        }
        cells.push_back({{grid.startColumn, grid.startRow - 1}, std::to_string(counters.headingColumn)});
    }
    return cells;
}

}  // namespace excelcells
