#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Ini.h"
#include "platform/base/LineReader.h"
#include "platform/base/ShellFolders.h"
#include "platform/base/TextFile.h"
#include "tests/platform/base/TempFolder.h"
#include "tests/support/LongLineFile.h"

namespace {

using basetest::TempFolder;
using basetest::WriteBytes;
using platform::kLongestLine;
using platform::LineReader;

std::vector<std::string> ReadAll(LineReader& reader) {
    std::vector<std::string> lines;
    std::string line;
    while (reader.Read(line)) lines.push_back(line);
    return lines;
}

// A line of the bound's length is read, one character more is not, in every way of reading
// (whole, in pieces, ends as on disk), from a file and from memory; the lines before it come,
// and nothing after it.
TEST(LineReader, ReadsLinesUpToTheBoundAndStopsBeforeALongerOne) {
    TempFolder dir;
    const std::string longest(kLongestLine, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        bool tooLong;
    } cases[] = {
        {"a line of the bound and its CR LF", "A,1\r\n" + longest + "\r\nB\r\n", false},
        {"a line of the bound, last, without a line end", "A,1\n" + longest, false},
        {"a CR beyond the bound ends no line", "A,1\n" + longest + "\r", true},
        {"one character more", "A,1\n" + longest + "y\nB\n", true},
        {"one character more, last, without a line end", "A,1\r\n" + longest + "y", true},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("case.csv");
        WriteBytes(path, c.bytes);
        for (const std::size_t piece : {platform::kWholeLines, std::size_t{511}}) {
            for (const platform::LineEnds ends :
                 {platform::LineEnds::Text, platform::LineEnds::AsOnDisk}) {
                LineReader file(path, piece, ends);
                LineReader memory(std::string_view(c.bytes), piece, ends);
                for (LineReader* reader : {&file, &memory}) {
                    std::string first;
                    ASSERT_TRUE(reader->Read(first)) << c.name;
                    EXPECT_EQ(first.substr(0, 3), "A,1") << c.name;
                    std::size_t rest = 0;
                    std::string line;
                    while (reader->Read(line)) rest += line.size();
                    EXPECT_EQ(reader->LineTooLong(), c.tooLong) << c.name << " piece " << piece;
                    EXPECT_EQ(reader->Failed(), c.tooLong) << c.name;
                    if (c.tooLong) {
                        EXPECT_EQ(rest, 0u) << c.name << ": nothing of the long line is given";
                    } else {
                        EXPECT_GE(rest, kLongestLine) << c.name;
                    }
                    EXPECT_FALSE(reader->Read(line)) << c.name;
                }
            }
        }
    }
}

// A file of hundreds of megabytes that is one line (or holds one behind short lines): the
// lines before it come, then the reader stops, and reading it again from the start does the
// same.
TEST(LineReader, AHugeLineEndsReadingThereAgainAfterRewind) {
    TempFolder dir;
    const std::string path = dir.File("huge.csv");
    ASSERT_TRUE(testsupport::WriteLongLineFile(path, "Filename,Type\r\nA.CSV,GRID\r\n",
                                               testsupport::kLongLineLength, "\r\nlater\r\n"));
    LineReader reader(path);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"Filename,Type\n", "A.CSV,GRID\n"}));
        EXPECT_TRUE(reader.LineTooLong());
        reader.Rewind();
        EXPECT_FALSE(reader.Failed());
    }
}

// Every reader of whole text files built on the line reader refuses a file with such a line
// as one it cannot read: text files, INI files (lookups give their defaults, a write leaves
// the file as it was), the desktop's user-dirs.dirs, line by line reading.
TEST(LineReader, WholeFileReadersRefuseAFileWithAHugeLine) {
    TempFolder dir;
    const std::string ini = dir.File("AppConfig.ini");
    const std::string start = "[CONFIG]\r\nGageName=TG\r\n";
    ASSERT_TRUE(testsupport::WriteLongLineFile(ini, start));
    EXPECT_TRUE(platform::HasLineTooLong(ini));
    EXPECT_FALSE(platform::ReadTextFile(ini));
    bool tooLong = false;
    EXPECT_FALSE(platform::ReadFileOfLines(ini, platform::LineEnds::AsOnDisk, &tooLong));
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(platform::GetProfileString(ini, "CONFIG", "GageName", "RV-42", 49), "RV-42");
    EXPECT_EQ(platform::GetProfileInt(ini, "CONFIG", "GageName", 7), 7);
    platform::IniFile file;
    EXPECT_FALSE(file.Load(ini));
    EXPECT_EQ(file.GetString("CONFIG", "GageName", "RV-42", 49), "RV-42");
    EXPECT_FALSE(platform::WriteProfileString(ini, "CONFIG", "GageName", "NEW"));
    EXPECT_EQ(std::filesystem::file_size(ini), start.size() + testsupport::kLongLineLength);

    platform::TextFileReader lines(ini);
    std::string line;
    EXPECT_TRUE(lines.ReadWholeLine(line));
    EXPECT_EQ(line, "[CONFIG]");
    EXPECT_TRUE(lines.ReadLine(line, 512));
    EXPECT_FALSE(lines.ReadWholeLine(line));
    EXPECT_TRUE(lines.Failed());

    // The same files with the line of the bound are read as before.
    const std::string fine = dir.File("Fine.ini");
    WriteBytes(fine, "[CONFIG]\r\nGageName=TG\r\n;" + std::string(kLongestLine - 1, 'c') + "\r\n");
    EXPECT_FALSE(platform::HasLineTooLong(fine));
    EXPECT_EQ(platform::GetProfileString(fine, "CONFIG", "GageName", "RV-42", 49), "TG");

    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const std::string withoutFile = platform::PublicDocumentsFolder();
    const std::string userDirs = dir.File("user-dirs.dirs");
    WriteBytes(userDirs, "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n");
    EXPECT_EQ(platform::PublicDocumentsFolder(), "/srv/papers");
    ASSERT_TRUE(testsupport::WriteLongLineFile(userDirs, "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n"));
    EXPECT_EQ(platform::PublicDocumentsFolder(), withoutFile);
}

// Files that are only ever small (INI files, user-dirs.dirs, text files read whole) of short
// lines and one byte larger than the bound are refused as files that cannot be read, before
// any of them is read; one of the bound's size is read as before.
TEST(LineReader, WholeFileReadersRefuseAFileLargerThanTheSmallFileBound) {
    TempFolder dir;
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const std::string withoutFile = platform::PublicDocumentsFolder();
    const std::string ini = dir.File("AppConfig.ini");
    const std::string userDirs = dir.File("user-dirs.dirs");
    const std::string start = "[CONFIG]\r\nGageName=TG\r\n";
    for (const std::size_t size : {platform::kLargestSmallFile, platform::kLargestSmallFile + 1}) {
        const bool large = size > platform::kLargestSmallFile;
        SCOPED_TRACE(size);
        ASSERT_TRUE(testsupport::WriteFileOfShortLines(ini, start, size));
        ASSERT_TRUE(testsupport::WriteFileOfShortLines(
            userDirs, "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n", size));
        LineReader reader(ini);
        reader.LimitFileSize(platform::kLargestSmallFile);
        std::string line;
        EXPECT_EQ(reader.Read(line), !large) << "nothing of a larger file is read";
        EXPECT_EQ(reader.FileTooLarge(), large);
        EXPECT_EQ(reader.Failed(), large);
        EXPECT_EQ(
            platform::WhySmallFileIsRefused(ini),
            large ? platform::SmallFileRefusal::FileTooLarge : platform::SmallFileRefusal::None);
        const std::optional<std::string> whole =
            platform::ReadFileOfLines(ini, platform::LineEnds::AsOnDisk);
        EXPECT_EQ(whole.has_value(), !large);
        if (whole) {
            EXPECT_EQ(whole->size(), size) << "read byte for byte";
        }
        EXPECT_EQ(platform::ReadTextFile(ini).has_value(), !large);
        EXPECT_EQ(platform::GetProfileString(ini, "CONFIG", "GageName", "RV-42", 49),
                  large ? "RV-42" : "TG");
        platform::IniFile file;
        EXPECT_EQ(file.Load(ini), !large);
        EXPECT_EQ(platform::WriteProfileString(ini, "CONFIG", "Other", "1"), !large);
        if (large) {
            EXPECT_EQ(std::filesystem::file_size(ini), size) << "left as it was";
        }
        EXPECT_EQ(platform::PublicDocumentsFolder(), large ? withoutFile : "/srv/papers");
    }
    // A line too long, early in a larger file, is told as the line.
    ASSERT_TRUE(testsupport::WriteLongLineFile(ini, start));
    EXPECT_EQ(platform::WhySmallFileIsRefused(ini), platform::SmallFileRefusal::LineTooLong);
}

}  // namespace
