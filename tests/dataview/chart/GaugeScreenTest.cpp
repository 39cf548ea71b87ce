// The gauge's screen geometry and the angle-beam legs, with the gauge's own worked numbers.
#include <gtest/gtest.h>

#include "dataview/chart/GaugeScreen.h"

using namespace dataview::chart;

namespace {

class GaugeScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGaugeScreen(); }
};

TEST_F(GaugeScreenTest, DistancesBecomeTwoWayTimeCounts) {
    struct Case {
        int distance, offset;
        unsigned velocity;
        int units, counts;
    } cases[] = {
        {10000, 0, 23300, kUnitsInch, 686},  // 1 inch at 0.2330 in/us: 8.58 us there and back
        {254000, 0, 23300, kUnitsMm, 686},   // 25.4 mm is the same inch
        {10000, 0, 23300, kUnitsUs, 80},     // 1 us of sound path is 80 counts
        {0, 10000, 23300, kUnitsInch, 2},    // the offset adds offset / 5000
        {11000, 0, 23300, kUnitsInch, 755},  // 1.1 inch: the range count of a 1-inch range
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistanceToCount(c.distance, c.offset, c.velocity, c.units), c.counts)
            << c.distance << " units " << c.units;
}

TEST_F(GaugeScreenTest, DrawingSetupOfAOneInchRange) {
    g_drawingSetup.units = kUnitsMm;  // an unknown units text keeps the value before
    FillDrawingSetup(0.2330, 0.0, 1.0, 0.0, 180, "??", 0.5);
    EXPECT_EQ(g_drawingSetup.units, kUnitsMm);
    FillDrawingSetup(0.2330, 0.0, 1.0, 0.0, 180, "IN", 0.5);
    EXPECT_EQ(g_drawingSetup.velocity, 23300);
    EXPECT_EQ(g_drawingSetup.range, 10000);
    EXPECT_EQ(g_drawingSetup.angleBeamThickness, 5000);
    EXPECT_EQ(g_drawingSetup.rangeCount, 755);
    EXPECT_EQ(g_drawingSetup.compression, 419);  // counts per column times 100
    EXPECT_EQ(g_drawingSetup.delayCount, 0);
    // 180 columns of 4.19 counts cover the 755 counts of 110 percent of the range.
    EXPECT_EQ(ValueToPixel(755, 0, 180, 419), 180);
}

TEST_F(GaugeScreenTest, CountsToColumns) {
    struct Case {
        int count, delay, columns, compression, column;
    } cases[] = {
        {99, 100, 180, 419, -1},  // before the delay
        {100, 100, 180, 419, 0},  // exactly at the delay: column 0
        {519, 100, 180, 419, 100},
        {100000, 100, 180, 419, 181},  // beyond the screen: columns + 1
        {500, 100, 180, 0, 181},       // no compression: nothing divides by it
        {INT32_MAX, -5, 180, 1, 181},  // no overflow on the way
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueToPixel(c.count, c.delay, c.columns, c.compression), c.column) << c.count;
    EXPECT_EQ(ColumnCompression(11000, 0, kUnitsInch, 180), 0);
    EXPECT_EQ(ColumnCompression(11000, 23300, kUnitsInch, 0), 0);
    EXPECT_EQ(GageScreenPlotHeight(0), 115);
    EXPECT_EQ(GageScreenPlotHeight(5), 0);
}

TEST_F(GaugeScreenTest, LegsOfA45DegreeBeamInHalfAnInch) {
    DrawLegs(0.2330, 0.0, 1.0, 0.0, 180, "IN", "LEGS", 45.0, 0.5);
    EXPECT_EQ(g_drawingSetup.legLength, 7071);  // 0.5 / cos 45 inch of sound path
    // Leg 1 ends at 485 counts, column 115; leg 2 (971 counts) lies past the screen.
    ASSERT_EQ(g_legs.lines.size(), 1u);
    EXPECT_EQ(g_legs.lines[0].x1, 116);  // x origin 1
    EXPECT_EQ(g_legs.lines[0].y1, 19);
    EXPECT_EQ(g_legs.lines[0].y2, 184);
    EXPECT_EQ(g_legs.labelText, std::vector<std::string>{"L1"});
    EXPECT_EQ(g_legs.labelX, std::vector<std::string>{"112"});  // 1 + 115 - 4
}

TEST_F(GaugeScreenTest, LegEndsBeforeTheDelayAreSkipped) {
    // A delay of 1.0 inch: legs 1 (0.7071) lies before it, leg 2 (1.4142) is the first shown.
    DrawLegs(0.2330, 1.0, 1.0, 0.0, 180, "IN", "LEGS", 45.0, 0.5);
    ASSERT_FALSE(g_legs.labelText.empty());
    EXPECT_EQ(g_legs.labelText[0], "L2");
    // Another grid mode stores nothing and keeps the lines of the last drawing with legs.
    const auto lines = g_legs.lines.size();
    DrawLegs(0.2330, 0.0, 1.0, 0.0, 180, "IN", "OFF", 45.0, 0.5);
    EXPECT_EQ(g_legs.lines.size(), lines);
}

TEST_F(GaugeScreenTest, LabelNearTheRightEndStaysInside) {
    DrawLegLabel(1, 0, 178, 3, 180);  // "L3" is 12 pixels wide
    DrawLegLabel(1, 0, 2, 1, 180);    // near the left end: never left of the origin
    EXPECT_EQ(g_legs.labelX, (std::vector<std::string>{"169", "1"}));
    EXPECT_EQ(g_legs.labelText, (std::vector<std::string>{"L3", "L1"}));
}

TEST_F(GaugeScreenTest, BeamAnglesOutsideTheTableDrawNoLegs) {
    for (double angle : {0.0, -3.0, 90.0, 91.0, 1e300}) {
        ResetGaugeScreen();
        DrawLegs(0.2330, 0.0, 1.0, 0.0, 180, "IN", "LEGS", angle, 0.5);
        EXPECT_TRUE(g_legs.lines.empty()) << angle;
    }
    EXPECT_TRUE(SetBeamAngle(1, 5000));
    EXPECT_TRUE(SetBeamAngle(89, 5000));
}

TEST_F(GaugeScreenTest, OddSetupsEndQuicklyWithoutLegs) {
    struct Case {
        double velocity, delay, range, thickness;
        int columns;
        const char* why;
    } cases[] = {
        {0.2330, 0.0, 1.0, 0.0, 180, "leg length 0"},
        {0.0, 0.0, 1.0, 0.5, 180, "velocity 0"},
        {0.2330, 0.0, 0.00001, 0.5, 180, "a range too small for a compression"},
        {0.2330, 0.0, 1.0, 0.5, 0, "no columns"},
        {0.2330, 100000.0, 1.0, 0.0001, 180, "a huge delay against a tiny leg"},
    };
    for (const Case& c : cases) {
        ResetGaugeScreen();
        DrawLegs(c.velocity, c.delay, c.range, 0.0, c.columns, "IN", "LEGS", 45.0, c.thickness);
        EXPECT_TRUE(g_legs.lines.empty()) << c.why;
    }
    // A tiny leg in a long range fills the store and stops there.
    ResetGaugeScreen();
    DrawLegs(0.2330, 0.0, 100.0, 0.0, 180, "IN", "LEGS", 45.0, 0.0001);
    EXPECT_LE(g_legs.lines.size(), static_cast<std::size_t>(kMaxLegLines));
}

TEST_F(GaugeScreenTest, LabelLineTable) {
    const auto line = [](std::vector<int> xs) {
        std::vector<std::string> x, t;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            x.push_back(std::to_string(xs[i]));
            t.push_back("L" + std::to_string(i + 1));
        }
        return BuildLegLabelLine(x, t);
    };
    EXPECT_EQ(line({}), std::string(121, ' '));
    // One label: column trunc(112 / 2.1) = 53.
    EXPECT_EQ(line({112}), std::string(53, ' ') + "L1" + std::string(66, ' '));
    // Three labels at columns 4, 45 - 1 and 85 - 2 - 1 (label 2 one column further left).
    EXPECT_EQ(line({10, 95, 180}), std::string(4, ' ') + "L1" + std::string(38, ' ') + "L2" +
                                       std::string(36, ' ') + "L3" + std::string(37, ' '));
    // Labels from the tenth on carry their third character.
    std::vector<int> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(10 + 25 * i);
    const std::string tenth = line(ten);
    EXPECT_EQ(tenth.size(), 121u);
    EXPECT_NE(tenth.find("L10"), std::string::npos);
    // Twenty labels: packed with gaps; 31 and more: blank.
    std::vector<int> twenty, many;
    for (int i = 0; i < 20; ++i) twenty.push_back(12 * i);
    for (int i = 0; i < 31; ++i) many.push_back(5 * i);
    EXPECT_EQ(line(twenty).size(), 121u);
    EXPECT_NE(line(twenty).find("L20"), std::string::npos);
    EXPECT_EQ(line(many), std::string(121, ' '));
    // Seventeen close labels: gap blanks before each (trunc(x / 2.1) - i); the last two have
    // no two neighbours after them and keep the position of L15 (x 45), so L16 and L17 get
    // 5 and 4 blanks where their own positions would give 6.
    std::vector<int> seventeen;
    for (int i = 0; i < 17; ++i) seventeen.push_back(3 * i + 3);
    EXPECT_EQ(line(seventeen),
              " L1 L2  L3  L4   L5   L6    L7    L8    L9     L10     L11      L12      L13"
              "       L14       L15      L16     L17" +
                  std::string(8, ' '));
}

}  // namespace
