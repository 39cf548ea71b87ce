// Paints a scene onto any canvas: the screen, an image, a printed page or a PDF. The scene is
// scaled from its own size into the target rectangle, fonts and pens with it.
#pragma once

#include "platform/chart/ChartScene.h"
#include "platform/ui/Canvas.h"

namespace platform::chart {

struct PaintOptions {
    bool graphBackground = true;   // the window background colour behind everything
    bool plotBackground = true;    // the plot background colour behind the plot area
    bool border = false;           // a frame around the chart
    bool monochrome = false;       // everything black on white (paper)
    bool keepAspectRatio = false;  // scale both ways alike, centred in the target
};

void PaintScene(const Scene& scene, platform::ui::Canvas& canvas, const platform::ui::Rect& target,
                const PaintOptions& options = {});

// The dash pattern of a line style, in multiples of the pen width (empty: solid).
std::vector<double> DashPattern(int lineStyle);

// The pieces of a polyline that a dash pattern draws.
std::vector<std::vector<PointF>> DashPolyline(const std::vector<PointF>& points,
                                              const std::vector<double>& pattern);

}  // namespace platform::chart
