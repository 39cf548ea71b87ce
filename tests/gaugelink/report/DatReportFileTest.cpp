// The .DAT report: the writer's header, tables and cut-offs, and the reader the import uses.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "gaugelink/report/DatReportFile.h"

namespace {

using namespace gaugelink::report;

// The newline is part of the separator, so skipping kSep.size() characters lands on the start of
// the next line. A report holds it three times: after the header, after the table heading and at
// the very end.
const std::string kSep = "---------------------------------\n";

// Builds an export whose grid range is A1 to B3, two columns by three rows, whatever rows are
// passed. secondInc, the units and the dates keep their defaults, so a test that depends on them
// sets them itself.
DataloggerExportData Data(const std::string& type, const std::string& firstInc,
                          std::vector<std::pair<std::string, std::string>> rows) {
    DataloggerExportData data;
    data.filename = "F.CSV";
    data.type = type;
    data.firstInc = firstInc;
    data.startCol = "A";
    data.startRow = "1";
    data.endCol = "B";
    data.endRow = "3";
    data.idCountText = std::to_string(rows.size());
    for (auto& [id, reading] : rows) data.rows.push_back({id, reading, "IN"});
    return data;
}

// The lines between the heading's separator and the closing separator.
std::string Table(const std::string& report) {
    const std::size_t heading = report.find(kSep);
    // The search starts behind the first separator, so it finds the one that closes the heading.
    // With an empty table the closing separator follows at once and the length below comes to 0.
    const std::size_t start = report.find(kSep, heading + kSep.size()) + kSep.size();
    // This has to be an EXPECT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(report.substr(report.size() - kSep.size()), kSep);
    return report.substr(start, report.size() - kSep.size() - start);
}

TEST(DatReportWriter, FileTypeFollowsTheIncrements) {
    // The type decides which increment counts: 2D goes by the first, LINEAR and 3D by the second.
    // So LINEAR with ROW as its first increment is still CUSTOM. The match is case-sensitive, as
    // "row" shows.
    struct Case {
        const char* type;
        const char* firstInc;
        const char* secondInc;
        const char* fileType;
    } cases[] = {
        {"2D", "ROW", "", "GRID"},       {"2D", "COL", "", "GRID"},
        {"2D", "row", "", "CUSTOM"},     {"2D", "", "", "CUSTOM"},
        {"LINEAR", "ROW", "", "CUSTOM"}, {"LINEAR", "", "ROW", "GRID"},
        {"LINEAR", "", "COL", "GRID"},   {"3D", "", "COL", "GRID"},
    };
    for (const Case& c : cases) {
        DataloggerExportData data;
        data.type = c.type;
        data.firstInc = c.firstInc;
        data.secondInc = c.secondInc;
        EXPECT_EQ(DatFileType(data), c.fileType)
            << c.type << " " << c.firstInc << " " << c.secondInc;
    }
}

TEST(DatReportWriter, DatesLoseTheCenturyOfTheirYear) {
    // A four-digit year loses its 7th and 8th characters, so 04/15/2014 becomes 04/15/14. The
    // space before the time is written even when there is no time, which is why the second result
    // ends in a space and an empty value gives a single one.
    const std::pair<const char*, const char*> cases[] = {
        {"04/15/2014 10:30 AM", "04/15/14 10:30 AM"},
        {"04/15/2014", "04/15/14 "},
        {"", " "},
        {"12/31/1999 23:59:59", "12/31/99 23:59:59"},
        // A date shortened already (a file the import wrote) is not cut into again.
        {"04/15/14 10:30 AM", "04/15/14 10:30 AM"},
        {"04/15/14", "04/15/14"},
        {"15.04.2014x10:30", "15.04.2014x10:30"},
    };
    for (const auto& [value, shortened] : cases)
        EXPECT_EQ(ShortenedDate(value), shortened) << value;
}

TEST(DatReportWriter, HeaderLinesOfACustomAndAGridReport) {
    DataloggerExportData linear = Data("LINEAR", "", {{"0001", "0.250"}});
    // Without a dot in the name, nothing is left in front of .DAT on the DOS FILE NAME line, while
    // FILE NAME keeps the name whole.
    linear.filename = "NODOT";
    linear.setupUnits = "MM";
    const std::string custom = FormatDatReport(linear);
    // The two date lines end in two spaces: one follows the colon, the other is what ShortenedDate
    // makes of an empty date.
    EXPECT_EQ(custom.substr(0, custom.find(kSep)),
              "FILE NAME: NODOT\nDOS FILE NAME: .DAT\nFILE TYPE: CUSTOM\n"
              "DATE & TIME CREATED:  \nDATE & TIME LAST MODIFIED:  \nFILE DESCRIPTION: \n"
              "ALLOW MANUAL READINGS: Y\nNUMBER OF LOCATIONS: 1\n"
              "CHARACTERS FOR LOCATION CODE: \nREADINGS/LOCATION: 1\nOPERATOR ID: \n"
              "INSTRUMENT ID: \nPROBE ID: \nMATERIAL VELOCITY: \nINCHES OR MM: M\n");

    DataloggerExportData lin2 = Data("LINEAR", "", {{"A0001", "0.250"}});
    lin2.secondInc = "ROW";
    // Lower-case "in" is not recognised, so the units line stays empty, whereas "MM" above gave M.
    lin2.setupUnits = "in";
    const std::string grid = FormatDatReport(lin2);
    EXPECT_NE(grid.find("FILE TYPE: GRID\n"), std::string::npos);
    // A grid header gives the corners of the range, here A1 and B3 from Data, in place of the
    // number of locations.
    EXPECT_NE(grid.find("UPPER LEFT LOCATION: A1\nLOWER RIGHT LOCATION: B3\n"), std::string::npos);
    EXPECT_EQ(grid.find("NUMBER OF LOCATIONS"), std::string::npos);
    EXPECT_NE(grid.find("INCHES OR MM: \n"), std::string::npos);
    EXPECT_NE(grid.find(kSep + "READINGS\n" + kSep), std::string::npos);
    // 1st Inc is neither ROW nor COL: a grid heading with no lines.
    EXPECT_EQ(Table(grid), "");

    // A 2D file with other increments has the custom header and a grid heading.
    const std::string odd = FormatDatReport(Data("2D", "DIAG", {{"A0001", "0.250"}}));
    EXPECT_NE(odd.find("NUMBER OF LOCATIONS: 1\n"), std::string::npos);
    EXPECT_NE(odd.find(kSep + "READINGS\n" + kSep + kSep), std::string::npos);
}

TEST(DatReportWriter, LocationTableRows) {
    DataloggerExportData data =
        Data("LINEAR", "",
             {{"12", "0.250"}, {"0007", "--.---"}, {"0008", "-"}, {"0009", ""}, {"ABC", "1.5"}});
    data.rows.push_back({"0010"});  // a row without a reading
    // The id is read as a number and written with three digits and ".00", so "12" becomes 012.00
    // and "ABC" becomes 000.00. Placeholders and missing readings turn into five blanks, the width
    // of a reading such as 0.250. Lines keep the order of the rows and are not sorted.
    EXPECT_EQ(Table(FormatDatReport(data)),
              "012.00\t\t0.250\n007.00\t\t     \n008.00\t\t     \n009.00\t\t     \n"
              "000.00\t\t1.5\n010.00\t\t     \n");

    // The location code has three digits: the table ends after 999.
    std::vector<std::pair<std::string, std::string>> rows;
    // The ids run from "0995" to "01005". Eleven rows go in and the five up to 999 come out.
    for (int id = 995; id <= 1005; ++id) rows.push_back({"0" + std::to_string(id), "0.100"});
    const std::string report = FormatDatReport(Data("LINEAR", "", rows));
    EXPECT_EQ(Table(report),
              "995.00\t\t0.100\n996.00\t\t0.100\n997.00\t\t0.100\n998.00\t\t0.100\n"
              "999.00\t\t0.100\n");
}

TEST(DatReportWriter, ALongReadingIsWrittenWhole) {
    const std::string reading(300, '9');
    EXPECT_EQ(Table(FormatDatReport(Data("LINEAR", "", {{"0001", reading}}))),
              "001.00\t\t" + reading + "\n");
    // In a grid each reading is followed by a space, including the last of a line. One reading
    // gives one line here, although the range covers three rows.
    EXPECT_EQ(Table(FormatDatReport(Data("2D", "COL", {{"A0001", reading}}))), reading + " \n");
}

TEST(DatReportWriter, GridLinesOfRowFirstAndColumnFirstFiles) {
    const std::vector<std::pair<std::string, std::string>> byColumn = {
        {"A0001", "0.250"}, {"A0002", "--.---"}, {"A0003", "0.260"},
        {"B0001", "0.300"}, {"B0002", "0.310"},  {"B0003", "0.320"}};
    EXPECT_EQ(Table(FormatDatReport(Data("2D", "ROW", byColumn))),
              "0.250 0.300 \n0.000 0.310 \n0.260 0.320 \n");

    const std::vector<std::pair<std::string, std::string>> byRow = {
        {"A0001", "0.250"}, {"B0001", "0.300"}, {"A0002", "-"},
        {"B0002", "0.310"}, {"A0003", "0.260"}, {"B0003", "0.320"}};
    // With COL the readings already come in line order, and a line ends after two of them, the
    // columns A to B. The "-" of A0002 leaves five blanks and the usual space, so 0.310 stays in
    // the second column.
    EXPECT_EQ(Table(FormatDatReport(Data("2D", "COL", byRow))),
              "0.250 0.300 \n      0.310 \n0.260 0.320 \n");

    struct Case {
        const char* what;
        const char* startRow;
        const char* endRow;
        const char* table;
    } cases[] = {
        {"one grid row holds every reading", "4", "4", "0.250 0.000 0.260 0.300 0.310 0.320 \n"},
        {"more grid rows than readings give empty lines", "1", "8",
         "0.250 \n0.000 \n0.260 \n0.300 \n0.310 \n0.320 \n\n\n"},
        {"an end row before the start row gives no lines", "5", "4", ""},
        {"rows of four take the readings in turn", "1", "4",
         "0.250 0.310 \n0.000 0.320 \n0.260 \n0.300 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataloggerExportData data = Data("2D", "ROW", byColumn);
        data.startRow = c.startRow;
        data.endRow = c.endRow;
        EXPECT_EQ(Table(FormatDatReport(data)), c.table);
    }
}

TEST(DatReportWriter, WritesCrLfThroughATextFile) {
    report_test::ScratchFolder folder;
    platform::TextFileWriter out(folder.File("R.DAT"), platform::TextFileWriter::Mode::Write);
    ASSERT_TRUE(WriteDatReportFile(out, Data("LINEAR", "", {{"0001", "0.250"}})));
    // The file is closed before it is read back, so that no buffered text is missing from the
    // bytes.
    ASSERT_TRUE(out.Close());
    const std::string bytes = report_test::ReadBytes(folder.File("R.DAT"));
    // The 24 bytes are 16 of the first line, its CR and LF, and 6 of the next line.
    // FormatDatReport ends lines with a bare newline, so the CR is added on the way to the file.
    EXPECT_EQ(bytes.substr(0, 24), "FILE NAME: F.CSV\r\nDOS FI");
    EXPECT_NE(bytes.find("001.00\t\t0.250\r\n"), std::string::npos);
}

// ---- reader ----

TEST(DatReportReader, KeysIgnoreCaseAndTheLastOfTwoWins) {
    // Blanks around keys and values are dropped, and a value may follow the colon directly. The
    // split is at the first colon, so the time 10:30 survives in the date. The line without a
    // colon changes nothing.
    const DatReportContents report = ParseDatReport(
        "  file type :  custom \nPROBE ID: D790\nprobe id: D799\nMaterial Velocity:0.2330\n"
        "DATE & TIME CREATED: 04/15/14 10:30 AM\nUPPER LEFT LOCATION: A1\n"
        "INCHES OR MM: I\nINCHES OR MM: MM\nno colon here\n");
    EXPECT_EQ(report.fileType, "custom");
    EXPECT_EQ(report.probeId, "D799");
    EXPECT_EQ(report.materialVelocity, "0.2330");
    EXPECT_EQ(report.created, "04/15/14 10:30 AM");
    EXPECT_EQ(report.upperLeftLocation, "A1");
    EXPECT_EQ(report.unitsCode, "IN");  // "MM" is no units letter
    EXPECT_EQ(report.tableKind, DatTableKind::None);

    // Each units line is parsed alone here, so a rejected value leaves the code empty instead of
    // keeping an earlier one. Unlike the keys, the letter must be in upper case.
    struct Case {
        const char* units;
        const char* code;
    } cases[] = {{"I", "IN"}, {"M", "MM"}, {"MM", ""}, {"i", ""}, {"", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDatReport(std::string("INCHES OR MM: ") + c.units + "\n").unitsCode, c.code)
            << c.units;
    }
}

TEST(DatReportReader, TheHeadingMustMatchTheFileTypeReadBeforeIt) {
    // The file type is compared without regard to case, and blanks may replace the tab in the
    // LOCATION heading. That heading needs capitals, while "readings" passes in lower case. In the
    // last case the type arrives after the heading, too late to open a table.
    struct Case {
        const char* report;
        DatTableKind kind;
    } cases[] = {
        {"FILE TYPE: CUSTOM\nLOCATION\tREADING\n", DatTableKind::Location},
        {"FILE TYPE: custom\nLOCATION  READING\n", DatTableKind::Location},
        {"FILE TYPE: CUSTOM\nlocation\treading\n", DatTableKind::None},
        {"FILE TYPE: GRID\nreadings\n", DatTableKind::Grid},
        {"FILE TYPE: GRID\nLOCATION\tREADING\n", DatTableKind::None},
        {"FILE TYPE: CUSTOM\nREADINGS\n", DatTableKind::None},
        {"FILE TYPE: LINEAR\nLOCATION\tREADING\n", DatTableKind::None},
        {"READINGS\nFILE TYPE: GRID\n", DatTableKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDatReport(c.report).tableKind, c.kind) << c.report;
}

TEST(DatReportReader, LocationLinesGivePairs) {
    const DatReportContents report =
        ParseDatReport("FILE TYPE: CUSTOM\n" + kSep + "LOCATION\tREADING\n" + kSep +
                       "001.00\t\t0.250\n002.00\t\t     \n\n-4.00\t\t1.5e1\n000.00 0.7 extra\n" +
                       std::string(300, '1') + "\t\t0.9\n" + kSep + "after the table\n");
    // Six lines stand before the closing separator, the empty one included, and "after the table"
    // makes the seventh. The separator adds no pair, but it does not end the table either.
    ASSERT_EQ(report.locations.size(), 7u);
    // A blank reading and an empty line both give zeros, 1.5e1 is read as 15, and words after the
    // second are ignored.
    const std::pair<float, float> expected[] = {
        {1.0f, 0.25f}, {2.0f, 0.0f}, {0.0f, 0.0f}, {-4.0f, 15.0f}, {0.0f, 0.7f}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_FLOAT_EQ(report.locations[i].location, expected[i].first) << i;
        EXPECT_FLOAT_EQ(report.locations[i].reading, expected[i].second) << i;
    }
    // A word of 300 digits is one number (larger than any float: the largest one).
    EXPECT_GT(report.locations[5].location, 1e38f);
    EXPECT_FLOAT_EQ(report.locations[5].reading, 0.9f);
    EXPECT_FLOAT_EQ(report.locations[6].location, 0.0f);  // "after the table": no number
}

TEST(DatReportReader, GridLinesReadTheWritersFraming) {
    // Six blanks stand for a missing reading: five for its width and one for the space after it.
    // So 0.310 lands in the second column with 0 before it, and the line that starts with 0.260
    // gets a 0 at its end.
    const DatReportContents report =
        ParseDatReport("FILE TYPE: GRID\nREADINGS\n" + kSep +
                       "0.250 0.300 \n      0.310 \n0.260       \n\n1.5 2.5 3.5 \n" + kSep);
    ASSERT_EQ(report.tableKind, DatTableKind::Grid);
    const std::vector<std::vector<float>> expected = {
        {0.25f, 0.3f}, {0.0f, 0.31f}, {0.26f, 0.0f}, {}, {1.5f, 2.5f, 3.5f}};
    // Comparing whole vectors also checks the length of each line: the empty line stays in place
    // with no values, and shorter lines are not padded to the widest.
    EXPECT_EQ(report.gridLines, expected);
    EXPECT_EQ(report.valuesPerLine, 3u);  // the widest line

    // A ROW export of a grid with more rows than readings ends in empty lines: the grid keeps
    // its width, so the import still writes every reading.
    const DatReportContents tall =
        ParseDatReport("FILE TYPE: GRID\nREADINGS\n" + kSep + "0.250 0.300 \n0.260 \n\n\n" + kSep);
    ASSERT_EQ(tall.gridLines.size(), 4u);
    EXPECT_EQ(tall.valuesPerLine, 2u);
}

TEST(DatReportReader, AWideGridIsReadWhole) {
    std::string text = "FILE TYPE: GRID\nREADINGS\n" + kSep;
    for (int line = 0; line < 150; ++line) {
        // Multiplying the line by 100 keeps the values apart, since value stays below 80, so a
        // shifted cell would show. The last cell is 149 * 100 + 79 = 14979. The numbers have one
        // to five digits, so the columns do not line up.
        for (int value = 0; value < 80; ++value) text += std::to_string(line * 100 + value) + " ";
        text += "\n";
    }
    const DatReportContents report = ParseDatReport(text + kSep);
    ASSERT_EQ(report.gridLines.size(), 150u);
    EXPECT_EQ(report.valuesPerLine, 80u);
    EXPECT_FLOAT_EQ(report.gridLines[149][79], 14979.0f);
}

TEST(DatReportReader, ReadsAFileAndFailsOnAMissingOne) {
    report_test::ScratchFolder folder;
    const std::optional<DatReportContents> report = ReadDatReportFile(folder.Copy("CUSTOM.DAT"));
    // The lines below dereference the optional, so the test must stop here if the file could not
    // be read.
    ASSERT_TRUE(report);
    EXPECT_EQ(report->tableKind, DatTableKind::Location);
    EXPECT_EQ(report->locations.size(), 2u);
    EXPECT_EQ(report->probeId, "D790");
    // A missing file gives an empty optional, which the caller can tell from a file that was read
    // but holds no table, where tableKind is None.
    EXPECT_FALSE(ReadDatReportFile(folder.File("NONE.DAT")));
}

}  // namespace
