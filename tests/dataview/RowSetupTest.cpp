#include <gtest/gtest.h>

#include "dataview/DataFileReader.h"
#include "dataview/RowSetup.h"
#include "tests/dataview/FixturePath.h"

using dataview::DataFile;
using Items = std::vector<std::pair<std::string, std::string>>;

namespace {

DataFile Fixture(const std::string& name) {
    DataFile file;
    EXPECT_EQ(dataview::ReadDataFile(dataview_test::FixturePath(name), file),
              dataview::ReadStatus::Ok);
    return file;
}

}  // namespace

// Setup line n in plain files, n + 1 in record files, block n in flaw-detector files.
TEST(RowSetup, SetupListByForm) {
    const DataFile plain = Fixture("plain.csv");
    const DataFile record = Fixture("record.csv");
    const DataFile flaw = Fixture("flaw.csv");
    struct Case {
        const DataFile* file;
        const char* setup;
        Items items;
    } cases[] = {
        {&plain,
         "2",
         {{"VELOCITY", "0.2300 IN/US"},
          {"GATE 1 START", "0.200 IN"},
          {"REJECT", "5%"},
          {"RECTIFICATION", "FULL"},
          {"UNITS", ""}}},
        {&plain, "-", {}},
        {&plain, "", {}},
        {&plain,
         "7",
         {{"VELOCITY", ""},
          {"GATE 1 START", ""},
          {"REJECT", ""},
          {"RECTIFICATION", ""},
          {"UNITS", ""}}},  // beyond the setups read
        // Record files number their setups from 0: setup n is row n (line n + 1).
        {&record, "0", {{"VELOCITY", "0.2330"}, {"UNITS", "MM"}, {"BS RANGE", "10.0"}}},
        {&record, "1", {{"VELOCITY", "0.2400"}, {"UNITS", "MM"}, {"BS RANGE", "20.0"}}},
        {&record, "2", {{"VELOCITY", ""}, {"UNITS", ""}, {"BS RANGE", ""}}},
        {&flaw,
         "4",
         {{"VELOCITY", "0.1300 in/us"},
          {"RECTIFICATION", "RF"},
          {"NOTES DESIGNATOR", "NOTE,"},
          {"A", "CRACK INDICATION,"},
          {"B", "RECHECK,"}}},
        {&flaw, "2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file->m_strProduct + " setup " + c.setup);
        EXPECT_EQ(dataview::FillSetupList(*c.file, c.setup), c.items);
    }
}

// The largest SETUP # a file can hold selects no setup row in any form of file.
TEST(RowSetup, TheLargestSetupNumberSelectsNoRow) {
    for (const char* name : {"plain.csv", "record.csv", "flaw.csv"}) {
        const DataFile file = Fixture(name);
        for (const auto& [setupName, value] : dataview::FillSetupList(file, "2147483647"))
            EXPECT_EQ(value, "") << name << " " << setupName;
        dataview::SetupParameters params;
        dataview::ShowRowSetup(file, "2147483647", params);
        EXPECT_EQ(params.m_strVelocity, "") << name;
    }
}

TEST(RowSetup, ParametersTakenFromTheSetup) {
    const DataFile plain = Fixture("plain.csv");
    dataview::SetupParameters p;
    dataview::ShowRowSetup(plain, "1", p);
    EXPECT_EQ(p.m_strVelocity, "0.2330 IN/US");
    EXPECT_EQ(p.m_strGate1Start, "0.100") << "a value with its unit keeps the number";
    EXPECT_EQ(p.m_strReject, "10");
    EXPECT_TRUE(p.m_bRectificationRf) << "setup rows are upper-cased, so \"rf\" reads RF";
    EXPECT_EQ(p.m_strGate1Alarm, "OFF");
    EXPECT_EQ(p.m_strEnableGate2, "ON");
    EXPECT_EQ(p.m_strUnits, "IN");
    EXPECT_TRUE(p.m_strSetupNumber.empty());

    // Setup 2 has no UNITS value: the kept member stays, the others are reset.
    dataview::ShowRowSetup(plain, "2", p);
    EXPECT_EQ(p.m_strUnits, "IN");
    EXPECT_FALSE(p.m_bRectificationRf);
    EXPECT_EQ(p.m_strGate1Start, "0.200");

    // "-" reads as 0: in a plain file the title line itself, each name paired with itself.
    dataview::ShowRowSetup(plain, "-", p);
    EXPECT_EQ(p.m_strVelocity, "VELOCITY");

    const DataFile flaw = Fixture("flaw.csv");
    dataview::SetupParameters q;
    dataview::ShowRowSetup(flaw, "3", q);
    EXPECT_EQ(q.m_strSetupNumber, "3");
    EXPECT_EQ(q.m_strAngle, "45.0");
    EXPECT_EQ(q.m_strGate1Start, "0.100");
    EXPECT_EQ(q.m_strVelocity, "0.1280 in/us");
}

TEST(RowSetup, NotesText) {
    const DataFile plain = Fixture("plain.csv");
    const DataFile record = Fixture("record.csv");
    DataFile noNoteColumn;
    dataview::ParseDataFile(
        "UFH: 1,Product: 83-524,\nFilename,# ID,# Notes,\nX,1,1,\n"
        "ID,THICKNESS,\nAB,0.1,\n\nSETUP #,\nNOTES DESIGNATOR,\nA,ONE\n",
        noNoteColumn);
    struct Case {
        const DataFile* file;
        const char* note;
        const char* text;
    } cases[] = {
        {&plain, "1", "Corroded\r\nNear weld\r\n"},
        {&plain, "2", "PAINTED\r\n"},           // an empty field adds nothing
        {&plain, "0", "NOTE 1\r\nNOTE 2\r\n"},  // note 0: the title line
        {&plain, "-", ""},
        {&plain, "9", ""},
        {&record, "AC", "FIRST NOTE\r\nTHIRD NOTE\r\n"},
        {&record, " C ", "THIRD NOTE\r\n"},
        {&record, "CZ", "THIRD NOTE\r\n"},  // a letter no note begins with adds nothing
        {&noNoteColumn, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.note));
        EXPECT_EQ(dataview::ShowRowNotes(*c.file, c.note), c.text);
    }
    // The reading's own field in a file without a NOTE column is never looked at.
    EXPECT_EQ(noNoteColumn.m_nNoteCol, -1);
}

TEST(RowSetup, CopyIdRowsText) {
    EXPECT_EQ(dataview::CopyIdRowsText({{"A03", "0.230", "IN"}, {"A05", "0.210", "IN"}}),
              "A03,0.230,IN,\r\nA05,0.210,IN,");
    EXPECT_EQ(dataview::CopyIdRowsText({}), "");
}
