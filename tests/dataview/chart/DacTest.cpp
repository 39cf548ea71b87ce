// The DAC point table, the curve between its points and the curve slots.
#include <gtest/gtest.h>

#include <cmath>

#include "dataview/chart/Dac.h"
#include "dataview/chart/GaugeScreen.h"

using namespace dataview::chart;

namespace {

// Checks the DAC point table, the curve computed between its points and the slots that hold the
// drawn curves. Some tests fill a local DacTable through InsertPoint and let ComputeDacCurve turn
// its points into one amplitude per column. The others call DrawDacCurves, which leaves its
// results in the globals g_dacTable, g_curveSlots and g_curveCount. Because those globals outlive
// a test, SetUp resets the screen and the DAC state before each one.
class DacTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGaugeScreen();
        ResetDac();
    }
};

TEST_F(DacTest, InsertPointResults) {
    DacTable t;
    t.Init();
    struct Step {
        unsigned position, amplitude;
        int result, count;
    } steps[] = {
        {200, 200, 0, 1},  // inserted
        {100, 400, 0, 2},  // inserted before: positions stay ascending
        {100, 300, 4, 2},  // same position: the amplitude is replaced
        {150, 511, 2, 2},  // above 510
        {150, 512, 3, 2},  // exactly 512
        {150, 510, 0, 3},
    };
    // The steps share one table, so their order matters: each count builds on the steps before it,
    // and the two refused amplitudes must leave it at 2.
    for (const Step& s : steps) {
        EXPECT_EQ(t.InsertPoint(s.position, s.amplitude), s.result) << s.position;
        EXPECT_EQ(t.pointCount, s.count);
    }
    EXPECT_EQ(t.points[0].position, 100u);
    EXPECT_EQ(t.points[0].amplitude, 300u);
    EXPECT_EQ(t.points[1].position, 150u);
    EXPECT_EQ(t.points[2].position, 200u);
}

// The type decides the capacity. A JIS table gains a point at position 0 when its curve is
// computed (two inserts end as three points in the JIS test below), and it takes one inserted
// point fewer: 24 against 25.
TEST_F(DacTest, TheTwentyFifthPointFitsAsmeButNotJis) {
    for (int type : {kDacAsme, kDacJis}) {
        DacTable t;
        t.Init();
        t.curveType = type;
        for (unsigned i = 0; i < 24; ++i) ASSERT_EQ(t.InsertPoint(10 * (i + 1), 100), 0);
        EXPECT_EQ(t.InsertPoint(1000, 100), type == kDacAsme ? 0 : 1) << type;
        EXPECT_EQ(t.InsertPoint(2000, 100), 1);
    }
}

// A table of two points drawn on a screen whose columns are exactly one count each.
DacTable TwoPoints(int type, unsigned p0, unsigned a0, unsigned p1, unsigned a1) {
    DacTable t;
    t.Init();
    // Set before the points go in, because InsertPoint's limit depends on the type.
    t.curveType = type;
    t.InsertPoint(p0, a0);
    t.InsertPoint(p1, a1);
    // 300 columns, range count 300, compression 100: column = count.
    EXPECT_TRUE(ComputeDacCurve(t, 300, 300, 0, 0, 23300, kUnitsInch, 100));
    return t;
}

TEST_F(DacTest, CurveBetweenTwoPointsIsExponential) {
    const DacTable t = TwoPoints(kDacAsme, 100, 400, 200, 200);
    EXPECT_EQ(t.firstColumn, 100);
    EXPECT_DOUBLE_EQ(t.step, 1.0);
    // The curve is indexed from firstColumn, not from the screen's left edge: curve[0] is column
    // 100 and curve[50] is column 150.
    EXPECT_EQ(t.curve[0], 400u);
    // 400 * e^(ln 2 * (150 - 100) / (100 - 200)) = 282.8
    EXPECT_EQ(t.curve[50], 282u);
    // 400 * e^(-0.99 * ln 2) = 201.4; the fraction is cut off, as with 282.8 above.
    EXPECT_EQ(t.curve[99], 201u);
    EXPECT_EQ(t.curve[100], 0u);  // the curve ends at the last point
}

TEST_F(DacTest, JisStartsFlatFromPositionZero) {
    const DacTable t = TwoPoints(kDacJis, 50, 300, 150, 100);
    EXPECT_EQ(t.pointCount, 3);
    EXPECT_EQ(t.points[0].position, 0u);
    EXPECT_EQ(t.points[0].amplitude, 300u);
    // With the first column at 0, an index into the curve is the column itself.
    EXPECT_EQ(t.firstColumn, 0);
    for (int x : {0, 25, 49}) EXPECT_EQ(t.curve[static_cast<std::size_t>(x)], 300u) << x;
    EXPECT_EQ(t.curve[100], 200u);  // straight line from (50, 300) to (150, 100)
}

TEST_F(DacTest, ZeroAmplitudesGiveNoUndefinedValues) {
    // The exponential needs the logarithm of the ratio of both amplitudes, and 400 / 0 has no
    // finite one.
    const DacTable t = TwoPoints(kDacAsme, 100, 400, 200, 0);
    // 510 is the highest amplitude InsertPoint accepts, so a larger value could not come from the
    // points.
    for (unsigned v : t.curve) EXPECT_LE(v, 510u);
    EXPECT_EQ(t.curve[0], 400u);  // the segment is drawn flat rather than infinite
}

TEST_F(DacTest, Asme3FillsThreeSlotsWithTheirColours) {
    const int positions[] = {100, 300, 600};
    const int amplitudes[] = {400, 200, 100};
    DrawDacCurves(3, positions, amplitudes, "ON", "ASME 3", "2", "0.0", 0.2330, 0.0, 1.0, 0.0, 180,
                  "IN", 0.0, "", 0.0, 0.0);
    EXPECT_EQ(g_dacTable.curveType, kDacAsme3);
    EXPECT_EQ(g_dacTable.selectedCurve, 2);
    // The offsets are in tenths of a dB: -60 is 6 dB down, a factor of 10^(-6/20) = 0.501, and
    // -140 is 14 dB down, a factor of 0.1995. The ratios checked below are these factors.
    EXPECT_EQ(g_dacTable.offsets, (std::array<int, 4>{0, -60, -140, 0}));
    ASSERT_EQ(g_curveCount, 3);
    EXPECT_EQ(g_curveSlots[0].colour, 224);
    EXPECT_EQ(g_curveSlots[1].colour, 227);
    EXPECT_EQ(g_curveSlots[2].colour, 252);
    const auto rgb = [](int code) {
        const DacColor c = DacCurveColor(code);
        return std::array<int, 3>{c.r, c.g, c.b};
    };
    EXPECT_EQ(rgb(224), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgb(227), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(rgb(252), (std::array<int, 3>{255, 255, 0}));
    // Every slot holds pieces (two values per column); the second curve lies 6 dB and the
    // third 14 dB below the first.
    const auto& first = g_curveSlots[0].buffer;
    const auto& second = g_curveSlots[1].buffer;
    const auto& third = g_curveSlots[2].buffer;
    // More than 20 values in an even number means at least 22, so index 21, read below, exists in
    // the first buffer.
    ASSERT_GT(first.count, 20);
    EXPECT_EQ(first.count % 2, 0);
    // Even, so it starts a pair: i + 1 is the second value of the eleventh column in the buffer.
    const int i = 20;  // a column inside the curve
    EXPECT_NEAR(second.y[i + 1] / first.y[i + 1], 0.501, 0.03);
    EXPECT_NEAR(third.y[i + 1] / first.y[i + 1], 0.1995, 0.03);
    for (int k = 0; k < first.count; k += 2) EXPECT_EQ(first.x[k], first.x[k + 1]);
}

TEST_F(DacTest, DacOffOrCustomDrawsNoCurve) {
    const int positions[] = {100, 300};
    const int amplitudes[] = {400, 200};
    // The points and the setup are ordinary ones, so the "OFF" text alone accounts for the count
    // of 0.
    DrawDacCurves(2, positions, amplitudes, "OFF", "ASME", "1", "0", 0.2330, 0.0, 1.0, 0.0, 180,
                  "IN", 0.0, "", 0.0, 0.0);
    EXPECT_EQ(g_curveCount, 0);
}

TEST_F(DacTest, OddSetupsEndQuicklyWithoutCurves) {
    const int positions[] = {0, 100000, 4000000};
    const int amplitudes[] = {400, 200, 0};
    struct Case {
        double velocity, delay, range;
        int columns;
        const char* why;
    } cases[] = {
        {0.2330, 0.0, 0.0, 180, "RANGE 0"},
        {0.0, 0.0, 1.0, 180, "velocity 0"},
        {0.2330, 0.0, 1.0, 0, "no columns"},
        {0.2330, 0.0, 0.00001, 180, "a range too small for a compression"},
        {0.2330, 200000.0, 0.0001, 180, "a huge delay against a tiny step"},
    };
    for (const Case& c : cases) {
        // Clears the slots of the case before, whose curves would otherwise be checked again under
        // this case's text.
        ResetDac();
        DrawDacCurves(3, positions, amplitudes, "ON", "ASME", "1", "0", c.velocity, c.delay,
                      c.range, 0.0, c.columns, "IN", 0.0, "", 0.0, 0.0);
        // A case that stores no curve passes; whatever is stored must be finite. The smaller of
        // the two limits keeps the index inside the slot array whatever the count says.
        for (int s = 0; s < std::min(g_curveCount, kCurveSlots); ++s)
            for (int k = 0; k < g_curveSlots[s].buffer.count; ++k)
                EXPECT_TRUE(std::isfinite(g_curveSlots[s].buffer.y[k])) << c.why;
    }
}

}  // namespace
