/*
 * Keeps the settings of one chart and turns them into pictures for the clipboard and the printer.
 * The setters only store values. UpdateGraph asks the attached control to redraw, while copying
 * and printing first lay the chart out as a scene at the control's size. The clipboard image comes
 * from a renderer shared by the whole program, which has to be installed beforehand; printing
 * needs a host but no renderer.
 */
#include "platform/chart/Chart.h"

#include "platform/chart/ChartPainter.h"
#include "platform/ui/Host.h"

namespace platform::chart {

namespace {

// Built on the first call, so a renderer can be installed even while other globals are still being
// constructed.
ImageRenderer& Renderer() {
    static ImageRenderer renderer;
    return renderer;
}

// The size a chart takes before it knows its control: the data view's chart in pixels.
constexpr int kDefaultWidth = 572;
constexpr int kDefaultHeight = 258;

}  // namespace

void SetImageRenderer(ImageRenderer renderer) { Renderer() = std::move(renderer); }
bool HasImageRenderer() { return static_cast<bool>(Renderer()); }
platform::ui::Image RenderImage(const Scene& scene) {
    // Calling an empty std::function would throw, so without a renderer the result is a default
    // image.
    if (!Renderer()) return {};
    return Renderer()(scene);
}

Chart::Chart() {
    // Axes 0 and 1 show by default, the top and right ones when the program enables them.
    axes_[2].enable = false;
    axes_[3].enable = false;
}

void Chart::Attach(platform::ui::ChartControl* control) {
    // The old control lets go of its hook before the new one gets it, so two controls never share
    // this chart. A null control just detaches.
    if (control_ && control_ != control) control_->SetHook(nullptr);
    control_ = control;
    if (control_) control_->SetHook(this);
}

int Chart::Width() const {
    // A control with no width yet falls back to the default; width and height are decided
    // separately.
    if (control_ && control_->GetClientRect().Width() > 0) return control_->GetClientRect().Width();
    return kDefaultWidth;
}

int Chart::Height() const {
    if (control_ && control_->GetClientRect().Height() > 0)
        return control_->GetClientRect().Height();
    return kDefaultHeight;
}

void Chart::DefineDataSet(int set, const std::string& name, const double* x, const double* y,
                          int count) {
    if (set < 0 || set >= kDataSetCount) return;
    DataSet& s = sets_[static_cast<std::size_t>(set)];
    s.name = name;
    // The old points go before the input is checked, so null arrays or a count of 0 leave a named,
    // empty set. Colours and the other properties stay.
    s.x.clear();
    s.y.clear();
    if (!x || !y || count <= 0) return;
    s.x.assign(x, x + count);
    s.y.assign(y, y + count);
}

void Chart::UpdateGraph() {
    ++updates_;
    if (control_) control_->Invalidate();
}

bool Chart::CopyToClipboard() const {
    if (!HasImageRenderer() || !platform::ui::HasHost()) return false;
    const platform::ui::Image image = RenderImage(Layout());
    if (image.IsNull()) return false;
    return platform::ui::GetHost().SetClipboardImage(image);
}

platform::ui::PrintResult Chart::PrintGraph() const {
    if (!platform::ui::HasHost()) return platform::ui::PrintResult::Failed;
    platform::ui::PrintJob job;
    job.title = "Chart";
    job.landscape = true;
    platform::ui::PrintPage page;
    const Scene scene = Layout();
    const PrintFlags flags = print_;
    // The page keeps copies of the scene and flags, so drawing it does not read the chart again.
    page.draw = [scene, flags](platform::ui::Canvas& canvas) {
        PaintOptions options;
        options.monochrome = flags.style == 0;
        options.graphBackground = flags.graphBackground;
        options.plotBackground = flags.plotBackground;
        options.border = flags.border;
        options.keepAspectRatio = flags.maintainAspectRatio;
        PaintScene(scene, canvas, {0, 0, canvas.Width(), canvas.Height()}, options);
    };
    job.pages.push_back(std::move(page));
    return platform::ui::GetHost().Print(job);
}

void Chart::TitleString(int title, const std::string& s) {
    if (title == 0) title_ = s;
}

void Chart::TitleColor(int title, Color c) {
    if (title == 0) titleColor_ = c;
}

const DataSet& Chart::GetDataSet(int set) const {
    // One shared default set answers indexes out of range, so the returned reference stays valid
    // after the call.
    static const DataSet kNone;
    if (set < 0 || set >= kDataSetCount) return kNone;
    return sets_[static_cast<std::size_t>(set)];
}

const Axis& Chart::GetAxis(int axis) const {
    // An axis index out of range reads as a default axis: enabled, automatic, 0 to 100.
    static const Axis kNone;
    if (axis < 0 || axis >= kAxisCount) return kNone;
    return axes_[static_cast<std::size_t>(axis)];
}

}  // namespace platform::chart
