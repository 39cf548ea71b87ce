// The program as the file converter page runs it: command lines, console lines, exit
// codes, the output file beside the input, and inputs that are never changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "TestFiles.h"
#include "tests/support/FullDisk.h"

namespace converter {

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error joined, as the page reads them
};

// The exit code of a child run as a user that cannot give up root's rights to write anywhere.
constexpr int kRootsRightsKept = 125;

struct Started {
    pid_t pid = -1;
    int output = -1;  // the read end of the pipe of standard output and standard error
};

// Starts the converter with the arguments, in the folder dir, with the signals that end a run
// at their default; asUser: without root's rights to write and read anywhere, to act as the
// owner of any file, to give a file to another user and to set its security attributes
// (dropped from what the program may ever have, so that the exec does not give them back).
Started StartConverter(const std::vector<std::string>& args, const std::string& dir = ".",
                       bool asUser = false) {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (asUser && geteuid() == 0 &&
            (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0 ||
             prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH) != 0 ||
             prctl(PR_CAPBSET_DROP, CAP_FOWNER) != 0 || prctl(PR_CAPBSET_DROP, CAP_CHOWN) != 0 ||
             prctl(PR_CAPBSET_DROP, CAP_SYS_ADMIN) != 0))
            _exit(kRootsRightsKept);
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
        alarm(60);  // a conversion that hangs ends as a signal and fails the test
        std::vector<char*> argv;
        std::string exe = CONVERTER_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// What the converter printed up to and with `text`, or all it printed where `text` never came.
std::string ReadUntil(int output, const std::string& text) {
    std::string seen;
    char buffer[64];
    ssize_t n = 0;
    while (seen.find(text) == std::string::npos && (n = read(output, buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(n));
    return seen;
}

// Runs the converter as StartConverter starts it, to its end.
RunResult RunConverter(const std::vector<std::string>& args, const std::string& dir = ".",
                       bool asUser = false) {
    const Started started = StartConverter(args, dir, asUser);
    RunResult run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(started.output, buffer, sizeof buffer)) > 0) run.output.append(buffer, n);
    close(started.output);
    int status = 0;
    waitpid(started.pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Slurp(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytesFromFile(path);
    return std::string(bytes.begin(), bytes.end());
}

const char kUsage[] =
    "INFO: 1. \"Drive:\\file_path\\file_name.tvo\"\n"
    "INFO: 2. d (or D) for detailed output; g (or G) for grid output\n"
    "INFO: 3. v (or V) for verbose output whole file on console; a (or A) for abbreviated\n";
const char kOpenFailed[] = "STATUS: Opening Datalogger Session...\nERROR: Operation failed!\n";

TEST(ConverterCommandLineTest, WrongCommandLinesPrintTheUsage) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"x.TVO", "d"},
        {"x.TVO", "d", "a", "extra"},
        {"x.TVO", "q", "a"},
        {"x.TVO", "d", "x"},
        {"x.TVO", "", "a"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(args.size());
        const RunResult run = RunConverter(args);
        EXPECT_EQ(run.output, kUsage);
        EXPECT_EQ(run.exitCode, 1);
    }
}

TEST(ConverterCommandLineTest, OnlyTheFirstLetterOfLayoutAndConsoleCounts) {
    const std::string dir = ScratchDir();
    for (const auto& [layout, console] : std::vector<std::pair<const char*, const char*>>{
             {"Grid", "abbreviated"}, {"detailed", "Verbose"}, {"D", "A"}, {"g", "v"}}) {
        SCOPED_TRACE(layout);
        const RunResult run = RunConverter({dir + "/missing.TVO", layout, console});
        EXPECT_EQ(run.output, kOpenFailed);
        EXPECT_EQ(run.exitCode, 1);
    }
}

TEST(ConverterCommandLineTest, PathsThatAreTooLongOrNotTvoFiles) {
    const std::string dir = ScratchDir();
    struct Case {
        std::string path;
        const char* output;
    } cases[] = {
        {std::string(296, 'a') + ".TVO", "ERROR: File name too long!\n"},
        {std::string(295, 'a') + ".TVO", kOpenFailed},  // 299 characters pass
        {dir + "/run7.Tvo", "ERROR: input file name error <not .tvo>!\n"},
        {dir + "/run7.TV0", "ERROR: input file name error <not .tvo>!\n"},
        {dir + "/run7", "ERROR: input file name error <not .tvo>!\n"},
        {"TVO", "ERROR: input file name error <not .tvo>!\n"},
        {"", "ERROR: input file name error <not .tvo>!\n"},
        {dir + "/run7.tvo", kOpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        const RunResult run = RunConverter({c.path, "d", "a"});
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exitCode, 1);
    }
}

TEST(ConverterCommandLineTest, AMissingInputCreatesNoOutput) {
    const std::string dir = ScratchDir();
    const RunResult run = RunConverter({dir + "/gone.TVO", "d", "a"});
    EXPECT_EQ(run.output, kOpenFailed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// The manual page (converter/program/Talvos_DL_File_Converter.1) lists in its EXIT STATUS
// section every line a failed run prints, each as it is printed (the three lines of the
// usage as "INFO:" lines), and tells a missing file by them.
TEST(ConverterCommandLineTest, TheManualPageListsEveryLineAFailedRunPrints) {
    const std::string dir = ScratchDir();
    ASSERT_TRUE(WriteBytesToFile(dir + "/empty.TVO", {}));
    TvoLayout layout;
    ASSERT_TRUE(SampleFile2D().WriteFile(dir + "/plant.TVO", &layout));
    TvoBuilder far = SampleFile2D();  // a record beyond 32-bit positions
    ASSERT_TRUE(far.PatchU32(layout.entryBase + 16 + 4, 0xFFFFFFF0).WriteFile(dir + "/far.TVO"));
    std::filesystem::create_directory(dir + "/plant_grid_output.csv");  // in the way
    struct Case {
        const char* what;
        std::vector<std::string> args;
        rlim_t diskBytes;  // RLIM_INFINITY: no full disk
        const char* line;  // a line the run prints
    } cases[] = {
        {"the usage", {"x.TVO", "q", "a"}, RLIM_INFINITY, "INFO: 3."},
        {"a path too long", {std::string(296, 'a') + ".TVO", "d", "a"}, RLIM_INFINITY, nullptr},
        {"a missing file", {dir + "/gone.TVO", "d", "a"}, RLIM_INFINITY, nullptr},
        {"an empty file", {dir + "/empty.TVO", "d", "a"}, RLIM_INFINITY, "ERROR: FS_READ_ERROR."},
        {"a record too far", {dir + "/far.TVO", "d", "a"}, RLIM_INFINITY, "ERROR: FS_SEEK_ERROR."},
        {"no .tvo", {dir + "/plant.CSV", "d", "a"}, RLIM_INFINITY, nullptr},
        {"a folder in the way",
         {dir + "/plant.TVO", "g", "a"},
         RLIM_INFINITY,
         "ERROR: fopen failed."},
        {"a full disk", {dir + "/plant.TVO", "d", "a"}, 0, "ERROR: Output file close failed!"},
    };
    std::ifstream in(CONVERTER_MANUAL_PAGE);
    ASSERT_TRUE(in) << CONVERTER_MANUAL_PAGE;
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t status = page.find(".SH EXIT STATUS");
    ASSERT_NE(status, std::string::npos);
    const std::string exitStatus = page.substr(status, page.find(".SH", status + 1) - status);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult run;
        if (c.diskBytes == RLIM_INFINITY) {
            run = RunConverter(c.args);
        } else {
            testsupport::ScopedFullDisk fullDisk(c.diskBytes);
            run = RunConverter(c.args);
        }
        EXPECT_EQ(run.exitCode, 1);
        if (c.line != nullptr) {
            EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        }
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            const std::string listed = line.rfind("INFO: ", 0) == 0 ? "INFO:" : line;
            EXPECT_NE(exitStatus.find(listed), std::string::npos) << line;
        }
    }
    EXPECT_NE(exitStatus.find("missing"), std::string::npos);
}

TEST(ConverterCommandLineTest, AFileCutShortFailsWithOneReadErrorWhileOpening) {
    const std::string dir = ScratchDir();
    const std::vector<std::uint8_t> full = SampleFile2D().Build();
    // Every byte up to the last note is read by the open; cut anywhere there, the open fails.
    for (std::size_t length = 0; length <= 5344; length += (length < 800 ? 1 : 7)) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + length);
        ASSERT_TRUE(WriteBytesToFile(dir + "/cut.TVO", cut));
        const RunResult run = RunConverter({dir + "/cut.TVO", "d", "a"});
        ASSERT_EQ(run.output,
                  "STATUS: Opening Datalogger Session...\nERROR: FS_READ_ERROR.\n"
                  "ERROR: Operation failed!\n");
        ASSERT_EQ(run.exitCode, 1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/cut_detailed_output.csv"));
}

TEST(ConverterCommandLineTest, AFileCutShortFailsWithOneReadErrorWhileExporting) {
    const std::string dir = ScratchDir();
    TvoLayout layout;
    const std::vector<std::uint8_t> full = SampleFile2D().Build(&layout);
    const std::string openFailed =
        "STATUS: Opening Datalogger Session...\nERROR: FS_READ_ERROR.\n"
        "ERROR: Operation failed!\n";
    const std::string exportFailed =
        "STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n"
        "ERROR: FS_READ_ERROR.\nERROR: Operation failed!\n";
    const std::string exportDone =
        "STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n"
        "STATUS: Export done.\n";
    const std::uint64_t entriesEnd = layout.entryBase + 6 * layout.entrySize;
    auto runCut = [&](std::size_t length, const char* letter) {
        EXPECT_TRUE(WriteBytesToFile(
            dir + "/cut.TVO", std::vector<std::uint8_t>(full.begin(), full.begin() + length)));
        return RunConverter({dir + "/cut.TVO", letter, "a"});
    };
    // Past the notes the open may still fail on a note's last byte; from the entry table on
    // the open succeeds and the detailed export, which reads every byte of every record,
    // meets the end of the file.
    for (std::size_t length = layout.notesBase + 15 * 32 + 1; length < full.size(); length += 53) {
        SCOPED_TRACE(length);
        const RunResult run = runCut(length, "d");
        ASSERT_EQ(run.exitCode, 1) << run.output;
        if (length > layout.entryBase) {
            ASSERT_EQ(run.output, exportFailed);
        } else {
            ASSERT_TRUE(run.output == openFailed || run.output == exportFailed) << run.output;
        }
    }
    EXPECT_EQ(runCut(full.size() - 1, "d").output, exportFailed);  // the last byte counts too
    // The grid layout reads every entry and thickness record, but no waveform samples: cut
    // before the waveform record it fails, cut inside the samples it converts.
    ASSERT_GT(layout.recordOffsets[1], entriesEnd);
    for (std::size_t length = layout.entryBase + 1; length <= layout.recordOffsets[1];
         length += length < entriesEnd ? 7 : 29) {
        SCOPED_TRACE(length);
        const RunResult run = runCut(length, "g");
        ASSERT_EQ(run.output, exportFailed);
        ASSERT_EQ(run.exitCode, 1);
    }
    const RunResult samplesCut = runCut(full.size() - 1, "g");
    EXPECT_EQ(samplesCut.output, exportDone);
    EXPECT_EQ(samplesCut.exitCode, 0);
}

#if defined(__x86_64__)
// The exit code of a child the machine lets no one trace.
constexpr int kNoPtrace = 125;

// The path a tracee passes to open or openat at a system-call entry ("" for other calls).
std::string OpenedPath(pid_t pid, const user_regs_struct& regs) {
    unsigned long long address = 0;
    if (regs.orig_rax == SYS_openat)
        address = regs.rsi;
    else if (regs.orig_rax == SYS_open)
        address = regs.rdi;
    else
        return "";
    std::string path;
    for (unsigned long long at = address; path.size() < 4096; at += sizeof(long)) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, pid, at, nullptr);
        if (errno != 0) break;
        const char* bytes = reinterpret_cast<const char*>(&word);
        for (std::size_t k = 0; k < sizeof word; ++k) {
            if (bytes[k] == '\0') return path;
            path.push_back(bytes[k]);
        }
    }
    return path;
}
#endif

// The file converter page reads the console lines from a pipe while the converter runs: a
// line must reach the pipe when it is printed, not when the process ends. The converter is
// held (traced) at the entry of its open of the input, after the first line, and the line
// must be in the pipe then.
TEST(ConverterCommandLineTest, ConsoleLinesReachThePipeWhileTheConverterRuns) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the system-call stop is read from x86-64 registers";
#else
    const std::string dir = ScratchDir();
    const std::string input = dir + "/waiting.TVO";
    ASSERT_TRUE(SampleFile2D().WriteFile(input));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        alarm(60);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNoPtrace);
        std::string exe = CONVERTER_EXE, path = input, d = "d", a = "a";
        char* argv[] = {exe.data(), path.data(), d.data(), a.data(), nullptr};
        execv(exe.c_str(), argv);
        _exit(127);
    }
    close(pipeFds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);  // stopped at its exec
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoPtrace) {
        close(pipeFds[0]);
        GTEST_SKIP() << "ptrace is not allowed on this machine (a container may forbid it, or "
                        "the test runs traced itself)";
    }
    ASSERT_TRUE(WIFSTOPPED(status));
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool held = false;
    while (!held) {
        ASSERT_EQ(ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the converter ended before it opened its input";
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
        user_regs_struct regs{};
        ASSERT_EQ(ptrace(PTRACE_GETREGS, pid, nullptr, &regs), 0);
        const bool entry = static_cast<long long>(regs.rax) == -ENOSYS;
        held = entry && OpenedPath(pid, regs) == input;
    }
    // Held before its open: whatever it printed so far is in the pipe, or it was not flushed.
    const std::string first = "STATUS: Opening Datalogger Session...\n";
    std::string seen;
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        char buffer[256];
        if (poll(&p, 1, 0) != 1) break;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(seen, first) << "the console line waits in the converter";
    ASSERT_EQ(ptrace(PTRACE_DETACH, pid, nullptr, nullptr), 0);
    char buffer[256];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(seen.rfind(first, 0), 0u) << seen;
    EXPECT_NE(seen.find("STATUS: Export done."), std::string::npos) << seen;
#endif
}

// A FIFO under the input's name is refused at once, like a file that cannot be opened: the
// open must not wait for a writer that never comes.
TEST(ConverterCommandLineTest, AFifoAsInputIsRefusedAtOnce) {
    const std::string dir = ScratchDir();
    const std::string fifo = dir + "/waiting.TVO";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const RunResult run = RunConverter({fifo, "d", "a"});
    EXPECT_EQ(run.output, "STATUS: Opening Datalogger Session...\nERROR: Operation failed!\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(ConverterCommandLineTest, TheInputIsNeverChangedAndMayBeReadOnly) {
    const std::string dir = ScratchDir();
    const std::string input = dir + "/plant.TVO";
    ASSERT_TRUE(SampleFile2D().WriteFile(input));
    ASSERT_EQ(chmod(input.c_str(), 0444), 0);
    const std::uint64_t before = FileChecksum(input);
    for (const char* layout : {"d", "g"}) {
        const RunResult run = RunConverter({input, layout, "v"});
        EXPECT_NE(run.output.find("STATUS: Exporting Data Logger File..."), std::string::npos)
            << run.output;
        EXPECT_EQ(FileChecksum(input), before);
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/plant_detailed_output.csv"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/plant_grid_output.csv"));
}

// A name the output cannot take is refused before anything is written, and what stands there
// stays: a folder, a FIFO (which would hold the export for ever), a link to a device, a
// dangling link, and a file the user may not write.
TEST(ConverterCommandLineTest, ANameTheOutputCannotTakeIsRefusedAndLeftAsItIs) {
    const std::string dir = ScratchDir();
    struct Case {
        const char* what;
        std::function<int(const std::string&)> make;
        bool asUser = false;
    } cases[] = {
        {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); }},
        {"a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }},
        {"a link to a device",
         [](const std::string& p) { return symlink("/dev/null", p.c_str()); }},
        {"a dangling link", [](const std::string& p) { return symlink("nowhere", p.c_str()); }},
        {"a read-only file",
         [](const std::string& p) {
             return WriteBytesToFile(p, {'o', 'l', 'd'}) ? chmod(p.c_str(), 0444) : -1;
         },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir + "/" + std::to_string(++n);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        ASSERT_TRUE(SampleFile2D().WriteFile(folder + "/plant.TVO"));
        const std::string output = folder + "/plant_detailed_output.csv";
        ASSERT_EQ(c.make(output), 0);
        struct stat before {};
        ASSERT_EQ(lstat(output.c_str(), &before), 0);
        const RunResult run = RunConverter({folder + "/plant.TVO", "d", "a"}, ".", c.asUser);
        if (run.exitCode == kRootsRightsKept) {
            GTEST_SKIP() << "root's rights to write anywhere cannot be given up here";
        }
        EXPECT_EQ(run.output, "STATUS: Opening Datalogger Session...\nERROR: fopen failed.\n");
        EXPECT_EQ(run.exitCode, 1);
        struct stat after {};
        ASSERT_EQ(lstat(output.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(Names(folder),
                  (std::vector<std::string>{"plant.TVO", "plant_detailed_output.csv"}));
    }
}

// The output takes the place of an earlier file as writing over it did: a symbolic link keeps
// pointing at the file it names, which gets the output; an earlier file keeps its permissions;
// a new file gets those the umask leaves.
TEST(ConverterRunTest, TheOutputTakesThePlaceOfAnEarlierFileAsWritingOverItDid) {
    const std::string dir = ScratchDir();
    const std::string input = dir + "/plant.TVO";
    ASSERT_TRUE(SampleFile2D().WriteFile(input));
    const mode_t umaskBefore = umask(027);
    ASSERT_EQ(RunConverter({input, "g", "a"}).exitCode, 0);
    const std::string grid = Slurp(dir + "/plant_grid_output.csv");
    ASSERT_FALSE(grid.empty());
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/kept"));
    ASSERT_TRUE(WriteBytesToFile(dir + "/kept/linked.csv", {'o', 'l', 'd'}));
    ASSERT_EQ(chmod((dir + "/kept/linked.csv").c_str(), 0604), 0);
    ASSERT_EQ(symlink("kept/linked.csv", (dir + "/plant_detailed_output.csv").c_str()), 0);
    const RunResult run = RunConverter({input, "d", "a"});
    umask(umaskBefore);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    struct stat st {};
    ASSERT_EQ(lstat((dir + "/plant_detailed_output.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::string detailed = Slurp(dir + "/kept/linked.csv");
    EXPECT_EQ(detailed.rfind("UFH: 1,PRODUCT: 83-524", 0), 0u) << detailed.substr(0, 40);
    ASSERT_EQ(stat((dir + "/kept/linked.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ASSERT_EQ(stat((dir + "/plant_grid_output.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(dir),
              (std::vector<std::string>{"kept", "plant.TVO", "plant_detailed_output.csv",
                                        "plant_grid_output.csv"}));
    EXPECT_EQ(Names(dir + "/kept"), std::vector<std::string>{"linked.csv"});
}

// The output of a run in an ordinary folder of its own: console, exit code and CSV bytes.
struct Reference {
    RunResult run;
    std::string csv;
};
Reference ReferenceRun(const std::string& dir, const std::vector<std::uint8_t>& input) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    EXPECT_TRUE(WriteBytesToFile(dir + "/plant.TVO", input));
    Reference reference;
    reference.run = RunConverter({dir + "/plant.TVO", "d", "a"});
    reference.csv = Slurp(dir + "/plant_detailed_output.csv");
    return reference;
}

const char kDone[] =
    "STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n"
    "STATUS: Export done.\n";

// An earlier CSV file that the user may write but that no file beside it can replace as the
// same file gets the output written over it, as in any folder: one in a folder the user may not
// write (checked as a user even by root), one with a second hard link, whose other name gets
// the output too. A whole file gives "STATUS: Export done." and the whole CSV, a file cut
// inside its readings the rows before the cut; the file stays the same file and nothing is left
// beside it.
TEST(ConverterRunTest, AnEarlierCsvNoFileBesideItCanReplaceGetsTheOutputInPlace) {
    const std::string dir = ScratchDir();
    const std::vector<std::uint8_t> whole = SampleFile2D().Build();
    const std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 1);
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* input;
        bool lockedFolder;  // the folder is of mode 555 for the run
        bool hardLink;      // a second name, other.csv, for the earlier file
    } cases[] = {
        {"a folder the user may not write", &whole, true, false},
        {"a file cut short, in a folder the user may not write", &cut, true, false},
        {"a second hard link", &whole, false, true},
        {"a file cut short, over a second hard link", &cut, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reference reference = ReferenceRun(dir + "/reference", *c.input);
        ASSERT_FALSE(reference.csv.empty());
        const std::string folder = dir + "/" + std::to_string(++n);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        ASSERT_TRUE(WriteBytesToFile(folder + "/plant.TVO", *c.input));
        const std::string output = folder + "/plant_detailed_output.csv";
        ASSERT_TRUE(WriteBytesToFile(output, {'o', 'l', 'd'}));
        std::vector<std::string> names = {"plant.TVO", "plant_detailed_output.csv"};
        if (c.hardLink) {
            ASSERT_EQ(link(output.c_str(), (folder + "/other.csv").c_str()), 0);
            names.insert(names.begin(), "other.csv");
        }
        struct stat before {};
        ASSERT_EQ(stat(output.c_str(), &before), 0);
        if (c.lockedFolder) {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        }
        const RunResult run = RunConverter({folder + "/plant.TVO", "d", "a"}, ".", true);
        chmod(folder.c_str(), 0755);
        if (run.exitCode == kRootsRightsKept) {
            GTEST_SKIP() << "root's rights to write anywhere cannot be given up here";
        }
        EXPECT_EQ(run.output, reference.run.output);
        EXPECT_EQ(run.exitCode, reference.run.exitCode);
        if (c.input == &whole) {
            EXPECT_EQ(run.output, kDone);
        }
        EXPECT_EQ(Slurp(output), reference.csv);
        if (c.hardLink) {
            EXPECT_EQ(Slurp(folder + "/other.csv"), reference.csv);
        }
        struct stat after {};
        ASSERT_EQ(stat(output.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(Names(folder), names);
    }
}

// A new folder with plant.TVO and an earlier output of it ("old"); the output's path.
std::string FolderWithEarlierOutput(const std::string& folder) {
    EXPECT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_TRUE(SampleFile2D().WriteFile(folder + "/plant.TVO"));
    const std::string output = folder + "/plant_detailed_output.csv";
    EXPECT_TRUE(WriteBytesToFile(output, {'o', 'l', 'd'}));
    return output;
}

// Converts folder/plant.TVO as a user (RunConverter's asUser) over an earlier output of it:
// false where root's rights cannot be given up here. Otherwise the run ends as a whole one does,
// with the reference's CSV under the output's name; `before` and `after` are the output's.
bool ConvertAsUserOverEarlierOutput(const std::string& folder, const Reference& reference,
                                    struct stat& before, struct stat& after) {
    const std::string output = folder + "/plant_detailed_output.csv";
    EXPECT_EQ(stat(output.c_str(), &before), 0);
    const RunResult run = RunConverter({folder + "/plant.TVO", "d", "a"}, ".", true);
    if (run.exitCode == kRootsRightsKept) return false;
    EXPECT_EQ(run.output, kDone);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Slurp(output), reference.csv);
    EXPECT_EQ(stat(output.c_str(), &after), 0);
    return true;
}

// The extended attributes of a file, by name.
std::map<std::string, std::string> Attributes(const std::string& path) {
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t length = listxattr(path.c_str(), names, sizeof names);
    EXPECT_GE(length, 0) << path;
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t size = getxattr(path.c_str(), names + at, value, sizeof value);
        EXPECT_GE(size, 0) << names + at;
        if (size >= 0) attributes[names + at].assign(value, static_cast<std::size_t>(size));
    }
    return attributes;
}

// An earlier CSV file with extended attributes keeps them and gets the output, run as a user:
// one with a user attribute and an ACL that gives another user the right to write it (the
// output takes its place as a new file that has them too), and one that also has a security
// attribute, which no user but root may give (the output is written over it, the same file).
TEST(ConverterRunTest, AnEarlierCsvKeepsItsExtendedAttributesItsAclAmongThem) {
    const std::string dir = ScratchDir();
    const Reference reference = ReferenceRun(dir + "/reference", SampleFile2D().Build());
    ASSERT_FALSE(reference.csv.empty());
    struct Case {
        const char* what;
        bool securityAttribute;
        bool folderAclOnly;  // the earlier file has no ACL, its folder a default ACL
    } cases[] = {
        {"a user attribute and an ACL", false, false},
        {"a user attribute, an ACL and a security attribute", true, false},
        {"a user attribute and no ACL, in a folder with a default ACL", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir + "/" + std::to_string(++n);
        const std::string output = FolderWithEarlierOutput(folder);
        const char origin[] = "gauge 1, tank 4";
        if (setxattr(output.c_str(), "user.origin", origin, sizeof origin - 1, 0) != 0) {
            GTEST_SKIP() << "the file system of " << dir << " takes no user attributes: "
                         << std::strerror(errno);
        }
        const std::string setfacl = c.folderAclOnly
                                        ? "setfacl -d -m u:65534:rw '" + folder + "' 2>&1"
                                        : "setfacl -m u:65534:rw '" + output + "' 2>&1";
        if (std::system(setfacl.c_str()) != 0) {
            GTEST_SKIP() << "no ACL could be set on a file in " << dir
                         << " (setfacl, from the acl package, on a file system with ACLs)";
        }
        if (c.securityAttribute) {
            if (geteuid() != 0) GTEST_SKIP() << "a security attribute is set by root alone";
            ASSERT_EQ(setxattr(output.c_str(), "security.varnix-test", "kept", 4, 0), 0)
                << std::strerror(errno);
        }
        const std::map<std::string, std::string> attributes = Attributes(output);
        ASSERT_EQ(attributes.count("user.origin"), 1u);
        ASSERT_EQ(attributes.count("system.posix_acl_access"), c.folderAclOnly ? 0u : 1u);
        struct stat before {};
        struct stat after {};
        if (!ConvertAsUserOverEarlierOutput(folder, reference, before, after)) {
            GTEST_SKIP() << "root's rights to write anywhere cannot be given up here";
        }
        EXPECT_EQ(Attributes(output), attributes);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.securityAttribute) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "written over the earlier file";
        } else {
            EXPECT_NE(after.st_ino, before.st_ino) << "a new file in its place";
        }
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"plant.TVO", "plant_detailed_output.csv"}));
    }
}

// Another user's CSV file that all may write, in a shared folder (mode 1777, sticky, where only
// a file's owner may replace it) and in a folder all may write: the user's run writes the output
// over it, "STATUS: Export done." and the whole CSV, and the file stays that user's.
TEST(ConverterRunTest, AnotherUsersCsvThatAllMayWriteGetsTheOutputAndStaysTheirs) {
    if (geteuid() != 0) GTEST_SKIP() << "a file of another user is made by root alone";
    const std::string dir = ScratchDir();
    const Reference reference = ReferenceRun(dir + "/reference", SampleFile2D().Build());
    const uid_t other = 65534;  // nobody
    struct Case {
        const char* what;
        mode_t folderMode;
    } cases[] = {
        {"a shared sticky folder", 01777},
        {"a folder all may write", 0777},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir + "/" + std::to_string(++n);
        const std::string output = FolderWithEarlierOutput(folder);
        ASSERT_EQ(chown(output.c_str(), other, other), 0);
        ASSERT_EQ(chmod(output.c_str(), 0666), 0);
        ASSERT_EQ(chown(folder.c_str(), other, other), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        struct stat before {};
        struct stat after {};
        if (!ConvertAsUserOverEarlierOutput(folder, reference, before, after)) {
            GTEST_SKIP() << "root's rights to write anywhere cannot be given up here";
        }
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, other);
        EXPECT_EQ(after.st_gid, other);
        EXPECT_EQ(after.st_mode & 07777, 0666u);
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"plant.TVO", "plant_detailed_output.csv"}));
    }
}

// A run that is gone without a word (SIGKILL, as the file converter page ends a converter that
// does not end when asked, or a signal it does not expect) leaves its temporary file beside the
// output; the next run beside that output removes it. A file of a run that still lives and
// holds its lock stays, until that run is gone; a name of another form stays.
TEST(ConverterRunTest, TheNextRunRemovesWhatRunsThatAreGoneLeftBesideTheOutput) {
    const std::string dir = ScratchDir();
    const std::string input = dir + "/held.TVO";
    const std::string output = dir + "/held_detailed_output.csv";
    ASSERT_TRUE(LongFile2D(6000).WriteFile(input));
    ASSERT_EQ(RunConverter({input, "d", "a"}).output, kDone);
    const std::string whole = Slurp(output);
    const std::string otherForm = output + ".tmpkeep";
    ASSERT_TRUE(WriteBytesToFile(otherForm, {'k'}));
    const std::vector<std::string> names = {"held.TVO", "held_detailed_output.csv",
                                            "held_detailed_output.csv.tmpkeep"};
    for (const int signalNumber : {SIGKILL, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(signalNumber);
        // Held inside its export by the full pipe of its verbose console copy, as in the test
        // of the signals a run ends on.
        const Started started = StartConverter({input, "d", "v"});
        const std::string exporting = "STATUS: Exporting Data Logger File...\n";
        const std::string seen = ReadUntil(started.output, exporting);
        ASSERT_NE(seen.find(exporting), std::string::npos) << seen;
        ASSERT_EQ(kill(started.pid, signalNumber), 0);
        int status = 0;
        ASSERT_EQ(waitpid(started.pid, &status, 0), started.pid);
        close(started.output);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        // The run's temporary, named by its process and its own inode number.
        const std::string leftStart =
            "held_detailed_output.csv.tmp" + std::to_string(started.pid) + "-";
        const std::vector<std::string> seenNames = Names(dir);
        const auto left =
            std::find_if(seenNames.begin(), seenNames.end(),
                         [&](const std::string& n) { return n.rfind(leftStart, 0) == 0; });
        ASSERT_NE(left, seenNames.end()) << testing::PrintToString(seenNames);
        struct stat leftStat {};
        ASSERT_EQ(stat((dir + "/" + *left).c_str(), &leftStat), 0);
        EXPECT_EQ(*left, leftStart + std::to_string(leftStat.st_ino));

        const RunResult next = RunConverter({input, "d", "a"});
        EXPECT_EQ(next.output, kDone);
        EXPECT_EQ(Names(dir), names);
        EXPECT_EQ(Slurp(output), whole);
    }

    // A run that still writes: a process that holds the lock on its file, named as a run
    // names it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        const std::string first = output + ".tmp" + std::to_string(getpid()) + "-0";
        const int fd = open(first.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        struct stat st {};
        const bool named = fd >= 0 && fstat(fd, &st) == 0 &&
                           rename(first.c_str(), (output + ".tmp" + std::to_string(getpid()) + "-" +
                                                  std::to_string(st.st_ino))
                                                     .c_str()) == 0;
        const char ok = named && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        alarm(60);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, 'y');
    EXPECT_EQ(RunConverter({input, "d", "a"}).output, kDone);
    EXPECT_EQ(Names(dir).size(), names.size() + 1) << "the living run's file stays";
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(RunConverter({input, "d", "a"}).output, kDone);
    EXPECT_EQ(Names(dir), names);
    EXPECT_EQ(Slurp(output), whole);

    // Files of the temporaries' form that no run made stay, whatever process their name
    // gives and whatever lock they hold: the user's own, named as the user chose.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::vector<std::string> usersOwn = names;
    for (const std::string& number : {std::string("0"), std::string("123456")}) {
        const std::string name =
            "held_detailed_output.csv.tmp" + std::to_string(gone) + "-" + number;
        ASSERT_TRUE(WriteBytesToFile(dir + "/" + name, {'m', 'i', 'n', 'e'}));
        usersOwn.push_back(name);
    }
    std::sort(usersOwn.begin(), usersOwn.end());
    EXPECT_EQ(RunConverter({input, "d", "a"}).output, kDone);
    EXPECT_EQ(Names(dir), usersOwn);
    EXPECT_EQ(Slurp(dir + "/held_detailed_output.csv.tmp" + std::to_string(gone) + "-0"), "mine");
}

// Runs at once over one output, of two inputs (X.TVO and X.tvo) that give different CSV files:
// written in place (the earlier CSV has a second hard link, or the folder takes no new file)
// and written beside it. The CSV
// file they leave is one run's whole output, and each run ends as a whole run does or says
// that it failed.
TEST(ConverterRunTest, RunsAtOnceOverOneOutputLeaveOneRunsWholeOutput) {
    const std::string dir = ScratchDir();
    const std::vector<std::uint8_t> inputs[] = {LongFile2D(9000).Build(), LongFile2D(7000).Build()};
    std::string references[2];
    for (int i = 0; i < 2; ++i) {
        references[i] = ReferenceRun(dir + "/reference", inputs[i]).csv;
        ASSERT_FALSE(references[i].empty());
    }
    ASSERT_NE(references[0], references[1]);
    enum class Way {
        Beside,
        HardLink,      // a second name, other.csv, for the earlier CSV: written in place
        LockedFolder,  // a folder of mode 555 for the runs (as a user): written in place
    };
    struct Case {
        Way way;
        int runs;
    } cases[] = {{Way::HardLink, 2},     {Way::HardLink, 4}, {Way::HardLink, 8},
                 {Way::LockedFolder, 8}, {Way::Beside, 2},   {Way::Beside, 8}};
    const char* const wayNames[] = {"beside", "in place over a second hard link",
                                    "in place in a folder that takes no file"};
    int n = 0;
    for (const Case& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(wayNames[static_cast<int>(c.way)]) + ", " +
                         std::to_string(c.runs) + " runs, round " + std::to_string(round));
            const std::string folder = dir + "/" + std::to_string(++n);
            ASSERT_TRUE(std::filesystem::create_directory(folder));
            ASSERT_TRUE(WriteBytesToFile(folder + "/X.TVO", inputs[0]));
            ASSERT_TRUE(WriteBytesToFile(folder + "/X.tvo", inputs[1]));
            const std::string output = folder + "/X_detailed_output.csv";
            ASSERT_TRUE(WriteBytesToFile(output, {'o', 'l', 'd'}));
            if (c.way == Way::HardLink) {
                ASSERT_EQ(link(output.c_str(), (folder + "/other.csv").c_str()), 0);
            }
            const bool asUser = c.way == Way::LockedFolder;
            if (asUser) {
                ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            }
            std::vector<Started> started;
            for (int r = 0; r < c.runs; ++r)
                started.push_back(StartConverter({folder + (r % 2 ? "/X.tvo" : "/X.TVO"), "d", "a"},
                                                 ".", asUser));
            bool rightsKept = false;
            for (const Started& run : started) {
                std::string printed;
                char buffer[4096];
                ssize_t got;
                while ((got = read(run.output, buffer, sizeof buffer)) > 0)
                    printed.append(buffer, got);
                close(run.output);
                int status = 0;
                ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
                ASSERT_TRUE(WIFEXITED(status)) << status;
                rightsKept = rightsKept || WEXITSTATUS(status) == kRootsRightsKept;
                if (WEXITSTATUS(status) == 0) {
                    EXPECT_EQ(printed, kDone);
                } else if (WEXITSTATUS(status) != kRootsRightsKept) {
                    EXPECT_NE(printed.find("ERROR: "), std::string::npos) << printed;
                }
            }
            chmod(folder.c_str(), 0755);
            if (rightsKept) {
                GTEST_SKIP() << "root's rights to write anywhere cannot be given up here";
            }
            const std::string csv = Slurp(output);
            EXPECT_TRUE(csv == references[0] || csv == references[1])
                << csv.size() << " bytes, neither run's output (" << references[0].size() << ", "
                << references[1].size() << ")";
            if (c.way == Way::HardLink) {
                EXPECT_EQ(Slurp(folder + "/other.csv"), csv);
            }
            if (c.way != Way::Beside) {
                EXPECT_EQ(Names(folder).size(), c.way == Way::HardLink ? 4u : 3u)
                    << "nothing left beside it";
            }
        }
    }
}

// An output name as long as a folder's names may be (255 bytes) is written as any other.
TEST(ConverterRunTest, TheLongestNameAFolderTakesIsAnOutputNameToo) {
    const std::string dir = ScratchDir();
    const std::string base(255 - std::strlen("_detailed_output.csv"), 'n');
    ASSERT_TRUE(SampleFile2D().WriteFile(dir + "/" + base + ".TVO"));
    const RunResult run = RunConverter({base + ".TVO", "d", "a"}, dir);
    EXPECT_EQ(run.output.substr(run.output.size() - 21), "STATUS: Export done.\n") << run.output;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{base + ".TVO", base + "_detailed_output.csv"}));
}

TEST(ConverterCommandLineTest, AnExtensionAloneWritesIntoTheCurrentFolder) {
    const std::string dir = ScratchDir();
    ASSERT_TRUE(SampleFile2D().WriteFile(dir + "/.TVO"));
    const RunResult run = RunConverter({".TVO", "g", "a"}, dir);
    EXPECT_EQ(
        run.output.rfind(
            "STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n", 0),
        0u)
        << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/_grid_output.csv"));
}

TEST(ConverterRunTest, AnAbbreviatedRunPrintsThreeLinesAndWritesCrLf) {
    const std::string dir = ScratchDir();
    const std::string input = dir + "/run7.TVO";
    TvoBuilder b = SampleFile2D();
    b.Note(3, "100% %s%n WALL");
    ASSERT_TRUE(b.WriteFile(input));
    const RunResult run = RunConverter({input, "d", "a"});
    EXPECT_EQ(run.output,
              "STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n"
              "STATUS: Export done.\n");
    EXPECT_EQ(run.exitCode, 0);
    const std::string csv = Slurp(dir + "/run7_detailed_output.csv");
    ASSERT_FALSE(csv.empty());
    EXPECT_NE(csv.find("100% %s%n WALL"), std::string::npos);  // a text, never a format
    for (std::size_t i = 0; i < csv.size(); ++i) {
        if (csv[i] == '\n') {
            ASSERT_TRUE(i > 0 && csv[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    // A second run overwrites the first output; the grid layout goes into a file of its own.
    ASSERT_TRUE(WriteBytesToFile(dir + "/run7_detailed_output.csv", {'o', 'l', 'd'}));
    EXPECT_EQ(RunConverter({input, "D", "A"}).exitCode, 0);
    EXPECT_EQ(Slurp(dir + "/run7_detailed_output.csv"), csv);
    EXPECT_EQ(RunConverter({input, "g", "a"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/run7_grid_output.csv"));
}

TEST(ConverterRunTest, VerboseRunsCopyTheCsvTextToTheConsoleWithPlainLineEnds) {
    const std::string dir = ScratchDir();
    const std::string input = dir + "/run7.TVO";
    ASSERT_TRUE(SampleFile2D().WriteFile(input));
    const RunResult run = RunConverter({input, "d", "v"});
    EXPECT_EQ(run.exitCode, 0);
    std::string csv = Slurp(dir + "/run7_detailed_output.csv");
    std::string plain;
    for (std::size_t i = 0; i < csv.size(); ++i)
        if (!(csv[i] == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')) plain += csv[i];
    EXPECT_EQ(run.output,
              "STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n" +
                  plain + "STATUS: Export done.\n");
}

// A full disk fails the run when the output is closed: no cut file is left, under the output's
// name or beside it, and an earlier output of that name stays byte for byte. The disk takes no
// byte, half the output or all but its last byte; in both layouts, with and without an
// earlier output.
TEST(ConverterRunTest, AFullDiskLeavesNoCutFileAndKeepsAnEarlierOutput) {
    const std::string dir = ScratchDir();
    const std::string input = dir + "/full.TVO";
    const std::string outputs[] = {dir + "/full_detailed_output.csv",
                                   dir + "/full_grid_output.csv"};
    // The earlier outputs: those of the small sample file. The sizes of the whole outputs of
    // the long file.
    ASSERT_TRUE(SampleFile2D().WriteFile(input));
    std::string earlier[2];
    std::size_t wholeSize[2] = {};
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(LongFile2D(3000).WriteFile(input));
        ASSERT_EQ(RunConverter({input, k == 0 ? "d" : "g", "a"}).exitCode, 0);
        wholeSize[k] = Slurp(outputs[k]).size();
        ASSERT_TRUE(SampleFile2D().WriteFile(input));
        ASSERT_EQ(RunConverter({input, k == 0 ? "d" : "g", "a"}).exitCode, 0);
        earlier[k] = Slurp(outputs[k]);
        ASSERT_LT(earlier[k].size(), wholeSize[k] / 2);
    }
    ASSERT_TRUE(LongFile2D(3000).WriteFile(input));
    for (int k = 0; k < 2; ++k) {
        for (const std::size_t diskBytes : {std::size_t{0}, wholeSize[k] / 2, wholeSize[k] - 1}) {
            for (const bool hasEarlier : {true, false}) {
                SCOPED_TRACE(outputs[k] + " " + std::to_string(diskBytes) +
                             (hasEarlier ? " over an earlier output" : ""));
                if (!hasEarlier) std::filesystem::remove(outputs[k]);
                RunResult run;
                {
                    testsupport::ScopedFullDisk fullDisk(diskBytes);
                    run = RunConverter({input, k == 0 ? "d" : "g", "a"});
                }
                EXPECT_EQ(run.output,
                          "STATUS: Opening Datalogger Session...\n"
                          "STATUS: Exporting Data Logger File...\n"
                          "ERROR: Output file close failed!\n");
                EXPECT_EQ(run.exitCode, 1);
                std::vector<std::string> names = {"full.TVO", "full_detailed_output.csv",
                                                  "full_grid_output.csv"};
                if (!hasEarlier) names.erase(names.begin() + 1 + k);
                EXPECT_EQ(Names(dir), names);
                if (hasEarlier) {
                    EXPECT_EQ(Slurp(outputs[k]), earlier[k]);
                }
                ASSERT_TRUE(WriteBytesToFile(
                    outputs[k], std::vector<std::uint8_t>(earlier[k].begin(), earlier[k].end())));
            }
        }
    }
}

// A run ended by a signal while it writes its output (a terminal's Ctrl+C, the end of the
// console pipe) leaves no cut file either. The converter is held inside its export by the full
// pipe of its verbose console copy, which nobody reads, and ended there.
TEST(ConverterRunTest, ARunEndedBySignalLeavesNoCutFileAndKeepsAnEarlierOutput) {
    const std::string dir = ScratchDir();
    const std::string input = dir + "/held.TVO";
    const std::string output = dir + "/held_detailed_output.csv";
    ASSERT_TRUE(SampleFile2D().WriteFile(input));
    ASSERT_EQ(RunConverter({input, "d", "a"}).exitCode, 0);
    const std::string earlier = Slurp(output);
    // Some hundreds of kilobytes of console copy: far more than a pipe holds.
    ASSERT_TRUE(LongFile2D(6000).WriteFile(input));
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const Started started = StartConverter({input, "d", "v"});
        // Read up to the line before the export; the rest stays in the pipe until it is full.
        const std::string exporting = "STATUS: Exporting Data Logger File...\n";
        const std::string seen = ReadUntil(started.output, exporting);
        ASSERT_NE(seen.find(exporting), std::string::npos) << seen;
        ASSERT_EQ(kill(started.pid, signalNumber), 0);
        int status = 0;
        ASSERT_EQ(waitpid(started.pid, &status, 0), started.pid);
        close(started.output);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"held.TVO", "held_detailed_output.csv"}));
        EXPECT_EQ(Slurp(output), earlier);
    }
}

// Malformed headers through the whole conversion: refused or converted, in both layouts,
// ending with an exit code and never with a signal.
TEST(ConverterRunTest, MalformedHeadersEndWithAnExitCode) {
    const std::string dir = ScratchDir();
    TvoLayout layout;
    SampleFile2D().Build(&layout);
    struct Case {
        const char* what;
        std::function<void(TvoBuilder&)> change;
    } cases[] = {
        {"step 0", [](TvoBuilder& b) { b.Steps(0, 1); }},
        {"end below start", [](TvoBuilder& b) { b.StartId("B03").EndId("A01"); }},
        {"part longer than its room", [](TvoBuilder& b) { b.PartLengths(21, 1, 0); }},
        {"start index past the grid", [](TvoBuilder& b) { b.StartIndex(0xFFFFFFFF); }},
        {"huge ID count", [](TvoBuilder& b) { b.IdCount(0xFFFFFFFF); }},
        {"zigzag over one dimension", [](TvoBuilder& b) { b.Pattern(2).Order(1, 0, 0); }},
        {"order naming an unused dimension", [](TvoBuilder& b) { b.Pattern(3).Order(3, 1, 2); }},
        {"order naming dimension 200", [](TvoBuilder& b) { b.Order(200, 1, 0); }},
        {"unknown pattern and units", [](TvoBuilder& b) { b.Pattern(99).ElevationUnit(99); }},
        {"unknown gauge type", [](TvoBuilder& b) { b.GaugeType(0); }},
        {"unknown file type", [](TvoBuilder& b) { b.FileType(77); }},
        {"2D-MANUAL with 101 labels",
         [](TvoBuilder& b) { b.FileType(kFile2DManual).LabelCounts(101, 1); }},
        {"4D-MANUAL without labels",
         [](TvoBuilder& b) { b.FileType(kFile4DManual).LabelCounts(0, 0, 0, 0); }},
        {"setup number past the setups",
         [&](TvoBuilder& b) { b.PatchU32(layout.entryBase, (1u << 29) | 0xFFFFF); }},
        {"record offset past the end",
         [&](TvoBuilder& b) { b.PatchU32(layout.entryBase + 16 + 4, 0x7FFFFFF0); }},
        {"record offset beyond 32-bit positions",
         [&](TvoBuilder& b) { b.PatchU32(layout.entryBase + 16 + 4, 0xFFFFFFF0); }},
        {"N of 319", [&](TvoBuilder& b) { b.PatchU16(layout.recordOffsets[0] + 1288, 319); }},
        {"sample count of 65535",
         [&](TvoBuilder& b) { b.PatchU16(layout.recordOffsets[1] + 20, 0xFFFF); }},
        {"a grid of 10^12 positions",
         [](TvoBuilder& b) { b.Grid("", "0000", "9999", "0000", "9999", "0000", "9999"); }},
        {"a grid of 10^12 positions walked in zigzag",
         [](TvoBuilder& b) {
             b.Grid("", "0000", "9999", "0000", "9999", "0000", "9999").Pattern(2).Order(1, 2, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TvoBuilder b = SampleFile2D();
        c.change(b);
        ASSERT_TRUE(b.WriteFile(dir + "/bad.TVO"));
        const std::uint64_t before = FileChecksum(dir + "/bad.TVO");
        for (const char* layoutLetter : {"d", "g"}) {
            const RunResult run = RunConverter({dir + "/bad.TVO", layoutLetter, "a"});
            EXPECT_EQ(FileChecksum(dir + "/bad.TVO"), before);  // refused or not, never written
            ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << "\n"
                                                                << run.output;
            const bool failed =
                run.output.size() >= 25 &&
                run.output.compare(run.output.size() - 25, 25, "ERROR: Operation failed!\n") == 0;
            const bool done =
                run.output.size() >= 21 &&
                run.output.compare(run.output.size() - 21, 21, "STATUS: Export done.\n") == 0;
            EXPECT_TRUE(failed || done) << run.output;
            EXPECT_EQ(run.exitCode, done ? 0 : 1);
        }
    }
}

}  // namespace

}  // namespace converter
