/*
 * Paints a laid out scene onto any canvas. PaintScene works out one mapping from scene pixels to
 * the target rectangle, then draws the items in their stored order, so later ones cover earlier
 * ones. Points go through that mapping, while line widths, symbols and fonts grow by the smaller
 * of its two factors. Dashes are cut into separate pieces here, after scaling, so the canvas is
 * given plain solid lines.
 */
#include "platform/chart/ChartPainter.h"

#include <algorithm>
#include <cmath>

namespace platform::chart {

using platform::ui::Canvas;
using platform::ui::Rect;

// Lengths alternate between dash and gap, in multiples of the line width; an empty pattern means a
// solid line. Each pattern needs an even number of entries, because DashPolyline takes even
// positions as dashes and wraps around.
std::vector<double> DashPattern(int lineStyle) {
    switch (lineStyle) {
        case 1:
            return {6, 3};
        case 2:
            return {1, 2};
        case 3:
            return {6, 2, 1, 2};
        case 4:
            return {6, 2, 1, 2, 1, 2};
        case 5:
            return {12, 4};
        case 6:
            return {1, 1};
        default:
            return {};
    }
}

// Walks along the line and returns the dashes as polylines. A line from 0 to 10 with the pattern
// 6, 3 gives the pieces 0 to 6 and 9 to 10. Fewer than two points give nothing, and an empty
// pattern returns the line whole.
std::vector<std::vector<PointF>> DashPolyline(const std::vector<PointF>& points,
                                              const std::vector<double>& pattern) {
    std::vector<std::vector<PointF>> pieces;
    if (points.size() < 2) return pieces;
    if (pattern.empty()) return {points};
    std::size_t phase = 0;
    double left = pattern[0];  // what remains of the current dash or gap
    std::vector<PointF> piece{points[0]};
    // The phase and the rest of the dash carry over from one segment to the next, so a dash can
    // bend around a corner and the rhythm does not restart at each point.
    for (std::size_t i = 1; i < points.size(); ++i) {
        PointF a = points[i - 1];
        const PointF b = points[i];
        double length = std::hypot(b.x - a.x, b.y - a.y);
        // A segment of length 0 skips the loop, which also avoids dividing by it.
        while (length > 0) {
            const double step = std::min(left, length);
            const double t = step / length;
            const PointF c{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            if (phase % 2 == 0) piece.push_back(c);
            a = c;
            length -= step;
            left -= step;
            // The tolerance ends a dash when only a rounding remainder is left, instead of adding
            // a tiny extra step.
            if (left <= 1e-9) {
                if (phase % 2 == 0 && piece.size() >= 2) pieces.push_back(piece);
                phase = (phase + 1) % pattern.size();
                left = pattern[phase];
                piece.assign(1, a);
            }
            // A huge line in a fine pattern is cut short rather than drawn dash by dash.
            if (pieces.size() > 100000) return pieces;
        }
    }
    // The line may end in the middle of a dash, which still has to be kept.
    if (phase % 2 == 0 && piece.size() >= 2) pieces.push_back(piece);
    return pieces;
}

namespace {

// Maps scene coordinates to the canvas by a scale and an offset for each direction.
struct Transform {
    double sx = 1, sy = 1, ox = 0, oy = 0;
    PointF operator()(PointF p) const { return {ox + p.x * sx, oy + p.y * sy}; }
    double Scale() const { return std::min(sx, sy); }
    Rect operator()(const Rect& r) const {
        const PointF a = (*this)(PointF{double(r.left), double(r.top)});
        const PointF b = (*this)(PointF{double(r.right), double(r.bottom)});
        // Rounds outwards so that partly covered pixels belong to the rectangle: 10.2 to 20.4
        // becomes 10 to 21.
        return {int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x)),
                int(std::ceil(b.y))};
    }
};

// r is half the symbol's width, so size 3 at scale 1 spans 6 pixels. Shapes without a case of
// their own are drawn as a filled square.
void DrawSymbol(Canvas& canvas, PointF c, int shape, double r, Color color) {
    canvas.SetPen(color, 1);
    canvas.SetBrush(color);
    switch (shape) {
        case 1:
            canvas.DrawEllipse({int(c.x - r), int(c.y - r), int(c.x + r), int(c.y + r)});
            break;
        case 2:
            canvas.DrawLine({c.x - r, c.y - r}, {c.x + r, c.y + r});
            canvas.DrawLine({c.x - r, c.y + r}, {c.x + r, c.y - r});
            break;
        case 3:
            canvas.DrawLine({c.x - r, c.y}, {c.x + r, c.y});
            canvas.DrawLine({c.x, c.y - r}, {c.x, c.y + r});
            break;
        case 4:
            canvas.DrawPolygon({{c.x, c.y - r}, {c.x + r, c.y + r}, {c.x - r, c.y + r}});
            break;
        default:
            canvas.DrawRect({int(c.x - r), int(c.y - r), int(c.x + r), int(c.y + r)});
            break;
    }
}

}  // namespace

void PaintScene(const Scene& scene, Canvas& canvas, const Rect& target,
                const PaintOptions& options) {
    // Empty sizes would divide by zero or give a scale of 0, so nothing is painted.
    if (scene.width <= 0 || scene.height <= 0 || target.Width() <= 0 || target.Height() <= 0)
        return;
    Transform t;
    t.sx = double(target.Width()) / scene.width;
    t.sy = double(target.Height()) / scene.height;
    t.ox = target.left;
    t.oy = target.top;
    if (options.keepAspectRatio) {
        // The smaller factor fits both ways and the spare room is split evenly. A 572 by 258 scene
        // on a 1144 by 1032 target has factors 2 and 4; it uses 2 and moves down by (1032 - 516) /
        // 2 = 258.
        const double s = std::min(t.sx, t.sy);
        t.ox += (target.Width() - scene.width * s) / 2;
        t.oy += (target.Height() - scene.height * s) / 2;
        t.sx = t.sy = s;
    }
    const double scale = t.Scale();
    const Rect plot = t(scene.plot);
    const auto colour = [&](Color c) { return options.monochrome ? Color{0, 0, 0} : c; };

    bool firstBackground = true;
    for (const Primitive& p : scene.items) {
        // The clip stays on the canvas between items, so each one sets or clears it.
        if (p.clipToPlot)
            canvas.SetClip(plot);
        else
            canvas.ClearClip();
        switch (p.kind) {
            case PrimitiveKind::Background: {
                // The first background is the window's, the next the plot's.
                const bool draw =
                    firstBackground ? options.graphBackground : options.plotBackground;
                // Cleared before the test below, so a window background that is not drawn still
                // counts as the first.
                firstBackground = false;
                if (!draw || options.monochrome || p.points.size() < 2) break;
                const PointF a = t(p.points[0]), b = t(p.points[1]);
                canvas.FillRect({int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x)),
                                 int(std::ceil(b.y))},
                                p.color);
                break;
            }
            case PrimitiveKind::Polyline:
            case PrimitiveKind::AxisLine:
            case PrimitiveKind::Tick:
            case PrimitiveKind::GridLine:
            case PrimitiveKind::Border: {
                std::vector<PointF> points;
                for (const PointF& q : p.points) points.push_back(t(q));
                // Thin lines keep at least one pixel when the chart is scaled down.
                const double width = std::max(1.0, p.thickness * scale);
                canvas.SetPen(colour(p.color), width);
                std::vector<double> pattern = DashPattern(p.lineStyle);
                // Scales the pattern with the line: the pattern 6, 3 at width 2 means 12 on and 6
                // off.
                for (double& d : pattern) d *= width;
                for (const auto& piece : DashPolyline(points, pattern)) {
                    if (piece.size() == 2)
                        canvas.DrawLine(piece[0], piece[1]);
                    else
                        canvas.DrawPolyline(piece);
                }
                break;
            }
            case PrimitiveKind::Polygon: {
                std::vector<PointF> points;
                for (const PointF& q : p.points) points.push_back(t(q));
                canvas.SetPen(colour(p.color), std::max(1.0, scale));
                canvas.SetBrush(colour(p.color));
                canvas.DrawPolygon(points);
                break;
            }
            case PrimitiveKind::Symbol:
                if (!p.points.empty())
                    DrawSymbol(canvas, t(p.points[0]), p.symbolShape, p.symbolSize * scale,
                               colour(p.color));
                break;
            case PrimitiveKind::Text: {
                if (p.points.empty() || p.text.empty()) break;
                int px = std::max(1, int(std::lround(p.fontPixels * scale)));
                canvas.SetFont("DejaVu Sans Mono", px);
                double w = canvas.MeasureText(p.text).cx;
                // A text wider than the chart (titles padded with blanks to the gauge's
                // width) is set smaller so that all of it shows.
                const double room = scene.width * t.sx - 4;
                if (w > room && w > 0) {
                    px = std::max(1, int(px * room / w));
                    canvas.SetFont("DejaVu Sans Mono", px);
                    w = canvas.MeasureText(p.text).cx;
                }
                canvas.SetTextColor(colour(p.color));
                PointF at = t(p.points[0]);
                if (p.anchor == TextAnchor::Centre) at.x -= w / 2;
                if (p.anchor == TextAnchor::Right) at.x -= w;
                // Whatever its anchor, a text stays inside the chart.
                at.x = std::max(at.x, t.ox + 2.0);
                // The inner max lets the left edge win when a text is still too wide, so its
                // beginning stays visible. In a chart 400 wide, a text of 60 starts at 338 at the
                // latest.
                at.x = std::min(at.x, std::max(t.ox + 2.0, t.ox + scene.width * t.sx - 2 - w));
                canvas.DrawText(at, p.text);
                break;
            }
        }
    }
    // The last item may have left the plot's clip in place, which would cut off the border.
    canvas.ClearClip();
    if (options.border) {
        canvas.SetPen(colour({0, 0, 0}), std::max(1.0, scale));
        // A transparent brush, because the border comes last and a filled rectangle would cover
        // the chart.
        canvas.SetBrush({0, 0, 0, 0});
        canvas.DrawRect(t(Rect{0, 0, scene.width, scene.height}));
    }
}

}  // namespace platform::chart
