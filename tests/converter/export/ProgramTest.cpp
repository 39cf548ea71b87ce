// The converter program as the file converter page runs it: a child process whose standard
// output and standard error come back in one pipe, judged by its console lines alone.
#include <unistd.h>

#include <filesystem>

#include "platform/base/ChildProcess.h"
#include "tests/converter/export/ExportTestSupport.h"
#include "tests/support/FullDisk.h"

#ifndef CONVERTER_EXE
#define CONVERTER_EXE "Talvos_DL_File_Converter"
#endif

namespace converter::exporttest {
namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string console;
};

ProgramRun RunConverter(const std::string& input, const char* layout, const char* console) {
    platform::ChildProcess child;
    ProgramRun run;
    if (!child.Start({CONVERTER_EXE, input, layout, console})) {
        ADD_FAILURE() << child.Error();
        return run;
    }
    std::string text;
    while (!child.WaitForExit(100)) text += child.ReadAvailable();
    text += child.ReadAvailable();
    run.exitCode = child.ExitCode();
    run.console = text;
    return run;
}

const char* const kSuccess =
    "STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n"
    "STATUS: Export done.\n";

TEST(ConverterProgram, WritesBothLayoutsBesideTheInputWithThreeStatusLines) {
    TempFolder folder;
    const std::string input = folder.File("run7.TVO");
    ASSERT_TRUE(LinearType5().WriteFile(input));
    for (const char* layout : {"d", "g"}) {
        SCOPED_TRACE(layout);
        const ProgramRun run = RunConverter(input, layout, "a");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.console, kSuccess);
    }
    EXPECT_EQ(ReadWhole(folder.File("run7_detailed_output.csv")),
              ReadWhole(GoldenPath("linear_type5_detailed.csv")));
    EXPECT_EQ(ReadWhole(folder.File("run7_grid_output.csv")),
              ReadWhole(GoldenPath("linear_type5_grid.csv")));
}

TEST(ConverterProgram, VerboseRunShowsTheFileBetweenTheStatusLines) {
    TempFolder folder;
    const std::string input = folder.File("line.tvo");
    ASSERT_TRUE(LinearType5().WriteFile(input));
    const ProgramRun run = RunConverter(input, "Detailed", "Verbose");
    EXPECT_EQ(run.exitCode, 0);
    const std::string file = ReadWhole(folder.File("line_detailed_output.csv"));
    // The note "100% COVERED" reaches file and console as it stands.
    EXPECT_NE(file.find("B,100% COVERED\r\n"), std::string::npos);
    EXPECT_EQ(run.console,
              "STATUS: Opening Datalogger Session...\n"
              "STATUS: Exporting Data Logger File...\n" +
                  Lf(file) + "STATUS: Export done.\n");
}

TEST(ConverterProgram, FailuresEndWithAnErrorLineAndExitCode1) {
    TempFolder folder;
    // A NOTES file has no CSV form: no file is left.
    const std::string notes = folder.File("notes.TVO");
    ASSERT_TRUE(TvoBuilder(kFileNotes, 5, 20).Grid("", "", "", "", "", "1", "2").WriteFile(notes));
    ProgramRun run = RunConverter(notes, "d", "a");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console,
              "STATUS: Opening Datalogger Session...\n"
              "STATUS: Exporting Data Logger File...\nERROR: Operation failed!\n");
    EXPECT_FALSE(std::filesystem::exists(folder.File("notes_detailed_output.csv")));

    // A full disk shows when the output file is closed, which is then not there.
    {
        const std::string input = folder.File("full.TVO");
        ASSERT_TRUE(FlawType7().WriteFile(input));
        testsupport::ScopedFullDisk fullDisk;
        run = RunConverter(input, "d", "a");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.console,
                  "STATUS: Opening Datalogger Session...\n"
                  "STATUS: Exporting Data Logger File...\n"
                  "ERROR: Output file close failed!\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("full_detailed_output.csv")));
}

// A file cut inside its readings (a transfer broken off) fails the export with the read error:
// no output file is left, and the output of an earlier conversion (here that of the whole
// file) stays byte for byte, in both layouts.
TEST(ConverterProgram, AFileCutInsideItsReadingsLeavesNoOutputAndKeepsAnEarlierOne) {
    TempFolder folder;
    TvoLayout layout;
    const std::vector<std::uint8_t> full = LinearType5().Build(&layout);
    const std::uint64_t entry = layout.entryBase;
    struct Cut {
        const char* where;
        std::uint64_t length;
    } cuts[] = {
        {"inside the first entry", entry + 7},
        {"inside the last entry", entry + 5 * 16 + 15},
        {"inside the A-scan record", layout.recordOffsets[0] + 700},
        {"inside the B-scan samples", full.size() - 1},
    };
    const std::string input = folder.File("cut.TVO");
    for (const char* layoutLetter : {"d", "g"}) {
        const bool isDetailed = layoutLetter[0] == 'd';
        const std::string output =
            folder.File(isDetailed ? "cut_detailed_output.csv" : "cut_grid_output.csv");
        const std::string golden = ReadWhole(
            GoldenPath(isDetailed ? "linear_type5_detailed.csv" : "linear_type5_grid.csv"));
        for (const Cut& c : cuts) {
            SCOPED_TRACE(std::string(c.where) + ", " + layoutLetter);
            // The grid layout reads no samples: cut inside them it converts.
            if (!isDetailed && c.length == full.size() - 1) continue;
            for (const bool hasEarlier : {true, false}) {
                ASSERT_TRUE(WriteBytesToFile(input, full));
                if (hasEarlier) {
                    ASSERT_EQ(RunConverter(input, layoutLetter, "a").console, kSuccess);
                    ASSERT_EQ(ReadWhole(output), golden);
                } else {
                    std::filesystem::remove(output);
                }
                ASSERT_TRUE(WriteBytesToFile(
                    input, std::vector<std::uint8_t>(full.begin(), full.begin() + c.length)));
                const ProgramRun run = RunConverter(input, layoutLetter, "a");
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.console,
                          "STATUS: Opening Datalogger Session...\n"
                          "STATUS: Exporting Data Logger File...\nERROR: FS_READ_ERROR.\n"
                          "ERROR: Operation failed!\n");
                if (hasEarlier) {
                    EXPECT_EQ(ReadWhole(output), golden);
                } else {
                    EXPECT_FALSE(std::filesystem::exists(output));
                }
            }
        }
    }
}

}  // namespace
}  // namespace converter::exporttest
