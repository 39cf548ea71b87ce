// The chart control's stand-in: its state and the scene it lays out.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/chart/Chart.h"
#include "platform/chart/ChartPainter.h"
#include "platform/ui/HeadlessHost.h"

using namespace platform::chart;

namespace {

std::vector<const Primitive*> Find(const Scene& s, PrimitiveKind kind, SourceKind source,
                                   int index) {
    std::vector<const Primitive*> out;
    for (const Primitive& p : s.items)
        if (p.kind == kind && p.sourceKind == source && p.source == index) out.push_back(&p);
    return out;
}

// A chart with fixed axes 0 .. 100 on both pairs and one line set.
Chart LineChart() {
    Chart c;
    for (int a = 0; a < 4; ++a) {
        c.AxisEnable(a, true);
        c.AxisAutoAxis(a, false);
        c.AxisMin(a, 0);
        c.AxisMax(a, 100);
        c.AxisMajorTickInterval(a, 50);
    }
    const double x[] = {0, 50, 100}, y[] = {0, 100, 50};
    c.DefineDataSet(3, "Line", x, y, 3);
    c.SDataEnable(3, true);
    c.SPlotLineColor(3, {255, 0, 0});
    c.SPlotLineThickness(3, 2);
    return c;
}

TEST(ChartScene, AnEnabledSetIsDrawnInItsAxesPixels) {
    const Chart c = LineChart();
    const Scene s = c.Layout(400, 300);
    const auto lines = Find(s, PrimitiveKind::Polyline, SourceKind::DataSet, 3);
    ASSERT_EQ(lines.size(), 1u);
    const Primitive& p = *lines[0];
    ASSERT_EQ(p.points.size(), 3u);
    EXPECT_DOUBLE_EQ(p.points[0].x, s.plot.left);
    EXPECT_DOUBLE_EQ(p.points[0].y, s.plot.bottom);
    EXPECT_DOUBLE_EQ(p.points[1].y, s.plot.top);
    EXPECT_DOUBLE_EQ(p.points[2].x, s.plot.right);
    EXPECT_EQ(p.color, (Color{255, 0, 0}));
    EXPECT_EQ(p.thickness, 2);
    EXPECT_TRUE(p.clipToPlot);
}

TEST(ChartScene, ADisabledSetKeepsItsPointsAndIsNotDrawn) {
    Chart c = LineChart();
    c.SDataEnable(3, false);
    EXPECT_TRUE(Find(c.Layout(400, 300), PrimitiveKind::Polyline, SourceKind::DataSet, 3).empty());
    EXPECT_EQ(c.GetDataSet(3).x.size(), 3u);
    c.SDataEnable(3, true);
    EXPECT_EQ(Find(c.Layout(400, 300), PrimitiveKind::Polyline, SourceKind::DataSet, 3).size(), 1u);
    // Defining the set again replaces its points.
    const double x[] = {10}, y[] = {10};
    c.DefineDataSet(3, "Line", x, y, 1);
    EXPECT_EQ(c.GetDataSet(3).x, std::vector<double>{10});
    // Out-of-range indexes change nothing.
    c.SDataEnable(-1, true);
    c.DefineDataSet(64, "x", x, y, 1);
    c.AxisMax(4, 1);
}

TEST(ChartScene, MinAboveMaxInvertsTheAxis) {
    Chart c = LineChart();
    c.AxisMin(3, 102);  // the second pair's y axis runs downwards
    c.AxisMax(3, -5);
    const double x[] = {0, 0}, y[] = {-5, 102};
    c.DefineDataSet(19, "Area", x, y, 2);
    c.SDataEnable(19, true);
    c.SPlotRefAxes(19, 1);
    const Scene s = c.Layout(400, 300);
    const auto lines = Find(s, PrimitiveKind::Polyline, SourceKind::DataSet, 19);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0]->points[0].y, s.plot.top);     // -5 at the top
    EXPECT_DOUBLE_EQ(lines[0]->points[1].y, s.plot.bottom);  // 102 at the bottom
}

TEST(ChartScene, ScatterAreaAndNonFinitePoints) {
    Chart c = LineChart();
    const double x[] = {0, 10, NAN, 30, INFINITY}, y[] = {0, 10, 5, 30, 1};
    c.DefineDataSet(3, "Line", x, y, 5);
    Scene s = c.Layout(400, 300);
    // The line breaks at the undefined point, and the infinite one is left out.
    const auto runs = Find(s, PrimitiveKind::Polyline, SourceKind::DataSet, 3);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->points.size(), 2u);
    EXPECT_EQ(runs[1]->points.size(), 1u);
    for (const Primitive& p : s.items)
        for (const PointF& q : p.points) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));

    c.SPlotType(3, 2);
    c.SPlotScatterShape(3, 2);
    c.SPlotScatterSize(3, 5);
    c.SPlotScatterColor(3, {255, 255, 255});
    s = c.Layout(400, 300);
    const auto symbols = Find(s, PrimitiveKind::Symbol, SourceKind::DataSet, 3);
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0]->symbolShape, 2);
    EXPECT_EQ(symbols[0]->symbolSize, 5);

    c.SPlotType(3, 0);
    c.SPlotAreaFill(3, true);
    s = c.Layout(400, 300);
    EXPECT_EQ(Find(s, PrimitiveKind::Polygon, SourceKind::DataSet, 3).size(), 1u);
}

TEST(ChartScene, AnAreaFillsDownToZeroOfItsAxis) {
    Chart c = LineChart();
    c.AxisMin(2, 0);
    c.AxisMax(2, 100);
    c.AxisMin(3, 100);  // the second pair's y axis runs downwards from 0 at the top
    c.AxisMax(3, 0);
    // A profile cut short at the right: it opens at 0 but does not come back to 0.
    const double x[] = {0, 0, 50, 100}, y[] = {0, 50, 60, 60};
    c.DefineDataSet(19, "Area", x, y, 4);
    c.SDataEnable(19, true);
    c.SPlotRefAxes(19, 1);
    c.SPlotAreaFill(19, true);
    const Scene s = c.Layout(400, 300);
    const auto areas = Find(s, PrimitiveKind::Polygon, SourceKind::DataSet, 19);
    ASSERT_EQ(areas.size(), 1u);
    const auto& p = areas[0]->points;
    ASSERT_EQ(p.size(), 6u);
    // The line's points, then down to 0 (the top) under its last point and under its first.
    EXPECT_DOUBLE_EQ(p[3].x, s.plot.right);
    EXPECT_DOUBLE_EQ(p[4].x, s.plot.right);
    EXPECT_DOUBLE_EQ(p[4].y, s.plot.top);
    EXPECT_DOUBLE_EQ(p[5].x, s.plot.left);
    EXPECT_DOUBLE_EQ(p[5].y, s.plot.top);
}

TEST(ChartScene, AxesTicksGridAndTitles) {
    Chart c = LineChart();
    c.AxisMinorTicks(0, 4);
    c.AxisGridEnable(0, true);
    c.AxisGridType(0, 1);  // grid at major and minor ticks
    c.AxisTitleString(0, "0.000" + std::string(10, ' ') + "1.100");
    c.AxisTitleFontSize(0, 11);
    c.AxisIntercept(2, 100);  // the top axis meets the right axis at 100
    c.TitleString(0, "FILE.CSV - ID # A01 ");
    const Scene s = c.Layout(400, 300);
    // Majors at 0, 50, 100 with four minors between each two.
    EXPECT_EQ(Find(s, PrimitiveKind::Tick, SourceKind::Axis, 0).size(), 3u + 8u);
    EXPECT_EQ(Find(s, PrimitiveKind::GridLine, SourceKind::Axis, 0).size(), 11u);
    const auto axis2 = Find(s, PrimitiveKind::AxisLine, SourceKind::Axis, 2);
    ASSERT_EQ(axis2.size(), 1u);
    EXPECT_DOUBLE_EQ(axis2[0]->points[0].y, s.plot.top);
    const auto texts = Find(s, PrimitiveKind::Text, SourceKind::Axis, 0);
    bool title = false;
    for (const Primitive* t : texts)
        if (t->text == "0.000" + std::string(10, ' ') + "1.100") {
            title = true;
            EXPECT_EQ(t->fontPixels, 15);  // 11 points at 96 dpi
        }
    EXPECT_TRUE(title);
    const auto chartTitle = Find(s, PrimitiveKind::Text, SourceKind::Title, 0);
    ASSERT_EQ(chartTitle.size(), 1u);
    EXPECT_EQ(chartTitle[0]->text, "FILE.CSV - ID # A01 ");  // the trailing blank stays
}

TEST(ChartScene, DashesFollowTheLineStyle) {
    EXPECT_TRUE(DashPattern(0).empty());
    const auto pieces = DashPolyline({{0, 0}, {18, 0}}, {6, 3});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_DOUBLE_EQ(pieces[0].back().x, 6);
    EXPECT_DOUBLE_EQ(pieces[1].front().x, 9);
}

TEST(ChartScene, PrintGraphPrintsOnePageOfTheChart) {
    platform::ui::HeadlessHost host;
    platform::ui::ScopedHost use(host);
    Chart c = LineChart();
    c.TitleString(0, "PRINTED");
    c.PrintBorder(true);
    EXPECT_EQ(c.PrintGraph(), platform::ui::PrintResult::Printed);
    ASSERT_EQ(host.PrintJobs().size(), 1u);
    EXPECT_EQ(host.PrintJobs()[0].pages.size(), 1u);
    ASSERT_EQ(host.PrintedPages().size(), 1u);
    ASSERT_EQ(host.PrintedPages()[0].size(), 1u);
    const auto& texts = host.PrintedPages()[0][0].texts;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "PRINTED"), texts.end());
    // Without an image renderer (no Qt) the clipboard gets nothing and says so.
    EXPECT_FALSE(c.CopyToClipboard());
}

}  // namespace
