// How the conversion pages read their converters' output, piece by piece, and the first-line
// product check of a picked file.
#include "tools/convert/ConverterRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/WorkFolder.h"

namespace {

using namespace tools::convert;

// Records what a run shows, as one line per call.
struct RecordingView : ConversionView {
    // Progress, status and box calls go into one list, so a case also fixes their order relative
    // to one another.
    void SetProgress(int p) override { shown.push_back("progress " + std::to_string(p)); }
    void SetStatus(const std::string& t) override { shown.push_back("status " + t); }
    void ShowError(const std::string& t) override { shown.push_back("box " + t); }
    // The view never asks for an early end, so the stops the cases expect come from the reader
    // alone.
    bool KeepRunning() override { return true; }
    std::vector<std::string> shown;
};

struct ChunkCase {
    const char* behaviour;
    std::vector<std::string> chunks;
    std::vector<std::string> shown;
    bool failed;
    int stoppedAt;  // the piece after which reading stopped for the pass (-1: none)
};

template <class Reader>
void Check(const ChunkCase& c) {
    SCOPED_TRACE(c.behaviour);
    Reader reader;
    RecordingView view;
    int stopped = -1;
    // Pieces go on being fed after Take has returned false, and the index of the first stop is
    // kept. The case of a done line after an ERROR depends on this: reading stops at piece 0, yet
    // piece 1 is taken and clears the failure.
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
        if (!reader.Take(c.chunks[i], view) && stopped < 0) stopped = static_cast<int>(i);
    }
    EXPECT_EQ(view.shown, c.shown);
    EXPECT_EQ(reader.Failed(), c.failed);
    EXPECT_EQ(stopped, c.stoppedAt);
}

// The reader works by piece and not by line. Pieces a to d move the bar to 25, 50, 75 and 100 and
// e leaves it, whereas a done line goes straight to 100: the three lines in one piece give a
// single step to 100, in three pieces they give 25, 50 and 100.
TEST(NativeConverterOutput, StatusLinesDriveTheBarAndTheResult) {
    const ChunkCase cases[] = {
        {"the whole output in one piece completes the run",
         {"STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n"
          "STATUS: Export done.\n"},
         {"status STATUS: Opening Datalogger Session...\nSTATUS: Exporting Data Logger File...\n"
          "STATUS: Export done.\n",
          "progress 100"},
         false,
         0},
        {"each status line steps the bar by a quarter",
         {"STATUS: Opening Datalogger Session...\n", "STATUS: Exporting Data Logger File...\n",
          "STATUS: Export done.\n"},
         {"status STATUS: Opening Datalogger Session...\n", "progress 25",
          "status STATUS: Exporting Data Logger File...\n", "progress 50",
          "status STATUS: Export done.\n", "progress 100"},
         false,
         2},
        {"an error piece drops the bar to 0 and fails the run",
         {"STATUS: Opening Datalogger Session...\n", "ERROR: Operation failed!\n"},
         {"status STATUS: Opening Datalogger Session...\n", "progress 25",
          "status ERROR: Operation failed!\n", "progress 0"},
         true,
         1},
        {"pieces starting with 0 step the bar by tens and show no status",
         {"0001", "0002"},
         {"progress 10", "progress 20"},
         false,
         -1},
        {"after four pieces the status lines no longer move the bar",
         {"a", "b", "c", "d", "e"},
         {"status a", "progress 25", "status b", "progress 50", "status c", "progress 75",
          "status d", "progress 100", "status e"},
         false,
         -1},
        {"a later export done clears an earlier failure",
         {"ERROR: FS_READ_ERROR.\n", "STATUS: Export done.\n"},
         {"status ERROR: FS_READ_ERROR.\n", "progress 0", "status STATUS: Export done.\n",
          "progress 100"},
         false,
         0},
    };
    for (const ChunkCase& c : cases) Check<NativeConverterOutput>(c);
}

TEST(NativeConverterOutput, ANonZeroExitOrASignalFailsTheRun) {
    // The arguments are the exit code and the signal number, with -1 as the code where a signal
    // ended the program. No piece was taken, so the verdict rests on these two.
    NativeConverterOutput reader;
    EXPECT_FALSE(reader.EndFailed(0, 0));
    EXPECT_TRUE(reader.EndFailed(1, 0));
    EXPECT_TRUE(reader.EndFailed(-1, 9));
}

// The first piece decides how the output is read. Starting with 0, it announces percentages, and a
// later word such as abc is ignored; otherwise it is an error, and the piece after it gets a box
// too. A piece moves the bar once at most, so 30 and 40 arriving together give 30.
TEST(OutsideConverterOutput, PercentagesDriveTheBarAndAFirstPieceWithoutZeroIsAnError) {
    const ChunkCase cases[] = {
        {"0, 25, 60 and 100 drive the bar", {"0", "25", "60", "100"},
         {"progress 0", "progress 25", "progress 60", "progress 100"}, false, -1},
        {"an error sentence first is shown in a box and fails the run",
         {"Cannot open the file", "Still no file"},
         {"box Cannot open the file", "box Still no file"}, true, 0},
        {"150, -5 and abc leave the bar", {"0", "150", "-5", "abc"}, {"progress 0"}, false, -1},
        {"a piece of several numbers moves the bar to the first", {"0", "30\n40\n"},
         {"progress 0", "progress 30"}, false, -1},
        {"blanks before a number are skipped", {"0", "  45%"}, {"progress 0", "progress 45"},
         false, -1},
    };
    for (const ChunkCase& c : cases) Check<OutsideConverterOutput>(c);
}

TEST(OutsideConverterOutput, OnlyASignalFailsTheRunAtItsEnd) {
    // Unlike the native converter's reader, this one lets a non-zero exit code pass; an end by a
    // signal fails in both.
    OutsideConverterOutput reader;
    EXPECT_FALSE(reader.EndFailed(3, 0));
    EXPECT_TRUE(reader.EndFailed(-1, 15));
}

TEST(FirstLineCheck, OnlyAnotherProductAfterTheLinesStartIsRefused) {
    testsupport::WorkFolder work{"product"};
    // PRODUCT: counts in the first line, after its start; the blank or underscore behind the colon
    // is skipped and the next six characters are the code. So 83-52499 is read as 83-524 and
    // passes, while 83 cut off by the line end does not match and is refused. The native bytes are
    // given a length of 4, as a plain C string would end at the first zero byte.
    const struct {
        const char* behaviour;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"a UFH line naming 83-536 is refused", "Filename,PRODUCT: 83-536,x\r\nR1\r\n", true},
        {"the same line naming 83-524 passes", "Filename,PRODUCT: 83-524,x\r\nR1\r\n", false},
        {"the product is found in any case", "x product:_83-536\n", true},
        {"Product: at the very start of the line passes", "Product: 83-536 V1\r\n", false},
        {"a line without a product passes", "Filename,Type\r\n", false},
        {"a product on the second line passes", "Filename\r\nPRODUCT: 83-536\r\n", false},
        {"a code cut short by the line end is refused", "x PRODUCT: 83\r\nmore\r\n", true},
        {"only six characters are the code", "x PRODUCT: 83-52499,x\r\n", false},
        {"another model's code is refused", "x PRODUCT: 83-579,x\r\n", true},
        {"a native file (binary, no such line) passes", std::string("\x00\x14\x00\x02", 4), false},
        {"a product beyond the first 4 KiB is not read",
         std::string(4096, 'A') + " PRODUCT: 83-536\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        testsupport::WriteFile(work / "f.csv", c.bytes);
        EXPECT_EQ(NamesOtherProduct(work / "f.csv"), c.refused);
    }
    // A missing file is not refused; page tests rely on this when they pick a file they never
    // created.
    EXPECT_FALSE(NamesOtherProduct(work / "missing.csv"));
}

}  // namespace
