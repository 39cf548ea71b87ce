/*
 * Checks the reader that turns a file or bytes in memory into lines. Both ways must give the same
 * lines: CR LF becomes LF, each line keeps its line feed, and a line longer than the piece limit
 * comes in several reads. Names that lead to no regular file must leave the source closed, with
 * reads that fail at once.
 */
#include "datalog/LineSource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Without the variable the path is relative to the working directory. An empty name gives the
// fixture folder itself, which the tests use as a path that cannot be opened.
std::string FixturePath(const std::string& name) {
    const char* source = std::getenv("VARNIX_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/datalog/" + name;
}

// Reads on from the current position, so a source that was already read needs Rewind() first.
Lines ReadAll(datalog::LineSource& source) {
    Lines lines;
    std::string line;
    while (source.Read(line)) lines.push_back(line);
    return lines;
}

// The string_view type matters: it picks the constructor that reads from memory, while a
// std::string, as in the tests below, is taken as a path.
Lines ReadAll(std::string_view bytes, std::size_t maxPiece) {
    datalog::LineSource source(bytes, maxPiece);
    return ReadAll(source);
}

TEST(LineSource, LinesComeInTextModeWholeOrInPieces) {
    struct Case {
        const char* what;
        std::string bytes;
        // The limit counts characters after CR LF has become LF: with 3, "AB\r\n" fits in one
        // piece, but "ABC\r\n" leaves its line feed for the next read.
        std::size_t maxPiece;
        Lines expected;
    } cases[] = {
        {"each line keeps its line feed", "A,\nB,\n", datalog::kWholeLines, {"A,\n", "B,\n"}},
        {"CR LF is read as LF", "A,\r\nB,\r\n", datalog::kWholeLines, {"A,\n", "B,\n"}},
        {"a lone CR stays", "A\rB\n\r", datalog::kWholeLines, {"A\rB\n", "\r"}},
        {"CR CR LF keeps one CR", "A\r\r\n", datalog::kWholeLines, {"A\r\n"}},
        {"the last line may lack its line feed", "A\nB", datalog::kWholeLines, {"A\n", "B"}},
        {"an empty line is the line feed alone", "\n\n", datalog::kWholeLines, {"\n", "\n"}},
        {"nothing gives no line", "", datalog::kWholeLines, {}},
        {"a long line comes in pieces", "ABCDEFG\n", 3, {"ABC", "DEF", "G\n"}},
        {"a line that fills the piece leaves its line feed", "ABC\n", 3, {"ABC", "\n"}},
        {"pieces count the CR LF as one character", "AB\r\nCD", 3, {"AB\n", "CD"}},
        {"a piece that ends on a CR LF line leaves the LF", "ABC\r\n", 3, {"ABC", "\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes, c.maxPiece), c.expected) << c.what;
}

TEST(LineSource, AFileGivesTheSameLinesAsItsBytesAndCanBeReadAgain) {
    const std::string path = FixturePath("crlf.csv");
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // A limit of 5 splits the header line inside "Filename", so pieces are compared between file
    // and memory as well as whole lines.
    for (std::size_t piece : {datalog::kWholeLines, std::size_t{5}}) {
        datalog::LineSource file(path, piece);
        ASSERT_TRUE(file.IsOpen());
        const Lines lines = ReadAll(file);
        EXPECT_EQ(lines, ReadAll(bytes, piece));
        EXPECT_TRUE(file.AtEnd());
        file.Rewind();
        EXPECT_FALSE(file.AtEnd());
        EXPECT_EQ(ReadAll(file), lines);
        EXPECT_FALSE(file.Failed());
    }
    // Spelling out the lines catches a mistake that both ways of reading would share.
    EXPECT_EQ(ReadAll(bytes, datalog::kWholeLines),
              (Lines{"Filename,Type,# ID,\n", "PIPE1.CSV,LINEAR,2,\n", "\n", "ID,Thickness,\n",
                     "A\rB,0.250,\n", "0002,0.260"}));
}

TEST(LineSource, ALineLongerThanTheFilesChunksIsReadWhole) {
    const std::string path = ::testing::TempDir() + "/datalog-long-line.csv";
    const std::string longLine(200000, 'x');
    {
        // The inner block closes the stream, so all bytes are in the file before it is read.
        std::ofstream out(path, std::ios::binary);
        out << "A\r\n" << longLine << "\r\nB";
    }
    datalog::LineSource file(path);
    EXPECT_EQ(ReadAll(file), (Lines{"A\n", longLine + "\n", "B"}));
    std::remove(path.c_str());
}

TEST(LineSource, AMissingFileOrAFolderCannotBeOpened) {
    EXPECT_FALSE(datalog::LineSource(FixturePath("missing.csv")).IsOpen());
    EXPECT_FALSE(datalog::LineSource(FixturePath("")).IsOpen());
    datalog::LineSource folder(FixturePath(""));
    // The old text shows that a failed read also clears the caller's line.
    std::string line = "old";
    EXPECT_FALSE(folder.Read(line));
    EXPECT_EQ(line, "");
}

// What stands under a data file's name but is no regular file does not open, at once: the
// transfer page's type reading, the data view, the export, the merge, notes and label files
// all read through here.
TEST(LineSource, AFifoADeviceAndADanglingLinkDoNotOpen) {
    const std::string dir = testing::TempDir() + "linesource-special";
    // A FIFO left by an earlier run would make mkfifo fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // No one writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo((dir + "/GOOD.CSV").c_str(), 0600), 0);
    // This device never ends and never gives a line feed, so reading a line from it would not
    // finish.
    std::filesystem::create_symlink("/dev/zero", dir + "/Z.CSV");
    std::filesystem::create_symlink(dir + "/GONE.CSV", dir + "/MISSING.CSV");
    for (const char* name : {"GOOD.CSV", "Z.CSV", "MISSING.CSV"}) {
        datalog::LineSource source(dir + "/" + name);
        EXPECT_FALSE(source.IsOpen()) << name;
        std::string line;
        EXPECT_FALSE(source.Read(line)) << name;
    }
    // Links are removed themselves, not what they point to, so /dev/zero is untouched.
    std::filesystem::remove_all(dir);
}

TEST(LineSource, EmptyLinesHoldAtMostTheLineFeed) {
    EXPECT_TRUE(datalog::IsEmptyLine(""));
    EXPECT_TRUE(datalog::IsEmptyLine("\n"));
    EXPECT_TRUE(datalog::IsEmptyLine("A"));  // a last line of one character
    EXPECT_FALSE(datalog::IsEmptyLine("A\n"));
    EXPECT_EQ(datalog::WithoutLineFeed("A,\n"), "A,");
    EXPECT_EQ(datalog::WithoutLineFeed("A,"), "A,");
}

}  // namespace
