/*
 * Checks how title lines of data blocks are recognised and how many values they announce. The data
 * view takes the count from brackets and the export from a product of two fields, and both fall
 * back to 180 when the title gives no usable count.
 */
#include "datalog/Blocks.h"

#include <gtest/gtest.h>

namespace {

TEST(Blocks, SegmentMarksAreTheSixWordsOfTheBScanColumn) {
    for (const char* mark : {"START", "START MIN", "BODY", "BODY MIN", "STOP", "STOP MIN"})
        EXPECT_TRUE(datalog::IsSegmentMark(mark)) << mark;
    for (const char* other : {"BODY ZERO", "ON", "OFF", "start", " START", ""})
        EXPECT_FALSE(datalog::IsSegmentMark(other)) << other;
}

// A word at the very start of the line does not count, but a later one behind a comma does, as in
// the third line.
TEST(Blocks, AValueTitleIsWrittenBehindALeadingComma) {
    EXPECT_TRUE(datalog::HoldsTitleWord(",MAX DATA [180],\n", "MAX DATA"));
    EXPECT_FALSE(datalog::HoldsTitleWord("MAX DATA [180],\n", "MAX DATA"));
    EXPECT_TRUE(datalog::HoldsTitleWord("MAX DATA,MAX DATA,\n", "MAX DATA"));
    EXPECT_FALSE(datalog::HoldsTitleWord(",MIN DATA,\n", "MAX DATA"));
}

// A missing, zero or unclosed count gives 180, yet a negative one is passed on as it stands.
TEST(Blocks, TheDataViewCountsTheValuesBetweenBrackets) {
    struct Case {
        const char* title;
        int count;
    } cases[] = {
        {",MAX DATA [250],\n", 250}, {",MAX DATA,\n", 180},      {",MAX DATA [0],\n", 180},
        {"[20] MAX DATA\n", 180},    {",MAX DATA [20,\n", 180}, {",MAX DATA [-3],\n", -3},
    };
    for (const Case& c : cases) EXPECT_EQ(datalog::BracketCount(c.title), c.count) << c.title;
}

TEST(Blocks, TheExportCountsTheValuesAsTheProductOfFieldsThreeAndFour) {
    struct Case {
        const char* title;
        // The largest product needs 64 bits. Here, unlike between brackets, a negative product
        // such as -2 times 9 gives 180.
        std::int64_t count;
    } cases[] = {
        {",Max Data,20,9,\n", 180},
        {",Max Data,10,3,\n", 30},
        {",Max Data,0,9,\n", 180},
        {",Max Data,-2,9,\n", 180},
        {",Max Data,2147483647,2147483647,\n", 4611686014132420609LL},
        {",Max Data\n", 180},
    };
    for (const Case& c : cases) EXPECT_EQ(datalog::FieldProductCount(c.title), c.count) << c.title;
}

}  // namespace
