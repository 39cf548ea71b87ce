/*
 * Checks path helpers that work on text alone, then folder and file calls against a real temporary
 * folder. The text cases come from tables of inputs and expected results. The folder test is one
 * long sequence in which later checks rely on what earlier lines created, so its order matters.
 * The last test changes the working folder of the whole process and puts it back before it ends.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempFolder.h"
#include "platform/base/Path.h"

namespace {

using basetest::TempFolder;
using basetest::WriteBytes;

// Joining leaves exactly one slash between the parts, whether neither or one of them brings it. An
// empty part adds none: "data" with "" stays "data", not "data/".
TEST(PathText, JoinsAndSplitsWithSlashes) {
    struct Join {
        const char* a;
        const char* b;
        const char* expected;
    } joins[] = {
        {"/home/u/data", "GRID1.CSV", "/home/u/data/GRID1.CSV"},
        {"/home/u/data/", "GRID1.CSV", "/home/u/data/GRID1.CSV"},
        {"/home/u/data", "/GRID1.CSV", "/home/u/data/GRID1.CSV"},
        {"/", "etc", "/etc"},
        {"", "GRID1.CSV", "GRID1.CSV"},
        {"data", "", "data"},
    };
    for (const Join& j : joins) {
        EXPECT_EQ(platform::JoinPath(j.a, j.b), j.expected) << j.a << " + " << j.b;
    }

    EXPECT_EQ(platform::ToForwardSlashes("<My Documents>\\Varnix\\data"),
              "<My Documents>/Varnix/data");

    // Name and parent do not always join back to the path: for "a/b/" the name is empty, as
    // nothing follows the last slash, yet the parent is "a" and not "a/b". The root is its own
    // parent.
    struct Split {
        const char* path;
        const char* name;
        const char* parent;
    } splits[] = {
        {"/a/b.csv", "b.csv", "/a"}, {"/a", "a", "/"}, {"b.csv", "b.csv", ""},
        {"a/b/", "", "a"},           {"/", "", "/"},   {"", "", ""},
    };
    for (const Split& s : splits) {
        EXPECT_EQ(platform::FileName(s.path), s.name) << s.path;
        EXPECT_EQ(platform::ParentFolder(s.path), s.parent) << s.path;
    }

    for (const char* good : {"GRID1.CSV", "a b.txt", ".hidden", "..x"}) {
        EXPECT_TRUE(platform::IsPlainFileName(good)) << good;
    }
    for (std::string bad : {"", ".", "..", "../etc/passwd", "a/b", "..\\x", "/abs"}) {
        EXPECT_FALSE(platform::IsPlainFileName(bad)) << bad;
    }
    // The length is given because a string made from the literal alone would end at the NUL and
    // hold just "a", a plain name.
    EXPECT_FALSE(platform::IsPlainFileName(std::string("a\0b", 3)));
}

TEST(Folders, CreateListAndQuery) {
    TempFolder dir;
    const std::string deep = dir.File("Varnix/data/sub");
    EXPECT_FALSE(platform::CreateFolder(deep));  // one level only: parents missing
    EXPECT_TRUE(platform::CreateFolders(deep));
    EXPECT_TRUE(platform::CreateFolders(deep));  // already there
    EXPECT_TRUE(platform::FolderExists(deep));
    EXPECT_FALSE(platform::CreateFolder(deep));  // exists
    EXPECT_TRUE(platform::CreateFolder(dir.File("Varnix/other")));

    const std::string data = dir.File("Varnix/data");
    WriteBytes(data + "/GRID1.CSV", "12345");
    WriteBytes(data + "/grid1.csv", "1");
    WriteBytes(data + "/.hidden", "");
    struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    // Done after the write, which would otherwise move the modification time again. The second
    // element of the array is the modification time.
    ASSERT_EQ(utimensat(AT_FDCWD, (data + "/GRID1.CSV").c_str(), times, 0), 0);

    // A file where a folder should be: CreateFolders tells.
    EXPECT_FALSE(platform::CreateFolders(data + "/GRID1.CSV/x"));

    bool ok = false;
    // The expected order is by byte value: '.' (0x2E), 'G' (0x47), 'g' (0x67), 's' (0x73). Four
    // entries are the three files and sub, so hidden files are listed but "." and ".." are not.
    const std::vector<platform::FolderEntry> entries = platform::ListFolder(data, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, ".hidden");
    EXPECT_TRUE(entries[0].isHidden);
    EXPECT_EQ(entries[1].name, "GRID1.CSV");
    EXPECT_EQ(entries[1].size, 5);
    EXPECT_EQ(entries[1].modified, 1700000000);
    EXPECT_FALSE(entries[1].isFolder);
    EXPECT_EQ(entries[2].name, "grid1.csv");
    EXPECT_EQ(entries[3].name, "sub");
    EXPECT_TRUE(entries[3].isFolder);
    EXPECT_EQ(entries[3].size, 0);

    // ok still holds true from the listing above, so false here shows that a failing call sets it.
    platform::ListFolder(dir.File("missing"), &ok);
    EXPECT_FALSE(ok);

    // Names are case-sensitive: no folding to find a file.
    EXPECT_TRUE(platform::FileExists(data + "/GRID1.CSV"));
    EXPECT_FALSE(platform::FileExists(data + "/Grid1.Csv"));
    EXPECT_FALSE(platform::FileExists(data));
    EXPECT_EQ(platform::FileSize(data + "/GRID1.CSV"), 5);
    EXPECT_EQ(platform::FileSize(data + "/Grid1.Csv"), -1);
    // -1 stands for a folder as well as for a missing file, whereas ListFolder gives the folder
    // sub a size of 0.
    EXPECT_EQ(platform::FileSize(data), -1);
    EXPECT_EQ(platform::FileModified(data + "/GRID1.CSV"), 1700000000);
    EXPECT_EQ(platform::FileModified(data + "/Grid1.Csv"), -1);

    EXPECT_TRUE(platform::RemoveFile(data + "/grid1.csv"));
    EXPECT_FALSE(platform::RemoveFile(data + "/grid1.csv"));
    EXPECT_FALSE(platform::RemoveFile(deep));
}

TEST(Folders, CurrentFolderCanBeChangedAndRestored) {
    TempFolder dir;
    const std::string saved = platform::GetCurrentFolder();
    // Without a folder to return to, later tests would run in the temporary one.
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(platform::SetCurrentFolder(dir.Path()));
    // Written by relative name and then found by full path, which shows that the process itself
    // moved.
    WriteBytes("AppConfig.ini", "x");
    EXPECT_TRUE(platform::FileExists(dir.File("AppConfig.ini")));
    EXPECT_FALSE(platform::SetCurrentFolder(dir.File("missing")));
    EXPECT_TRUE(platform::SetCurrentFolder(saved));
    EXPECT_EQ(platform::GetCurrentFolder(), saved);
}

}  // namespace
