// A laid-out chart: what is drawn, in pixels of the chart's own size, in drawing order.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"

namespace platform::chart {

using platform::ui::Color;
using platform::ui::PointF;

enum class PrimitiveKind {
    Background,  // filled rectangle (points: top-left, bottom-right)
    Polyline,    // a data set's line
    Polygon,     // a data set's filled area
    Symbol,      // one scatter symbol at points[0]
    AxisLine,
    Tick,
    GridLine,
    Text,
    Border,  // frame around the chart on paper
};

// Where a text sits against its anchor point.
enum class TextAnchor { Left, Centre, Right };

// What a primitive was drawn for.
enum class SourceKind { Chart, DataSet, Axis, Title };

struct Primitive {
    PrimitiveKind kind = PrimitiveKind::Polyline;
    SourceKind sourceKind = SourceKind::Chart;
    int source = -1;  // the data set or axis index
    std::vector<PointF> points;
    Color color;
    double thickness = 1;
    int lineStyle =
        0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 long dash, 6 fine dot
    int symbolShape = 0;  // 0 square, 1 circle, 2 cross, 3 plus, 4 triangle, others square
    int symbolSize = 0;   // in pixels, half the symbol's side
    bool clipToPlot = false;
    std::string text;  // UTF-8
    int fontPixels = 0;
    TextAnchor anchor = TextAnchor::Left;  // text: points[0] is the baseline anchor
};

struct Scene {
    int width = 0;
    int height = 0;
    platform::ui::Rect plot;  // the plot area; data primitives are clipped to it
    std::vector<Primitive> items;
};

}  // namespace platform::chart
