// Files that overflow every fixed room of the model: the reader keeps what fits and drops
// the rest (ASan and UBSan in CI see any write past a bound).
#include <gtest/gtest.h>

#include <string>

#include "dataview/DataFileReader.h"

using dataview::DataFile;
using dataview::ReadStatus;

namespace {

DataFile Parse(const std::string& text) {
    DataFile file;
    EXPECT_EQ(dataview::ParseDataFile(text, file), ReadStatus::Ok);
    return file;
}

}  // namespace

// The table's room is 10,000 readings; the rows past it are still read through (their
// waveforms included), so the setups and notes behind them are found as in any file.
TEST(DataFileReaderStress, RowsBeyondTheRoomAreDropped) {
    std::string text = "Filename,# ID,# Setup,# Notes,\nX,10002,1,1,\nID,THICKNESS,A SCAN,\n";
    for (int i = 0; i < 10001; ++i) text += std::to_string(i) + ",0.1,OFF,\n";
    text += "10001,0.2,ON,\n,MAX DATA[2],\n1,2,\n,MIN DATA[2],\n3,4,\nK=V,\n";
    text += "\nSETUP #,VELOCITY,\n1,0.2330,\nNOTE #,NOTE 1,\n1,LAST,\n";
    DataFile f = Parse(text);
    EXPECT_EQ(f.m_nReadingCount, dataview::kMaxReadings);
    EXPECT_EQ(f.m_nReadingsInFile, 10002);
    EXPECT_EQ(f.m_arrReadings.size(), static_cast<std::size_t>(dataview::kMaxReadings));
    EXPECT_EQ(f.m_arrReadings.back()[0], "9999");
    EXPECT_LE(f.m_arrMaxData.size(), static_cast<std::size_t>(dataview::kMaxReadings));
    EXPECT_LE(f.m_arrAScanSettings.size(), static_cast<std::size_t>(dataview::kMaxReadings));
    EXPECT_EQ(f.m_arrSetupNames, (dataview::Fields{"SETUP #", "VELOCITY"}));
    ASSERT_EQ(f.m_arrSetupValues.size(), 1u);
    EXPECT_EQ(f.m_arrSetupValues[0], (dataview::Fields{"1", "0.2330"}));
    ASSERT_EQ(f.m_arrNoteValues.size(), 1u);
    EXPECT_EQ(f.m_arrNoteValues[0], (dataview::Fields{"1", "LAST"}));
}

TEST(DataFileReaderStress, ALongRowStaysOneRow) {
    std::string longValue(600, 'x');
    DataFile f =
        Parse("Filename,# ID,\nX,2,\nID,NAME,THICKNESS,\n1," + longValue + ",0.5,\n2,short,0.6,\n");
    ASSERT_EQ(f.m_nReadingCount, 2);
    EXPECT_EQ(f.m_arrReadings[0][1], longValue);
    EXPECT_EQ(f.m_arrReadings[0][2], "0.5");
    EXPECT_EQ(f.m_arrReadings[1][1], "short");
}

// A row of millions of fields keeps only the table's columns; so does a row past the room,
// whose marks still say whether a waveform follows it.
TEST(DataFileReaderStress, FieldsPastTheTitlesAreNotKept) {
    std::string wide = "1,0.1,OFF,";
    for (int i = 0; i < 2000000; ++i) wide += "x,";
    std::string text = "Filename,# ID,\nX,2,\nID,THICKNESS,A SCAN,\n" + wide + "\n2,0.2,ON,\n";
    text += ",MAX DATA[2],\n1,2,\n,MIN DATA[2],\n3,4,\nK=V,\n";
    DataFile f = Parse(text);
    ASSERT_EQ(f.m_nReadingCount, 2);
    EXPECT_EQ(f.m_arrReadings[0], (dataview::Fields{"1", "0.1", "OFF"}));
    EXPECT_EQ(f.m_arrReadings[1], (dataview::Fields{"2", "0.2", "ON"}));
    EXPECT_EQ(f.m_arrAScanSettings[1], (dataview::Fields{"K=V"}));
}

// Short rows filled up to a hundred thousand titles would take thousands of times the file's
// size: such a file cannot be held and is refused as the open error, with nothing kept.
TEST(DataFileReaderStress, AFileThatWouldTakeTooMuchMemoryIsRefused) {
    std::string text = "Filename,# ID,\nX,10000,\nID,";
    for (int i = 0; i < 100000; ++i) text += "T,";
    text += "\n";
    for (int i = 0; i < 10000; ++i) text += "1,\n";
    DataFile file;
    EXPECT_EQ(dataview::ParseDataFile(text, file), ReadStatus::OpenError);
    EXPECT_EQ(file.m_nReadingCount, 0);
    EXPECT_TRUE(file.m_arrColumnNames.empty());
    EXPECT_TRUE(file.m_arrReadings.empty());
}

// A setup title line of millions of names: its list would take many times the file, so the
// file is refused as the open error before the list is made, with nothing kept.
TEST(DataFileReaderStress, ASetupTitleLineOfMillionsOfNamesIsRefusedBeforeItsListIsMade) {
    std::string text = "Filename,Type,# ID,# Setup,\nWIDE,LINEAR,1,1,\nID,THICKNESS,UNITS,\n"
                       "0001,0.250,IN,\n\nSETUP #,VELOCITY,";
    for (int i = 0; i < 3000000; ++i) text += "S,";
    text += "\n1,0.2330,\n";
    DataFile file;
    EXPECT_EQ(dataview::ParseDataFile(text, file), ReadStatus::OpenError);
    EXPECT_TRUE(file.m_arrSetupNames.empty());
    EXPECT_EQ(file.m_nReadingCount, 0);
}

// A flaw detector's setup block of millions of short name and value lines: each pair is paid
// for before it is kept, so the file is refused as the open error within the budget.
TEST(DataFileReaderStress, AFlawDetectorSetupBlockOfMillionsOfPairsIsRefused) {
    std::string text = "UFH: 1,Product: 83-541 TALVO FD,\nFilename,Type,# ID,# Setup,\n"
                       "FD,LINEAR,0,1,\nSETUP,0,\n";
    for (int i = 0; i < 2000000; ++i) text += "A,1\n";
    DataFile file;
    EXPECT_EQ(dataview::ParseDataFile(text, file), ReadStatus::OpenError);
    EXPECT_TRUE(file.m_arrSetupBlockNames.empty());
}

TEST(DataFileReaderStress, SegmentsBeyondTheRoomAreDropped) {
    std::string text = "Filename,# ID,\nX,404,\nID,B SCAN,\n";
    for (int s = 0; s < 101; ++s) {
        const int row = s * 4;
        text += std::to_string(row) + ",START,\n" + std::to_string(row + 1) + ",BODY ZERO,\n" +
                std::to_string(row + 2) + ",BODY MIN,\n" + std::to_string(row + 3) + ",STOP,\n";
    }
    DataFile f = Parse(text);
    EXPECT_EQ(f.m_nSegmentCount, dataview::kMaxSegments);
    EXPECT_EQ(f.m_anSegmentStart[99], 396);
    EXPECT_EQ(f.m_anSegmentStop[99], 399);
    EXPECT_EQ(f.m_nReadingCount, 404);
}

TEST(DataFileReaderStress, SetupsAndNotesBeyondTheRoomAreDropped) {
    std::string text = "Filename,# ID,# Setup,# Notes,\nX,1,21,25,\nID,T,\n1,2,\n\nSETUP #,V,\n";
    for (int s = 1; s <= 21; ++s) text += std::to_string(s) + ",0.23,\n";
    text += "NOTE #,NOTE 1,\n";
    for (int n = 1; n <= 25; ++n) text += std::to_string(n) + ",TEXT,\n";
    DataFile f = Parse(text);
    EXPECT_EQ(f.m_arrSetupValues.size(), static_cast<std::size_t>(dataview::kMaxColumnSetups));
    EXPECT_EQ(f.m_arrNoteValues.size(), static_cast<std::size_t>(dataview::kMaxNotes));
    EXPECT_EQ(f.m_arrNoteValues.back()[0], "20");
}

TEST(DataFileReaderStress, RecordsAndPointsBeyondTheRoomAreDropped) {
    std::string text = "UFH: 1,Product: 83-524,\nFilename,# ID,\nX,102,\n";
    for (int r = 0; r < 102; ++r) {
        text += "ID,B SCAN,\n" + std::to_string(r) + ",ON,\n,BSCAN INDEX,THICKNESS,\n";
        const int points = r == 0 ? 10005 : 2;
        for (int k = 0; k < points; ++k) text += std::to_string(k) + ",0.5,\n";
        text += "\n";
    }
    DataFile f = Parse(text);
    EXPECT_EQ(f.m_nLastBScanRecord, dataview::kMaxRecords);
    EXPECT_EQ(f.m_arrBScanRecordIds.size(), static_cast<std::size_t>(dataview::kMaxRecords));
    EXPECT_EQ(f.m_arrBScanRecordIds[99], "99");
    EXPECT_EQ(f.m_anRecordLastPoint[0], dataview::kMaxPoints - 1);
    EXPECT_EQ(f.m_arrBScanRecordPoints[0].size(), static_cast<std::size_t>(dataview::kMaxPoints));
    EXPECT_EQ(f.m_anRecordLastPoint[99], 1);
    EXPECT_EQ(f.m_nReadingCount, 102) << "dropped records keep the table in step";
}

TEST(DataFileReaderStress, FlawDetectorBlocksBeyondTheRoomAreDropped) {
    std::string text = "UFH: 1,Product: 83-541,\nFilename,# ID,# Setup,\nX,52,2,\n";
    for (int r = 0; r < 52; ++r)
        text += "ID,A SCAN,\n" + std::to_string(r) +
                ",ON,\n,MAX DATA[1],\n1,\n,MIN DATA[1],\n2,\n,DAC,\n,THICKNESS,0.5,\n1,2,\n\n";
    text += "SETUP,60\nVELOCITY,0.1\nSETUP,-3\nVELOCITY,0.2\n";
    DataFile f = Parse(text);
    EXPECT_EQ(f.m_nReadingCount, 52);
    EXPECT_EQ(f.m_arrMaxData.size(), 52u);
    EXPECT_EQ(f.m_arrThicknessLines.size(),
              static_cast<std::size_t>(dataview::kMaxFlawDacReadings));
    EXPECT_TRUE(f.m_arrSetupBlockNames.empty()) << "setup numbers 60 and -3 have no room";
}
