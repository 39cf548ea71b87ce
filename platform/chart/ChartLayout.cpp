// Lays a chart out as a scene: backgrounds, grid, data sets in index order, axes with their
// ticks and labels, axis titles and the chart title.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/chart/Chart.h"

namespace platform::chart {

namespace {

using platform::ui::Rect;

// The control's font sizes are points; the scene is in pixels of a 96 dpi screen.
int FontPixels(int points) {
    // A point is 1/72 inch, hence 96/72 = 4/3 pixels: 8 points give 10.67, rounded to 11, and 10
    // points give 13. Sizes below 6 pixels are raised to 6.
    return std::max(6, static_cast<int>(std::lround(points * 4.0 / 3.0)));
}

// An empty string counts as blank too, since nothing other than a space is found in it.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Pixels far outside any surface are held there, so no painter meets huge or odd values.
double Clamp(double v) { return std::max(-1e6, std::min(1e6, v)); }

// from may be greater than to, when an axis has its min above its max. The mapping then runs
// backwards, while the tick code sorts the two ends itself.
struct Range {
    double from = 0;  // value at the left or bottom end
    double to = 1;    // value at the right or top end
};

// The range an axis shows: its min and max, or the data's for an auto axis.
Range AxisRange(const Axis& axis, int index, const std::array<DataSet, kDataSetCount>& sets) {
    Range r{axis.min, axis.max};
    if (axis.autoAxis) {
        const int pair = index / 2;  // 0: axes 0 and 1, 1: axes 2 and 3
        const bool isX = index % 2 == 0;
        // The limits start inverted, so the first finite value replaces both. If none turns up, lo
        // stays above hi and the axis keeps its own min and max.
        double lo = INFINITY, hi = -INFINITY;
        for (const DataSet& s : sets) {
            // Hidden sets and sets of the other axis pair do not stretch the range.
            if (!s.enable || s.refAxes != pair) continue;
            for (double v : isX ? s.x : s.y) {
                if (!std::isfinite(v)) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        if (lo <= hi) r = {lo, hi};
    }
    if (!std::isfinite(r.from)) r.from = 0;
    if (!std::isfinite(r.to)) r.to = r.from + 1;
    // The mapping divides by to - from, so the ends must differ. Data holding only the value 5
    // gives the range 5 to 6.
    if (r.from == r.to) r.to = r.from + 1;
    return r;
}

// Values of the major and minor ticks between the ends of a range.
struct Ticks {
    std::vector<double> major, minor;
};

// Works on the sorted ends, so a reversed axis gets the same ticks. The range must have passed
// through AxisRange, which makes its ends finite and different.
Ticks AxisTicks(const Axis& axis, const Range& r) {
    Ticks t;
    const double lo = std::min(r.from, r.to), hi = std::max(r.from, r.to);
    double step = axis.majorTickInterval;
    // An interval that is unusable or would give more than 200 steps is replaced by the whole
    // range: 0 to 1000 with interval 1 ends up with ticks at 0 and 1000. This also bounds the loop
    // below.
    if (!std::isfinite(step) || step <= 0 || (hi - lo) / step > 200) step = hi - lo;
    // A small tolerance keeps ticks that rounding pushes past an end. On 0 to 0.3 with interval
    // 0.1, the third step comes out a little above 0.3 and would be lost without it.
    const double eps = step * 1e-9;
    const int minor = std::max(0, std::min(axis.minorTicks, 20));
    // Major ticks fall on multiples of the interval (0 and 100 on an axis from -5 to 100).
    const double first = std::ceil((lo - eps) / step) * step;
    // Starts one step early for the minor ticks ahead of the first major one. On -5 to 100 with
    // interval 10 and 4 minor ticks, k = -1 gives v = -10: no major tick, but of -8, -6, -4 and -2
    // the last two are kept.
    for (int k = -1; k <= 200; ++k) {
        const double v = first + k * step;
        if (v > hi + eps) break;
        if (v >= lo - eps) t.major.push_back(v);
        for (int m = 1; m <= minor; ++m) {
            const double mv = v + m * step / (minor + 1);
            // Strict bounds on both sides keep minor ticks off the ends of the axis.
            if (mv > lo + eps && mv < hi - eps) t.minor.push_back(mv);
        }
    }
    return t;
}

// Whole numbers, and all values in numeric style 1, print without decimals; others get three
// significant digits, so 2.5 prints as 2.5 and 12.345 as 12.3.
std::string TickLabel(const Axis& axis, double v) {
    char buf[64];
    if (axis.numericStyle == 1 || std::fabs(v - std::round(v)) < 1e-9) {
        // Adding 0.0 turns a negative zero into a plain one, so a tick at -1e-12 reads 0 and not
        // -0. snprintf cuts a huge value to fit the buffer.
        std::snprintf(buf, sizeof buf, "%.0f", std::round(v) + 0.0);
    } else {
        std::snprintf(buf, sizeof buf, "%.3g", v);
    }
    return buf;
}

// An estimate, as no font can be measured during layout: 0.6 of the pixel size per character.
// "100" at 11 pixels counts as 19.8.
double LabelWidth(const std::string& text, int px) { return text.size() * px * 0.6; }

// Appends primitives to a scene it refers to but does not own. The painter goes through the items
// in the order they were added, so later calls cover earlier ones.
class Builder {
public:
    Builder(Scene& scene) : scene_(scene) {}

    void Fill(const Rect& r, Color c) {
        Primitive p;
        p.kind = PrimitiveKind::Background;
        // The two points are opposite corners, which the painter reads back by position.
        p.points = {{double(r.left), double(r.top)}, {double(r.right), double(r.bottom)}};
        p.color = c;
        scene_.items.push_back(std::move(p));
    }
    void Line(PrimitiveKind kind, int axis, PointF a, PointF b, Color c, int style, bool clip) {
        Primitive p;
        p.kind = kind;
        p.sourceKind = SourceKind::Axis;
        p.source = axis;
        p.points = {a, b};
        p.color = c;
        p.lineStyle = style;
        p.clipToPlot = clip;
        scene_.items.push_back(std::move(p));
    }
    void Text(SourceKind kind, int source, PointF at, TextAnchor anchor, const std::string& s,
              int px, Color c) {
        Primitive p;
        p.kind = PrimitiveKind::Text;
        p.sourceKind = kind;
        p.source = source;
        p.points = {at};
        p.anchor = anchor;
        p.text = s;
        p.fontPixels = px;
        p.color = c;
        scene_.items.push_back(std::move(p));
    }

private:
    Scene& scene_;
};

}  // namespace

// Fixes the ranges and ticks first, because the width of the tick labels decides the margins, and
// the margins decide the plot area that all values are mapped into. The items are then added from
// back to front. Nothing in the chart changes, so the same state can be laid out at several sizes.
Scene Chart::Layout(int width, int height) const {
    Scene scene;
    scene.width = std::max(1, width);
    scene.height = std::max(1, height);
    Builder b(scene);

    std::array<Range, kAxisCount> ranges;
    std::array<Ticks, kAxisCount> ticks;
    for (int a = 0; a < kAxisCount; ++a) {
        // Disabled axes are worked out as well: data sets are mapped through them, and an axis
        // finds its crossing point on its partner's range even when that partner is hidden.
        ranges[a] = AxisRange(axes_[a], a, sets_);
        ticks[a] = AxisTicks(axes_[a], ranges[a]);
    }
    const auto enabled = [&](int a) { return axes_[a].enable; };
    const auto labelPx = [&](int a) { return FontPixels(axes_[a].labelFontSize); };
    const auto titlePx = [&](int a) { return FontPixels(axes_[a].titleFontSize); };
    const auto widestLabel = [&](int a) {
        double w = 0;
        for (double v : ticks[a].major)
            w = std::max(w, LabelWidth(TickLabel(axes_[a], v), labelPx(a)));
        return w;
    };

    // Margins around the plot area.
    const int chartTitlePx = FontPixels(titleFontSize_);
    // A title of blanks reserves no room. A 10 point title takes 13 + 6 pixels, so top becomes 25
    // instead of 6.
    int top = 6 + (IsBlank(title_) ? 0 : chartTitlePx + 6);
    if (enabled(2)) top += labelPx(2) + 6;
    int bottom = 6;
    if (enabled(0)) {
        bottom += labelPx(0) + 8;
        if (!IsBlank(axes_[0].title)) bottom += titlePx(0) + 4;
    }
    // With labels up to "100" at 11 pixels the left margin is 8 + 19 + 8 = 35. The last 8 leaves
    // space for the ticks and the gap next to the labels.
    const int left = 8 + (enabled(1) ? static_cast<int>(widestLabel(1)) + 8 : 0);
    const int right = 8 + (enabled(3) ? static_cast<int>(widestLabel(3)) + 8 : 0);
    // The plot keeps at least one pixel each way, however small the chart. A width of 20 with a
    // left margin of 35 gives a plot from 35 to 36.
    Rect plot{left, top, std::max(left + 1, scene.width - right),
              std::max(top + 1, scene.height - bottom)};
    scene.plot = plot;

    // Linear from the range to the plot: with the plot from 35 to 564 and a range of 0 to 100, the
    // value 50 lands at 35 + 0.5 * 529 = 299.5. Values outside the range land outside the plot and
    // are left to clipping.
    const auto mapX = [&](int axis, double v) {
        const Range& r = ranges[axis];
        return Clamp(plot.left + (v - r.from) / (r.to - r.from) * plot.Width());
    };
    // Measured up from the bottom edge, because pixel rows grow downwards while values grow
    // upwards.
    const auto mapY = [&](int axis, double v) {
        const Range& r = ranges[axis];
        return Clamp(plot.bottom - (v - r.from) / (r.to - r.from) * plot.Height());
    };
    const auto clampX = [&](double x) {
        return std::max<double>(plot.left, std::min<double>(plot.right, x));
    };
    const auto clampY = [&](double y) {
        return std::max<double>(plot.top, std::min<double>(plot.bottom, y));
    };

    // The window's background has to be added before the plot's: the painter tells them apart by
    // order alone.
    b.Fill({0, 0, scene.width, scene.height}, windowBackground_);
    b.Fill(plot, plotBackground_);

    // Grid: vertical lines of the x axes, horizontal lines of the y axes.
    for (int a = 0; a < kAxisCount; ++a) {
        const Axis& axis = axes_[a];
        if (!axis.enable || !axis.gridEnable) continue;
        // A copy, because the minor ticks may be appended and the axis drawing below still needs
        // the major ones by themselves.
        std::vector<double> at = ticks[a].major;
        if (axis.gridType == 1) at.insert(at.end(), ticks[a].minor.begin(), ticks[a].minor.end());
        for (double v : at) {
            if (a % 2 == 0) {
                const double x = mapX(a, v);
                b.Line(PrimitiveKind::GridLine, a, {x, double(plot.top)}, {x, double(plot.bottom)},
                       axis.gridColor, axis.gridLineStyle, true);
            } else {
                const double y = mapY(a, v);
                b.Line(PrimitiveKind::GridLine, a, {double(plot.left), y}, {double(plot.right), y},
                       axis.gridColor, axis.gridLineStyle, true);
            }
        }
    }

    // Data sets, drawn exactly when enabled, in index order.
    for (int i = 0; i < kDataSetCount; ++i) {
        const DataSet& s = sets_[static_cast<std::size_t>(i)];
        if (!s.enable || s.x.empty()) continue;
        const int xAxis = s.refAxes == 1 ? 2 : 0;
        const int yAxis = xAxis + 1;
        // Each run is an unbroken stretch of finite points. With y values 1, NaN, 3, 4 the runs
        // hold one point and two points, so no line bridges the gap.
        std::vector<std::vector<PointF>> runs(1);
        const std::size_t n = std::min(s.x.size(), s.y.size());
        for (std::size_t k = 0; k < n; ++k) {
            if (!std::isfinite(s.x[k]) || !std::isfinite(s.y[k])) {
                // Several gaps in a row open a single new run. A gap at the end of the data leaves
                // the last run empty, which the code below has to skip.
                if (!runs.back().empty()) runs.emplace_back();
                continue;
            }
            runs.back().push_back({mapX(xAxis, s.x[k]), mapY(yAxis, s.y[k])});
        }
        // The part all primitives of this set share. Each one starts as a copy of it and is
        // clipped to the plot, as points may lie outside the axis range.
        Primitive base;
        base.sourceKind = SourceKind::DataSet;
        base.source = i;
        base.clipToPlot = true;
        // Scatter and area sets leave the loop body early, so a set is drawn in one way; scatter
        // wins over an area fill.
        if (s.plotType == 2) {
            for (const auto& run : runs) {
                for (const PointF& p : run) {
                    Primitive m = base;
                    m.kind = PrimitiveKind::Symbol;
                    m.points = {p};
                    m.color = s.scatterColor;
                    m.symbolShape = s.scatterShape;
                    m.symbolSize = std::max(1, std::min(s.scatterSize, 50));
                    scene.items.push_back(std::move(m));
                }
            }
            continue;
        }
        if (s.areaFill) {
            // The area between the line and the value 0 of its y axis: a series cut short
            // (the B-scan window at the axis end) still fills down to 0 rather than along a
            // diagonal back to its first point.
            const double zero = mapY(yAxis, 0);
            for (const auto& run : runs) {
                if (run.size() < 2) continue;
                Primitive area = base;
                area.kind = PrimitiveKind::Polygon;
                area.points = run;
                // Closes the outline along the zero level, from below the last point back to below
                // the first. A run from x = 10 to x = 50 gains corners at 50 and then 10.
                area.points.push_back({run.back().x, zero});
                area.points.push_back({run.front().x, zero});
                area.color = s.lineColor;
                scene.items.push_back(std::move(area));
            }
            continue;
        }
        for (auto& run : runs) {
            if (run.empty()) continue;
            Primitive line = base;
            line.kind = PrimitiveKind::Polyline;
            // The run can be moved out, since nothing reads it afterwards.
            line.points = std::move(run);
            line.color = s.lineColor;
            line.thickness = std::max(1, std::min(s.lineThickness, 20));
            line.lineStyle = s.lineStyle;
            scene.items.push_back(std::move(line));
        }
    }

    // Axes: the line where it meets the other axis of its pair, ticks and labels outside.
    const auto intercept = [&](int a) {
        // Flipping the lowest bit gives the partner within the pair.
        const int other = a ^ 1;  // 0 <-> 1, 2 <-> 3
        // A tracking axis sits at the start of its partner's range, whatever that range is;
        // otherwise it crosses at the fixed value.
        const double v = axes_[a].interceptTrack ? ranges[other].from : axes_[a].intercept;
        // Held to the plot's edge when the crossing value is out of range. If axis 1 runs from 20
        // to 100 and axis 0 crosses at 0, the raw position is a quarter of the plot height below
        // the bottom, and the axis is drawn on the bottom edge.
        return other % 2 == 0 ? clampX(mapX(other, v)) : clampY(mapY(other, v));
    };
    for (int a = 0; a < kAxisCount; ++a) {
        const Axis& axis = axes_[a];
        if (!axis.enable) continue;
        const double at = intercept(a);
        const bool isX = a % 2 == 0;
        // The y axes subtract this below, so the same sign means down for axis 0 and left for axis
        // 1.
        const double out = (a == 0 || a == 1) ? 1 : -1;  // bottom/left ticks point down/left
        if (isX) {
            b.Line(PrimitiveKind::AxisLine, a, {double(plot.left), at}, {double(plot.right), at},
                   axis.color, 0, false);
        } else {
            b.Line(PrimitiveKind::AxisLine, a, {at, double(plot.top)}, {at, double(plot.bottom)},
                   axis.color, 0, false);
        }
        // Major ticks come first at 5 pixels, then minor ones at 3. They are not clipped, as they
        // reach out of the plot.
        for (int major = 1; major >= 0; --major) {
            const double len = major ? 5 : 3;
            for (double v : major ? ticks[a].major : ticks[a].minor) {
                if (isX) {
                    const double x = mapX(a, v);
                    b.Line(PrimitiveKind::Tick, a, {x, at}, {x, at + out * len}, axis.color, 0,
                           false);
                } else {
                    const double y = mapY(a, v);
                    b.Line(PrimitiveKind::Tick, a, {at, y}, {at - out * len, y}, axis.color, 0,
                           false);
                }
            }
        }
        const int px = labelPx(a);
        for (double v : ticks[a].major) {
            const std::string text = TickLabel(axis, v);
            if (isX) {
                // The 6 pixels clear the 5 pixel tick, and px makes room for the height of the
                // label under it.
                const double y = a == 0 ? at + 6 + px : at - 7;
                b.Text(SourceKind::Axis, a, {mapX(a, v), y}, TextAnchor::Centre, text, px,
                       axis.labelColor);
            } else {
                // Shifted down by a third of the font size to bring the label level with its tick.
                const double y = mapY(a, v) + px / 3.0;
                b.Text(SourceKind::Axis, a, {a == 1 ? at - 7 : at + 7, y},
                       a == 1 ? TextAnchor::Right : TextAnchor::Left, text, px, axis.labelColor);
            }
        }
        if (!IsBlank(axis.title) || !axis.title.empty()) {
            const int tpx = titlePx(a);
            if (isX) {
                const TextAnchor anchor = axis.titlePos == 1   ? TextAnchor::Left
                                          : axis.titlePos == 2 ? TextAnchor::Right
                                                               : TextAnchor::Centre;
                const double x = anchor == TextAnchor::Left    ? plot.left
                                 : anchor == TextAnchor::Right ? plot.right
                                                               : (plot.left + plot.right) / 2.0;
                // Placed from the plot's edge and not from the axis line, so the title stays
                // outside even when the axis crosses in the middle of the plot.
                const double y = a == 0 ? plot.bottom + px + 10 + tpx : plot.top - px - 10;
                b.Text(SourceKind::Axis, a, {x, std::min<double>(y, scene.height - 3)}, anchor,
                       axis.title, tpx, axis.titleColor);
            } else {
                // Titles of the y axes stand above the plot, start or end at the axis line, and
                // take no notice of titlePos.
                b.Text(SourceKind::Axis, a, {at, plot.top - 4.0},
                       a == 1 ? TextAnchor::Left : TextAnchor::Right, axis.title, tpx,
                       axis.titleColor);
            }
        }
    }

    if (!title_.empty()) {
        b.Text(SourceKind::Title, 0, {scene.width / 2.0, 6.0 + chartTitlePx}, TextAnchor::Centre,
               title_, chartTitlePx, titleColor_);
    }
    return scene;
}

}  // namespace platform::chart
