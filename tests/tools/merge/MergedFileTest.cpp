// The merged file: files of one ID layout joined side by side under one label line, byte for
// byte as the merge page writes it.
#include "tools/merge/MergedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include <string>
#include <vector>

#include "tests/support/FileRights.h"
#include "tests/support/WorkFolder.h"

namespace {

using tools::merge::BuildMergedLine;
using tools::merge::IdLayoutOf;
using tools::merge::LabelColumn;
using tools::merge::MergeBuilder;
using tools::merge::MergedFilePath;
using tools::merge::SplitCsvLine;
using Lines = std::vector<std::string>;

// Checks the merge from its smallest pieces up to files on disk: reading labels, placing one row's
// values, building the merged lines, naming the output, and the layout key that decides which
// files fit together. Files are given to a MergeBuilder one after another, and the order counts:
// the first file with lines fixes the rows and keeps its values where a later file claims the same
// column. Merge runs this in memory, without line ends; the tests on disk add reading, CR LF and
// refused writes. The last part holds the streamed layout key against the one computed from a
// file's lines.
Lines Merge(const std::vector<Lines>& files) {
    MergeBuilder builder;
    for (const Lines& f : files) builder.AddFile(f);
    return builder.MergedLines();
}

// One merge with its expected lines. The behaviour text also becomes the test's name, so two texts
// must still differ once their punctuation and spaces are replaced.
struct MergeCase {
    const char* behaviour;
    std::vector<Lines> files;
    Lines merged;
};

class MergeOfFiles : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeOfFiles, GivesTheMergedLines) {
    EXPECT_EQ(Merge(GetParam().files), GetParam().merged);
}

const Lines kFirst = {",1,2,3,", "R1,a1,a2,a3,", "R2,b1,b2,b3,"};
const Lines kSecond = {",4,5,6,", "R1,c4,c5,c6,", "R2,d4,d5,d6,"};

// A file's first label alone decides where its values go. With columns 1 to 3 filled and a file
// labelled 5,6, column 4 stays empty: R1,a1,a2,a3,,d5,d6, while the label line lists just
// 1,2,3,5,6. If that first column is taken, the row's values are dropped together: labels 3,4
// against a filled column 3 lose x4 as well as x3, yet 4 is still listed.
INSTANTIATE_TEST_SUITE_P(
    Rows, MergeOfFiles,
    testing::Values(
        MergeCase{"two grid files put the second's columns after the first's",
                  {kFirst, kSecond},
                  {",1,2,3,4,5,6,", "R1,a1,a2,a3,c4,c5,c6,", "R2,b1,b2,b3,d4,d5,d6,"}},
        MergeCase{"a third file extends R1 only when its R2 ends at its first comma",
                  {kFirst, kSecond, {",7,8,", "R1,e7,e8,", "R2,"}},
                  {",1,2,3,4,5,6,7,8,", "R1,a1,a2,a3,c4,c5,c6,e7,e8,", "R2,b1,b2,b3,d4,d5,d6,"}},
        MergeCase{"one grid file alone gets a second comma at the end of its rows",
                  {{",1,", "R1,a1,"}},
                  {",1,", "R1,a1,,"}},
        MergeCase{"rows without a closing comma merge without one",
                  {{",1,2,3", "R1,a1,a2,a3"}, {",4,5,6", "R1,c4,c5,c6"}},
                  {",1,2,3,4,5,6,", "R1,a1,a2,a3,c4,c5,c6"}},
        MergeCase{"a taken column keeps the first file's values and drops the second's",
                  {{",1,2,3,", "R1,a1,a2,a3,"}, {",3,4,", "R1,x3,x4,"}},
                  {",1,2,3,4,", "R1,a1,a2,a3,"}},
        MergeCase{"a taken last column of a row without closing comma keeps its value",
                  {{",1,2,3", "R1,a1,a2,a3"}, {",3,4", "R1,x3,x4"}},
                  {",1,2,3,4,", "R1,a1,a2,a3"}},
        MergeCase{"a gap leaves an empty field that the label line does not list",
                  {kFirst, {",5,6,", "R1,d5,d6,", "R2,e5,e6,"}},
                  {",1,2,3,5,6,", "R1,a1,a2,a3,,d5,d6,", "R2,b1,b2,b3,,e5,e6,"}},
        MergeCase{"higher columns first: the later values go in at column 1",
                  {{",4,5,6,", "R1,c4,c5,c6,"}, {",1,2,", "R1,a1,a2,"}},
                  {",1,2,4,5,6,", "R1,a1,a2,,,,c4,c5,c6,"}},
        MergeCase{"letter labels stand in first-seen order",
                  {{",A,B,C,", "R1,a1,a2,a3,"}, {",D,E,F,", "R1,c4,c5,c6,"}},
                  {",A,B,C,D,E,F,", "R1,a1,a2,a3,c4,c5,c6,"}},
        MergeCase{"a label of two letters counts as the column of its first",
                  {{",AA,", "R1,a1,"}},
                  {",AA,", "R1,a1,,"}},
        MergeCase{"a line without a comma is written unchanged at its place",
                  {{",1,", "", "TITLE", "R1,a1,"}, {",2,", "", "TITLE", "R1,b2,"}},
                  {",1,2,", "", "TITLE", "R1,a1,b2,"}},
        MergeCase{"a row without values is its ID alone, or takes a later file's at their "
                  "columns",
                  {{",1,2,", "R1,", "R2,"}, {",3,4,", "R1,c3,c4,", "R2,"}},
                  {",1,2,3,4,", "R1,,,c3,c4,,", "R2"}},
        MergeCase{"IDs the first file lacks are dropped",
                  {{",1,", "R1,a1,"}, {",2,", "R9,z2,"}},
                  {",1,2,", "R1,a1,,"}},
        MergeCase{"a first label worth 0 leaves the rows as they were",
                  {{",1,", "R1,a1,"}, {",0,", "R1,z0,"}},
                  {",0,1,", "R1,a1,,"}},
        MergeCase{"a first label of no digit and no letter below A leaves the rows too",
                  {{",1,", "R1,a1,"}, {",#,", "R1,z0,"}},
                  {",1,#,", "R1,a1,,"}},
        MergeCase{"files without a label line give the last file's lines, each row once",
                  {{"R1,a1", "R2,b1"}, {"R1,c1", "R2,d1"}},
                  {"R1,c1", "R2,d1"}},
        MergeCase{"a label line after the first line stays in its place",
                  {{"TITLE", ",1,", "R1,a1,"}, {"TITLE", ",2,", "R1,b2,"}},
                  {"TITLE", ",1,2,", "R1,a1,b2,"}},
        MergeCase{"a file that could not be read (no lines) leaves the next as the first",
                  {{}, {",1,", "R1,a1,"}},
                  {",1,", "R1,a1,,"}}),
    [](const testing::TestParamInfo<MergeCase>& info) {
        // Test names may not hold spaces or punctuation, so "a taken column" becomes
        // a_taken_column. The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name;
        for (const char* c = info.param.behaviour; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(MergeLabels, LabelsAreTrimmedUpperCasedAndNumbersReadFromTheirLeadingDigits) {
    std::vector<std::string> labels;
    // The first field is the ID and gives no label, and neither does the empty field. 007, 7.5 and
    // 7A all read as 7. Fields whose leading digits are worth 0 keep their text, so 0, 00 and 0A
    // stay distinct.
    SplitCsvLine("X, 007 ,7.5,7A,,0,00,0a, b c ,", labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"7", "7", "7", "0", "00", "0A", "B C"}));
    EXPECT_EQ(LabelColumn("7"), 7);
    EXPECT_EQ(LabelColumn("A"), 1);
    EXPECT_EQ(LabelColumn("Z"), 26);
    // A label that is no number counts by its first character alone, with A as 1.
    EXPECT_EQ(LabelColumn("AA"), 1);
    // Digits worth 0 do not count as a number, so the character 0 is measured from A: 48 - 65 + 1
    // = -16. Columns below 1 leave the rows unchanged.
    EXPECT_EQ(LabelColumn("0A"), -16);
}

TEST(MergeLabels, NumericLabelsAreWrittenInAscendingOrderOthersInFirstSeenOrder) {
    // Ordered by value and across files: as text, 10 would come before 2.
    EXPECT_EQ(Merge({{",10,2,", "R,a,b,"}, {",1,", "R,c,"}})[0], ",1,2,10,");
    EXPECT_EQ(Merge({{",B,A,", "R,a,b,"}, {",C,", "R,c,"}})[0], ",B,A,C,");
    EXPECT_EQ(Merge({{",2,B,", "R,a,b,"}})[0], ",2,B,");
}

TEST(MergeLabels, TheLabelListHasNoCap) {
    std::string labelLine = ",";
    std::string row = "R";
    for (int k = 1; k <= 6000; ++k) {
        labelLine += std::to_string(k) + ",";
        row += ",v";
    }
    // The row is closed with one comma here, and a file merged alone gains a second, hence the two
    // in the expected row.
    const Lines merged = Merge({{labelLine, row + ","}});
    EXPECT_EQ(merged[0], labelLine);
    EXPECT_EQ(merged[1], row + ",,");
}

// Filling up to that column would take two billion commas. The row is left as it was, but the
// label is still listed.
TEST(MergeLabels, AHugeColumnNumberLeavesTheRows) {
    EXPECT_EQ(Merge({{",1,", "R,a,"}, {",2000000000,", "R,z,"}}),
              (Lines{",1,2000000000,", "R,a,,"}));
}

// The arguments are the labels, the row merged so far and the new values with their closing comma.
// The values start after as many commas as the first label's column says.
TEST(MergedLineBuilder, PutsValuesAtTheFirstLabelsColumn) {
    // An empty row so far still gets its commas: an empty ID and empty columns 1 and 2 come before
    // x.
    EXPECT_EQ(BuildMergedLine({"3"}, "", "x,"), ",,,x,");
    EXPECT_EQ(BuildMergedLine({"3"}, "R,a", "x,"), "R,a,,x,");
    // Column 2 is there but empty, so x fills it and c keeps column 3; in the next line b holds
    // that column and nothing changes.
    EXPECT_EQ(BuildMergedLine({"2"}, "R,a,,c,", "x,"), "R,a,x,c,");
    EXPECT_EQ(BuildMergedLine({"2"}, "R,a,b,c,", "x,"), "R,a,b,c,");
    EXPECT_EQ(BuildMergedLine({"0"}, "R,a,", "x,"), "R,a,");
}

TEST(IdLayout, KeysJoinTheIdsWithoutSeparators) {
    // The label line gives -1, then 1 and 23 follow; the next file gives -1, 12 and 3. Both read
    // -1123, so files with different IDs can count as one layout.
    EXPECT_EQ(IdLayoutOf({",1,2,", "1,a", "23,b"}).key, "-1123");
    EXPECT_EQ(IdLayoutOf({",1,2,", "12,a", "3,b"}).key, "-1123");
    // The list numbers the label lines -1, -2, but the key writes -1 for each of them, as the
    // check after it shows.
    EXPECT_EQ(IdLayoutOf({",1,", "Title", ",2,", "R1,a"}).ids,
              (std::vector<std::string>{"-1", "Title", "-2", "R1"}));
    EXPECT_EQ(IdLayoutOf({",1,", "Title", ",2,", "R1,a"}).key, "-1Title-1R1");
    EXPECT_EQ(IdLayoutOf({}).key, "");
}

TEST(MergedFileName, CsvInEitherExactCaseStaysOtherNamesGetCsv) {
    EXPECT_EQ(MergedFilePath("/d", "m"), "/d/m.csv");
    EXPECT_EQ(MergedFilePath("/d", "m.csv"), "/d/m.csv");
    EXPECT_EQ(MergedFilePath("/d", "m.CSV"), "/d/m.CSV");
    // Only the all-lower and all-upper endings are recognised; a mixed one is taken as part of the
    // name.
    EXPECT_EQ(MergedFilePath("/d", "m.Csv"), "/d/m.Csv.csv");
}

class MergedFileOnDisk : public testing::Test {
protected:
    testsupport::WorkFolder work{"merge"};
};

TEST_F(MergedFileOnDisk, TheExampleIsWrittenByteForByteWithCrLf) {
    testsupport::WriteFile(work / "A.CSV", ",1,2,3,\r\nR1,a1,a2,a3,\r\nR2,b1,b2,b3,\r\n");
    testsupport::WriteFile(work / "B.CSV", ",4,5,6,\r\nR1,c4,c5,c6,\r\nR2,d4,d5,d6,\r\n");
    MergeBuilder builder;
    for (const char* name : {"A.CSV", "B.CSV"}) {
        const auto lines = tools::merge::ReadFileLines(work / name);
        // The result may hold no lines at all for a file that cannot be opened, so it is tested
        // before it is dereferenced.
        ASSERT_TRUE(lines);
        builder.AddFile(*lines);
    }
    ASSERT_TRUE(builder.WriteTo(work / "M.csv"));
    // The same rows as kFirst and kSecond merged in memory, now with CR LF after every line, the
    // last included.
    EXPECT_EQ(testsupport::ReadFile(work / "M.csv"),
              ",1,2,3,4,5,6,\r\nR1,a1,a2,a3,c4,c5,c6,\r\nR2,b1,b2,b3,d4,d5,d6,\r\n");
}

TEST_F(MergedFileOnDisk, AFolderThatCannotBeWrittenLeavesNoFile) {
    std::filesystem::create_directory(work / "ro");
    ::chmod((work / "ro").c_str(), 0555);
    testsupport::WithoutRootsFileRights asAUser;  // root, too, checks it as a user
    if (testsupport::CanCreateFileIn(work / "ro"))
        GTEST_SKIP() << "a folder of mode 555 can be written here (the file system ignores modes)";
    MergeBuilder builder;
    builder.AddFile({",1,", "R1,a1,"});
    // The failure is reported by the return value, and the folder must stay empty: not even a file
    // of length 0 may be left.
    EXPECT_FALSE(builder.WriteTo(work / "ro/M.csv"));
    EXPECT_TRUE(std::filesystem::is_empty(work / "ro"));
}

TEST_F(MergedFileOnDisk, AFolderNobodyMayWriteInRefusesTheMergedFile) {
    // /proc takes no new files, not even from root (who may write in a folder of mode 555).
    MergeBuilder builder;
    builder.AddFile({",1,", "R1,a1,"});
    EXPECT_FALSE(builder.WriteTo("/proc/merged.csv"));
    EXPECT_FALSE(std::filesystem::exists("/proc/merged.csv"));
}

// The key read as a stream is the key of the file's lines, whatever the line ends and
// however the lines fall across the reader's chunks; two files compare equal exactly when
// their keys do, and a file that cannot be opened has the empty key.
TEST_F(MergedFileOnDisk, TheStreamedLayoutKeyIsTheKeyOfTheLines) {
    const std::string longId(200000, 'L');  // a line across several chunks
    // The first two share the key -1123 although their line ends differ and the second has no
    // final line end, so the pairs below include equal keys from different bytes.
    const std::string files[] = {
        ",1,2,\r\n1,a\r\n23,b\r\n",
        ",1,2,\n12,a\n3,b",
        ",1,\r\nTitle\r\n,2,\r\nR1,a\r\n",
        "A\rB,x\r\nC\r",           // a lone CR is text, also at the very end
        "\r\n\n,\n",               // empty lines give nothing, a comma alone "-1"
        longId + ",v\r\n" + longId + "\r\nR1," + std::string(150000, 'x') + "\r\n",
        "",
    };
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(files); ++i) {
        paths.push_back(work / ("F" + std::to_string(i) + ".CSV"));
        testsupport::WriteFile(paths.back(), files[i]);
    }
    // A file that cannot be read counts as one with no lines, which gives it the empty key.
    const auto keyOfLines = [](const std::string& path) {
        return IdLayoutOf(tools::merge::ReadFileLines(path).value_or(std::vector<std::string>())).key;
    };
    for (const std::string& path : paths) {
        tools::merge::LayoutKeySource source(path);
        // Next hands out the key in pieces of no promised size, so they are joined before
        // comparing.
        std::string key, part;
        while (source.Next(part)) key += part;
        EXPECT_EQ(key, keyOfLines(path)) << path;
    }
    // Its key is empty like that of the last file above, so these two must compare equal.
    paths.push_back(work / "missing.csv");
    for (const std::string& a : paths) {
        // Every ordered pair is tried, 8 by 8, so the result may not depend on which file comes
        // first, and each file is also compared with itself.
        for (const std::string& b : paths) {
            // Reading moves a source forward, so each comparison needs two new ones.
            tools::merge::LayoutKeySource x(a), y(b);
            EXPECT_EQ(tools::merge::SameLayoutKey(x, y), keyOfLines(a) == keyOfLines(b))
                << a << " and " << b;
        }
    }
}

TEST_F(MergedFileOnDisk, AFileThatCannotBeOpenedHasNoLines) {
    EXPECT_FALSE(tools::merge::ReadFileLines(work / "missing.csv"));
}

}  // namespace
