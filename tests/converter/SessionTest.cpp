// Opening a native file: the areas of both layouts, the header fields, the refused
// versions, bounded texts and the malformed headers that must be refused or converted.
#include <gtest/gtest.h>

#include <functional>

#include "TestFiles.h"
#include "converter/DlSession.h"

namespace converter {

namespace {

// Builds a native file in memory, writes it to a scratch directory and opens it, keeping the
// result, the printed text and the builder's layout for the checks. The tests compare the session
// with that layout or with fixed offsets. One session object serves all opens of a test, so a
// second open also has to replace what the first one left.
class SessionTest : public testing::Test {
protected:
    // Writes the file, opens it and keeps what the open printed.
    int Open(const TvoBuilder& b) { return OpenBytes(b.Build(&layout_)); }
    // Takes raw bytes so that a test can damage or shorten a built file before it is opened. The
    // directory is made on the first call and reused, so later opens overwrite the same file.
    int OpenBytes(const std::vector<std::uint8_t>& bytes) {
        if (dir_.empty()) dir_ = ScratchDir();
        path_ = dir_ + "/in.TVO";
        EXPECT_TRUE(WriteBytesToFile(path_, bytes));
        testing::internal::CaptureStdout();
        const int ok = OpenSession(session_, path_);
        printed_ = testing::internal::GetCapturedStdout();
        return ok;
    }
    std::string dir_, path_, printed_;
    TvoLayout layout_;
    DlSession session_;
};

TEST_F(SessionTest, ReadsTheHeaderOfAGridFile) {
    TvoBuilder b = SampleFile2D();
    b.StartIndex(4).Pattern(2).ElevationUnit(3).Note(14, std::string(32, 'N'));
    ASSERT_EQ(Open(b), 1) << printed_;
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(session_.open, 1u);
    EXPECT_EQ(session_.fileType, kFile2D);
    EXPECT_EQ(session_.fileVersion, 20);
    EXPECT_EQ(session_.gaugeType, 5u);
    // The 3 x 2 positions of the grid.
    EXPECT_EQ(session_.idCount, 6u);
    EXPECT_EQ(session_.setupCount, 1);
    EXPECT_EQ(session_.description, "TANK 4");
    EXPECT_EQ(session_.inspectorId, "J. DOE");
    EXPECT_EQ(session_.location, "NORTH");
    EXPECT_EQ(session_.notes[0], "CORRODED");
    EXPECT_EQ(session_.notes[14], std::string(32, 'N'));  // ended by the next note's first byte
    EXPECT_EQ(session_.pattern, 2u);
    EXPECT_EQ(session_.elevationUnit, 3u);
    EXPECT_EQ(session_.startIndex, 4u);
    EXPECT_EQ(session_.setups[0].thk.velocity, 233000u);
    EXPECT_EQ(session_.setups[0].thk.name, "STEEL");
    // The generator stands at the start index: (1, 1) of sizes 3 x 2.
    const IdGenerator& g = session_.idGenerator;
    EXPECT_EQ(g.sizes[0], 3u);
    EXPECT_EQ(g.sizes[1], 2u);
    EXPECT_EQ(g.indices[0], 1u);
    EXPECT_EQ(g.indices[1], 1u);
    // The part texts are already built when the open returns: index 1 of dimension 1 is 02 and
    // index 1 of dimension 2 is B. The start index 4 is 1 * 3 + 1.
    EXPECT_EQ(g.part[0].current, "02");
    EXPECT_EQ(g.part[1].current, "B");
    EXPECT_EQ(g.prefix, "P-");
}

TEST_F(SessionTest, ManualGridTypesMoveEveryAreaByTheLabelArea) {
    TvoBuilder b(kFile3DManual, 6);
    // The count of 9 for dimension 4 is there to be ignored, as this file type has three
    // dimensions.
    b.LabelCounts(2, 1, 3, 9).Steps(1, 1, 1).Note(0, "AFTER LABELS");
    b.Label(0, 0, "ROW1").Label(0, 1, "ROW2").Label(1, 0, "COL1").Label(2, 2, "ELEV3");
    b.Label(3, 0, "NOT CACHED");  // dimension 4 is not part of a 3D-MANUAL file
    SetupRecord56 setup;
    setup.used = 1;
    setup.name = "S8768";
    b.Setup56(0, setup);
    ASSERT_EQ(Open(b), 1) << printed_;
    // The three offsets are those of a file without labels, 768, 4864 and 5376, each moved by the
    // 8000 bytes of the label area.
    EXPECT_EQ(layout_.setupBase, 8768u);
    EXPECT_EQ(layout_.notesBase, 12864u);
    EXPECT_EQ(layout_.entryBase, 13376u);
    // The session computes the offsets from the file type by itself; they must match what the
    // builder wrote.
    EXPECT_EQ(SetupBase(session_), 8768u);
    EXPECT_EQ(NotesBase(session_), 12864u);
    EXPECT_EQ(EntryBase(session_), 13376u);
    EXPECT_EQ(session_.setups[0].thk.name, "S8768");
    EXPECT_EQ(session_.notes[0], "AFTER LABELS");
    // Both arguments count from 0, label first and dimension second. An index at or past the
    // count, or a dimension the file does not have, gives an empty text and no error.
    EXPECT_EQ(GetDimensionLabel(session_, 1, 0), "ROW2");
    EXPECT_EQ(GetDimensionLabel(session_, 0, 1), "COL1");
    EXPECT_EQ(GetDimensionLabel(session_, 2, 2), "ELEV3");
    EXPECT_EQ(GetDimensionLabel(session_, 2, 0), "");  // beyond the count of dimension 1
    EXPECT_EQ(GetDimensionLabel(session_, 0, 3), "");
    EXPECT_EQ(GetDimensionLabel(session_, 500, 0), "");
    // The area itself holds every label slot, read past the counts too; the destination is
    // cleared before the read.
    std::string label = "STALE";
    // This reads the file and not the cached labels, so the label of dimension 4 can be found here
    // although GetDimensionLabel gives nothing for it.
    EXPECT_EQ(ReadDimensionLabel(session_, 0, &label, 3), 1);
    EXPECT_EQ(label, "NOT CACHED");
    // The slot exists but was never filled: the read succeeds and replaces the old text with an
    // empty one.
    EXPECT_EQ(ReadDimensionLabel(session_, 5, &label, 0), 1);
    EXPECT_EQ(label, "");
    EXPECT_EQ(session_.idGenerator.sizes[2], 3u);
    // The size stays 0 despite the count of 9, which keeps the walk from ever stepping this
    // dimension.
    EXPECT_EQ(session_.idGenerator.sizes[3], 0u);
}

TEST_F(SessionTest, LinearFilesKeepTheAreasRightAfterTheHeader) {
    TvoBuilder b(kFileLinear, 5);
    b.Grid("", "", "", "", "", "001", "100");
    ASSERT_EQ(Open(b), 1) << printed_;
    // Setups take 4096 bytes from 768 on and notes 512 from 4864 on, so the entries begin at 5376.
    EXPECT_EQ(SetupBase(session_), 768u);
    EXPECT_EQ(NotesBase(session_), 4864u);
    EXPECT_EQ(EntryBase(session_), 5376u);
    EXPECT_EQ(EntrySize(session_), 16u);
    // 001 to 100 is a distance of 99, and both ends count.
    EXPECT_EQ(session_.idGenerator.sizes[0], 100u);
}

TEST_F(SessionTest, AnEmptyRecipeHasNoGridDimensions) {
    TvoBuilder b(kFile2D, 5);  // start ID empty, every part length 0
    ASSERT_EQ(Open(b), 1) << printed_;
    const IdGenerator& g = session_.idGenerator;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g.part[k].current, "") << k;
        EXPECT_EQ(g.sizes[k], 0u) << k;
    }
    std::string id = "x";
    // An empty ID is a success here. The call also moves the generator to reading 3, which is why
    // the step below returns 3.
    EXPECT_EQ(GetIdText(session_, 3, &id, 1), 1);
    EXPECT_EQ(id, "");
    EXPECT_EQ(NextId(session_), 3u);  // no dimension to step: the position stays
}

// The refused range is tried at 21, 22 and 23 and on both sides, at 20 and 24. The two grid types
// open with versions inside the range.
TEST_F(SessionTest, VersionsTwentyOneToTwentyThreeAreRefusedForTheNonGridTypes) {
    struct Case {
        std::uint32_t type;
        std::uint16_t version;
        int opens;
    } cases[] = {
        {kFileManual, 22, 0}, {kFileManual, 21, 0}, {kFile2DManual, 23, 0}, {kFileNotes, 22, 0},
        {kFileManual, 20, 1}, {kFileManual, 24, 1}, {kFile2D, 22, 1},       {kFileBoiler, 21, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " version " << c.version);
        TvoBuilder b(c.type, 7, c.version);
        // Holds both a grid recipe and label counts, so that one builder serves each file type in
        // the table.
        b.Grid("", "", "", "", "", "1", "9").LabelCounts(1, 1);
        EXPECT_EQ(Open(b), c.opens);
        EXPECT_EQ(printed_, "");
        if (!c.opens) {
            // The gauge type is filled in before the version is refused, so a caller can still use
            // it after a failed open.
            EXPECT_EQ(session_.gaugeType, 7u);
        }
    }
}

TEST_F(SessionTest, TextFieldsHoldTheirLengthLessTheNul) {
    TvoBuilder b = SampleFile2D();
    // 32 characters and the NUL fill the field of 33 bytes exactly.
    b.Description(std::string(32, 'D'));
    ASSERT_EQ(Open(b), 1);
    EXPECT_EQ(session_.description, std::string(32, 'D'));
    b.Description(std::string(33, 'D'));  // fills the field without its NUL
    // A text without its end is not shortened: the whole open fails, and it prints nothing.
    EXPECT_EQ(Open(b), 0);
    EXPECT_EQ(printed_, "");
}

TEST_F(SessionTest, AFileEndingInsideTheNotesPrintsOneReadError) {
    std::vector<std::uint8_t> bytes = SampleFile2D().Build();
    // Keeps 40 bytes of the notes: the first note of 32 bytes and 8 bytes of the second.
    bytes.resize(4864 + 40);
    bytes[4864 + 32] = 'X';  // note B runs into the end of the file
    bytes[4864 + 33] = 'Y';
    EXPECT_EQ(OpenBytes(bytes), 0);
    // The remaining notes cannot be read either, but the error must be printed once only.
    EXPECT_EQ(printed_, "ERROR: FS_READ_ERROR.\n");
}

TEST_F(SessionTest, AMissingFileFailsWithoutALine) {
    // Set directly because OpenBytes would create the file this test needs to be missing.
    dir_ = ScratchDir();
    testing::internal::CaptureStdout();
    EXPECT_EQ(OpenSession(session_, dir_ + "/none.TVO"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Headers that would overflow a buffer, divide by zero, loop for ever or index outside a
// table are refused; the cases a gauge really writes still open.
TEST_F(SessionTest, MalformedHeadersAreRefusedOrConvertedSafely) {
    // Each change spoils one aspect of a file that opens, so the result can be put down to that
    // change. PartLengths begins with dimension 1: the longest lengths accepted are 20, 19 and 18,
    // and each of the first three rows exceeds one of them by 1. A step of 0 is refused for a used
    // part, while a negative step opens.
    struct Case {
        const char* what;
        std::function<void(TvoBuilder&)> change;
        int opens;
    } cases[] = {
        {"first part of 19 characters", [](TvoBuilder& b) { b.PartLengths(1, 0, 19); }, 0},
        {"middle part of 20 characters", [](TvoBuilder& b) { b.PartLengths(1, 20, 0); }, 0},
        {"last part of 21 characters", [](TvoBuilder& b) { b.PartLengths(21, 0, 0); }, 0},
        {"part lengths past the text",
         [](TvoBuilder& b) { b.PartLengths(20, 19, 18).Steps(1, 1, 1); }, 1},
        {"used part with step 0", [](TvoBuilder& b) { b.Steps(0, 1, 0); }, 0},
        {"negative step", [](TvoBuilder& b) { b.Steps(-1, 1, 0); }, 1},
        {"end below start, borrowing past the text",
         [](TvoBuilder& b) { b.StartId("B09").EndId("A01"); }, 0},
        {"end of another kind than its start", [](TvoBuilder& b) { b.StartId("A01").EndId("BX1"); },
         0},
        {"empty end ID", [](TvoBuilder& b) { b.EndId(""); }, 0},
        {"increment order naming dimension 9", [](TvoBuilder& b) { b.Order(9, 1, 0); }, 0},
        {"increment order naming dimension 4", [](TvoBuilder& b) { b.Order(4, 1, 2); }, 1},
        {"unknown pattern", [](TvoBuilder& b) { b.Pattern(17); }, 1},
        {"unknown elevation unit", [](TvoBuilder& b) { b.ElevationUnit(200); }, 1},
        {"start index far past the grid", [](TvoBuilder& b) { b.StartIndex(0xFFFFFFFF); }, 1},
        {"prefix without its NUL", [](TvoBuilder& b) { b.Prefix(std::string(20, 'P')); }, 0},
        {"start ID without its NUL", [](TvoBuilder& b) { b.StartId(std::string(21, '1')); }, 0},
        {"setup name without its NUL",
         [](TvoBuilder& b) {
             SetupRecord56 s;
             // 33 characters leave no room for the NUL. The setup is in slot 31, so names far down
             // the table are checked too.
             s.name = std::string(33, 'S');
             b.Setup56(31, s);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sample for each case, since the changes would otherwise add up.
        TvoBuilder b = SampleFile2D();
        c.change(b);
        EXPECT_EQ(Open(b), c.opens);
        // Refusals print nothing, just like successful opens.
        EXPECT_EQ(printed_, "");
    }
}

TEST_F(SessionTest, ManualLabelCountsAboveOneHundredAreRefusedOnlyForUsedDimensions) {
    // 100 is the most labels a dimension may have. A count above that matters only if the file
    // type uses the dimension: 5000 and 60000 are ignored in a 2D file, while 101 in dimension 3
    // stops a 3D file. Counts of 0 are accepted.
    struct Case {
        std::uint32_t type;
        std::uint16_t counts[4];
        int opens;
    } cases[] = {
        {kFile2DManual, {100, 100, 0, 0}, 1},    {kFile2DManual, {101, 1, 0, 0}, 0},
        {kFile2DManual, {1, 1, 5000, 60000}, 1},  // dimensions 3 and 4 are not read
        {kFile3DManual, {1, 1, 101, 0}, 0},      {kFile4DManual, {1, 1, 1, 65535}, 0},
        {kFile4DManual, {0, 3, 0, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " counts " << c.counts[0] << ","
                                        << c.counts[1] << "," << c.counts[2] << "," << c.counts[3]);
        TvoBuilder b(c.type, 6);
        b.LabelCounts(c.counts[0], c.counts[1], c.counts[2], c.counts[3]).Steps(1, 1, 1, 1);
        EXPECT_EQ(Open(b), c.opens);
    }
}

TEST_F(SessionTest, ManualLabelsAreCachedHighestDimensionFirst) {
    // 2D-MANUAL with 12 and 7 labels: 7 labels of dimension 2, then 12 of dimension 1; the
    // counts of dimensions 3 and 4 are not used.
    TvoBuilder b(kFile2DManual, 6);
    // The counts of 99 would shift the cached labels if dimensions 3 and 4 were included.
    b.LabelCounts(12, 7, 99, 99).Steps(1, 1);
    for (int i = 0; i < 12; ++i) b.Label(0, i, "R" + std::to_string(i));
    for (int i = 0; i < 7; ++i) b.Label(1, i, "C" + std::to_string(i));
    ASSERT_EQ(Open(b), 1);
    // With 7 labels of dimension 2 in front, R11 is cached at place 7 + 11 = 18.
    EXPECT_EQ(GetDimensionLabel(session_, 11, 0), "R11");
    EXPECT_EQ(GetDimensionLabel(session_, 6, 1), "C6");
    // Place 7 of the cache already holds R0 of dimension 1, so the index has to be compared with
    // the count of its own dimension.
    EXPECT_EQ(GetDimensionLabel(session_, 7, 1), "");
    // 20 characters leave no room for the NUL, and a single label like this makes the whole open
    // fail.
    b.Label(1, 6, std::string(20, 'X'));
    EXPECT_EQ(Open(b), 0);
}

}  // namespace

}  // namespace converter
