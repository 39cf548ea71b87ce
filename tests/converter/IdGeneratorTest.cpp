// The reading ID generator: the text arithmetic, the walks of every pattern, and the IDs of
// the grid, custom point, BOILER and manual file types.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TestFiles.h"
#include "converter/DlSession.h"

namespace converter {

namespace {

using Position = std::pair<std::uint64_t, std::uint64_t>;  // (dimension 1, dimension 2)

// Builds the grid most walk tests share: dimension 1 runs from 1 to 3 and dimension 2 from A to B,
// so the sizes are 3, 2 and 0 and the reading numbers go from 0 to 5. The generator starts at
// position (0, 0). It is returned by value, so a test can start over with a fresh one.
IdGenerator Grid3x2() {
    IdGenerator g;
    // Entry k of these arrays belongs to dimension k + 1. An empty start and end with step 0 mean
    // that the dimension is not used, which leaves it with size 0.
    const std::string starts[3] = {"1", "A", ""};
    const std::string ends[3] = {"3", "B", ""};
    const std::int32_t steps[3] = {1, 1, 0};
    EXPECT_TRUE(InitIdGenerator(g, "", starts, ends, steps));
    return g;
}

// Each row lists where the generator stands after each of six steps. The walk starts at (0, 0)
// without reporting it, so that position comes last, when the walk closes on itself.
TEST(IdWalkTest, EveryPatternVisitsTheGridInItsOrder) {
    struct Case {
        std::uint32_t pattern;
        std::vector<Position> visits;
    } cases[] = {
        {kPatternStandard, {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 0}}},
        {kPatternReverse, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {kPatternZigzag, {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 0}}},
        {kPatternReverseZigzag, {{0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
    };
    // Entries are dimension numbers counted from 1, the fastest first; 0 marks an unused entry.
    const std::uint8_t order[4] = {1, 2, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        IdGenerator g = Grid3x2();
        // The expected numbers below are computed from these two sizes, so the test stops here if
        // they are wrong.
        ASSERT_EQ(g.sizes[0], 3u);
        ASSERT_EQ(g.sizes[1], 2u);
        for (const Position& p : c.visits) {
            const std::uint64_t n = NextId(g, order, c.pattern, kFile2D);
            EXPECT_EQ(Position(g.indices[0], g.indices[1]), p);
            // The reading number depends on the position only, not on the pattern: dimension 1 is
            // always the low digit. Position (1, 1) is 1 * 3 + 1 = 4 in each of the four walks.
            EXPECT_EQ(n, p.second * 3 + p.first);
        }
    }
}

TEST(IdWalkTest, TheIncrementOrderChoosesTheFastestDimension) {
    IdGenerator g = Grid3x2();
    // Dimension 2 now steps first, and dimension 1 moves only when dimension 2 wraps: (0, 0), (0,
    // 1), then (1, 0).
    const std::uint8_t order[4] = {2, 1, 0, 0};
    std::vector<Position> seen;
    for (int i = 0; i < 6; ++i) {
        NextId(g, order, kPatternStandard, kFile2D);
        seen.emplace_back(g.indices[0], g.indices[1]);
    }
    EXPECT_EQ(seen, (std::vector<Position>{{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}}));
    // An empty first entry hands the step to the second.
    const std::uint8_t skip[4] = {0, 2, 0, 0};
    g = Grid3x2();
    NextId(g, skip, kPatternStandard, kFile2D);
    EXPECT_EQ(Position(g.indices[0], g.indices[1]), Position(0, 1));
}

// Only the bounds are checked here, not the order of the visits, since several of these orders
// have no meaningful walk. What has to hold is that no step leaves the grid or fails to return.
TEST(IdWalkTest, DegenerateOrdersStayInsideTheGrid) {
    struct Case {
        const char* what;
        std::uint8_t order[4];
        std::uint32_t pattern;
    } cases[] = {
        {"zigzag over one dimension", {1, 0, 0, 0}, kPatternZigzag},
        {"reverse zigzag over one dimension", {1, 0, 0, 0}, kPatternReverseZigzag},
        {"dimension of size 0 in the order", {3, 1, 2, 0}, kPatternStandard},
        {"reverse over a dimension of size 0", {3, 1, 2, 0}, kPatternReverse},
        {"zigzag over a dimension of size 0", {1, 2, 3, 0}, kPatternZigzag},
        {"reverse zigzag over a dimension of size 0", {1, 2, 3, 0}, kPatternReverseZigzag},
        {"no dimension at all", {0, 0, 0, 0}, kPatternZigzag},
        {"unknown pattern", {1, 2, 0, 0}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdGenerator g = Grid3x2();
        // Twenty steps are more than three times round the six positions, so wraps in either
        // direction are reached as well.
        for (int i = 0; i < 20; ++i) {
            const std::uint64_t n = NextId(g, c.order, c.pattern, kFile2D);
            ASSERT_LT(g.indices[0], 3u);
            ASSERT_LT(g.indices[1], 2u);
            // Dimension 3 has size 0, so its index has to stay 0 even where the order names it as
            // the fastest.
            ASSERT_EQ(g.indices[2], 0u);
            ASSERT_LT(n, 6u);
        }
    }
}

// Splits a reading number back into indices, from the highest dimension down. With sizes 3, 2, 4,
// 5 the first row's number is 48 + 18 + 3 + 2 = 71: 71 / 24 is 2 with 23 left, 23 / 6 is 3 with 5
// left, 5 / 3 is 1 with 2 left, which gives {2, 1, 3, 2}. Dimension 1 takes whatever remains and
// is not cut to its size: 9 stays 9 in the row where that size is 4.
TEST(IdWalkTest, IndexToDimensionsSplitsAroundDimensionsOfSizeZero) {
    struct Case {
        std::uint64_t sizes[4];
        std::uint64_t n;
        std::uint64_t indices[4];
    } cases[] = {
        {{3, 2, 4, 5}, 3 * 2 * 4 * 2 + 3 * 2 * 3 + 3 * 1 + 2, {2, 1, 3, 2}},
        {{3, 2, 0, 0}, 5, {2, 1, 0, 0}},
        {{10, 0, 0, 0}, 7, {7, 0, 0, 0}},
        // A zero size below a used dimension leaves that dimension's index at 0 instead of
        // dividing by zero; the rest of the index stays with the dimensions below.
        {{0, 3, 0, 2}, 5, {5, 0, 0, 0}},
        {{4, 0, 0, 3}, 9, {9, 0, 0, 0}},
        {{0, 0, 0, 0}, 12, {12, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizes[0] << "x" << c.sizes[1] << "x" << c.sizes[2]
                                        << "x" << c.sizes[3] << " n " << c.n);
        IdGenerator g;
        for (int k = 0; k < 4; ++k) {
            g.sizes[k] = c.sizes[k];
            g.indices[k] = 99;  // a dimension of size 0 keeps what it had
        }
        IndexToDimensions(g, c.n);
        for (int k = 0; k < 4; ++k) {
            // Dimension 1 is written even when its size is 0, because it receives the remainder.
            // Any higher dimension of size 0 must still hold the 99 put there before the call.
            const std::uint64_t expected = c.sizes[k] == 0 && k > 0 ? 99 : c.indices[k];
            EXPECT_EQ(g.indices[k], expected) << "dimension " << k + 1;
        }
    }
}

TEST(IdArithmeticTest, DistancesSumsAndValues) {
    // Start and end are equal, which for "1" is a valid distance of 0, so it is the length of 21
    // characters that gets this pair refused.
    static const std::string kTooLong(21, '1');
    // Each character counts in its own radix, 26 for a letter and 10 for a digit: from A01 to C10
    // is 2 * 100 + 9 = 209. A hyphen inside the text has to match and adds nothing, so A-01 to
    // A-10 is 9. Refused are texts of different lengths, a letter against a digit, a hyphen at the
    // end, empty texts and an end below its start.
    struct Case {
        const char* start;
        const char* end;
        bool ok;
        std::int64_t distance;
    } cases[] = {
        {"01", "10", true, 9},
        {"A", "Z", true, 25},
        {"A01", "C10", true, 2 * 100 + 9},
        {"09", "11", true, 2},
        {"A-01", "A-10", true, 9},
        {"1", "1", true, 0},
        {"01", "1", false, 0},
        {"A1", "11", false, 0},
        {"1-", "1-", false, 0},
        {"", "", false, 0},
        {"B", "A", false, 0},
        {"10", "01", false, 0},
        {kTooLong.c_str(), kTooLong.c_str(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        std::int64_t value = -7;
        // The end comes first in the argument list, since the call computes end minus start.
        EXPECT_EQ(IdPartDistance(c.end, c.start, nullptr, &value), c.ok);
        // After a refusal the test says nothing about the value, so callers have to look at the
        // result first.
        if (c.ok) {
            EXPECT_EQ(value, c.distance);
        }
    }
    std::string text;
    std::int64_t value = 0;
    int carry = -1;
    // A counts as 0 and B as 1. In A9 + A1 the digits make 10, which writes 0 and carries 1 into
    // the letters: 0 + 0 + 1 is B. Nothing is carried out of the text.
    ASSERT_TRUE(IdPartSum("A9", "A1", &text, &value, &carry));
    EXPECT_EQ(text, "B0");
    EXPECT_EQ(carry, 0);
    // Here the carry reaches the letter Z: 25 + 0 + 1 = 26 writes A and leaves a carry of 1, which
    // tells the caller that the sum no longer fits the length of the text.
    ASSERT_TRUE(IdPartSum("Z9", "A1", &text, &value, &carry));
    EXPECT_EQ(text, "A0");
    EXPECT_EQ(carry, 1);
    // 500000000 is the largest number accepted and anything above it gives -1. The limit applies
    // to the value and not to the length, so a long run of leading zeros still gives 1. An empty
    // text gives 0, not -1.
    EXPECT_EQ(IdPartToNumber("500000000"), 500000000);
    EXPECT_EQ(IdPartToNumber("500000001"), -1);
    EXPECT_EQ(IdPartToNumber("ZZZZZZZZ"), -1);
    EXPECT_EQ(IdPartToNumber("0000000000000000000001"), 1);
    EXPECT_EQ(IdPartToNumber(""), 0);
}

TEST(IdArithmeticTest, BuildIdPartAdvancesTheStartInItsRadices) {
    // The texts are those expected at index 0, 1, 2 and so on; a row may stop before its end ID,
    // as the A to Z row does.
    struct Case {
        const char* start;
        const char* end;
        std::int32_t step;
        std::vector<const char*> texts;  // index 0, 1, 2, ...
    } cases[] = {
        {"01", "09", 2, {"01", "03", "05", "07", "09"}},
        {"A", "Z", 1, {"A", "B", "C"}},
        {"09", "11", 1, {"09", "10", "11"}},
        {"X8", "Z2", 1, {"X8", "X9", "Y0", "Y1"}},
        {"PIPE-08", "PIPE-12", 2, {"PIPE-08", "PIPE-10", "PIPE-12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        IdPart part;
        part.start = c.start;
        part.end = c.end;
        part.step = c.step;
        for (std::size_t k = 0; k < c.texts.size(); ++k) {
            // The last argument is the offset from the start, already multiplied by the step. For
            // 01 with step 2, index 3 passes 6 and gives 07. For X8, offset 2 makes 8 + 2 = 10, so
            // the digit becomes 0 and the letter moves on to Y.
            BuildIdPart(part, kFile2D, static_cast<std::uint64_t>(c.step) * k);
            EXPECT_EQ(part.current, c.texts[k]) << "index " << k;
        }
    }
    // The whole alphabet: 26 positions, the last one Z.
    IdGenerator letters;
    const std::string starts[3] = {"A", "", ""};
    const std::string ends[3] = {"Z", "", ""};
    const std::int32_t steps[3] = {1, 0, 0};
    ASSERT_TRUE(InitIdGenerator(letters, "", starts, ends, steps));
    EXPECT_EQ(letters.sizes[0], 26u);
    // This sets the indices only. The texts follow from the indices when BuildAllIdParts runs, so
    // the two calls have to come in this order.
    IndexToDimensions(letters, 25);
    BuildAllIdParts(letters, kFile2D);
    EXPECT_EQ(letters.part[0].current, "Z");

    IdPart manual;
    manual.step = 3;
    // For a manual grid type the number passed in is itself the text, in decimal; the step of 3
    // does not scale it.
    BuildIdPart(manual, kFile3DManual, 12);
    EXPECT_EQ(manual.current, "12");
    // The part still holds "12" from the call above, so the empty text below shows that a step of
    // 0 clears it.
    manual.step = 0;
    BuildIdPart(manual, kFile3DManual, 12);
    EXPECT_EQ(manual.current, "");
}

class IdTextTest : public testing::Test {
protected:
    // An ASSERT that fails in this helper leaves the helper only, and the test goes on with the
    // session as it is. Several tests call it more than once, writing the same path and reusing
    // the same session.
    void Open(const TvoBuilder& b) {
        path_ = ScratchDir() + "/in.TVO";
        ASSERT_TRUE(b.WriteFile(path_));
        ASSERT_EQ(OpenSession(s_, path_), 1);
    }
    // EXPECT is used because ASSERT needs a function returning void. Asking for a text also moves
    // the session's generator to reading n, which some tests rely on.
    std::string Id(std::uint64_t n, int withPrefix = 1) {
        std::string id;
        EXPECT_EQ(GetIdText(s_, n, &id, withPrefix), 1);
        return id;
    }
    std::string path_;
    DlSession s_;
};

TEST_F(IdTextTest, GridIdsJoinPrefixAndParts) {
    TvoBuilder b(kFile2D, 5);
    // Grid takes the parts from the highest dimension down, in the order they have in the ID: A to
    // C is dimension 2 and 01 to 10 is dimension 1. Reading 10 is therefore 1 * 10 + 0, or B01.
    b.Grid("P-", "", "", "A", "C", "01", "10").Order(1, 2, 0);
    Open(b);
    EXPECT_EQ(s_.idGenerator.sizes[0], 10u);
    EXPECT_EQ(s_.idGenerator.sizes[1], 3u);
    EXPECT_EQ(Id(0), "P-A01");
    EXPECT_EQ(Id(9), "P-A10");
    EXPECT_EQ(Id(10), "P-B01");
    EXPECT_EQ(Id(29), "P-C10");
    EXPECT_EQ(Id(10, 0), "B01");
    // Parts are asked for by dimension, counted from 0. Reading 12 is 1 * 10 + 2: index 2 of
    // dimension 1 is 03 and index 1 of dimension 2 is B. An unused or impossible dimension gives
    // an empty text.
    EXPECT_EQ(GetIdPartText(s_, 12, 0, 0), "03");
    EXPECT_EQ(GetIdPartText(s_, 12, 1, 0), "B");
    EXPECT_EQ(GetIdPartText(s_, 12, 2, 0), "");
    EXPECT_EQ(GetIdPartText(s_, 12, 7, 0), "");
    // After a text the walk goes on from there.
    Id(9);
    EXPECT_EQ(NextId(s_), 10u);
    EXPECT_EQ(s_.idGenerator.part[0].current, "01");
    EXPECT_EQ(s_.idGenerator.part[1].current, "B");
}

TEST_F(IdTextTest, ThreeDimensionsWithStepsAndAnElevationUnit) {
    TvoBuilder b(kFileBoiler, 5);
    // Steps starts with dimension 1, the reverse of the part order in Grid: the 10 belongs to the
    // middle part. The sizes are 2, 3 and 2, and the names N and S replace the texts 1 and 2 of
    // dimension 1.
    b.Grid("", "T", "U", "10", "30", "1", "2").Steps(1, 10, 1).ElevationUnit(2);
    b.CustomPoint(0, "N").CustomPoint(1, "S");
    Open(b);
    EXPECT_EQ(s_.idGenerator.sizes[1], 3u);  // 10, 20, 30
    EXPECT_EQ(Id(0), "T10FTN");
    // 3 = 0 * 6 + 1 * 2 + 1: first text of dimension 3, second of dimension 2, second name. The
    // unit follows the middle part only.
    EXPECT_EQ(Id(3), "T20FTS");
    EXPECT_EQ(Id(6 * 1 + 5), "U30FTS");
    // The last argument decides whether the unit is added to the part.
    EXPECT_EQ(GetIdPartText(s_, 2, 1, 1), "20FT");
    EXPECT_EQ(GetIdPartText(s_, 2, 1, 0), "20");
    EXPECT_EQ(GetIdPartText(s_, 3, 0, 0), "S");
    b.ElevationUnit(0);
    Open(b);
    EXPECT_EQ(Id(0), "T10N");
    // A code without a unit text behaves like code 0 and does not stop the file from opening.
    b.ElevationUnit(9);
    Open(b);
    EXPECT_EQ(Id(0), "T10N");
}

TEST_F(IdTextTest, CustomPointNamesTakeThePlaceOfTheLastPart) {
    TvoBuilder b(kFileLinearCpt, 5);
    // 25 positions are more than the names can cover, so the last five readings have no name.
    b.Grid("", "", "", "", "", "01", "25").Order(1, 0, 0);
    // Name 1 shares its bytes with the step of dimension 4 and the fourth order entry of
    // 4D files (its 13th character is that entry): they play no part in this file type.
    b.CustomPoint(0, "ELBOW").CustomPoint(1, "A LONG NAME 19 CHR");
    Open(b);
    EXPECT_EQ(Id(0), "ELBOW");
    EXPECT_EQ(Id(1), "A LONG NAME 19 CHR");
    EXPECT_EQ(Id(20), "");  // no name past 19
    // Puts the generator back from reading 20 to 0. The steps that follow count positions and are
    // not affected by the names.
    Id(0);
    EXPECT_EQ(NextId(s_), 1u);
    EXPECT_EQ(NextId(s_), 2u);
}

TEST_F(IdTextTest, ManualGridIdsComeFromTheLabels) {
    TvoBuilder b(kFile4DManual, 6);
    b.LabelCounts(2, 2, 2, 2).Steps(1, 1, 1, 1).Order(1, 2, 3, 4).Prefix("IGNORED");
    // The letter names the dimension and the digit the label: b1 is the second label of dimension
    // 2. The IDs below can then be read directly, highest dimension first and without the prefix.
    for (int d = 0; d < 4; ++d)
        for (int i = 0; i < 2; ++i)
            b.Label(d, i, std::string(1, static_cast<char>('a' + d)) + std::to_string(i));
    Open(b);
    EXPECT_EQ(Id(0), "d0c0b0a0");
    EXPECT_EQ(Id(1), "d0c0b0a1");
    // 14 = 0 + 1 * 2 + 1 * 4 + 1 * 8: only dimension 1 stands at its first label.
    EXPECT_EQ(Id(2 + 4 + 8), "d1c1b1a0");
    EXPECT_EQ(GetIdPartText(s_, 15, 3, 0), "d1");
    Id(7);
    EXPECT_EQ(NextId(s_), 8u);  // the fourth dimension steps after the third wraps

    TvoBuilder two(kFile2DManual, 6);
    two.LabelCounts(3, 2).Steps(1, 1).Label(0, 2, "EAST").Label(1, 1, "LEVEL 2");
    Open(two);
    // 5 = 1 * 3 + 2: second label of dimension 2, third of dimension 1, joined without a
    // separator.
    EXPECT_EQ(Id(5), "LEVEL 2EAST");
    EXPECT_EQ(GetIdPartText(s_, 5, 1, 0), "LEVEL 2");
    EXPECT_EQ(GetIdPartText(s_, 5, 2, 0), "");
}

TEST_F(IdTextTest, TextsFromTheFileAreKeptAsData) {
    TvoBuilder b(kFile2D, 5);
    // These are printf conversions. Used as a format string the prefix would read arguments that
    // do not exist, so it must reach the ID unchanged.
    b.Grid("%s%n-", "", "", "A", "B", "1", "2");
    Open(b);
    EXPECT_EQ(Id(3), "%s%n-B2");
}

// The counter gives, position after position, what stepping the generator and asking for the
// ID text gives: wraps of the fastest part, carries through several parts, counted characters
// that run out before the part's start does, and the walk back to the first position after the
// end ID.
TEST_F(IdTextTest, TheCounterGivesTheGeneratorsIds) {
    // The last field tells whether the counter accepts the recipe. A9Y to B0B carries through a
    // letter, a digit and a letter: A9Y, A9Z, B0A, B0B. The row from 499999998 passes the largest
    // value IdPartToNumber accepts. The two refused rows have dimension 2 before dimension 1, and
    // dimension 1 named twice.
    struct Case {
        std::uint16_t fileType;
        const char* start3;
        const char* end3;
        const char* start2;
        const char* end2;
        const char* start1;
        const char* end1;
        std::uint8_t order[3];
        bool counts;
    } cases[] = {
        {kFile2D, "", "", "A", "C", "01", "10", {1, 2, 0}, true},
        {kFile3D, "X8", "Y1", "AY", "BB", "7", "9", {1, 2, 3}, true},
        {kFile3D, "", "", "PIPE-08", "PIPE-12", "A9Y", "B0B", {1, 2, 3}, true},
        {kFileLinear, "", "", "", "", "0995", "1005", {1, 0, 0}, true},
        {kFileLinear, "", "", "", "", "AZY", "BAB", {1, 0, 0}, true},
        {kFileLinear, "", "", "", "", "499999998", "500000003", {1, 0, 0}, true},
        {kFile2D, "", "", "A", "C", "01", "03", {2, 1, 0}, false},
        {kFile2D, "", "", "A", "C", "01", "03", {1, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start3 << c.start2 << c.start1);
        TvoBuilder b(c.fileType, 5);
        b.Grid("P-", c.start3, c.end3, c.start2, c.end2, c.start1, c.end1)
            .Order(c.order[0], c.order[1], c.order[2]);
        Open(b);
        IdCounter counter;
        std::string counted;
        ASSERT_EQ(StartIdCounter(s_, &counted, &counter), c.counts);
        if (!c.counts) continue;
        const IdGenerator& g = s_.idGenerator;
        // An unused dimension has size 0 but counts as one position, or the product would be 0. X8
        // to Y1, AY to BB and 7 to 9 make 3 * 4 * 4 = 48.
        const std::uint64_t positions =
            (g.sizes[0]) * (g.sizes[1] ? g.sizes[1] : 1) * (g.sizes[2] ? g.sizes[2] : 1);
        // Twice round the walk, then the texts asked for last to first, so that no part is
        // counted up from its previous text.
        std::vector<std::pair<std::uint64_t, std::string>> ids;
        std::uint64_t n = 0;
        for (std::uint64_t i = 0; i < 2 * positions; ++i) {
            // Number and text are stored before the step, so each pair describes one position. The
            // counter and the generator then advance separately and must agree on the next number.
            ids.emplace_back(n, counted);
            n = NextId(s_);
            ASSERT_EQ(NextCountedId(counter, &counted), n) << "position " << i;
        }
        // Opens the file again so that the texts come from a generator that starts afresh.
        Open(b);
        for (auto i = ids.rbegin(); i != ids.rend(); ++i)
            EXPECT_EQ(i->second, Id(i->first)) << "position " << i->first;
    }
    // A pattern other than the standard one and steps other than one are left to the generator.
    TvoBuilder zigzag(kFile2D, 5);
    zigzag.Grid("", "", "", "A", "C", "01", "03").Pattern(kPatternZigzag);
    Open(zigzag);
    IdCounter counter;
    std::string id;
    EXPECT_FALSE(StartIdCounter(s_, &id, &counter));
    TvoBuilder stepped(kFile2D, 5);
    stepped.Grid("", "", "", "A", "C", "01", "09").Steps(2, 1);
    Open(stepped);
    EXPECT_FALSE(StartIdCounter(s_, &id, &counter));
}

TEST(ElevationUnitTest, Texts) {
    const char* expected[] = {"", "IN", "FT", "MM", "M", "", ""};
    // Codes 1 to 4 have a text. 0, 5 and the largest 32-bit value give an empty one, so a code
    // read from a file cannot index past the table.
    const std::uint32_t units[] = {0, 1, 2, 3, 4, 5, 0xFFFFFFFF};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(ElevationUnitText(units[i]), expected[i]);
}

}  // namespace

}  // namespace converter
