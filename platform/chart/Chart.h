// The chart control's stand-in: data sets, axes, title, colours and print flags, set and read
// by the control's own property names. State persists between calls; nothing is drawn until a
// host lays the chart out (Layout) and paints the scene.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/chart/ChartScene.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Host.h"

namespace platform::chart {

constexpr int kDataSetCount = 64;
constexpr int kAxisCount = 4;

struct DataSet {
    std::string name;
    std::vector<double> x, y;
    bool enable = false;
    int type = 0;
    int plotType = 0;  // 0 line, 2 scatter
    int refAxes = 0;   // 0: axes 0 and 1; 1: axes 2 and 3
    Color lineColor{0, 255, 0};
    int lineThickness = 1;
    int lineStyle = 0;
    bool areaFill = false;
    Color scatterColor{255, 255, 255};
    int scatterShape = 0;
    int scatterSize = 3;
};

struct Axis {
    bool enable = true;
    bool autoAxis = true;
    double min = 0;
    double max = 100;
    double majorTickInterval = 10;
    int minorTicks = 0;  // minor ticks between two major ticks
    double intercept = 0;
    bool interceptTrack = false;
    Color color{255, 255, 255};
    Color labelColor{255, 255, 255};
    int labelFontSize = 8;  // points
    int numericStyle = 0;   // 0 as few decimals as the ticks need, 1 integers
    std::string title;
    Color titleColor{255, 255, 255};
    int titleFontSize = 10;  // points
    int titlePos = 0;
    bool gridEnable = false;
    Color gridColor{128, 128, 128};
    int gridLineStyle = 0;
    int gridType = 0;  // 0 at major ticks, 1 at major and minor ticks
};

struct PrintFlags {
    int style = 1;  // 0 black on white, 1 in colour
    bool border = false;
    bool graphBackground = false;
    bool plotBackground = false;
    bool maintainAspectRatio = false;
};

// Renders a scene into an image of its size (installed by the Qt layer).
using ImageRenderer = std::function<platform::ui::Image(const Scene&)>;
void SetImageRenderer(ImageRenderer renderer);
bool HasImageRenderer();
platform::ui::Image RenderImage(const Scene& scene);

class Chart : public platform::ui::ChartHook {
public:
    Chart();

    // The control it shows in; UpdateGraph redraws it. Not owned.
    void Attach(platform::ui::ChartControl* control);
    // The size the chart lays itself out at for the clipboard and printing (the control's).
    int Width() const;
    int Height() const;

    // ---- Methods ----
    void DefineDataSet(int set, const std::string& name, const double* x, const double* y,
                       int count);
    void UpdateGraph();
    bool CopyToClipboard() const;
    // One landscape page of the chart through the host's print dialog.
    platform::ui::PrintResult PrintGraph() const;

    // ---- Data set properties ----
    void SDataEnable(int set, bool on) { Set(set, &DataSet::enable, on); }
    void SDataType(int set, int v) { Set(set, &DataSet::type, v); }
    void SPlotType(int set, int v) { Set(set, &DataSet::plotType, v); }
    void SPlotRefAxes(int set, int v) { Set(set, &DataSet::refAxes, v); }
    void SPlotLineColor(int set, Color c) { Set(set, &DataSet::lineColor, c); }
    void SPlotLineThickness(int set, int v) { Set(set, &DataSet::lineThickness, v); }
    void SPlotLineStyle(int set, int v) { Set(set, &DataSet::lineStyle, v); }
    void SPlotAreaFill(int set, bool on) { Set(set, &DataSet::areaFill, on); }
    void SPlotScatterColor(int set, Color c) { Set(set, &DataSet::scatterColor, c); }
    void SPlotScatterShape(int set, int v) { Set(set, &DataSet::scatterShape, v); }
    void SPlotScatterSize(int set, int v) { Set(set, &DataSet::scatterSize, v); }

    // ---- Axis properties ----
    void AxisEnable(int axis, bool on) { SetA(axis, &Axis::enable, on); }
    void AxisAutoAxis(int axis, bool on) { SetA(axis, &Axis::autoAxis, on); }
    void AxisMin(int axis, double v) { SetA(axis, &Axis::min, v); }
    void AxisMax(int axis, double v) { SetA(axis, &Axis::max, v); }
    void AxisMajorTickInterval(int axis, double v) { SetA(axis, &Axis::majorTickInterval, v); }
    void AxisMinorTicks(int axis, int v) { SetA(axis, &Axis::minorTicks, v); }
    void AxisIntercept(int axis, double v) { SetA(axis, &Axis::intercept, v); }
    void AxisInterceptTrack(int axis, bool on) { SetA(axis, &Axis::interceptTrack, on); }
    void AxisColor(int axis, Color c) { SetA(axis, &Axis::color, c); }
    void AxisLabelColor(int axis, Color c) { SetA(axis, &Axis::labelColor, c); }
    void AxisLabelFontSize(int axis, int v) { SetA(axis, &Axis::labelFontSize, v); }
    void AxisNumericStyle(int axis, int v) { SetA(axis, &Axis::numericStyle, v); }
    void AxisTitleString(int axis, const std::string& s) { SetA(axis, &Axis::title, s); }
    void AxisTitleColor(int axis, Color c) { SetA(axis, &Axis::titleColor, c); }
    void AxisTitleFontSize(int axis, int v) { SetA(axis, &Axis::titleFontSize, v); }
    void AxisTitlePos(int axis, int v) { SetA(axis, &Axis::titlePos, v); }
    void AxisGridEnable(int axis, bool on) { SetA(axis, &Axis::gridEnable, on); }
    void AxisGridColor(int axis, Color c) { SetA(axis, &Axis::gridColor, c); }
    void AxisGridLineStyle(int axis, int v) { SetA(axis, &Axis::gridLineStyle, v); }
    void AxisGridType(int axis, int v) { SetA(axis, &Axis::gridType, v); }

    // ---- Chart properties ----
    void TitleString(int title, const std::string& s);
    void TitleColor(int title, Color c);
    void CurrentAxis(int axis) { currentAxis_ = axis; }
    void PrintStyle(int v) { print_.style = v; }
    void PrintBorder(bool on) { print_.border = on; }
    void PrintGraphBackground(bool on) { print_.graphBackground = on; }
    void PrintPlotBackground(bool on) { print_.plotBackground = on; }
    void PrintMaintainAspectRatio(bool on) { print_.maintainAspectRatio = on; }
    void PlotBackgroundColor(Color c) { plotBackground_ = c; }
    void WindowBackgroundColor(Color c) { windowBackground_ = c; }

    // ---- Reading the state ----
    const DataSet& GetDataSet(int set) const;
    const Axis& GetAxis(int axis) const;
    const std::string& GetTitle() const { return title_; }
    Color GetTitleColor() const { return titleColor_; }
    const PrintFlags& GetPrintFlags() const { return print_; }
    int UpdateCount() const { return updates_; }

    // The scene at a size in pixels (ChartLayout.cpp).
    Scene Layout(int width, int height) const;
    Scene Layout() const { return Layout(Width(), Height()); }

private:
    template <typename T, typename V>
    void Set(int set, T DataSet::*member, V value) {
        if (set >= 0 && set < kDataSetCount) sets_[static_cast<std::size_t>(set)].*member = value;
    }
    template <typename T, typename V>
    void SetA(int axis, T Axis::*member, V value) {
        if (axis >= 0 && axis < kAxisCount) axes_[static_cast<std::size_t>(axis)].*member = value;
    }

    std::array<DataSet, kDataSetCount> sets_;
    std::array<Axis, kAxisCount> axes_;
    std::string title_;
    Color titleColor_{255, 255, 255};
    int titleFontSize_ = 10;
    int currentAxis_ = 0;
    PrintFlags print_;
    Color plotBackground_{0, 0, 0};
    Color windowBackground_{0, 0, 0};
    platform::ui::ChartControl* control_ = nullptr;
    int updates_ = 0;
};

}  // namespace platform::chart
