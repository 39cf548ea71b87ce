// The converter program as the file converter page runs it: a child process whose standard
// output and standard error come back in one pipe, judged by its console lines alone.
#include <unistd.h>

#include "platform/base/ChildProcess.h"
#include "tests/support/FullDisk.h"
#include "tests/converter/export/ExportTestSupport.h"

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
    // A NOTES file has no CSV form: nothing is written.
    const std::string notes = folder.File("notes.TVO");
    ASSERT_TRUE(TvoBuilder(kFileNotes, 5, 20).Grid("", "", "", "", "", "1", "2").WriteFile(notes));
    ProgramRun run = RunConverter(notes, "d", "a");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console,
              "STATUS: Opening Datalogger Session...\n"
              "STATUS: Exporting Data Logger File...\nERROR: Operation failed!\n");
    EXPECT_EQ(ReadWhole(folder.File("notes_detailed_output.csv")), "");

    // A full disk shows when the output file is closed.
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

    // A record that lies past the end of the file: the read error, then the failure.
    const std::string cut = folder.File("cut.TVO");
    std::vector<std::uint8_t> bytes = LinearType5().Build();
    bytes.resize(bytes.size() - 10);
    ASSERT_TRUE(WriteBytesToFile(cut, bytes));
    run = RunConverter(cut, "d", "a");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console,
              "STATUS: Opening Datalogger Session...\n"
              "STATUS: Exporting Data Logger File...\nERROR: FS_READ_ERROR.\n"
              "ERROR: Operation failed!\n");
    EXPECT_NE(ReadWhole(folder.File("cut_detailed_output.csv")).find("PIPE-005,"),
              std::string::npos);
}

// A file cut inside its readings (a transfer broken off) fails the export, but the output
// keeps the header and every reading read before the cut: the text of the whole file up to
// the row of the first reading that cannot be read.
TEST(ConverterProgram, AFileCutInsideItsReadingsKeepsTheRowsBeforeTheCut) {
    TempFolder folder;
    TvoLayout layout;
    const std::vector<std::uint8_t> full = LinearType5().Build(&layout);
    const std::string detailed = ReadWhole(GoldenPath("linear_type5_detailed.csv"));
    const std::string grid = ReadWhole(GoldenPath("linear_type5_grid.csv"));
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
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(WriteBytesToFile(
            input, std::vector<std::uint8_t>(full.begin(), full.begin() + c.length)));
        const ProgramRun run = RunConverter(input, c.layout, "a");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.console,
                  "STATUS: Opening Datalogger Session...\n"
                  "STATUS: Exporting Data Logger File...\nERROR: FS_READ_ERROR.\n"
                  "ERROR: Operation failed!\n");
        const bool isDetailed = c.layout[0] == 'd';
        const std::string& whole = isDetailed ? detailed : grid;
        const std::size_t lost = whole.find(std::string("\r\n") + c.firstLost);
        ASSERT_NE(lost, std::string::npos);
        EXPECT_EQ(
            ReadWhole(folder.File(isDetailed ? "cut_detailed_output.csv" : "cut_grid_output.csv")),
            whole.substr(0, lost + 2));
    }
}

}  // namespace
}  // namespace converter::exporttest
