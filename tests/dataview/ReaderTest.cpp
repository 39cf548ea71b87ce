#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "dataview/DataFileDump.h"
#include "dataview/DataFileReader.h"
#include "tests/dataview/FixturePath.h"
#include "tests/support/LongLineFile.h"

using dataview::DataFile;
using dataview::ParseDataFile;
using dataview::ReadDataFile;
using dataview::ReadStatus;
using dataview_test::FixturePath;
using dataview_test::ReadBytes;

namespace {

DataFile Parse(const std::string& text, ReadStatus expected = ReadStatus::Ok) {
    DataFile file;
    EXPECT_EQ(ParseDataFile(text, file), expected);
    return file;
}

}  // namespace

// Each fixture reads to its golden dump, and its CR LF copy reads to the same model.
TEST(DataFileReader, FixturesReadToTheirGoldenDumps) {
    for (const char* name : {"plain", "record", "flaw"}) {
        SCOPED_TRACE(name);
        const std::string golden = ReadBytes(FixturePath(std::string(name) + ".dump.txt"));
        for (const std::string suffix : {".csv", "-crlf.csv"}) {
            DataFile file;
            ASSERT_EQ(ReadDataFile(FixturePath(name + suffix), file), ReadStatus::Ok);
            const std::string dump = dataview::DumpDataFile(file);
            if (std::getenv("VARNIX_UPDATE_GOLDEN") && suffix == ".csv")
                std::ofstream(FixturePath(std::string(name) + ".dump.txt"), std::ios::binary)
                    << dump;
            else
                EXPECT_EQ(dump, golden) << "from " << name << suffix;
        }
    }
}

TEST(DataFileReader, MissingFileAndFolderAreOpenErrors) {
    DataFile file;
    EXPECT_EQ(ReadDataFile(FixturePath("no-such-file.csv"), file), ReadStatus::OpenError);
    EXPECT_EQ(ReadDataFile(FixturePath(""), file), ReadStatus::OpenError);
    EXPECT_EQ(file.m_nReadingCount, 0);
}

// A file with a line longer than any that is read (hundreds of megabytes without a line end)
// where the reader reads it, alone or in the middle of a fixture's reading table, is refused
// as one that cannot be opened: the data view says "Error opening file" rather than showing
// what came before it. Behind the whole fixture, where the reader reads nothing more, the file
// reads as the fixture does.
TEST(DataFileReader, AFileWithAHugeLineWhereItIsReadIsAnOpenError) {
    const std::string path = testing::TempDir() + "/huge.csv";
    const std::string plain = ReadBytes(FixturePath("plain.csv"));
    // The file up to its first reading: six more are announced.
    const std::string tableStart = plain.substr(0, plain.find('\n', plain.find("A01,")) + 1);
    for (const std::string& before : {std::string(), tableStart}) {
        ASSERT_TRUE(testsupport::WriteLongLineFile(path, before));
        DataFile file;
        EXPECT_EQ(ReadDataFile(path, file), ReadStatus::OpenError) << before;
        EXPECT_EQ(file.m_nReadingCount, 0);
    }
    ASSERT_TRUE(testsupport::WriteLongLineFile(path, plain));
    DataFile file;
    EXPECT_EQ(ReadDataFile(path, file), ReadStatus::Ok);
    EXPECT_EQ(file.m_nReadingCount, 7);
    std::remove(path.c_str());
}

TEST(DataFileReader, SetupsCutShortByTheNotesTitleMakeAPartialFile) {
    DataFile partial;
    EXPECT_EQ(ReadDataFile(FixturePath("partial.csv"), partial), ReadStatus::Partial);
    EXPECT_EQ(partial.m_arrSetupValues.size(), 2u);
    EXPECT_TRUE(partial.m_arrNoteNames.empty());

    // The same notes title after all announced setups is just the notes title.
    DataFile whole = Parse(
        "Filename,# ID,# Setup,# Notes,\nW,1,2,1,\nID,THICKNESS,\nP01,0.100,\n\n"
        "SETUP #,VELOCITY,\n1,0.2330,\n2,0.2340,\nNOTE #,NOTE 1,\n1,TEXT,\n");
    EXPECT_EQ(whole.m_arrSetupValues.size(), 2u);
    EXPECT_EQ(whole.m_arrNoteNames, (dataview::Fields{"NOTE #", "NOTE 1"}));
    ASSERT_EQ(whole.m_arrNoteValues.size(), 1u);
    EXPECT_EQ(whole.m_arrNoteValues[0], (dataview::Fields{"1", "TEXT"}));
}

TEST(DataFileReader, ProductLineForms) {
    struct Case {
        const char* firstLine;
        const char* product;
        bool record, flaw;
    } cases[] = {
        {"UFH: 1,Product: 83-524 TALVO 9,Version: 1.0,", "83-524 TALVO 9", true, false},
        {"UFH: 1,PRODUCT: 83-536 TALVO 7,VERSION: 1.0", "83-536 TALVO 7", true, false},
        {"UFH: 1,product:  83-541 ,Version: 1.0,", "83-541", true, true},
        {"UFH: 1,Product: 83-541 TALVO FD", "RV-42", false, false},  // no comma behind it
        {"UFH: 1,Product: 83-510,", "83-510", false, false},
        // "Product:" is searched before the word in another case.
        {"UFH: 1,PRODUCT: 83-541,Product: 83-524,", "83-524", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        DataFile f = Parse(std::string(c.firstLine) + "\nFilename,# ID,\nX,0,\n");
        EXPECT_EQ(f.m_strProduct, c.product);
        EXPECT_EQ(f.m_bBScanRecordFile, c.record);
        EXPECT_EQ(f.m_bFlawDetectorFile, c.flaw);
        EXPECT_EQ(f.m_arrInfoNames, (dataview::Fields{"Filename", "# ID"}));
    }
    // Without a product line the first line is the header.
    DataFile f = Parse("FILENAME,# id,\nX,1,\nID,T,\n1,2,\n");
    EXPECT_EQ(f.m_strProduct, "RV-42");
    EXPECT_EQ(f.m_nAnnouncedReadings, 1);
    EXPECT_EQ(f.m_nReadingCount, 1);
}

// A read that gives only a line feed is made once more: for the first line and for the line
// after a product line.
TEST(DataFileReader, AnEmptyFirstLineOrHeaderLineIsReadOnceMore) {
    struct Case {
        const char* what;
        const char* text;
        const char* product;
        int readings;
    } cases[] = {
        {"an empty line before the product line", "\nUFH: 1,Product: 83-524,\nFilename,# ID,\n"
         "X,1,\nID,T,\n1,2,\n", "83-524", 1},
        {"an empty line between the product line and the header", "UFH: 1,Product: 83-524,\n\n"
         "Filename,# ID,\nX,1,\nID,T,\n1,2,\n", "83-524", 1},
        {"an empty line before the header", "\r\nFilename,# ID,\r\nX,1,\r\nID,T,\r\n1,2,\r\n",
         "RV-42", 1},
        {"two empty lines leave the second as the header", "\n\nFilename,# ID,\nX,1,\nID,T,\n1,2,\n",
         "RV-42", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFile f = Parse(c.text);
        EXPECT_EQ(f.m_strProduct, c.product);
        EXPECT_EQ(f.m_nReadingCount, c.readings);
    }
}

// The table is read row by row to the announced count, with "-" for blanks and filled up
// to the titles; fields past the titles are not kept.
TEST(DataFileReader, ReadingRowsAndTheirLimits) {
    const std::string head = "Filename,# ID,\nX,3,\nID,THICKNESS,UNITS,ALARM,\n";
    struct Case {
        const char* rows;
        int count;
        const char* row0;
        const char* row1;
    } cases[] = {
        {"1,,IN, ,\n2,0.5,\n", 2, "1|-|IN|-", "2|0.5|-|-"},
        {"1,0.1,IN,LO\n", 1, "1|0.1|IN|-", ""},  // no trailing comma: the last value is lost
        {"1,0.1,IN,LO,EXTRA,\n", 1, "1|0.1|IN|LO", ""},  // no title for EXTRA
        {"1,0.1,\n\n2,0.2,\n", 1, "1|0.1|-|-", ""},  // an empty line ends the table
        {"1,0.1,\n2,0.2,\n3,0.3,\n4,0.4,\n", 3, "1|0.1|-|-", "2|0.2|-|-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        DataFile f = Parse(head + c.rows);
        EXPECT_EQ(f.m_nReadingCount, c.count);
        const auto joined = [&](int row) {
            std::string out;
            for (const auto& field : dataview::ListAt(f.m_arrReadings, row)) {
                if (!out.empty()) out += "|";
                out += field;
            }
            return out;
        };
        EXPECT_EQ(joined(0), c.row0);
        EXPECT_EQ(joined(1), c.row1);
    }
}

TEST(DataFileReader, TitleIndexesAndWhatTheyMissed) {
    DataFile f =
        Parse("Filename,# ID,\nX,1,\nid,Setup,Note,meas mode, B SCAN,A SCAN,\n1,2,3,4,5,6,\n");
    EXPECT_EQ(f.m_arrColumnNames.size(), 0u) << "a title line must begin with \"ID,\" exactly";

    f = Parse("Filename,# ID,\nX,1,\nID,Setup,Note,meas mode, B SCAN,A SCAN,\n1,2,3,4,START,6,\n");
    EXPECT_EQ(f.m_nSetupCol, 1);
    EXPECT_EQ(f.m_nNoteCol, 2);
    EXPECT_EQ(f.m_nMeasModeCol, 3);
    EXPECT_EQ(f.m_nBScanCol, -1) << "a title with a leading blank matches nothing";
    EXPECT_EQ(f.m_nAScanCol, 5);
    EXPECT_FALSE(f.m_bHasBScanRows);

    f = Parse("Filename,# ID,\nX,1,\nID,THICKNESS,\n1,2,\n");
    EXPECT_EQ(f.m_nNoteCol, -1) << "no NOTE column: no notes";
}

// Segment marks: START .. STOP runs with their MIN and BODY ZERO rows.
TEST(DataFileReader, SegmentMarks) {
    DataFile f = Parse(
        "Filename,# ID,\nX,10,\nID,B SCAN,\n"
        "0,-,\n1,-,\n2,-,\n3,-,\n4,START,\n5,BODY,\n6,BODY MIN,\n7,STOP MIN,\n8,BODY ZERO,\n"
        "9,BODY MIN,\n");
    EXPECT_EQ(f.m_nSegmentCount, 1);
    EXPECT_EQ(f.m_anSegmentStart[0], 4);
    EXPECT_EQ(f.m_anSegmentStop[0], 7);
    EXPECT_EQ(f.m_anSegmentMin[0], 6);
    EXPECT_EQ(f.m_nMinRow, 6);
    EXPECT_EQ(f.m_anSegmentBodyZero[1], 8) << "BODY ZERO after STOP belongs to the next one";
    EXPECT_EQ(f.m_anSegmentMin[1], 9);
    EXPECT_TRUE(f.m_bShowMinButton);
    EXPECT_TRUE(f.m_bHasBScanRows);
    EXPECT_TRUE(f.m_bViewBScanChecked);
}

// The A-scan block's title rules, value counts and endings.
TEST(DataFileReader, AScanBlocks) {
    const std::string head = "Filename,# ID,\nX,2,\nID,A SCAN,\n1,ON,\n";
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += std::to_string(i) + ",";
    std::string nineLines;
    for (int i = 0; i < 9; ++i) nineLines += twenty + "\n";
    struct Case {
        std::string block;
        std::size_t max, min, settings;
        int rows;  // rows read after the block
    } cases[] = {
        {",MAX DATA[3],\n1,2,3,\n,MIN DATA[3],\n4,5,6,\nA=1,B=2,\n", 3, 3, 2, 1},
        // No count: 180 values, taken 20 to a line.
        {",MAX DATA,\n" + nineLines + ",MIN DATA[0],\n" + nineLines + "\nK=V,\n", 180, 180, 1, 1},
        // An early MIN DATA title ends the MAX DATA values.
        {",MAX DATA[9],\n1,2,\n,MIN DATA[2],\n3,4,\n\nK=V,\n", 2, 2, 1, 1},
        // A title at the start of the line is not a title: the block ends there.
        {"MAX DATA[2],\n1,2,\n", 0, 0, 0, 1},
        // More values than announced on one line are all kept.
        {",MAX DATA[2],\n1,2,3,\n,MIN DATA[1],\n4,5,\nK=V,,\n", 3, 2, 2, 1},
        // A count beyond the values present takes them from the lines that follow.
        {",MAX DATA[5],\n1,2,\n", 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        DataFile f = Parse(head + c.block + "ID,A SCAN,\n2,OFF,\n");
        EXPECT_EQ(dataview::ListAt(f.m_arrMaxData, 0).size(), c.max);
        EXPECT_EQ(dataview::ListAt(f.m_arrMinData, 0).size(), c.min);
        EXPECT_EQ(dataview::ListAt(f.m_arrAScanSettings, 0).size(), c.settings);
        EXPECT_EQ(f.m_nReadingCount, 1 + c.rows);
    }
    // The file ends inside the block: what was read stays.
    DataFile f = Parse(head + ",MAX DATA[5],\n1,2,");
    EXPECT_EQ(dataview::ListAt(f.m_arrMaxData, 0), (dataview::Fields{"1"}));
}

// Designator notes are found only under their exact title.
TEST(DataFileReader, DesignatorNotesNeedTheirExactTitle) {
    const std::string head = "UFH: 1,Product: 83-524,\nFilename,# ID,# Setup,# Notes,\nX,0,0,2,\n";
    DataFile f = Parse(head + "NOTES DESIGNATOR,NOTE,\nA,ONE,\nB,TWO,\n");
    ASSERT_EQ(f.m_arrDesignatorNotes.size(), 2u);
    EXPECT_EQ(f.m_arrDesignatorNotes[0], "A,ONE,\n");
    EXPECT_EQ(f.m_arrNoteNames, (dataview::Fields{"NOTES DESIGNATOR", "NOTE"}));

    f = Parse(head + "Notes Designator,NOTE,\nA,ONE,\nB,TWO,\n");
    EXPECT_TRUE(f.m_arrDesignatorNotes.empty());
}

TEST(DataFileReader, AnnouncedCounts) {
    struct Case {
        const char* header;
        int readings, setups, notes;
    } cases[] = {
        {"Filename,# ID,# Setup,# Notes,\nX,2,3,4,\n", 2, 3, 4},
        {"Filename,# id,# SETUP,# notes,\nX,2,3,4,\n", 2, 3, 4},
        {"Filename,Count,\nX,2,\n", 0, 0, 0},           // no "# ID": the file name's value, 0
        {"Filename,# ID,# Notes,\nX,0,1,\n", 0, 0, 1},  // a created layout: no readings
        {"Filename,# ID,# Setup,\nX,5,\n", 5, 0, 0},    // a missing value counts 0
        {"Filename,# ID,\nX,nan,\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        DataFile f = Parse(c.header);
        EXPECT_EQ(f.m_nAnnouncedReadings, c.readings);
        EXPECT_EQ(f.m_nAnnouncedSetups, c.setups);
        EXPECT_EQ(f.m_nAnnouncedNotes, c.notes);
    }
}

// Blocks that run into the next table title keep the readings after them.
TEST(DataFileReader, BlocksEndingOnTheNextTitleLoseNoReadings) {
    // A flaw-detector PEAK MAX DATA part without DAC lines, followed by the next title.
    DataFile flaw = Parse(
        "UFH: 1,Product: 83-541,\nFilename,# ID,\nX,2,\nID,SETUP,A SCAN,\n1,1,ON,\n"
        ",MAX DATA[1],\n5,\n,MIN DATA[1],\n6,\n,PEAK MAX DATA[1],\n7,\nK=V,\n"
        "ID,SETUP,A SCAN,\n2,1,OFF,\n");
    EXPECT_EQ(flaw.m_nReadingCount, 2);
    EXPECT_EQ(dataview::ListAt(flaw.m_arrPeakMaxData, 0), (dataview::Fields{"7"}));
    EXPECT_TRUE(dataview::ListAt(flaw.m_arrAScanSettings, 0).empty());

    // A B-scan record written without its closing empty line, and one without points.
    DataFile record = Parse(
        "UFH: 1,Product: 83-536,\nFilename,# ID,\nX,3,\nID,B SCAN,\n1,ON,\n"
        ",BSCAN INDEX,THICKNESS,\n0,0.5,\n1,0.6,\nID,B SCAN,\n2,ON,\n\nID,B SCAN,\n3,OFF,\n");
    EXPECT_EQ(record.m_nReadingCount, 3);
    EXPECT_EQ(record.m_anRecordLastPoint[0], 1);
    EXPECT_EQ(record.m_anRecordLastPoint[1], -1);
    EXPECT_EQ(record.m_arrBScanRecordIds, (dataview::Fields{"1", "2"}));
}

// Point lines keep their own fields at their own index; a line without a field is no point.
TEST(DataFileReader, BScanPointLines) {
    DataFile f = Parse(
        "UFH: 1,Product: 83-524,\nFilename,# ID,\nX,1,\nID,B SCAN,THICKNESS,UNITS,\n1,ON,9.9,IN,\n"
        "BSCAN INDEX,UNITS,THICKNESS,\n0,MM,0.5,\n \nnone\n1,MM,\n2, ,0.7,\n\n");
    EXPECT_EQ(f.m_nBScanIndexCol, 0) << "a title without a leading comma keeps its first title";
    EXPECT_EQ(f.m_nBScanUnitsCol, 1);
    EXPECT_EQ(f.m_nBScanThicknessCol, 2);
    EXPECT_EQ(f.m_nThicknessCol, 2) << "the table's own columns stay";
    EXPECT_EQ(f.m_nUnitsCol, 3);
    ASSERT_EQ(f.m_arrBScanRecordPoints.size(), 1u);
    EXPECT_EQ(
        f.m_arrBScanRecordPoints[0],
        (std::vector<dataview::Fields>{{"0", "MM", "0.5"}, {"1", "MM", "-"}, {"2", "-", "0.7"}}));
    EXPECT_EQ(f.m_anRecordLastPoint[0], 2);
}

// In a record file a row with "ON" in both B SCAN and A SCAN opens a record and is followed
// by its waveform, not by points; a repeated title keeps the first one's columns.
TEST(DataFileReader, RecordRowWithAWaveform) {
    DataFile f = Parse(
        "UFH: 1,Product: 83-536,\nFilename,# ID,\nX,2,\nID,B SCAN,A SCAN,\nR1,ON,ON,\n"
        ",MAX DATA[2],\n1,2,\n,MIN DATA[2],\n3,4,\nK=V,\nID,OTHER,\nR2,OFF,OFF,\n");
    EXPECT_EQ(f.m_arrBScanRecordIds, (dataview::Fields{"R1"}));
    EXPECT_EQ(dataview::ListAt(f.m_arrMaxData, 0), (dataview::Fields{"1", "2"}));
    EXPECT_EQ(dataview::ListAt(f.m_arrAScanSettings, 0), (dataview::Fields{"K=V"}));
    EXPECT_TRUE(f.m_arrBScanRecordPoints.empty());
    EXPECT_EQ(f.m_arrColumnNames, (dataview::Fields{"ID", "B SCAN", "A SCAN"}));
    EXPECT_EQ(f.m_nReadingCount, 2);
}

// The file ends while the table looks for its next title: a last line that opens the setups
// or the notes is still taken as their title.
TEST(DataFileReader, TableEndingOnTheLastLine) {
    const std::string head =
        "Filename,# ID,# Setup,# Notes,\nX,3,0,0,\nID,A SCAN,\n1,ON,\n,MAX DATA[1],\n5,\n"
        ",MIN DATA[1],\n6,\nK=V,\n";
    DataFile setup = Parse(head + "setup #,VELOCITY,\n");
    EXPECT_EQ(setup.m_arrSetupNames, (dataview::Fields{"setup #", "VELOCITY"}));
    DataFile notes = Parse(head + "NOTE #,NOTE 1,\n");
    EXPECT_TRUE(notes.m_arrSetupNames.empty());
    EXPECT_EQ(notes.m_arrNoteNames, (dataview::Fields{"NOTE #", "NOTE 1"}));
    EXPECT_EQ(notes.m_nReadingCount, 1);
}

// A waveform after a B-scan row without one is still read as a waveform.
TEST(DataFileReader, WaveformAfterASegmentRowWithoutOne) {
    DataFile f = Parse(
        "Filename,# ID,\nX,3,\nID,B SCAN,A SCAN,\n1,START,OFF,\n2,STOP,OFF,\n3,-,ON,\n"
        ",MAX DATA[2],\n1,2,\n,MIN DATA[2],\n3,4,\nK=V,\n\nSETUP #,V,\n");
    EXPECT_EQ(dataview::ListAt(f.m_arrMaxData, 2), (dataview::Fields{"1", "2"}));
    EXPECT_EQ(f.m_arrSetupNames, (dataview::Fields{"SETUP #", "V"}));
}

TEST(DataFileText, NumbersAndDisplay) {
    struct Number {
        const char* text;
        int value;
    } numbers[] = {{"12", 12},
                   {"  -7x", -7},
                   {"+3", 3},
                   {"nan", 0},
                   {"inf", 0},
                   {"0x1F", 0},
                   {"", 0},
                   {"-", 0},
                   {"1.9", 1},
                   {"99999999999", 2147483647},
                   {"-99999999999", -2147483647 - 1}};
    for (const Number& n : numbers) EXPECT_EQ(dataview::ToInt(n.text), n.value) << n.text;

    EXPECT_EQ(dataview::ToUpper("a\xe9z"), "A\xe9Z");
    EXPECT_EQ(dataview::DisplayText("caf\xc3\xa9"), "caf\xc3\xa9");  // valid UTF-8 stays
    EXPECT_EQ(dataview::DisplayText("caf\xe9"), "caf\xc3\xa9");      // Latin-1 is converted
    EXPECT_EQ(dataview::DisplayText("\xc3"), "\xc3\x83");            // a cut sequence too
}
