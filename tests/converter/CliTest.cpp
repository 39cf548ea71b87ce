// The program as the file converter page runs it: command lines, console lines, exit
// codes, the output file beside the input, and inputs that are never changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "TestFiles.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error joined, as the page reads them
};

// Runs the converter with the arguments, in the folder dir.
RunResult RunConverter(const std::vector<std::string>& args, const std::string& dir = ".") {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (chdir(dir.c_str()) != 0) _exit(126);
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
    RunResult run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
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

TEST(ConverterCommandLineTest, AnOutputThatCannotBeCreatedIsReported) {
    const std::string dir = ScratchDir();
    const std::string input = dir + "/plant.TVO";
    ASSERT_TRUE(SampleFile2D().WriteFile(input));
    std::filesystem::create_directory(dir + "/plant_detailed_output.csv");  // in the way
    const RunResult run = RunConverter({input, "d", "a"});
    EXPECT_EQ(run.output, "STATUS: Opening Datalogger Session...\nERROR: fopen failed.\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(ConverterCommandLineTest, AnExtensionAloneWritesIntoTheCurrentFolder) {
    const std::string dir = ScratchDir();
    ASSERT_TRUE(SampleFile2D().WriteFile(dir + "/.TVO"));
    const RunResult run = RunConverter({".TVO", "g", "a"}, dir);
    EXPECT_EQ(run.output.rfind("STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n", 0), 0u)
        << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/_grid_output.csv"));
}

}  // namespace
