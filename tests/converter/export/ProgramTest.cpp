// The converter program as the file converter page runs it: a child process whose standard
// output and standard error come back in one pipe, judged by its console lines alone.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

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

// The names in the folder, sorted.
std::vector<std::string> Names(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
    // A NOTES file has no CSV form: its output is empty, also in place of an earlier one.
    const std::string notes = folder.File("notes.TVO");
    ASSERT_TRUE(TvoBuilder(kFileNotes, 5, 20).Grid("", "", "", "", "", "1", "2").WriteFile(notes));
    ASSERT_TRUE(WriteBytesToFile(folder.File("notes_grid_output.csv"), {'o', 'l', 'd'}));
    ProgramRun run;
    for (const char* layoutLetter : {"d", "g"}) {
        SCOPED_TRACE(layoutLetter);
        run = RunConverter(notes, layoutLetter, "a");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.console,
                  "STATUS: Opening Datalogger Session...\n"
                  "STATUS: Exporting Data Logger File...\nERROR: Operation failed!\n");
    }
    EXPECT_EQ(ReadWhole(folder.File("notes_detailed_output.csv")), "");
    EXPECT_EQ(ReadWhole(folder.File("notes_grid_output.csv")), "");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"notes.TVO", "notes_detailed_output.csv",
                                                       "notes_grid_output.csv"}));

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

// A file cut inside its readings (a transfer broken off, a session cut by a flat battery)
// fails the export with the read error, and its output keeps the header and every reading
// read before the cut: the text of the whole file up to the row of the first reading that
// cannot be read, in place of an earlier output or as a new file, in both layouts. Nothing
// else is left beside it.
TEST(ConverterProgram, AFileCutInsideItsReadingsKeepsTheRowsBeforeTheCut) {
    TempFolder folder;
    TvoLayout layout;
    const std::vector<std::uint8_t> full = LinearType5().Build(&layout);
    const std::uint64_t entry = layout.entryBase;
    struct Cut {
        const char* where;
        std::uint64_t length;
        const char* layout;
        const char* firstLost;  // the first row not written
    } cuts[] = {
        {"inside the first entry", entry + 7, "d", "PIPE-001,"},
        {"inside the third entry", entry + 2 * 16 + 9, "d", "PIPE-003,"},
        {"inside the third entry, grid", entry + 2 * 16 + 9, "g", "PIPE-003,"},
        {"inside the last entry", entry + 5 * 16 + 15, "d", "PIPE-005,"},  // 5's record is lost
        {"inside the last entry, grid", entry + 5 * 16 + 15, "g", "PIPE-005,"},
        {"inside the A-scan record", layout.recordOffsets[0] + 700, "d", "PIPE-005,"},
        {"inside the B-scan samples", full.size() - 1, "d", "PIPE-006,"},
    };
    const std::string input = folder.File("cut.TVO");
    for (const Cut& c : cuts) {
        const bool isDetailed = c.layout[0] == 'd';
        const std::string name = isDetailed ? "cut_detailed_output.csv" : "cut_grid_output.csv";
        const std::string whole = ReadWhole(
            GoldenPath(isDetailed ? "linear_type5_detailed.csv" : "linear_type5_grid.csv"));
        const std::size_t lost = whole.find(std::string("\r\n") + c.firstLost);
        ASSERT_NE(lost, std::string::npos);
        for (const bool hasEarlier : {true, false}) {
            SCOPED_TRACE(std::string(c.where) + (hasEarlier ? ", over an earlier output" : ""));
            std::filesystem::remove(folder.File("cut_detailed_output.csv"));
            std::filesystem::remove(folder.File("cut_grid_output.csv"));
            if (hasEarlier) {
                ASSERT_TRUE(WriteBytesToFile(folder.File(name), {'o', 'l', 'd'}));
            }
            ASSERT_TRUE(WriteBytesToFile(
                input, std::vector<std::uint8_t>(full.begin(), full.begin() + c.length)));
            const ProgramRun run = RunConverter(input, c.layout, "a");
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.console,
                      "STATUS: Opening Datalogger Session...\n"
                      "STATUS: Exporting Data Logger File...\nERROR: FS_READ_ERROR.\n"
                      "ERROR: Operation failed!\n");
            EXPECT_EQ(ReadWhole(folder.File(name)), whole.substr(0, lost + 2));
            EXPECT_EQ(Names(folder), (std::vector<std::string>{"cut.TVO", name}));
        }
    }
}

}  // namespace
}  // namespace converter::exporttest
