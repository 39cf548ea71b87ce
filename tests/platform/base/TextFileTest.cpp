/*
 * Checks how text and binary files are written, replaced and read back through the platform's file
 * functions, writer and reader. Tests work in a TempFolder of their own and compare the raw bytes
 * on disk, through ReadBytes and WriteBytes, with what the platform calls return, so an error in
 * the line end conversion cannot cancel itself out between writing and reading. Counting the
 * folder's entries shows whether a replacement left a temporary file behind. A writer's result
 * counts only once Close() has returned true, so the tests check Close() as well as Write().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "tests/support/FullDisk.h"
#include "platform/base/Path.h"
#include "platform/base/TextFile.h"

namespace {

using basetest::ReadBytes;
using basetest::TempFolder;
using basetest::WriteBytes;

// Counts direct entries only: a symbolic link counts as one, and the iterator leaves out "." and
// "..".
int EntriesIn(const std::string& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

TEST(TextFile, LineFeedsGoToDiskAsCrLfAndComeBackAsLf) {
    TempFolder dir;
    const std::string path = dir.File("a.txt");
    ASSERT_TRUE(platform::WriteTextFile(path, "a\nb\n"));
    // The letter b is spelled \x62 because a hex escape takes as many hex digits as follow:
    // "\x0Ab" would be the single byte 0xAB.
    EXPECT_EQ(ReadBytes(path), std::string("\x61\x0D\x0A\x62\x0D\x0A"));
    EXPECT_EQ(platform::ReadTextFile(path), "a\nb\n");

    // Reading keeps a lone CR and an LF without CR; only the pair becomes LF.
    WriteBytes(path, "x\r\ny\rz\nend\r");
    EXPECT_EQ(platform::ReadTextFile(path), "x\ny\rz\nend\r");
    EXPECT_FALSE(platform::ReadTextFile(dir.File("missing.txt")).has_value());
    // Missing parent folders are not created; the write reports false.
    EXPECT_FALSE(platform::WriteTextFile(dir.File("no/folder/a.txt"), "a\n"));
}

TEST(TextFile, BinaryFilesKeepEveryByte) {
    TempFolder dir;
    const std::string path = dir.File("SCREEN.BMP");
    // The length 9 is given because the bytes include a zero, where a plain C string would end
    // after five. CR LF, a lone LF and a final CR are there to show that no line end is converted.
    const std::string bytes("BM\r\n\n\0\x1A\xFF\r", 9);
    ASSERT_TRUE(platform::WriteBinaryFile(path, bytes));
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(platform::ReadBinaryFile(path), bytes);
    EXPECT_EQ(EntriesIn(dir.Path()), 1);  // no temporary left
    EXPECT_FALSE(platform::WriteBinaryFile("/dev/full", bytes));
    EXPECT_FALSE(platform::WriteBinaryFile(dir.Path(), bytes));  // a folder is not replaced
}

TEST(TextFile, ReplacingKeepsPermissionsAndSymbolicLinks) {
    namespace fs = std::filesystem;
    // The three ways of replacing a file go through the same checks. Only the expected bytes
    // differ: the text calls store "new\n" as five bytes with CR LF, the binary call stores its
    // three bytes as they are.
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> replace;
        const char* expected;
    } cases[] = {
        {"text file", [](const std::string& p) { return platform::WriteTextFile(p, "new\n"); },
         "new\r\n"},
        {"binary file", [](const std::string& p) { return platform::WriteBinaryFile(p, "new"); },
         "new"},
        {"writer",
         [](const std::string& p) {
             platform::TextFileWriter out(p, platform::TextFileWriter::Mode::Replace);
             return out.Write("new\n") && out.Close();
         },
         "new\r\n"},
    };
    // A new folder for each case keeps the entry count at the end independent of the case before.
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string real = dir.File("Settings.csv");
        const std::string link = dir.File("link.csv");
        WriteBytes(real, "old\r\n");
        // This differs from the 0644 a new file gets under the common umask 022, so a replacement
        // that did not carry the permissions over would show.
        fs::permissions(
            real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);  // 0640
        fs::create_symlink(real, link);
        // The call gets the link's path, yet the contents must change in the file the link points
        // to.
        ASSERT_TRUE(c.replace(link)) << c.name;
        EXPECT_TRUE(fs::is_symlink(link)) << c.name << ": the link was replaced by a file";
        EXPECT_EQ(ReadBytes(real), c.expected) << c.name;
        EXPECT_EQ(fs::status(real).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << c.name;
        // The two entries are the real file and the link.
        EXPECT_EQ(EntriesIn(dir.Path()), 2) << c.name;  // no temporary left
    }
}

TEST(TextFileWriter, WritesAndAppendsInTextMode) {
    TempFolder dir;
    const std::string path = dir.File("varnix-trace.log");
    {
        platform::TextFileWriter log(path, platform::TextFileWriter::Mode::Write);
        ASSERT_TRUE(log.IsOpen());
        EXPECT_TRUE(log.Write("Launch first step\n"));
        // Two writes make up one line: the writer adds no line end of its own between them.
        EXPECT_TRUE(log.Write("Before reading"));
        EXPECT_TRUE(log.Write(" config file\n"));
        EXPECT_TRUE(log.Close());
    }
    {
        // The CR LF pairs already in the file must stay as they are; only the newly written text
        // is converted.
        platform::TextFileWriter log(path, platform::TextFileWriter::Mode::Append);
        EXPECT_TRUE(log.Write("After dlg class constructor\n"));
        EXPECT_TRUE(log.Close());
    }
    EXPECT_EQ(ReadBytes(path),
              "Launch first step\r\nBefore reading config file\r\nAfter dlg class constructor\r\n");

    // Write mode empties an existing file.
    platform::TextFileWriter again(path, platform::TextFileWriter::Mode::Write);
    // Nothing was written here, so the empty file comes from opening in Write mode alone.
    EXPECT_TRUE(again.Close());
    EXPECT_EQ(ReadBytes(path), "");
}

TEST(TextFileWriter, ReportsFailuresAtCloseAndOnUse) {
    TempFolder dir;
    {
        // A full disk takes the buffered write and fails the flush: Close() must tell.
        testsupport::ScopedFullDisk fullDisk;
        platform::TextFileWriter full(dir.File("full.txt"), platform::TextFileWriter::Mode::Write);
        ASSERT_TRUE(full.IsOpen());
        // The result is left unchecked because the test relies only on what Close() reports.
        full.Write("data that cannot be stored\n");
        EXPECT_FALSE(full.Close());
    }
    // A device is refused before anything is written; no file is put in its place.
    platform::TextFileWriter device("/dev/full", platform::TextFileWriter::Mode::Replace);
    EXPECT_FALSE(device.IsOpen());
    // Using a writer that did not open must be harmless, and Close() must still report the failure
    // afterwards.
    device.Write("x\n");
    EXPECT_FALSE(device.Close());
    EXPECT_TRUE(platform::FileExists("/dev/full"));

    platform::TextFileWriter missing(dir.File("no/folder/x.txt"),
                                     platform::TextFileWriter::Mode::Write);
    EXPECT_FALSE(missing.IsOpen());
    // A caller may skip IsOpen(): the failed opening also shows in Write(), Good() and Close().
    EXPECT_FALSE(missing.Write("x"));
    EXPECT_FALSE(missing.Good());
    EXPECT_FALSE(missing.Close());

    // A writer that was never given a path behaves like one that failed to open.
    platform::TextFileWriter never;
    EXPECT_FALSE(never.Write("x"));
    EXPECT_FALSE(never.Close());
}

TEST(TextFileWriter, ReplaceKeepsTheOldFileUntilEverythingIsWritten) {
    TempFolder dir;
    const std::string path = dir.File("GRID1.CSV");
    WriteBytes(path, "old contents\r\n");
    {
        // The inner scope makes the destructor run before the checks below, which look at what an
        // abandoned replacement leaves.
        platform::TextFileWriter out(path, platform::TextFileWriter::Mode::Replace);
        ASSERT_TRUE(out.Write("half a file\n"));
        // The new text is not visible under the final path while the writer is still open.
        EXPECT_EQ(ReadBytes(path), "old contents\r\n");
        // Left without Close (an error on the way): the old file stays, the temporary goes.
    }
    EXPECT_EQ(ReadBytes(path), "old contents\r\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 1);

    // The same path can be replaced again after an abandoned attempt; this time Close() puts the
    // new contents in place.
    platform::TextFileWriter out(path, platform::TextFileWriter::Mode::Replace);
    ASSERT_TRUE(out.Write("new\ncontents\n"));
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(ReadBytes(path), "new\r\ncontents\r\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

TEST(TextFileReader, ReadLineBehavesLikeFgets) {
    TempFolder dir;
    const std::string path = dir.File("lines.csv");
    // The lines cover a CR LF line longer than the limit of 4, a short line ending in LF alone, a
    // line of exactly 4 characters before its CR LF, and a last line with no line end.
    WriteBytes(path, "abcdef\r\nxy\nabcd\r\nlast");
    platform::TextFileReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    std::vector<std::string> pieces;
    std::string line;
    while (reader.ReadLine(line, 4)) pieces.push_back(line);
    // CR LF counts as one character; a line longer than the buffer comes in pieces; a CR LF
    // split by the buffer's end still arrives as one line feed.
    EXPECT_EQ(pieces, (std::vector<std::string>{"abcd", "ef\n", "xy\n", "abcd", "\n", "last"}));
    // Reaching the end of the file stops the loop but is not a failure.
    EXPECT_FALSE(reader.Failed());

    platform::TextFileReader zero(path);
    // A limit of 0 returns false even though the file has data left, so false alone does not mean
    // the end was reached.
    EXPECT_FALSE(zero.ReadLine(line, 0));
    EXPECT_FALSE(platform::TextFileReader(dir.File("missing")).IsOpen());
    // A folder exists but cannot be read as text, so it counts as not open.
    EXPECT_FALSE(platform::TextFileReader(dir.Path()).IsOpen());
}

TEST(TextFileReader, ReadWholeLineTellsWhetherTheLineEnded) {
    TempFolder dir;
    const std::string path = dir.File("notes.csv");
    // A line this long must still arrive in one piece, unlike with ReadLine and its limit.
    std::string longLine(100000, 'x');
    WriteBytes(path, "one\r\n\r\n" + longLine + "\ntwo");
    platform::TextFileReader reader(path);
    std::vector<std::pair<std::string, bool>> got;
    std::string line;
    // The line comes back without its line end, so this flag alone tells a finished line from one
    // cut off by the end of the file.
    bool ended = false;
    while (reader.ReadWholeLine(line, &ended)) got.emplace_back(line, ended);
    // The empty second line is returned as a line with ended true, so an empty string does not
    // mean the end of the file. "two" has no line end and gives false.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{
                       {"one", true}, {"", true}, {longLine, true}, {"two", false}}));
    // The flag's pointer may be left out, and reading again after the end keeps returning false.
    EXPECT_FALSE(reader.ReadWholeLine(line));
}

}  // namespace
