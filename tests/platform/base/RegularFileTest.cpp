// Files that are not regular files behind a data file's name: every reader and writer of
// platform/base refuses them at once (no block on a FIFO, no endless read of /dev/zero, nothing
// written, nothing changed), and a regular file or a link to one still works.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "platform/base/FileBytes.h"
#include "platform/base/Ini.h"
#include "platform/base/RegularFile.h"
#include "platform/base/TextFile.h"

namespace {

namespace fs = std::filesystem;
using basetest::ReadBytes;
using basetest::TempFolder;
using basetest::WriteBytes;

// Runs the step in a child process that the system ends after a few seconds: a step that
// blocks (on a FIFO without a writer or reader) fails the case instead of hanging the test.
// Gives the step's answer, or -1 when it did not end in time.
int WithinSeconds(const std::function<bool()>& step) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(5);
        _exit(step() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The kinds of thing a name in a data folder can stand for, besides a regular file.
struct Kind {
    const char* what;
    std::function<void(const std::string& path)> make;
};

const Kind kNotRegular[] = {
    {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    {"a link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
    {"a dangling link", [](const std::string& p) { fs::create_symlink(p + ".missing", p); }},
    {"a folder", [](const std::string& p) { fs::create_directory(p); }},
};

// What stands at the path, to see that a refused write changed nothing.
std::string Describe(const std::string& path) {
    std::error_code e;
    const fs::file_status st = fs::symlink_status(path, e);
    std::string text = std::to_string(static_cast<int>(st.type()));
    if (fs::is_symlink(st)) text += " -> " + fs::read_symlink(path, e).string();
    if (fs::is_directory(st)) text += " entries " + std::to_string(std::distance(
                                           fs::directory_iterator(path), fs::directory_iterator()));
    return text;
}

TEST(RegularFile, EveryReaderRefusesWhatIsNotARegularFileAtOnce) {
    const struct {
        const char* reader;
        std::function<bool(const std::string&)> read;  // true: it read something
    } readers[] = {
        {"ReadFileBytes", [](const std::string& p) { return platform::ReadFileBytes(p).has_value(); }},
        {"ReadTextFile", [](const std::string& p) { return platform::ReadTextFile(p).has_value(); }},
        {"TextFileReader", [](const std::string& p) { return platform::TextFileReader(p).IsOpen(); }},
        {"IniFile", [](const std::string& p) { return platform::IniFile().Load(p); }},
        {"GetProfileString",
         [](const std::string& p) { return platform::GetProfileString(p, "A", "b", "none", 99) != "none"; }},
        {"OpenRegularFileStream",
         [](const std::string& p) {
             std::FILE* f = platform::OpenRegularFileStream(p);
             if (f) std::fclose(f);
             return f != nullptr;
         }},
    };
    for (const Kind& kind : kNotRegular) {
        TempFolder dir;
        const std::string path = dir.File("DATA.CSV");
        kind.make(path);
        for (const auto& r : readers) {
            EXPECT_EQ(WithinSeconds([&] { return r.read(path); }), 0)
                << r.reader << " over " << kind.what;
        }
    }
    // A regular file, and a link to one, are read as ever.
    TempFolder dir;
    WriteBytes(dir.File("real.ini"), "[A]\r\nb=1\r\n");
    fs::create_symlink(dir.File("real.ini"), dir.File("link.ini"));
    for (const char* name : {"real.ini", "link.ini"}) {
        for (const auto& r : readers) EXPECT_TRUE(r.read(dir.File(name))) << r.reader << " " << name;
    }
}

TEST(RegularFile, EveryWriterRefusesATargetThatIsNotARegularFileAndChangesNothing) {
    using Mode = platform::TextFileWriter::Mode;
    const auto writerIn = [](Mode mode) {
        return [mode](const std::string& p) {
            platform::TextFileWriter out(p, mode);
            out.Write("new\n");
            return out.Close();
        };
    };
    const struct {
        const char* writer;
        std::function<bool(const std::string&)> write;  // true: it reported success
    } writers[] = {
        {"WriteTextFile", [](const std::string& p) { return platform::WriteTextFile(p, "new\n"); }},
        {"WriteBinaryFile", [](const std::string& p) { return platform::WriteBinaryFile(p, "new"); }},
        {"ReplaceFileContents",
         [](const std::string& p) { return platform::ReplaceFileContents(p, "new"); }},
        {"TextFileWriter Write", writerIn(Mode::Write)},
        {"TextFileWriter Append", writerIn(Mode::Append)},
        {"TextFileWriter Replace", writerIn(Mode::Replace)},
        {"WriteProfileString",
         [](const std::string& p) { return platform::WriteProfileString(p, "A", "b", "1"); }},
        {"OpenRegularFileStreamForWriting",
         [](const std::string& p) {
             std::FILE* f = platform::OpenRegularFileStreamForWriting(p, false);
             if (f) std::fclose(f);
             return f != nullptr;
         }},
    };
    for (const Kind& kind : kNotRegular) {
        for (const auto& w : writers) {
            TempFolder dir;
            const std::string path = dir.File("OUT.CSV");
            kind.make(path);
            const std::string before = Describe(path);
            EXPECT_EQ(WithinSeconds([&] { return w.write(path); }), 0)
                << w.writer << " onto " << kind.what;
            EXPECT_EQ(Describe(path), before) << w.writer << " onto " << kind.what;
            // Nothing but the target (and a dangling link's missing file, still missing).
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
                << w.writer << " onto " << kind.what;
        }
    }
    // Nothing there yet, a regular file and a link to one are written as ever.
    for (const auto& w : writers) {
        TempFolder dir;
        EXPECT_TRUE(w.write(dir.File("new.ini"))) << w.writer;
        WriteBytes(dir.File("old.ini"), "[A]\r\n");
        EXPECT_TRUE(w.write(dir.File("old.ini"))) << w.writer;
        fs::create_symlink(dir.File("old.ini"), dir.File("link.ini"));
        EXPECT_TRUE(w.write(dir.File("link.ini"))) << w.writer;
        EXPECT_TRUE(fs::is_symlink(dir.File("link.ini"))) << w.writer;
    }
}

}  // namespace
