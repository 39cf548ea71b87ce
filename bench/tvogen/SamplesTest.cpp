// The generated files hold every reading asked for, in a grid that grows with them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Samples.h"
#include "converter/DlSession.h"

namespace converter {
namespace {

// Writes the recipe's file and opens it for the length of one scope. The name holds only the
// process id and the reading count, so two with equal readings must not live at once in a process.
// The checks are EXPECT because gtest's fatal ASSERT macros cannot be used in a constructor.
struct Opened {
    DlSession session;
    std::string path;
    explicit Opened(const SampleRecipe& recipe)
        : path(testing::TempDir() + "/tvogen_" + std::to_string(getpid()) + "_" +
               std::to_string(recipe.readings) + ".TVO") {
        EXPECT_TRUE(MakeSample(recipe).WriteFile(path));
        EXPECT_EQ(OpenSession(session, path), 1);
    }
    ~Opened() { std::remove(path.c_str()); }
};

// The counts lie around the points where row numbers grow wider: 9990 readings give 999 rows,
// still three digits, while 25000 give 2500 and 100000 give 10000.
TEST(Samples, HoldAnyNumberOfReadingsInTenColumns) {
    struct Case {
        std::uint32_t readings;
        std::uint64_t rows;
        const char* first;
        const char* last;
    } cases[] = {
        {4, 1, "PLANT-001A", "PLANT-001J"},  // the seed corpus keeps its three-digit rows
        {9990, 999, "PLANT-001A", "PLANT-999J"},
        {25000, 2500, "PLANT-0001A", "PLANT-2500J"},
        {100000, 10000, "PLANT-00001A", "PLANT-10000J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readings);
        SampleRecipe recipe;
        recipe.readings = c.readings;
        recipe.thicknessEvery = 0;
        Opened file(recipe);
        DlSession& s = file.session;
        EXPECT_EQ(s.idGenerator.sizes[0], 10u);
        EXPECT_EQ(s.idGenerator.sizes[1], c.rows);
        std::string id;
        GetIdText(s, 0, &id, 1);
        EXPECT_EQ(id, c.first);
        // The last position of the grid, not the last reading: for 4 readings it is position 9.
        GetIdText(s, c.rows * 10 - 1, &id, 1);
        EXPECT_EQ(id, c.last);
        // Every position has its entry; without thickness records each holds its reading.
        IdEntry entry;
        ThicknessRecord thickness;
        WaveformRecord waveform;
        ASSERT_EQ(GetRecord(s, c.readings - 1, &entry, &thickness, &waveform, 1), 1);
        EXPECT_EQ(EntryKind(entry), kKindInEntry);
    }
}

// The three grids have 140000, 1320 and 1200 positions, all more than the 1000 readings, so each
// keeps an unread tail.
TEST(Samples, TakeTheGridShapeAskedFor) {
    struct Case {
        std::uint32_t fileType;
        const char* shape;
        std::uint64_t sizes[4];
    } cases[] = {
        {kFile2D, "20000x7", {20000, 7, 0, 0}},
        {kFile3D, "3x40x11", {3, 40, 11, 0}},
        {kFile4DManual, "10x20x3x2", {10, 20, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        SampleRecipe recipe;
        recipe.fileType = c.fileType;
        recipe.readings = 1000;
        recipe.emptyEvery = 4;
        recipe.velocityEvery = 2;
        recipe.dimension2First = true;
        ASSERT_TRUE(ParseGridShape(c.shape, &recipe.sizes));
        Opened file(recipe);
        DlSession& s = file.session;
        // Dimensions the type lacks are expected as 0, though ShapeGrid counts them as 1.
        for (int d = 0; d < 4; ++d) EXPECT_EQ(s.idGenerator.sizes[d], c.sizes[d]) << d;
        EXPECT_EQ(s.incrementOrder[0], 2);
        IdEntry entry;
        ThicknessRecord thickness;
        WaveformRecord waveform;
        // Position 3 is left empty; the readings stop at 1000.
        ASSERT_EQ(GetRecord(s, 3, &entry, &thickness, &waveform, 0), 1);
        EXPECT_EQ(EntryKind(entry), kKindEmpty);
        // 1000 % 4 is 0, not 3, so emptyEvery does not cover this position; it is empty because
        // the readings end at 999.
        ASSERT_EQ(GetRecord(s, 1000, &entry, &thickness, &waveform, 0), 1);
        EXPECT_EQ(EntryKind(entry), kKindEmpty);
    }
    std::array<std::uint32_t, 4> sizes{};
    EXPECT_FALSE(ParseGridShape("10x", &sizes));
    // The number is read in base 10, so this is a size of zero followed by x, not a hexadecimal 5.
    EXPECT_FALSE(ParseGridShape("0x5", &sizes));
    EXPECT_FALSE(ParseGridShape("1x2x3x4x5", &sizes));
}

}  // namespace
}  // namespace converter
