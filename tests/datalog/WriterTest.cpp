/*
 * Checks the writer that builds export text either in memory, handed over by Take(), or into a
 * text file that turns LF into CR LF. With a file, Flush() must come before the file is closed,
 * and its result tells whether the text got through.
 */
#include "datalog/Writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/FullDisk.h"

namespace {

// Binary mode keeps the CR LF pairs visible to the comparison.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Writer, LinesOfFieldsEndWithACommaAndTheFileWithTheEndMark) {
    datalog::Writer out;
    out.FieldsLine({"Filename", "Type", "# ID"});
    // An empty last field still gets its comma, hence the two commas after LINEAR.
    out.FieldsLine({"PIPE1.CSV", "LINEAR", ""});
    out += "\n";
    out += "1,IN,0.2330\n";
    out.EndMark();
    EXPECT_EQ(out.Take(), "Filename,Type,# ID,\nPIPE1.CSV,LINEAR,,\n\n1,IN,0.2330\n\xFF\xFF");
}

TEST(Writer, AFileGetsCrLfAndTextLargerThanOnePieceWhole) {
    const std::string path = ::testing::TempDir() + "/datalog-writer.csv";
    std::string expected;
    {
        platform::TextFileWriter file(path, platform::TextFileWriter::Mode::Replace);
        datalog::Writer out(&file);
        // At 13 bytes a line this makes 260000 bytes before the end mark.
        for (int i = 0; i < 20000; ++i) {
            out.FieldsLine({"0001", "0.250"});
            expected += "0001,0.250,\r\n";
        }
        out.EndMark();
        expected += "\xFF\xFF";
        ASSERT_TRUE(out.Flush());
        EXPECT_TRUE(out.Good());
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadBytes(path), expected);
    std::remove(path.c_str());
}

TEST(Writer, AFailedWriteIsReportedAndStaysFailed) {
    const std::string path = testing::TempDir() + "writer-full.csv";
    testsupport::ScopedFullDisk fullDisk;
    platform::TextFileWriter file(path, platform::TextFileWriter::Mode::Write);
    ASSERT_TRUE(file.IsOpen());
    datalog::Writer out(&file);
    for (int i = 0; i < 10000 && out.Good(); ++i) out.FieldsLine({"0001", "0.250"});
    // Flush() must report the failure even if the loop already stopped on it.
    EXPECT_FALSE(out.Flush());
    EXPECT_FALSE(out.Good());
    std::remove(path.c_str());
}

}  // namespace
