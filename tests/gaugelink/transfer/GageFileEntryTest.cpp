// The entries of the two lists: the gauge's listing text, the type read from PC CSV files, the
// folder listing, the column sort, the date column and the names that may become PC files.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TransferTestSupport.h"
#include "gaugelink/transfer/GageFileEntry.h"
#include "platform/base/Dates.h"

namespace {

using transfertest::WorkFolder;
using transfertest::WriteFile;

// Expected times go through the local-time conversion, so they follow the time zone of the machine
// that runs the tests. The time of day defaults to midnight.
std::int64_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return platform::FromLocalTime({y, mo, d, h, mi, s}).value();
}

// The text holds six line feeds, so six entries are expected; "CUT.CSV" has none after it and is
// dropped.
TEST(GageListing, EachLineFeedEndsOneEntry) {
    const auto entries = gaugelink::transfer::ParseGageListing(
        "PLANT1.CSV,LINEAR,12/18/2026 09:45:00,\r\n"  // the gauge's own form
        "SCREEN.BMP,BMP,7/4/24 14:05,\r\n"
        "\n"                                // an empty line: an empty entry
        "ONECOMMA,12/18/2026 09:45:00\r\n"  // date text is the line short of two
        "NOCOMMA\r\n"
        "BAD.CSV,CSV,13/45/2026 09:45:00,\r\n"  // no such date: time 0
        "CUT.CSV,CSV,12/18/20");                // unfinished last line: no entry
    // An ASSERT, because the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].name, "PLANT1.CSV");
    EXPECT_EQ(entries[0].type, "LINEAR");
    EXPECT_EQ(entries[0].time, Local(2026, 12, 18, 9, 45, 0));
    EXPECT_EQ(entries[1].name, "SCREEN.BMP");
    // The year "24" is read as 2024, and a time without seconds counts as second 0.
    EXPECT_EQ(entries[1].time, Local(2024, 7, 4, 14, 5));
    EXPECT_EQ(entries[2].name, "");
    EXPECT_EQ(entries[2].time, 0);
    EXPECT_EQ(entries[3].name, "ONECOMMA");
    EXPECT_EQ(entries[3].type, "");
    EXPECT_EQ(entries[3].time, 0);  // "ONECOMMA,12/18/2026 09:45" does not parse
    // Without a comma not even the name is kept, yet the line still takes up an entry, as the
    // empty line does.
    EXPECT_EQ(entries[4].name, "");
    EXPECT_EQ(entries[4].time, 0);
    EXPECT_EQ(entries[5].name, "BAD.CSV");
    // A date that does not exist costs the entry its time only; the name stays.
    EXPECT_EQ(entries[5].time, 0);
}

TEST(GageListing, EmptyTextGivesNoEntries) {
    EXPECT_TRUE(gaugelink::transfer::ParseGageListing("").empty());
    // Three fields, but no line feed ends them, so there is no entry.
    EXPECT_TRUE(gaugelink::transfer::ParseGageListing("A.CSV,CSV,").empty());
}

// An empty type means that none is found; what names the case in a failure message.
struct TypeCase {
    const char* what;
    const char* content;
    const char* type;
};

// The place of "Type" in the header picks the field of the next line. In "Filename,Type,Type,X"
// the last one is at index 2, so "P,A,B,C" gives "B"; with "Type" at index 2, the values "P,IN"
// end too early and give "". A "Type" that is first or last in the header is not found, even with
// a comma after it.
TEST(CsvFileType, IsTheTypeFieldOfTheLineAfterTheFilenameHeader) {
    const TypeCase cases[] = {
        {"header after product and UFH lines",
         "Product,RV-42\r\nUFH,1\r\nFilename,Type,Units\r\n"
         "P1,LINEAR,IN\r\n",
         "LINEAR"},
        {"header in other case, Type at index 1", "filename,TYPE,Rows,Cols\r\nG,GRID,1,2\r\n",
         "GRID"},
        {"values each followed by a comma", "Filename,Type,Units\r\nNAME,LINEAR,0001,\r\n",
         "LINEAR"},
        {"header ends with Type", "Filename,Units,Type\r\nN,IN,LINEAR\r\n", ""},
        {"header ends with Type and a comma", "Filename,Units,Type,\r\nN,IN,LINEAR,\r\n", ""},
        {"Type as the first field", "Type,Filename,Units\r\nLINEAR,N,IN\r\n", ""},
        {"no Filename line", "Product,RV-42\r\nName,Type,Units\r\nP,LINEAR,IN\r\n", ""},
        {"empty line of values", "Filename,Type,Units\r\n\r\nP,LINEAR,IN\r\n", ""},
        {"no line of values", "Filename,Type,Units\r\n", ""},
        {"values line too short", "Filename,Units,Type,More\r\nP,IN\r\n", ""},
        {"the last Type field counts", "Filename,Type,Type,X\r\nP,A,B,C\r\n", "B"},
        {"lines without CR", "Filename,Type,Units\nP,LINEAR,IN\n", "LINEAR"},
    };
    WorkFolder work;
    for (const TypeCase& c : cases) {
        WriteFile(work / "F.CSV", c.content);
        EXPECT_EQ(gaugelink::transfer::ReadCsvFileType(work / "F.CSV"), c.type) << c.what;
    }
    // A file that does not exist gives the same "" as one without a type, so the result alone
    // cannot tell them apart.
    EXPECT_EQ(gaugelink::transfer::ReadCsvFileType(work / "MISSING.CSV"), "");
}

TEST(HostFolder, ListsFilesAndSubfoldersWithTheTypesOfCsvFiles) {
    WorkFolder work;
    const std::string folder = work / "pc";
    std::filesystem::copy(transfertest::FixtureDir() + "/pc", folder,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(folder + "/FOLDER.CSV");  // a folder is never read
    bool ok = false;
    const auto entries = gaugelink::transfer::ListHostFolder(folder, &ok);
    EXPECT_TRUE(ok);
    std::vector<std::string> rows;
    for (const auto& e : entries) {
        rows.push_back(e.name + "|" + e.type);
        EXPECT_GT(e.time, 0) << e.name;
    }
    // The order puts capitals before small letters, so "archive" comes last; a comparison without
    // case would put it first.
    EXPECT_EQ(rows, (std::vector<std::string>{"FOLDER.CSV|", "GRID.CSV|GRID", "LINEAR.CSV|LINEAR",
                                              "NOTES.TXT|", "NOTYPE.CSV|", "REPORT.DAT|",
                                              "SETUP1.CSV|SETUP", "archive|"}));
    // ok is still true from the first call, so this also shows that a failed listing sets it to
    // false.
    gaugelink::transfer::ListHostFolder(work / "none", &ok);
    EXPECT_FALSE(ok);
}

TEST(ListSort, ComparesNamesAndTypesWithoutCaseAndTimesAsUnsigned) {
    const GageFileEntry a{"alpha.csv", "LINEAR", 100};
    const GageFileEntry b{"BETA.CSV", "grid", 200};
    const GageFileEntry old{"OLD.CSV", "", -1};  // before 1970: the largest unsigned value
    // Only the sign counts. By character code "BETA.CSV" would come first ('B' is 66, 'a' is 97),
    // so this holds only when case is ignored.
    EXPECT_LT(gaugelink::transfer::CompareEntries(a, b, 0, false), 0);
    EXPECT_GT(gaugelink::transfer::CompareEntries(a, b, 0, true), 0);
    EXPECT_GT(gaugelink::transfer::CompareEntries(a, b, 1, false), 0);  // "grid" before "LINEAR"
    EXPECT_LT(gaugelink::transfer::CompareEntries(a, b, 2, false), 0);
    EXPECT_GT(gaugelink::transfer::CompareEntries(old, b, 2, false), 0);
    // Equal times give 0 although the types differ: no other column breaks the tie, in descending
    // order either.
    EXPECT_EQ(gaugelink::transfer::CompareEntries(a, GageFileEntry{"ALPHA.CSV", "x", 100}, 2, true), 0);
    // Columns are 0 name, 1 type and 2 time; for column 3 the entries count as equal.
    EXPECT_EQ(gaugelink::transfer::CompareEntries(a, b, 3, false), 0);
}

TEST(ListDate, ShowsMonthDayAndTwoDigitYearOfTheLocalDate) {
    // The day is padded to two digits, the month is not.
    EXPECT_EQ(gaugelink::transfer::ListDateText(Local(2024, 7, 4, 23, 59)), "7/04/24");
    EXPECT_EQ(gaugelink::transfer::ListDateText(Local(2023, 12, 31)), "12/31/23");
    EXPECT_EQ(gaugelink::transfer::ListDateText(Local(2000, 1, 9)), "1/09/00");
    // A time too large for a calendar date still gives text, with zero in each part.
    EXPECT_EQ(gaugelink::transfer::ListDateText(LLONG_MAX), "0/00/00");
}

// ".." leads out only as a path part; dots inside a name are part of an ordinary name.
TEST(GaugeFileName, OnlyNamesThatStayInTheDataFolderMayBeSaved) {
    // Refused are the empty name, "." and "..", and names with a slash, a backslash or a control
    // character such as tab or 0x7F. "..A.CSV" and "..." pass, since neither is "..".
    const std::pair<const char*, bool> cases[] = {
        {"PLANT1.CSV", true},   {"SCREEN.BMP", true}, {"A B (2).CSV", true}, {"", false},
        {"../EVIL.CSV", false}, {"..", false},        {".", false},          {"SUB/A.CSV", false},
        {"SUB\\A.CSV", false},  {"A\tB.CSV", false},  {"A\x7F.CSV", false},  {"/etc/passwd", false},
        {"A..CSV", true},       {"A..B.CSV", true},   {"..A.CSV", true},     {"A/../B", false},
        {"A\\..\\B", false},    {"A/..", false},      {"../", false},        {"...", true},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(gaugelink::transfer::IsSafeGaugeFileName(name), safe) << name;
    // The length 7 is given because a plain C string would end at the zero byte and leave only
    // "A"; the table above cannot hold this case for the same reason.
    EXPECT_FALSE(gaugelink::transfer::IsSafeGaugeFileName(std::string("A\0B.CSV", 7)));
}

}  // namespace
