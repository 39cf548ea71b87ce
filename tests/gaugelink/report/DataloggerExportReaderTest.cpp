// The export's reader of datalogger CSV files, fed with small files as the gauge writes them.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "gaugelink/report/DataloggerExportReader.h"

namespace {

using gaugelink::report::DataloggerExportData;
using gaugelink::report::ParseDataloggerForExport;
using gaugelink::report::ReadDataloggerForExport;

// Nine names, so a values line under it needs its fields in the same places: in
// "A,LINEAR,1,2,2,1,0,,," the fifth field, 2, is the announced number of readings and the sixth,
// 1, the number of setups.
const std::string kInfo =
    "Filename,Type,Start Row,End Row,# ID,# Setup,# Notes,Created,Last Saved,\n";
// Twelve titles in the order in which Row writes its fields. Units, B Scan and A Scan steer the
// reader, so a title moved here must move in Row as well.
const std::string kTitles =
    "ID,Thickness,Units,Alarm,Diff,Gain,Fast,Note #,Setup #,Meas Mode,B Scan,A Scan,\n";
// Twelve titles matched field for field by SetupLine: Units is the second, Velocity the third and
// Transducer the tenth, the three values the tests look at.
const std::string kSetupTitles =
    "Setup #,Units,Velocity,Diff Ref,Low Alarm,High Alarm,Alarm %,BS Range,Gain,Transducer,"
    "MB_Blank,IF_Blank,\n";

// Builds one reading line of twelve fields with a comma behind the last. The defaults stand for a
// plain reading in inches; a B scan or A scan value other than OFF changes how the reader treats
// the lines that follow.
std::string Row(const std::string& id, const std::string& reading, const std::string& units = "IN",
                const std::string& bScan = "OFF", const std::string& aScan = "OFF") {
    return id + "," + reading + "," + units + ",OFF,OFF,STD,OFF,0,1,STD," + bScan + "," + aScan +
           ",\n";
}

// Gives one values line for kSetupTitles. Units, velocity and probe can be chosen because they
// come back in the parsed data; the other fields are fixed filling.
std::string SetupLine(const std::string& units, const std::string& velocity,
                      const std::string& probe) {
    return "1," + units + "," + velocity + ",0.5,0.1,0.5,20,1,61," + probe + ",0,0\n";
}

// An A-scan block of two maximum and two minimum values and its settings line; the gauge
// writes each title behind a leading comma.
const std::string kAScanBlock =
    ",Max Data,1,2,\n10,20,\n,Min Data,2,1,\n1,\n2,\nGain,40,Range,1.000,\n";

// Collects the first field of each row, so that one comparison covers the number, the order and
// the identity of the rows. The checked at() throws on a row without fields instead of reading
// past its end.
std::vector<std::string> Ids(const DataloggerExportData& data) {
    std::vector<std::string> ids;
    for (const auto& row : data.rows) ids.push_back(row.at(0));
    return ids;
}

// One complete file: information, blank line, three readings, blank line, setup and the two
// closing FF bytes. The second and third readings are empty and a single blank, and both have to
// come out as a dash.
TEST(DataloggerExportReader, ReadsInformationRowsUnitsAndTheSetup) {
    const std::string file = kInfo + "PIPE1.CSV,LINEAR,0001,0003,3,1,0,04/15/2014,04/16/2014,\n\n" +
                             kTitles + Row("0001", "0.250") + Row("0002", "") +
                             Row("0003", " ", "IN") + "\n" + kSetupTitles +
                             SetupLine("IN", "0.2330", "D790") + "\xFF\xFF";
    const DataloggerExportData data = ParseDataloggerForExport(file);
    EXPECT_EQ(data.filename, "PIPE1.CSV");
    EXPECT_EQ(data.type, "LINEAR");
    EXPECT_EQ(data.startRow, "0001");
    EXPECT_EQ(data.endRow, "0003");
    EXPECT_EQ(data.idCountText, "3");
    EXPECT_EQ(data.created, "04/15/2014");
    EXPECT_EQ(data.lastSaved, "04/16/2014");
    // The header used here has no name for a start column or a first increment, so both stay empty
    // instead of taking a neighbouring field.
    EXPECT_EQ(data.startCol, "");
    EXPECT_EQ(data.firstInc, "");
    // Stops the test when rows are absent, because the next checks index the list directly.
    ASSERT_EQ(data.rows.size(), 3u);
    // The comma behind the last field closes it and does not open a thirteenth, empty one.
    EXPECT_EQ(data.rows[0].size(), 12u);
    EXPECT_EQ(data.rows[1][1], "-");  // an empty reading
    EXPECT_EQ(data.rows[2][1], "-");  // a reading of one blank
    EXPECT_TRUE(data.unitsInches);
    EXPECT_FALSE(data.unitsMillimetres);
    EXPECT_FALSE(data.unitsMicroseconds);
    EXPECT_EQ(data.setupVelocity, "0.2330");
    EXPECT_EQ(data.setupUnits, "IN");
    EXPECT_EQ(data.setupTransducer, "D790");
}

// Values are matched to names by position: Type stands second with 2D and fifth with LINEAR, and
// the later one replaces the earlier. "# id" in small letters still supplies the count.
TEST(DataloggerExportReader, InformationNamesIgnoreCaseAndTheLastOfTwoWins) {
    const DataloggerExportData data = ParseDataloggerForExport(
        "FILENAME,type,START COL,Start Row,Type,# id,\nA.CSV,2D,B,7,LINEAR,0,\n");
    EXPECT_EQ(data.filename, "A.CSV");
    EXPECT_EQ(data.type, "LINEAR");
    EXPECT_EQ(data.startCol, "B");
    EXPECT_EQ(data.startRow, "7");
    EXPECT_EQ(data.idCountText, "0");
}

// Each file varies the announced counts or the lines between the sections. The setup lines carry a
// different velocity from case to case, 0.1 to 0.6, so the value read back shows that this very
// setup section was found.
TEST(DataloggerExportReader, CountsAndSetupHeaderFollowTheFileInformation) {
    struct Case {
        const char* what;
        std::string file;
        // The rows expected in the result, which may be fewer than the file announces or contains.
        std::size_t rows;
        // An empty velocity means that no setup line was read.
        const char* velocity;
    } cases[] = {
        {"# ID 0 reads no table: the setup header is the third line",
         kInfo + "A,LINEAR,1,1,0,1,0,,,\n" + kSetupTitles + SetupLine("IN", "0.1", "P") +
             Row("0001", "0.250"),
         0, "0.1"},
        {"# ID 0 with an empty third line: the header is the fourth",
         kInfo + "A,LINEAR,1,1,0,1,0,,,\n\n" + kSetupTitles + SetupLine("IN", "0.2", "P"), 0,
         "0.2"},
        {"without the name # ID the count is the values line's first field",
         "Filename,Type,# Setup,\n2,LINEAR,1,\n" + kTitles + Row("0001", "0.250") +
             Row("0002", "0.260") + "\n" + kSetupTitles + SetupLine("IN", "0.3", "P"),
         2, "0.3"},
        {"a first field without digits gives no rows",
         "Filename,Type,# Setup,\nX.CSV,LINEAR,1,\n" + kTitles + Row("0001", "0.250"), 0, ""},
        {"one blank line before the header is passed over",
         kInfo + "A,LINEAR,1,2,2,1,0,,,\n\n" + kTitles + Row("0001", "0.250") +
             Row("0002", "0.260") + "\n" + kSetupTitles + SetupLine("IN", "0.4", "P"),
         2, "0.4"},
        {"two blank lines before the header hide it",
         kInfo + "A,LINEAR,1,2,2,1,0,,,\n\n\n" + kTitles + Row("0001", "0.250") +
             Row("0002", "0.260"),
         0, ""},
        {"another line before the header hides it",
         kInfo + "A,LINEAR,1,2,2,1,0,,,\nsomething\n" + kTitles + Row("0001", "0.250") +
             Row("0002", "0.260"),
         0, ""},
        {"fewer rows than announced end at the blank line",
         kInfo + "A,LINEAR,1,9,9,1,0,,,\n\n" + kTitles + Row("0001", "0.250") + "\n" +
             kSetupTitles + SetupLine("IN", "0.5", "P"),
         1, "0.5"},
        {"a huge setup count ends with the file",
         kInfo + "A,LINEAR,1,1,1,2000000000,0,,,\n\n" + kTitles + Row("0001", "0.250") + "\n" +
             kSetupTitles + SetupLine("IN", "0.6", "P"),
         1, "0.6"},
    };
    // In the case announcing 9 readings the single row is followed by a blank line, which closes
    // the table at one row; the setup header right behind it is then still found, giving 0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DataloggerExportData data = ParseDataloggerForExport(c.file);
        EXPECT_EQ(data.rows.size(), c.rows);
        EXPECT_EQ(data.setupVelocity, c.velocity);
    }
}

// A row with A Scan ON is followed by a block of values and a repeated title line, which must not
// turn into readings. The two numbers in a block's title multiply to the number of values: "1,2"
// announces two, and they may share a line or stand on lines of their own.
TEST(DataloggerExportReader, AScanBlocksAreReadPastUntilABScanRowIsSeen) {
    // Announces four readings. Cases that yield fewer rows show that the table can also end at the
    // blank line with which the setup text begins.
    const std::string info = kInfo + "A,LINEAR,1,4,4,1,0,,,\n\n";
    // Starts with a line end, which makes the blank line between the table and the setup header.
    const std::string setup = "\n" + kSetupTitles + SetupLine("MM", "5.9", "D799");
    struct Case {
        const char* what;
        std::string table;
        // The expected identifiers in file order. A dash stands for an empty first field, as in a
        // ",Max Data" line that was taken for a row.
        std::vector<std::string> ids;
    } cases[] = {
        {"each block and the repeated header are skipped",
         kTitles + Row("0001", "0.250", "MM", "OFF", "ON") + kAScanBlock + kTitles +
             Row("0002", "0.260", "MM", "OFF", "ON") + kAScanBlock + kTitles +
             Row("0003", "0.270", "MM") + Row("0004", "0.280", "MM"),
         {"0001", "0002", "0003", "0004"}},
        {"blank lines inside a block are passed over",
         kTitles + Row("0001", "0.250", "MM", "OFF", "ON") +
             ",Max Data,1,2,\n\n10,\n20,\n\n,Min Data,1,1,\n5,\nGain,40,\n" + kTitles +
             Row("0002", "0.260", "MM") + Row("0003", "0.270", "MM") + Row("0004", "0.280", "MM"),
         {"0001", "0002", "0003", "0004"}},
        {"a maximum list cut short by its Min Data title",
         kTitles + Row("0001", "0.250", "MM", "OFF", "ON") +
             ",Max Data,9,9,\n1,2,\n,Min Data,1,1,\n3,\nGain,40,\n" + kTitles +
             Row("0002", "0.260", "MM") + Row("0003", "0.270", "MM") + Row("0004", "0.280", "MM"),
         {"0001", "0002", "0003", "0004"}},
        {"a reading row in place of the repeated header is dropped",
         kTitles + Row("0001", "0.250", "MM", "OFF", "ON") + kAScanBlock +
             Row("0002", "0.260", "MM") + kTitles + Row("0003", "0.270", "MM") +
             Row("0004", "0.280", "MM"),
         {"0001", "0003", "0004"}},
        {"after a B-scan row the blocks are rows",
         kTitles + Row("0001", "0.250", "MM", "START", "OFF") +
             Row("0002", "0.260", "MM", "OFF", "ON") + kTitles + ",Max Data,1,1,\n7,\n",
         {"0001", "0002", "-", "7"}},
        {"a block title where a section line belongs is dropped",
         kTitles + Row("0001", "0.250", "MM", "START", "OFF") +
             Row("0002", "0.260", "MM", "OFF", "ON") + ",Max Data,1,1,\n7,\n",
         {"0001", "0002"}},
    };
    // The last two cases differ in one line. With the repeated titles present, that line is used
    // up and ",Max Data" and 7 become the rows "-" and "7"; without it the block title is used up
    // in its place and neither appears.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DataloggerExportData data = ParseDataloggerForExport(info + c.table + setup);
        EXPECT_EQ(Ids(data), c.ids);
        // The reading rows are all in MM, so lines wrongly read as readings must not bring in
        // another unit either.
        EXPECT_TRUE(data.unitsMillimetres);
        EXPECT_FALSE(data.unitsInches);
    }
    // A title without a usable count (not positive) stands for 180 values: a line of 180
    // values is the maximum list, not the minimum title.
    std::string values180;
    // The values 0 to 179 with their commas come to 10*2 + 90*3 + 80*4 = 610 characters. With
    // lines read in pieces of 254 characters, this one list reaches the reader in three pieces.
    for (int i = 0; i < 180; ++i) values180 += std::to_string(i) + ",";
    // The pairs give a product of zero, a negative product, no digits at all, and factors beyond
    // the range of 32 bits whose product is negative.
    for (const char* counts : {"0,5", "-2,90", "x,y", "3000000000,-3000000000"}) {
        SCOPED_TRACE(counts);
        const DataloggerExportData data = ParseDataloggerForExport(
            kInfo + "A,LINEAR,1,2,2,1,0,,,\n\n" + kTitles +
            Row("0001", "0.250", "MM", "OFF", "ON") + ",Max Data," + counts + ",\n" + values180 +
            "\n,Min Data,1,1,\n3,\nGain,40,\n" + kTitles + Row("0002", "0.260", "MM"));
        // Row 0002 stands behind the block and the repeated titles, so finding it shows that the
        // reader was in step again after the whole list.
        EXPECT_EQ(Ids(data), (std::vector<std::string>{"0001", "0002"}));
    }
    // A block announcing more values than the file holds ends with the file.
    const DataloggerExportData cut =
        ParseDataloggerForExport(info + kTitles + Row("0001", "0.250", "MM", "OFF", "ON") +
                                 ",Max Data,2000000000,2000000000,\n1,2,3,\n");
    // The announced product is 4,000,000,000,000,000,000, far beyond 32 bits. The three values
    // present must not become rows, and reading has to stop at the end of the text.
    EXPECT_EQ(Ids(cut), std::vector<std::string>{"0001"});
}

// Names in the information line ignore case, but the table's titles and the unit codes do not.
// Both halves of the test pin that difference.
TEST(DataloggerExportReader, TitlesAndUnitsAreMatchedInTheCaseTheImportWrites) {
    const std::string info = kInfo + "A,LINEAR,1,3,3,1,0,,,\n\n";
    // An upper-case header is found by its "ID," but names no Units or A Scan column.
    const DataloggerExportData upper = ParseDataloggerForExport(
        info + "ID,THICKNESS,UNITS,ALARM,DIFF,GAIN,FAST,NOTE #,SETUP #,MEAS MODE,B SCAN,A SCAN,\n" +
        Row("0001", "0.250", "IN", "OFF", "ON") + ",Max Data,1,1,\n7,\n");
    // With no A Scan column recognized, the ON in row 0001 has no effect: the block's title
    // becomes a row with an empty identifier and its value 7 another, which fills the announced
    // three.
    EXPECT_EQ(Ids(upper), (std::vector<std::string>{"0001", "-", "7"}));
    // The row does say IN, but under UNITS, a title that is not matched.
    EXPECT_FALSE(upper.unitsInches);

    // The three flags are set independently and by text contained in the field: "INMM" contains
    // both IN and MM and sets two of them, while "in" and "mm" set none.
    struct Case {
        const char* units;
        bool inches, millimetres, microseconds;
    } cases[] = {
        {"IN", true, false, false},   {"MM", false, true, false},
        {"USEC", false, false, true}, {"in", false, false, false},
        {"mm", false, false, false},  {"INMM", true, true, false},  // one field may set two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const DataloggerExportData data =
            ParseDataloggerForExport(info + kTitles + Row("0001", "0.250", c.units));
        EXPECT_EQ(data.unitsInches, c.inches);
        EXPECT_EQ(data.unitsMillimetres, c.millimetres);
        EXPECT_EQ(data.unitsMicroseconds, c.microseconds);
    }
}

// Setup values are not collected in a list: a further setup line overwrites the ones read before.
// Reading goes on to the announced count unless a notes title comes first.
TEST(DataloggerExportReader, TheLastOfTwoSetupLinesWinsAndNotesEndTheSection) {
    // Announces one reading and two setups, so the count itself allows the second setup line to be
    // read in both files.
    const std::string head = "Filename,Type,# ID,# Setup,\nA,LINEAR,1,2,\n\n" + kTitles +
                             Row("0001", "0.250") + "\n" + kSetupTitles;
    const DataloggerExportData two = ParseDataloggerForExport(
        head + SetupLine("IN", "0.2330", "D790") + SetupLine("MM", "5.920", "D799"));
    // Velocity, units and transducer must all come from the second line; a mixture of both lines
    // would be wrong.
    EXPECT_EQ(two.setupVelocity, "5.920");
    EXPECT_EQ(two.setupUnits, "MM");
    EXPECT_EQ(two.setupTransducer, "D799");

    const DataloggerExportData noted =
        ParseDataloggerForExport(head + SetupLine("IN", "0.2330", "D790") + "Note #,Text,\n" +
                                 SetupLine("MM", "5.920", "D799"));
    // Two setups are announced here too, but the "Note #" line closes the section after the first,
    // so the MM line behind it does not replace the velocity.
    EXPECT_EQ(noted.setupVelocity, "0.2330");
}

// A line longer than the reader's piece is not joined together again, and each piece counts as a
// line towards the announced number of readings.
TEST(DataloggerExportReader, LongLinesAreReadInPiecesOf254Characters) {
    const std::string longReading(300, '7');
    const DataloggerExportData data =
        ParseDataloggerForExport(kInfo + "A,LINEAR,1,2,2,1,0,,,\n\n" + kTitles +
                                 Row("0001", longReading) + Row("0002", "0.260"));
    // The first piece ends inside the reading; the rest of the line is a row of its own.
    ASSERT_EQ(data.rows.size(), 2u);
    // The 249 sevens at the end of the first piece have no comma behind them and are dropped,
    // which leaves the identifier as the row's one field.
    EXPECT_EQ(data.rows[0], std::vector<std::string>{"0001"});
    // "0001," takes 5 of the 254 characters, leaving room for 249 sevens; the other 51 open the
    // second piece. These two pieces use up the announced count of 2, so row 0002 is not reached.
    EXPECT_EQ(data.rows[1][0], std::string(300 - 249, '7'));
}

// Guards against a fixed limit on the number of rows: the count and the last identifier together
// show that nothing was cut off at the end.
TEST(DataloggerExportReader, AFileWithManyRowsIsReadWhole) {
    std::string file = kInfo + "A,LINEAR,1,6000,6000,1,0,,,\n\n" + kTitles;
    for (int i = 1; i <= 6000; ++i) file += Row(std::to_string(i), "0.250");
    const DataloggerExportData data = ParseDataloggerForExport(file);
    ASSERT_EQ(data.rows.size(), 6000u);
    EXPECT_EQ(data.rows.back()[0], "6000");
}

// Goes through a file on disk instead of a string, so line ends of CR LF and a failing open are
// covered as well.
TEST(DataloggerExportReader, ReadsFilesInTextModeAndFailsOnAMissingFile) {
    report_test::ScratchFolder folder;
    const std::optional<DataloggerExportData> data =
        ReadDataloggerForExport(folder.Copy("PIPE1.CSV"));
    ASSERT_TRUE(data);
    // The jump from 0003 to 0012 shows that identifiers are taken from the file and not counted
    // up.
    EXPECT_EQ(Ids(*data), (std::vector<std::string>{"0001", "0002", "0003", "0012"}));
    // The gauge's own mark for a missing reading passes through unchanged; the single dash
    // replaces only an empty or blank field.
    EXPECT_EQ(data->rows[1][1], "--.---");
    EXPECT_EQ(data->setupTransducer, "D790");  // no CR left on the last fields
    // A failed open is told apart from an empty file by the empty optional.
    EXPECT_FALSE(ReadDataloggerForExport(folder.File("NONE.CSV")));
}

}  // namespace
