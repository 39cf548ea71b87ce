// The datalogger CSV file the import writes: its two layouts, the grid's identifiers and the
// fixed ending, checked as text and through the export's reader.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "gaugelink/report/DataloggerExportReader.h"
#include "gaugelink/report/ImportCsvFile.h"
#include "shell/InputChecks.h"

namespace {

using namespace gaugelink::report;

// Opens with a line end: behind a reading table this gives the blank line that separates the
// sections, and for a file without a table it is the very first line.
const std::string kSetupPart =
    "\nSetup #,Units,Velocity,Diff Ref,Low Alarm,High Alarm,Alarm %,BS Range,Gain,Transducer,"
    "MB_Blank,IF_Blank,\n";

// Makes a report with a location table, each pair being a location and its reading. Dates,
// velocity and probe are left for the test to set and otherwise come out as empty fields.
DatReportContents Custom(std::vector<DatLocationPair> locations) {
    DatReportContents report;
    report.fileType = "CUSTOM";
    report.tableKind = DatTableKind::Location;
    report.unitsCode = "IN";
    report.locations = std::move(locations);
    return report;
}

// Makes a grid report from lines that may differ in length. The lower right corner is always C9,
// whatever the size of the lines, so a test can see that the header repeats the report's corner
// and does not work it out.
DatReportContents Grid(std::vector<std::vector<float>> lines, const std::string& upperLeft = "A1") {
    DatReportContents report;
    report.fileType = "GRID";
    report.tableKind = DatTableKind::Grid;
    report.upperLeftLocation = upperLeft;
    report.lowerRightLocation = "C9";
    report.unitsCode = "MM";
    // The width of the grid is its longest line, so shorter lines have missing cells at their end.
    // This has to run before the lines are moved into the report.
    for (const auto& line : lines)
        report.valuesPerLine = std::max(report.valuesPerLine, line.size());
    report.gridLines = std::move(lines);
    return report;
}

// Reads the text back through the export's reader and keeps identifier and reading, so a check
// passes only if the writer's layout is one that the reader understands.
std::vector<std::pair<std::string, std::string>> Readings(const std::string& csv) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : ParseDataloggerForExport(csv).rows)
        out.emplace_back(row.at(0), row.at(1));
    return out;
}

// Cuts out the second line, which holds the values of the file information. For text without a
// line end, find gives npos, adding 1 wraps to 0, and the whole text is returned.
std::string ValuesLine(const std::string& csv) {
    const std::size_t start = csv.find('\n') + 1;
    return csv.substr(start, csv.find('\n', start) - start);
}

// Labels count without a zero digit: Z is followed by AA and ZZ by AAA. Small letters stay small,
// digits carry as numbers do, and an empty label starts at A.
TEST(ImportCsvFile, NextColumnCountsAsLocationLabelsDo) {
    const std::pair<const char*, const char*> cases[] = {
        {"A", "B"},    {"Y", "Z"}, {"Z", "AA"}, {"AB", "AC"}, {"AZ", "BA"},
        {"ZZ", "AAA"}, {"a", "b"}, {"z", "aa"}, {"9", "10"},  {"", "A"},
    };
    for (const auto& [column, next] : cases) EXPECT_EQ(NextColumnLabel(column), next) << column;
    // Every one- and two-letter label is followed by the one numbered one higher.
    std::string label = "A";
    // A is number 1 and ZZ is 26 + 26*26 = 702, so 701 steps lead from one to the other.
    for (int n = 1; n < 702; ++n) {
        const std::string next = NextColumnLabel(label);
        // Ends the test at the first wrong label, since the later steps build on it.
        ASSERT_EQ(shell::LabelToNumber(next), shell::LabelToNumber(label) + 1) << label;
        label = next;
    }
    EXPECT_EQ(label, "ZZ");
}

// The row keeps its leading zeros, as in "A0012". A location without a row, or with row 0 as in
// "A0", is left whole in the column and gives an empty row.
TEST(ImportCsvFile, CornerLocationsSplitIntoColumnAndRow) {
    struct Case {
        const char* location;
        const char* column;
        const char* row;
    } cases[] = {
        {"A1", "A", "1"}, {"A0012", "A", "0012"}, {"AB12", "AB", "12"}, {"AB7", "AB", "7"},
        {"A", "A", ""},   {"AB", "AB", ""},       {"", "", ""},         {"A0", "A0", ""},
    };
    for (const Case& c : cases) {
        // New strings for each case, so a part left unwritten cannot pass with the value of the
        // case before.
        std::string column, row;
        SplitCornerLocation(c.location, column, row);
        EXPECT_EQ(column, c.column) << c.location;
        EXPECT_EQ(row, c.row) << c.location;
    }
}

// Locations 0 and -3 get no row, yet the count stays at 5, the size of the table. Rows keep the
// table's order, so 12.5 becomes 0012 ahead of 0002, and Start Row and End Row come from the first
// and last entry, not from the smallest and largest.
TEST(ImportCsvFile, LinearFileFromALocationTable) {
    DatReportContents report = Custom({{1, 0.25f}, {0, 0}, {-3, 0.5f}, {12.5f, 1.0f}, {2, 0}});
    report.created = "04/15/14 10:30 AM";
    report.lastModified = "04/16/14";
    report.materialVelocity = "0.2330";
    report.probeId = "D790";
    const std::string csv = FormatImportCsv(report, "R.CSV");
    EXPECT_EQ(csv,
              "Filename,Type,Start Row,End Row,# ID,# Setup,# Notes,Created,Last Saved,\n"
              "R.CSV,LINEAR,0001,0002,5,1,0,04/15/14 10:30 AM,04/16/14,\n"
              "\n"
              "ID,Thickness,Units,Alarm,Diff,Gain,Fast,Note #,Setup #,Meas Mode,B Scan,A Scan,\n"
              "0001,0.250,IN,OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n"
              "0012,1.000,IN,OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n"
              "0002,0.000,IN,OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n" +
                  kSetupPart + "1,IN,0.2330,0.5,0.1,0.5,20,1,61,D790,0,0\n\xFF\xFF");

    // Whole numbers come from the location's text with six decimals.
    EXPECT_EQ(ValuesLine(FormatImportCsv(Custom({{0.9999999f, 0}, {-0.5f, 0}}), "R.CSV")),
              "R.CSV,LINEAR,0001,0000,2,1,0,,,");
    // A row's ID is the whole-number part cut off; only Start Row and End Row round through
    // the six decimals.
    const std::string nearThree = FormatImportCsv(Custom({{2.9999995f, 0.25f}}), "R.CSV");
    // With six decimals 2.9999995 prints as 3.000000, hence 0003 in the header, while the
    // reading's own identifier below is 0002.
    EXPECT_EQ(ValuesLine(nearThree), "R.CSV,LINEAR,0003,0003,1,1,0,,,");
    EXPECT_EQ(Readings(nearThree), (std::vector<std::pair<std::string, std::string>>{
                                       {"0002", "0.250"}}));
    // An empty table has no first and last location: rows 0000 to 0000.
    EXPECT_EQ(ValuesLine(FormatImportCsv(Custom({}), "R.CSV")), "R.CSV,LINEAR,0000,0000,0,1,0,,,");
}

// The cells run down one column before the next begins. Three lines of up to three values make 9
// cells, and the ones missing from the short and the empty line are written as 0.000. Columns go
// on from Y over Z to AA.
TEST(ImportCsvFile, GridFileRunsColumnByColumn) {
    const std::string csv =
        FormatImportCsv(Grid({{0.25f, 0.3f, 0.35f}, {0.0f, 0.31f}, {}}, "Y0007"), "G.CSV");
    // End column and end row are C and 9 from the report's corner, although the last cell written
    // is AA0009. The start row keeps its zeros as given.
    EXPECT_EQ(ValuesLine(csv), "G.CSV,2D,Y,0007,C,9,ROW,9,1,0,,,");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Y0007", "0.250"},  {"Y0008", "0.000"},  {"Y0009", "0.000"},
        {"Z0007", "0.300"},  {"Z0008", "0.310"},  {"Z0009", "0.000"},
        {"AA0007", "0.350"}, {"AA0008", "0.000"}, {"AA0009", "0.000"}};
    EXPECT_EQ(Readings(csv), expected);
    EXPECT_NE(csv.find("\nY0007,0.250,MM,OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n"), std::string::npos);

    // Two-letter columns count on as labels: AB, AC.
    const auto twoLetters = Readings(FormatImportCsv(Grid({{1, 2}}, "AB12"), "G.CSV"));
    // Guards the two indexed checks that follow.
    ASSERT_EQ(twoLetters.size(), 2u);
    // Row 12 is filled up to four digits in the identifier, giving 0012.
    EXPECT_EQ(twoLetters[0].first, "AB0012");
    EXPECT_EQ(twoLetters[1].first, "AC0012");
}

// The kind of file is decided by the exact text of the file type: "grid" in small letters gives no
// information lines and no readings even though the report holds a grid table. An empty unit code
// leaves its field empty, as in "1,,5.920".
TEST(ImportCsvFile, OtherFileTypesGiveOnlyTheSetupAndTheEnding) {
    DatReportContents report = Grid({{0.25f}});
    report.fileType = "grid";
    report.unitsCode = "";
    report.materialVelocity = "5.920";
    report.probeId = "D799";
    EXPECT_EQ(FormatImportCsv(report, "G.CSV"),
              kSetupPart + "1,,5.920,0.5,0.1,0.5,20,1,61,D799,0,0\n\xFF\xFF");
}

// Sizes well above the other tests, to show that neither layout is cut off: 1500 locations, then
// 150 lines of 80 values, which make 12000 cells.
TEST(ImportCsvFile, LargeTablesAreWrittenWhole) {
    std::vector<DatLocationPair> locations;
    for (int i = 1; i <= 1500; ++i) locations.push_back({float(i), 0.001f * i});
    const std::string linear = FormatImportCsv(Custom(locations), "L.CSV");
    EXPECT_EQ(ValuesLine(linear), "L.CSV,LINEAR,0001,1500,1500,1,0,,,");
    const auto rows = Readings(linear);
    ASSERT_EQ(rows.size(), 1500u);
    EXPECT_EQ(rows.back(), std::make_pair(std::string("1500"), std::string("1.500")));

    std::vector<std::vector<float>> lines(150, std::vector<float>(80, 0.5f));
    // Marks the last cell with a value of its own, so that the end of the output can be
    // recognized.
    lines[149][79] = 9.75f;
    const std::string grid = FormatImportCsv(Grid(lines), "G.CSV");
    EXPECT_EQ(ValuesLine(grid), "G.CSV,2D,A,1,C,9,ROW,12000,1,0,,,");
    const auto cells = Readings(grid);
    ASSERT_EQ(cells.size(), 12000u);
    // Column 80 is 3*26 + 2, that is C followed by B, and the last of the 150 lines is row 0150.
    EXPECT_EQ(cells.back(), std::make_pair(std::string("CB0150"), std::string("9.750")));

    // Written to a file in pieces, the same text arrives whole (CR LF on disk).
    report_test::ScratchFolder folder;
    platform::TextFileWriter out(folder.File("G.CSV"), platform::TextFileWriter::Mode::Write);
    ASSERT_TRUE(WriteImportCsvFile(out, Grid(lines), "G.CSV"));
    // The file is read back after a successful Close, so a write that fails late is noticed here
    // and not as a difference in the bytes.
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(platform::ReadBinaryFile(folder.File("G.CSV")), report_test::CrLf(grid));
}

// Checks the bytes on disk, which the text checks above cannot do because they see plain line
// ends.
TEST(ImportCsvFile, WritesCrLfLinesAndEndsWithTwoBytesOfFF) {
    report_test::ScratchFolder folder;
    const std::string path = folder.File("R.CSV");
    platform::TextFileWriter out(path, platform::TextFileWriter::Mode::Write);
    ASSERT_TRUE(WriteImportCsvFile(out, Custom({{1, 0.25f}}), "R.CSV"));
    ASSERT_TRUE(out.Close());
    const std::optional<std::string> bytes = platform::ReadBinaryFile(path);
    ASSERT_TRUE(bytes);
    // The blank line under the values is one CR LF, so the reading table stays readable.
    EXPECT_NE(bytes->find("0,,,\r\n\r\nID,Thickness"), std::string::npos);
    // A doubled CR would mean that a line end had been translated twice.
    EXPECT_EQ(bytes->find("\r\r"), std::string::npos);
    // The last five bytes are the final 0 of the setup line, CR, LF and the two FF bytes, which
    // have no line end behind them.
    EXPECT_EQ(bytes->substr(bytes->size() - 5), "0\r\n\xFF\xFF");
}

}  // namespace
