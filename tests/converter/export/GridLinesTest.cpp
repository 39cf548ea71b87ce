// The grid layout of large grids of every shape: each cell holds the reading its position
// names (the THICKNESS cell its row has in the detailed layout of the same file), the cells
// of a line are read without a positioned read per cell, and a file cut inside its table or
// its records keeps the cells before the cut. The detailed layout of a grid walked dimension 2
// first, whose rows take their readings from across the table, likewise.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/converter/export/ExportTestSupport.h"

namespace converter::exporttest {
namespace {

struct Shape {
    const char* what;
    std::uint32_t fileType;
    std::uint32_t s1, s2, s3;
};

std::string Digits(std::uint32_t value, std::uint32_t last) {
    const std::string text = std::to_string(value);
    return std::string(std::to_string(last).size() - text.size(), '0') + text;
}

// Every position holds a reading, walked dimension 1 first: every 7th empty, every 40th a
// thickness record (when asked for), every 5th a velocity, the others thicknesses of their own.
TvoBuilder GridFile(const Shape& z, bool records = true, bool dimension2First = false) {
    TvoBuilder b(z.fileType, 5, 20);
    const bool threeD = z.s3 != 0;
    b.Grid("ID", threeD ? Digits(1, z.s3) : "", threeD ? Digits(z.s3, z.s3) : "", Digits(1, z.s2),
           Digits(z.s2, z.s2), Digits(1, z.s1), Digits(z.s1, z.s1))
        .Order(dimension2First ? 2 : 1, dimension2First ? 1 : 2, threeD ? 3 : 0);
    const std::uint64_t positions = std::uint64_t{z.s1} * z.s2 * (threeD ? z.s3 : 1);
    b.IdCount(static_cast<std::uint32_t>(positions)).EntryCount(positions);
    SetupRecord56 setup;
    setup.used = 1;
    setup.velocity = 23300;
    b.Setup56(0, setup);
    for (std::uint64_t n = 0; n < positions; ++n) {
        if (n % 7 == 6) continue;
        Thk t;
        t.value = static_cast<std::uint32_t>(1000 + n % 60000);
        if (records && n % 40 == 1) {
            TvoThickness record;
            record.head = Head56(t, 3);
            record.first = {100, 101};
            record.second = {200, 201};
            b.ThicknessEntry(n, record);
            continue;
        }
        if (n % 5 == 2) t = Velocity(static_cast<std::uint32_t>(20000 + n % 1000), 0);
        b.Entry(n, Head56(t));
    }
    return b;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

// The THICKNESS cell of each reading, in storage order, from the detailed layout's rows.
std::vector<std::string> DetailedCells(const std::string& detailed) {
    std::vector<std::string> cells;
    std::istringstream in(Lf(detailed));
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind("ID,THICKNESS", 0) == 0)
            table = true;
        else if (table && line.rfind("ID", 0) == 0)
            cells.push_back(Fields(line).at(1));
    }
    return cells;
}

TEST(GridLines, EveryCellHoldsTheReadingItsPositionNames) {
    const Shape shapes[] = {
        // A band holds the entries of 512 kB: 4681 lines of 7 cells, 992 lines of 33.
        {"2D, a few columns and many rows", kFile2D, 6000, 7, 0},
        {"2D, lines longer than a band holds", kFile2D, 2, 34000, 0},
        {"2D, square", kFile2D, 150, 150, 0},
        // 100 lines of short columns: a band holds 87 lines, read with the gaps between them.
        {"2D, many columns and few lines", kFile2D, 100, 3000, 0},
        // A line of 4.8 MB: the band holds a part of it at a time.
        {"2D, one line longer than a band holds", kFile2D, 1, 300000, 0},
        {"3D, many planes of few columns", kFile3D, 3, 1200, 11},
        {"3D, few planes of many columns", kFile3D, 400, 60, 2},
    };
    for (const Shape& z : shapes) {
        SCOPED_TRACE(z.what);
        const std::vector<std::uint8_t> bytes = GridFile(z).Build();
        const std::vector<std::string> expected = DetailedCells(ExportBytes(bytes, 1).text);
        std::unique_ptr<DlSession> session;
        const ExportResult grid = ExportBytes(bytes, 0, &session);
        ASSERT_EQ(grid.result, 1);
        const bool threeD = z.s3 != 0;
        const std::uint32_t s3 = threeD ? z.s3 : 1;
        ASSERT_EQ(expected.size(), std::size_t{z.s1} * z.s2 * s3);
        // Lines: dimension 1 down in a 2D grid (cells across dimension 2), dimension 2 down
        // in a 3D grid (cells across dimension 3, then 1).
        const std::uint32_t lines = threeD ? z.s2 : z.s1;
        const std::uint32_t titles = threeD ? 2 : 1;
        std::vector<std::string> gridLines;
        std::istringstream in(Lf(grid.text));
        for (std::string line; std::getline(in, line);) gridLines.push_back(line);
        ASSERT_EQ(gridLines.size(), titles + lines);
        std::size_t wrong = 0;
        for (std::uint32_t l = 0; l < lines; ++l) {
            const std::vector<std::string> f = Fields(gridLines[titles + l]);
            const std::size_t across = threeD ? std::size_t{z.s3} * z.s1 : z.s2;
            ASSERT_GE(f.size(), across + 1) << "line " << l;
            for (std::size_t c = 0; c < across; ++c) {
                const std::uint64_t n =
                    threeD ? (c / z.s1) * z.s1 * z.s2 + l * z.s1 + c % z.s1 : c * z.s1 + l;
                if (f[1 + c] != expected[n] && ++wrong < 5)
                    ADD_FAILURE() << "line " << l << " cell " << c << ": " << f[1 + c]
                                  << " where reading " << n << " is " << expected[n];
            }
        }
        EXPECT_EQ(wrong, 0u);
        // The entries and records come in reads of many cells each, not a read per cell.
        EXPECT_LT(session->file.SystemReads(), expected.size() / 50);
    }
}

TEST(GridLines, AFileCutInsideItsTableOrRecordsKeepsTheCellsBeforeTheCut) {
    // 9000 lines of 7 cells (a band holds a few thousand lines), and 100 lines of 3000 cells
    // (a band holds 87 lines, read with the gaps between them).
    const Shape manyLines{"2D, a few columns and many rows", kFile2D, 9000, 7, 0};
    const Shape fewLines{"2D, many columns and few lines", kFile2D, 100, 3000, 0};
    struct Cut {
        const char* what;
        const Shape& shape;
        bool records;
        std::uint64_t entry;      // the reading whose entry the cut falls in (not records)
        std::uint32_t line;       // the line whose cell fails
        std::uint32_t cellsKept;  // the cells before it on its line
    } cuts[] = {
        // Inside the last column's entry of line 5000: that line fails at its last cell.
        {"in the table", manyLines, false, 6 * 9000 + 5000, 5000, 6},
        // Inside the last record (reading 62961, line 8961 column 6).
        {"in the records", manyLines, true, 0, 8961, 6},
        // Inside the entry of line 37 in the last column (the first line must be whole):
        // that line fails at its last cell.
        {"in a table read with its gaps", fewLines, false, 2999 * 100 + 37, 37, 2999},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        const Shape& z = c.shape;
        TvoLayout layout;
        const std::vector<std::uint8_t> whole = GridFile(z, c.records).Build(&layout);
        const std::string full = ExportBytes(whole, 0).text;
        const std::uint64_t cut =
            c.records ? layout.recordOffsets.back() + 600 : layout.entryBase + c.entry * 16 + 7;
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + cut);
        testing::internal::CaptureStdout();
        const ExportResult r = ExportBytes(bytes, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: FS_READ_ERROR.\n");
        EXPECT_EQ(r.result, 0);
        // What was written is the whole file's grid up to the cell that failed: the lines
        // before it and the cells before it on its line.
        const std::size_t kept = full.find("\r\n" + Digits(c.line + 1, z.s1) + ",");
        ASSERT_NE(kept, std::string::npos);
        std::size_t end = kept + 2;
        for (std::uint32_t commas = 0; commas < c.cellsKept + 1; ++end)
            if (full[end] == ',') ++commas;
        EXPECT_EQ(r.text, full.substr(0, end));
    }
}

TEST(GridLines, ADetailedWalkAcrossTheTableHoldsEachPositionsReadingAndKeepsTheRowsBeforeACut) {
    // 3000 rows of 7 columns walked column first: each row of the walk lies a column (48 kB)
    // from the one before.
    const Shape z{"2D, walked dimension 2 first", kFile2D, 3000, 7, 0};
    const std::vector<std::string> byPosition =
        DetailedCells(ExportBytes(GridFile(z).Build(), 1).text);
    TvoLayout layout;
    const std::vector<std::uint8_t> bytes = GridFile(z, true, true).Build(&layout);
    std::unique_ptr<DlSession> session;
    const ExportResult whole = ExportBytes(bytes, 1, &session);
    ASSERT_EQ(whole.result, 1);
    const std::vector<std::string> walked = DetailedCells(whole.text);
    ASSERT_EQ(walked.size(), byPosition.size());
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < walked.size(); ++k) {
        const std::size_t n = (k % z.s2) * z.s1 + k / z.s2;
        if (walked[k] != byPosition[n] && ++wrong < 5)
            ADD_FAILURE() << "row " << k << ": " << walked[k] << " where reading " << n << " is "
                          << byPosition[n];
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_LT(session->file.SystemReads(), walked.size() / 50);

    // A file without records cut inside the entry of reading 6 x 3000 + 2000 (the last
    // column), row 2000 x 7 + 6 of the walk: the rows before it are whole.
    const std::size_t failing = 2000 * 7 + 6;
    const std::vector<std::uint8_t> plain = GridFile(z, false, true).Build(&layout);
    const std::string plainText = ExportBytes(plain, 1).text;
    const std::vector<std::uint8_t> cut(
        plain.begin(), plain.begin() + layout.entryBase + (6 * 3000 + 2000) * 16 + 9);
    testing::internal::CaptureStdout();
    const ExportResult r = ExportBytes(cut, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: FS_READ_ERROR.\n");
    EXPECT_EQ(r.result, 0);
    const std::vector<std::string> kept = DetailedCells(r.text);
    ASSERT_EQ(kept.size(), failing);
    EXPECT_EQ(plainText.substr(0, r.text.size()), r.text);
}

}  // namespace
}  // namespace converter::exporttest
